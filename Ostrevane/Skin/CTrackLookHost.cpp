#include "CTrackLookHost.h"

#include "CFileDialog.h"

BOOL CTrackLookHost::ChooseProgram(CWnd* pOwner, CString& strPath)
{
    CFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Executable Files (*.exe)|*.exe||",
                       pOwner);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    strPath = dialog.GetPathName();
    return TRUE;
}

void CTrackLookHost::RunOutputTimer(int nControlId)
{
    // The output-timer dialog is not part of the program yet.
    (void)nControlId;
}
