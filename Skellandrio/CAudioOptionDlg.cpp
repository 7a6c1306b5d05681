#include "CAudioOptionDlg.h"

#include "DDX.h"
#include "SkellandrioProgramIds.h"

CAudioOptionDlg::CAudioOptionDlg(CWnd* pParent)
    : CDialog(IDD_AUDIO_OPTION, pParent)
{
}

void CAudioOptionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PEER_ADDRESS, m_strAddress);
    DDV_MaxChars(pDX, m_strAddress, kMaxAddressChars);
}
