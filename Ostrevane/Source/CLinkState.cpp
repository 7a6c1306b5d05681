/*
 * The links of one source meet here: log-on results are stored for the other links, outcomes are
 * posted to the owner window, and stream messages are passed to the consumer. Two locks divide the
 * work, one for the texts and the stopping handshake, the other for consumer calls, so a slow
 * consumer does not hold up a reader of the texts. Once stopping is set, no new socket is created
 * through this class and no further delivery begins.
 */
#include "CLinkState.h"

#include <utility>

#include "CSingleLock.h"
#include "DottedAddress.h"
#include "ServerErrorTable.h"

void CLinkState::SetOwner(HWND hWndOwner, DWORD dwServiceFlag, DWORD dwNoData)
{
    m_hWndOwner = hWndOwner;
    m_dwServiceFlag = dwServiceFlag;
    m_dwNoData = dwNoData;
    ::InterlockedExchange(&m_bStopping, 0);
    m_bUnknownStatus = 0;
}

CString CLinkState::Locked(const CString& strText)
{
    CSingleLock lock(&m_csState, TRUE);
    // strText refers to the member itself; the returned copy is made before the lock is released.
    return strText;
}

void CLinkState::SetCredentials(LPCTSTR pszServer, LPCTSTR pszUser, LPCTSTR pszPassword, LPCTSTR pszOptions)
{
    CSingleLock lock(&m_csState, TRUE);
    m_strServer = pszServer ? pszServer : "";
    m_strUser = pszUser ? pszUser : "";
    m_strPassword = pszPassword ? pszPassword : "";
    m_strOptions = pszOptions ? pszOptions : "";
}

void CLinkState::TakeLogonReply(const CString& strSession1, const CString& strSession2, const CString& strAddress)
{
    const BOOL bKeep = KeepsUserAddress(strAddress);
    CSingleLock lock(&m_csState, TRUE);
    m_strSession1 = strSession1;
    m_strSession2 = strSession2;
    // The session texts are replaced in either case; only the server address depends on the rule.
    if (!bKeep)
        m_strServer = strAddress;
}

BOOL CLinkState::KeepsUserAddress(const CString& strReplyAddress)
{
    // Only a dotted public address replaces the one the user gave.
    DottedAddress address;
    return !DottedAddress::Parse(strReplyAddress.GetString(), address) || address.IsPrivateOrUnset();
}

void CLinkState::SetLastErrorText(const CString& strText)
{
    CSingleLock lock(&m_csState, TRUE);
    m_strLastError = strText;
}

BOOL CLinkState::BeginStop(BOOL bQuiet)
{
    CSingleLock lock(&m_csState, TRUE);
    // Only the first stop gets TRUE, and a later one cannot change the quiet flag that the first
    // one chose.
    if (m_bStopping)
        return FALSE;
    ::InterlockedExchange(&m_bStopping, 1);
    m_bQuietStop = bQuiet;
    return TRUE;
}

void CLinkState::ClearQuietStop()
{
    CSingleLock lock(&m_csState, TRUE);
    m_bQuietStop = 0;
}

BOOL CLinkState::QuietStop()
{
    CSingleLock lock(&m_csState, TRUE);
    return m_bQuietStop;
}

BOOL CLinkState::CreateUnlessStopping(CSyncSocket& socket)
{
    CSingleLock lock(&m_csState, TRUE);
    if (Stopping())
        return FALSE;
    socket.Create(SOCK_STREAM);
    return TRUE;
}

void CLinkState::ResolveAddress(SOCKADDR_IN& address, UINT nPort)
{
    // A name is looked up even when it starts with a digit; only a whole dotted address is
    // taken as it stands.
    const CString strServer = GetServerAddress();
    DottedAddress dotted;
    if (DottedAddress::Parse(strServer.GetString(), dotted))
    {
        address = SOCKADDR_IN();
        address.sin_family = AF_INET;
        // This value is already in network order, so only the port is converted.
        address.sin_addr.s_addr = dotted.NetworkOrder();
        address.sin_port = ::htons(u_short(nPort));
    }
    else
    {
        CSyncSocket::GetHostByName(address, strServer.GetString(), nPort);
    }
}

void CLinkState::Post(UINT nMessage, DWORD dwLink, DWORD dwResult)
{
    // A service flag other than 0 leaves the link code as it is. Posting does not wait for the
    // owner's thread to handle the message.
    const DWORD dwCode = dwLink | (m_dwServiceFlag ? 0 : LINK_ALT_PORTS);
    ::PostMessageA(m_hWndOwner, nMessage, WPARAM(dwCode), LPARAM(dwResult));
}

DWORD CLinkState::StatusResult(DWORD dwStatus)
{
    // The owner's word is read at each call, so a change takes effect at once. Without the
    // pointer, or with a word other than 0, the last error text stays as it was.
    if (m_pdwTextSuppression == NULL || *m_pdwTextSuppression != 0)
        return LINK_RESULT_FAILED;
    BOOL bUnknown = FALSE;
    SetLastErrorText(GetServerErrorText(dwStatus, &bUnknown));
    m_bUnknownStatus = 0; // the flag goes into the message and is cleared at once
    return bUnknown ? LINK_RESULT_UNKNOWN_STATUS : LINK_RESULT_ERROR;
}

DWORD CLinkState::ExceptionResult(CSyncSocketException* e, DWORD dwBits)
{
    CString strText;
    e->GetErrorText(strText);
    SetLastErrorText(strText);
    if (e->GetErrorCode() == WSAETIMEDOUT)
        dwBits |= LINK_RESULT_TIMEOUT;
    // The text and the error code must be read before this; the caller may not use e afterwards.
    e->Delete();
    return dwBits;
}

void CLinkState::SetConsumer(IStreamConsumer* pConsumer)
{
    CSingleLock lock(&m_csConsumer, TRUE);
    m_pConsumer = pConsumer;
}

void CLinkState::DeliverBorrowed(BYTE* pPacket, int nLength, int nKind)
{
    // The lock is held during the call, so SetConsumer on another thread returns only after a
    // running delivery has ended, and the former consumer is not called after that.
    CSingleLock lock(&m_csConsumer, TRUE);
    if (!Stopping() && m_pConsumer != NULL)
        m_pConsumer->OnBorrowedPacket(pPacket, nLength, nKind);
}

void CLinkState::DeliverOwned(StreamBlock block, int nKind)
{
    CSingleLock lock(&m_csConsumer, TRUE);
    if (!Stopping() && m_pConsumer != NULL)
        m_pConsumer->OnOwnedPacket(std::move(block), nKind);
}

void CLinkState::ReportFault(LPCTSTR pszText)
{
    CSingleLock lock(&m_csConsumer, TRUE);
    if (!Stopping() && m_pConsumer != NULL)
        m_pConsumer->OnLinkFault(pszText);
}
