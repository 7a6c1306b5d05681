/*
 * Puts up the Open sheet modally and copies the user's choice out of it when it ends with IDOK.
 */
#include "COpenSheetRunner.h"

#include "COpenSheet.h"
#include "ShellIds.h"

INT_PTR COpenSheetRunner::Run(BOOL bRealTime, OpenSheetChoice& choice)
{
    CString strCaption;
    strCaption.LoadString(IDS_OPEN_SHEET_CAPTION);
    COpenSheet sheet(strCaption, &m_host, NULL, 0);
    sheet.SetRealTime(bRealTime);
    const INT_PTR nResult = sheet.DoModal();
    if (nResult == IDOK)
        sheet.GetChoice(choice);
    return nResult;
}
