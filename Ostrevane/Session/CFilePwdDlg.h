#pragma once
// CFilePwdDlg: asks the operator for the password of a protected stream while the site's
// recorder waits. It ends itself as cancelled 5 seconds before the recorder's receive
// time-out would drop the connection, and the site ends it from outside (EndPrompt) when
// its session closes. The "remember" choice is always on, its box hidden.
//
//     CFilePwdDlg prompt(NULL);
//     prompt.SetSiteText("Gate, Ch1");
//     prompt.SetReceiveTimeOut(nMinutes);
//     if (prompt.DoModal() == IDOK) ... prompt.m_strPassword, prompt.m_bRemember

#include "CDialog.h"
#include "CString.h"
#include "TimeOutNotice.h"

// The system's time format with every "h" doubled, shared by all prompts; filled by the
// first prompt constructed while it is empty.
extern CString g_strPromptTimeFormat;

class CFilePwdDlg : public CDialog
{
public:
    static constexpr UINT_PTR kTimeOutTimer = 10;
    static constexpr int kDefaultReceiveTimeOut = 5;

    explicit CFilePwdDlg(CWnd* pParent);

    void SetSiteText(LPCTSTR pszText) { m_strTitleText = pszText; }
    // The recorder's receive time-out in minutes ("Receive TimeOut"); below 1 counts as 1.
    void SetReceiveTimeOut(int nMinutes) { m_nTimeOutMinutes = TimeOutNotice::Minutes(nMinutes); }
    int GetReceiveTimeOut() const { return m_nTimeOutMinutes; }
    // Ends a running prompt as cancelled (the session closed, or the time-out came).
    void EndPrompt();

    // The time format with each "h" doubled.
    static CString DoubleHourLetters(const CString& strFormat);
    // The prompts' time format (g_strPromptTimeFormat), filled first when it is empty.
    static const CString& PromptTimeFormat();
    // A time of day in the system default locale's time format given (the system's own
    // when the format is empty).
    static CString FormatTimeOfDay(const SYSTEMTIME& time, const CString& strFormat);
    // Local time now plus nMinutes less 5 seconds, hours taken modulo 24.
    static SYSTEMTIME Deadline(const SYSTEMTIME& now, int nMinutes) { return TimeOutNotice::Deadline(now, nMinutes); }
    // The notice: string 59404 with "A" the minutes and "B" the deadline text.
    static CString BuildNotice(const CString& strTemplate, int nMinutes, const CString& strDeadline)
    {
        return TimeOutNotice::Fill(strTemplate, nMinutes, strDeadline);
    }

    CString m_strPassword;
    CString m_strNotice;
    int m_bRemember;
    CString m_strTitleText;
    UINT_PTR m_nTimer;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

private:
    void KillPromptTimer();

    int m_nTimeOutMinutes;
};
