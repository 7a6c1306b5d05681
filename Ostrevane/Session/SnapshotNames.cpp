/*
 * Builds the proposed file name and the type filter for saving a snapshot, from the caller's texts
 * alone.
 */
#include "SnapshotNames.h"

#include "RemoteCopyNames.h"

namespace SnapshotNames {

CString ProposedName(const CString& strSiteName, int nChannel, BOOL bZoomed)
{
    CString strName;
    strName.Format("%s_Ch%d", LPCTSTR(RemoteCopyNames::SafeSiteName(strSiteName)), nChannel + 1);
    if (bZoomed)
        strName += "Zoom";
    return strName;
}

CString Filter(const CString& strWord)
{
    // Each pair is a label and its pattern; the double bar ends the list.
    return "JPEG " + strWord + "(*.jpg)|*.jpg|PNG " + strWord + "(*.png)|*.png|BMP " + strWord +
           "(*.bmp)|*.bmp|All Files (*.*)|*.*||";
}

}  // namespace SnapshotNames
