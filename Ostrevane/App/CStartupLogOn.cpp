/*
 * Makes one log-on attempt: the preset fills the dialog, and only OK takes the typed values, with
 * the dialog's first-run flag, to CheckLogOn.
 */
#include "CStartupLogOn.h"

#include "AfxGlobals.h"
#include "CLogOnDlg.h"
#include "CUserManager.h"

BOOL CStartupLogOn::Run()
{
    const CUserManager::LogOnPreset preset = m_users.GetLogOnPreset();
    CLogOnDlg dlg;
    dlg.m_strID = preset.strId;
    dlg.m_bFirstRun = preset.bFirstRun;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    if (m_users.CheckLogOn(dlg.m_strID, dlg.m_strPassword, dlg.m_bFirstRun))
        return TRUE;
    AfxMessageBox("User ID or Password is incorrect.", MB_ICONHAND);
    return FALSE;
}
