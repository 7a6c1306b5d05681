/*
 * Runs a modal password prompt that cancels itself when its timer fires. OnInitDialog composes the
 * title and the notice and starts the timer; OK, Cancel and EndPrompt each stop it before the
 * dialog ends.
 */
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
    // Fills the shared format early, because OnInitDialog reads the global directly when it builds
    // the notice.
    PromptTimeFormat();
}

const CString& CFilePwdDlg::PromptTimeFormat()
{
    if (g_strPromptTimeFormat.IsEmpty())
    {
        char szFormat[81] = {};
        if (::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_STIMEFORMAT, szFormat, 80) > 0)
            g_strPromptTimeFormat = DoubleHourLetters(szFormat);
    }
    return g_strPromptTimeFormat;
}

CString CFilePwdDlg::FormatTimeOfDay(const SYSTEMTIME& time, const CString& strFormat)
{
    char szTime[80] = {};
    ::GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &time, strFormat.IsEmpty() ? NULL : strFormat.GetString(), szTime,
                     int(sizeof szTime));
    return szTime;
}

CString CFilePwdDlg::DoubleHourLetters(const CString& strFormat)
{
    CString strDoubled = strFormat;
    // Replace does not rescan what it inserted, so "h:mm:ss" becomes "hh:mm:ss", which pads the
    // hour to two digits.
    strDoubled.Replace("h", "hh");
    return strDoubled;
}

BOOL CFilePwdDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bRemember = 1;

    CString strTitle;
    GetWindowText(strTitle);
    // With site text "Gate, Ch1" a caption "Password" becomes "Password (Gate, Ch1)"; the member
    // then keeps the whole caption instead of the site text.
    strTitle += " (" + m_strTitleText + ")";
    SetWindowText(strTitle);
    m_strTitleText = strTitle;

    m_strPassword.Empty();
    // 5 minutes give 295000 ms and 1 minute 55000. The arithmetic is unsigned, so 0 minutes would
    // wrap to a huge delay; the setter's lower limit of 1 prevents that.
    m_nTimer = SetTimer(kTimeOutTimer, UINT(m_nTimeOutMinutes) * 60000u - 5000u);

    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString strTemplate;
    strTemplate.LoadString(IDS_RECEIVE_TIMEOUT_NOTICE);
    m_strNotice = TimeOutNotice::Build(strTemplate, m_nTimeOutMinutes, now, [](const SYSTEMTIME& deadline) {
        return FormatTimeOfDay(deadline, g_strPromptTimeFormat);
    });

    if (CWnd* pRemember = GetDlgItem(IDC_FILE_PASSWORD_REMEMBER))
        pRemember->ShowWindow(SW_HIDE);
    // Copies the members into the controls, so password, notice and check state have to be set
    // before this call.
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
    // Without a window there is no running dialog to end. IDCANCEL makes DoModal return as it does
    // for the Cancel button.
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
