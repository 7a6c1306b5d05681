/*
 * Runs one connect attempt and reports its outcome synchronously to the owner, which counts the
 * socket from construction to destruction.
 */
#include "CMonitorSocket.h"

#include "CMonitorWnd.h"
#include "WatchdogRules.h"

CMonitorSocket::CMonitorSocket(CMonitorWnd* pOwner, const CString& strAddress)
    : m_strAddress(strAddress)
    , m_pOwner(pOwner)
{
    m_pOwner->OnSocketMade();
}

CMonitorSocket::~CMonitorSocket()
{
    Close();
    m_pOwner->OnSocketDeleted(this);
}

BOOL CMonitorSocket::CreateProbe()
{
    return Create(0, SOCK_STREAM, FD_CONNECT);
}

BOOL CMonitorSocket::StartConnect()
{
    if (Connect(m_strAddress, MONITOR_PROBE_PORT))
        return TRUE;
    const int nError = GetLastError();
    if (nError == WSAEWOULDBLOCK)
        return TRUE;
    // A zero error would read as success, so WSAEINVAL replaces it. OnConnect deletes this object,
    // so no member may be touched afterwards.
    OnConnect(nError != 0 ? nError : WSAEINVAL);
    return FALSE;
}

void CMonitorSocket::OnConnect(int nErrorCode)
{
    if (nErrorCode != 0)
        m_strTime = m_pOwner->FailureTimeText();
    // Sending keeps this socket alive while the handler reads its address and failure time.
    if (m_pOwner->GetSafeHwnd() != NULL)
        ::SendMessage(m_pOwner->GetSafeHwnd(), WM_MONITOR_RESULT, reinterpret_cast<WPARAM>(this),
                      static_cast<LPARAM>(nErrorCode));
    CAsyncSocket::OnConnect(nErrorCode);
    delete this;
}
