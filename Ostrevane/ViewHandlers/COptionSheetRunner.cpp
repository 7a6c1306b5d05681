/*
 * Shows the Option sheet modally and copies its result out only on OK, so any other ending leaves
 * rResult untouched.
 */
#include "COptionSheetRunner.h"

#include "COptionSheet.h"
#include "ShellIds.h"

BOOL COptionSheetRunner::Run(OptionSheetResult& rResult)
{
    CString strCaption;
    strCaption.LoadString(IDS_OPTION_SHEET_CAPTION);
    COptionSheet sheet(strCaption, m_pHost, m_pDialogs, nullptr, 0);
    if (sheet.DoModal() != IDOK)
        return FALSE;
    rResult = sheet.GetResult();
    return TRUE;
}
