/*
 * Exchanges the site's name and description with the two edits and, on OK, reports through
 * m_bModified whether the description was touched.
 */
#include "COpenLiveDetail.h"

#include "DDX.h"
#include "ResourceIds.h"

COpenLiveDetail::COpenLiveDetail()
    : CDialog(IDD_SITE_DETAIL)
    , m_bReadOnly(FALSE)
    , m_bModified(FALSE)
{}

void COpenLiveDetail::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DETAIL_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 64);
    DDX_Text(pDX, IDC_DETAIL_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, 1024);
}

BOOL COpenLiveDetail::OnInitDialog()
{
    if (m_bReadOnly)
        SendDlgItemMessage(IDC_DETAIL_DESCRIPTION, EM_SETREADONLY, TRUE, 0);
    return CDialog::OnInitDialog();
}

void COpenLiveDetail::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The edit's own flag decides, so text typed and then restored still counts as modified.
    if (SendDlgItemMessage(IDC_DETAIL_DESCRIPTION, EM_GETMODIFY, 0, 0) != 0)
        m_bModified = TRUE;
    EndDialog(IDOK);
}
