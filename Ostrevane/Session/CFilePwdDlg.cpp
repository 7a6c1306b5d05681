#include "CFilePwdDlg.h"

#include "DDX.h"
#include "ResourceIds.h"

CString g_strPromptTimeFormat;

BEGIN_MESSAGE_MAP(CFilePwdDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CFilePwdDlg::CFilePwdDlg(CWnd* pParent)
    : CDialog(IDD_FILE_PASSWORD, pParent), m_bRemember(0), m_nTimer(0), m_nTimeOutMinutes(kDefaultReceiveTimeOut)
{
    if (g_strPromptTimeFormat.IsEmpty())
    {
        char szFormat[81] = {};
        if (::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_STIMEFORMAT, szFormat, 80) > 0)
            g_strPromptTimeFormat = DoubleHourLetters(szFormat);
    }
}

CString CFilePwdDlg::DoubleHourLetters(const CString& strFormat)
{
    CString strDoubled = strFormat;
    strDoubled.Replace("h", "hh");
    return strDoubled;
}

SYSTEMTIME CFilePwdDlg::Deadline(const SYSTEMTIME& now, int nMinutes)
{
    // now + n minutes - 5 seconds = now + (n - 1) minutes + 55 seconds.
    SYSTEMTIME deadline = now;
    unsigned nSeconds = now.wSecond + 55u;
    unsigned nMinute = now.wMinute + unsigned(nMinutes - 1) + nSeconds / 60;
    nSeconds %= 60;
    const unsigned nHour = (now.wHour + nMinute / 60) % 24;
    nMinute %= 60;
    deadline.wSecond = WORD(nSeconds);
    deadline.wMinute = WORD(nMinute);
    deadline.wHour = WORD(nHour);
    deadline.wMilliseconds = 0;
    return deadline;
}

CString CFilePwdDlg::BuildNotice(const CString& strTemplate, int nMinutes, const CString& strDeadline)
{
    CString strMinutes;
    strMinutes.Format("%d", nMinutes);
    CString strNotice = strTemplate;
    // "A" first: the deadline may hold "AM".
    strNotice.Replace("A", strMinutes);
    strNotice.Replace("B", strDeadline);
    return strNotice;
}

BOOL CFilePwdDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bRemember = 1;

    CString strTitle;
    GetWindowText(strTitle);
    strTitle += " (" + m_strTitleText + ")";
    SetWindowText(strTitle);
    m_strTitleText = strTitle;

    m_strPassword.Empty();
    m_nTimer = SetTimer(kTimeOutTimer, UINT(m_nTimeOutMinutes) * 60000u - 5000u);

    SYSTEMTIME now;
    ::GetLocalTime(&now);
    const SYSTEMTIME deadline = Deadline(now, m_nTimeOutMinutes);
    char szDeadline[80] = {};
    ::GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &deadline,
                     g_strPromptTimeFormat.IsEmpty() ? NULL : g_strPromptTimeFormat.GetString(), szDeadline,
                     int(sizeof szDeadline));
    CString strTemplate;
    strTemplate.LoadString(IDS_RECEIVE_TIMEOUT_NOTICE);
    m_strNotice = BuildNotice(strTemplate, m_nTimeOutMinutes, szDeadline);

    if (CWnd* pRemember = GetDlgItem(IDC_FILE_PASSWORD_REMEMBER))
        pRemember->ShowWindow(SW_HIDE);
    UpdateData(FALSE);
    return TRUE;
}

void CFilePwdDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILE_PASSWORD_EDIT, m_strPassword);
    DDX_Text(pDX, IDC_FILE_PASSWORD_NOTICE, m_strNotice);
    DDX_Check(pDX, IDC_FILE_PASSWORD_REMEMBER, m_bRemember);
}

void CFilePwdDlg::KillPromptTimer()
{
    if (m_nTimer != 0)
    {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
}

void CFilePwdDlg::EndPrompt()
{
    KillPromptTimer();
    if (m_hWnd != NULL)
        EndDialog(IDCANCEL);
}

void CFilePwdDlg::OnOK()
{
    KillPromptTimer();
    CDialog::OnOK();
}

void CFilePwdDlg::OnCancel()
{
    KillPromptTimer();
    CDialog::OnCancel();
}

void CFilePwdDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimeOutTimer)
        EndPrompt();
    else
        CDialog::OnTimer(nIDEvent);
}
