#pragma once
// CLogOnDlg: the start-up log-on dialog (template IDD_LOGON): user ID and password.
//
// The caller presets m_strID and m_bFirstRun, runs DoModal and reads m_strID and
// m_strPassword after IDOK. On a first run (no account exists yet) the ID "Administrator"
// cannot be changed, and OK has the new password typed a second time (CPwdConfirmDlg);
// a different second typing, or a cancelled one, says "Password is inconsistent, Retry"
// and the dialog stays open with its fields as typed.

#include "CDialog.h"
#include "ResourceIds.h"

class CLogOnDlg : public CDialog
{
public:
    explicit CLogOnDlg(CWnd* pParent = NULL);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strID;       // edit IDC_LOGON_ID
    CString m_strPassword; // edit IDC_LOGON_PASSWORD
    BOOL m_bFirstRun;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
