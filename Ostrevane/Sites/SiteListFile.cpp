/*
 * Checks the signature first and then collects records until a limit, the end or a damaged record
 * stops it.
 */
#include "SiteListFile.h"

#include "CExportRecordReader.h"

namespace SiteListFile {

BOOL Read(const BYTE* pData, size_t nSize, DWORD dwSignature, int nMaxRecords, int nRoom, CStringArray& arrEntries)
{
    arrEntries.RemoveAll();
    CExportRecordReader reader(pData, nSize);
    if (!reader.ReadSignature(dwSignature))
        return FALSE;
    CString strEntry;
    // Empty records count towards nMaxRecords but not towards nRoom. A room of 0 or less reads
    // none and still returns TRUE.
    for (int n = 0; n < nMaxRecords && arrEntries.GetSize() < nRoom && reader.Next(strEntry); ++n)
    {
        if (!strEntry.IsEmpty())
            arrEntries.Add(strEntry);
    }
    return TRUE;
}

} // namespace SiteListFile
