/*
 * Moves the ID and password between the edits and the members, and ends with IDOK only after the
 * fields were read and, on a first run, a second typing matched.
 */
#include "CLogOnDlg.h"

#include "CPwdConfirmDlg.h"
#include "CUserManager.h"
#include "DDX.h"

CLogOnDlg::CLogOnDlg(CWnd* pParent)
    : CDialog(IDD_LOGON, pParent)
    , m_bFirstRun(FALSE)
{}

void CLogOnDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOGON_ID, m_strID);
    DDX_Text(pDX, IDC_LOGON_PASSWORD, m_strPassword);
}

BOOL CLogOnDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_bFirstRun && m_strID.Compare(CUserManager::BuiltInId()) == 0)
    {
        if (CWnd* pId = GetDlgItem(IDC_LOGON_ID))
            pId->EnableWindow(FALSE);
    }
    return TRUE;
}

void CLogOnDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_bFirstRun)
    {
        CPwdConfirmDlg confirm(this);
        // Compare is case-sensitive: "Abc" followed by "abc" counts as different.
        if (confirm.DoModal() != IDOK || confirm.m_strPassword.Compare(m_strPassword) != 0)
        {
            MessageBox("Password is inconsistent, Retry", NULL, MB_ICONHAND);
            return;
        }
    }
    // UpdateData has filled the members already, so the dialog is closed directly.
    EndDialog(IDOK);
}
