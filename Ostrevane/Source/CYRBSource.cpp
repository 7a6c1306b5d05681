/*
 * Drives the log-on, control and data links to one recorder over a single shared state, and turns
 * a failed thread start into a last-error text and FALSE. Open begins the log-on link, Start
 * closes that link's socket and begins the control link, and StartData begins the data link. Stop
 * closes the sockets without waiting for the threads; WaitForStop waits for them and then clears
 * what the run left behind.
 */
#include "CYRBSource.h"

CYRBSource::CYRBSource(BOOL bSideBuffer)
    : m_dwKind(1), m_logon(m_state), m_control(m_state), m_data(m_state, bSideBuffer)
{
}

BOOL CYRBSource::SetWindow(HWND hWndOwner, DWORD dwServiceFlag, DWORD dwNoData, DWORD /*dwUnused*/,
                           DWORD nTimeOutMinutes)
{
    if (!::IsWindow(hWndOwner))
    {
        m_state.SetLastErrorText("Invalid Window Handle");
        return FALSE;
    }
    m_state.SetOwner(hWndOwner, dwServiceFlag, dwNoData);
    m_logon.Forget();
    m_control.Forget();
    m_data.Forget();
    // 5 minutes become 300000 ms; 0 or 61 leaves the current time-out as it is.
    if (nTimeOutMinutes >= 1 && nTimeOutMinutes <= 60)
        m_state.SetReceiveTimeOut(nTimeOutMinutes * 60000);
    return TRUE;
}

BOOL CYRBSource::Open(LPCTSTR pszServer, LPCTSTR pszUser, LPCTSTR pszPassword, LPCTSTR pszOptions, BYTE byLogonD,
                      const DWORD* pOptionWords)
{
    m_state.SetCredentials(pszServer, pszUser, pszPassword, pszOptions);
    // Option words replace byLogonD, which is then ignored; the service flag tells the two forms
    // apart.
    if (pOptionWords != NULL)
    {
        m_logon.SetOptionWords(pOptionWords);
        m_state.SetServiceFlag(0);
    }
    else
    {
        m_state.SetServiceFlag(1);
        m_logon.SetByteD(byLogonD);
    }
    if (!m_logon.Begin())
    {
        m_state.SetLastErrorText("Log on thread failure");
        return FALSE;
    }
    return TRUE;
}

BOOL CYRBSource::Start(CString& strServerAddress, IStreamConsumer* pConsumer)
{
    // TRUE does not prove that a thread runs: during a stop nothing is begun and strServerAddress
    // stays untouched.
    if (m_state.Stopping())
        return TRUE;
    m_logon.CloseSocket();
    strServerAddress = m_state.GetServerAddress();
    m_state.SetConsumer(pConsumer);
    if (!m_control.Begin())
    {
        m_state.SetLastErrorText("Control Thread failure");
        return FALSE;
    }
    return TRUE;
}

BOOL CYRBSource::StartData(LPCTSTR /*pszText*/, WORD /*wValue*/, DWORD dwOpenArgument)
{
    if (m_state.Stopping())
        return TRUE;
    // The arguments must be in place before Begin, as the new thread may run at once.
    m_data.Prepare(dwOpenArgument, m_state.GetNoData());
    if (!m_data.Begin())
    {
        m_state.SetLastErrorText("Data Thread failure");
        return FALSE;
    }
    return TRUE;
}

BOOL CYRBSource::SendControl(const BYTE* pRequest, int nLength, DWORD dwTag)
{
    if (!m_control.IsStarted())
    {
        m_state.SetLastErrorText("Control Socket is invalid");
        return FALSE;
    }
    m_control.Queue(pRequest, nLength, dwTag);
    return TRUE;
}

int CYRBSource::Stop(BOOL bQuiet)
{
    if (!m_state.BeginStop(bQuiet))
        return 1;
    m_control.Wake();
    m_logon.CloseSocket();
    m_control.Wake();
    m_control.CloseSocket();
    m_data.CloseSocket();
    m_logon.Hurry();
    m_control.Hurry();
    m_data.Hurry();
    return 0;
}

int CYRBSource::WaitForStop()
{
    m_logon.WaitAndDelete();
    m_control.WaitAndDelete();
    m_data.WaitAndDelete();
    // These resets come after all three waits, so that no link thread is still using the data.
    m_logon.ResetWords();
    m_data.ClearDataLength();
    m_control.ClearQueue();
    return 0;
}
