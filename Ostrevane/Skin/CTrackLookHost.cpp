/*
 * Runs the two modal dialogs behind a button's right click; both calls return after their dialog
 * has closed, and strPath is written on OK alone, so cancelling leaves the caller's string
 * unchanged.
 */
#include "CTrackLookHost.h"

#include "CFileDialog.h"
#include "CTimerSettingDlg.h"
#include "CWinApp.h"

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
    CTimerSettingDlg dialog(AfxGetMainWnd());
    dialog.m_nButtonId = nControlId;
    dialog.DoModal();
}
