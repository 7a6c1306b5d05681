/*
 * Carries the second typing into m_strPassword; the caller does the comparing.
 */
#include "CPwdConfirmDlg.h"

#include "DDX.h"

CPwdConfirmDlg::CPwdConfirmDlg(CWnd* pParent)
    : CDialog(IDD_PASSWORD_CONFIRM, pParent)
{}

void CPwdConfirmDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PASSWORD_CONFIRM, m_strPassword);
}
