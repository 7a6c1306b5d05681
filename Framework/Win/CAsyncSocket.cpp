/*
 * Wraps one WinSock handle per object and turns its network events into virtual calls. Socket
 * makes the handle and Attach takes over an existing one; both then go through AsyncSelect, which
 * registers the object with CAsyncSocketNotifier in a per-thread map and makes the handle
 * non-blocking. Close and Detach undo that registration before the handle is closed or given away.
 * The calls on addresses and data pass m_hSocket straight to WinSock, and the string forms convert
 * host names and ports first. Failures are reported through the thread's WinSock error, so cleanup
 * paths save and restore it.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "CAsyncSocket.h"

#include <cstdlib>
#include <cstring>

#include "CAsyncSocketNotifier.h"

IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

// ---- WinSock for the process ------------------------------------------------------------

namespace {

struct WinSockSession
{
    BOOL started;
    WSADATA data;
};

void StopWinSock()
{
    ::WSACleanup();
}

const WinSockSession& TheWinSockSession()
{
    // The static is initialised on first use and once only, even when several threads arrive
    // together. A failed start is remembered too: later calls return the same result without
    // trying again.
    static const WinSockSession s_session = [] {
        WinSockSession session = {};
        session.started = ::WSAStartup(MAKEWORD(2, 2), &session.data) == 0;
        // WSACleanup has to balance a successful WSAStartup, so it is registered only when the
        // start worked.
        if (session.started)
            std::atexit(&StopWinSock);
        return session;
    }();
    return s_session;
}

// lpszHost as an IPv4 address: a dotted address, else a host name resolved with
// getaddrinfo. FALSE (WSAEINVAL) when it is neither.
BOOL ResolveIPv4(LPCTSTR lpszHost, IN_ADDR* pAddress)
{
    if (lpszHost == NULL)
    {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (::inet_pton(AF_INET, lpszHost, pAddress) == 1)
        return TRUE;
    ADDRINFOA hints = {};
    // Limits the results to IPv4, which the cast of ai_addr to SOCKADDR_IN below relies on. Of
    // several addresses the first is taken.
    hints.ai_family = AF_INET;
    ADDRINFOA* pResults = NULL;
    if (::getaddrinfo(lpszHost, NULL, &hints, &pResults) != 0 || pResults == NULL)
    {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    *pAddress = reinterpret_cast<const SOCKADDR_IN*>(pResults->ai_addr)->sin_addr;
    ::freeaddrinfo(pResults);
    return TRUE;
}

SOCKADDR_IN MakeIPv4Address(IN_ADDR address, UINT nPort)
{
    SOCKADDR_IN sockAddr = {};
    sockAddr.sin_family = AF_INET;
    sockAddr.sin_addr = address;
    // WinSock wants the port in network byte order: 4000 (0x0FA0) is stored as the bytes 0F A0.
    sockAddr.sin_port = ::htons(static_cast<u_short>(nPort));
    return sockAddr;
}

// The numeric address and the port of an IPv4 or IPv6 socket address.
BOOL SplitAddress(const SOCKADDR_STORAGE& sockAddr, int nSockAddrLen, CString& rAddress, UINT& rPort)
{
    char host[NI_MAXHOST] = "";
    // NI_NUMERICHOST formats the address as digits, so no reverse name lookup can block here. On
    // failure both output arguments are left untouched.
    if (::getnameinfo(reinterpret_cast<const SOCKADDR*>(&sockAddr), nSockAddrLen, host, sizeof host, NULL, 0,
                      NI_NUMERICHOST) != 0)
        return FALSE;
    rAddress = host;
    if (sockAddr.ss_family == AF_INET6)
        rPort = ::ntohs(reinterpret_cast<const SOCKADDR_IN6*>(&sockAddr)->sin6_port);
    else
        rPort = ::ntohs(reinterpret_cast<const SOCKADDR_IN*>(&sockAddr)->sin_port);
    return TRUE;
}

} // namespace

BOOL AfxSocketInit(WSADATA* lpwsaData)
{
    const WinSockSession& session = TheWinSockSession();
    // The data is copied whether or not the start succeeded; only the return value tells which.
    if (lpwsaData != NULL)
        *lpwsaData = session.data;
    return session.started;
}

// ---- making and ending the socket ---------------------------------------------------------

CAsyncSocket::CAsyncSocket() : m_hSocket(INVALID_SOCKET)
{
}

CAsyncSocket::~CAsyncSocket()
{
    // Names this class's Close explicitly: the derived part is already destroyed, so an override
    // of Close does not run from here.
    CAsyncSocket::Close();
}

CAsyncSocket* CAsyncSocket::FromHandle(SOCKET hSocket)
{
    // The notifier's map belongs to the calling thread, so a socket selected on another thread
    // yields NULL.
    return CAsyncSocketNotifier::Lookup(hSocket);
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, LPCTSTR lpszSocketAddress)
{
    if (!Socket(nSocketType, lEvent))
        return FALSE;
    if (Bind(nSocketPort, lpszSocketAddress))
        return TRUE;
    // Close makes further WinSock calls that may change the thread's error, so the reason Bind
    // failed is kept across it.
    const int nError = ::WSAGetLastError();
    Close();
    ::WSASetLastError(nError);
    return FALSE;
}

BOOL CAsyncSocket::Socket(int nSocketType, long lEvent, int nProtocolType, int nAddressFormat)
{
    ASSERT(m_hSocket == INVALID_SOCKET);
    if (m_hSocket != INVALID_SOCKET)
    {
        ::WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    const SOCKET hSocket = ::socket(nAddressFormat, nSocketType, nProtocolType);
    if (hSocket == INVALID_SOCKET)
        return FALSE;
    // Must be set before AsyncSelect, which works on m_hSocket. From here on the object owns the
    // handle, so a failed selection is undone with Close.
    m_hSocket = hSocket;
    if (AsyncSelect(lEvent))
        return TRUE;
    const int nError = ::WSAGetLastError();
    Close();
    ::WSASetLastError(nError);
    return FALSE;
}

BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent)
{
    ASSERT(m_hSocket == INVALID_SOCKET);
    if (hSocket == INVALID_SOCKET || m_hSocket != INVALID_SOCKET)
    {
        ::WSASetLastError(hSocket == INVALID_SOCKET ? WSAENOTSOCK : WSAEISCONN);
        return FALSE;
    }
    m_hSocket = hSocket;
    if (AsyncSelect(lEvent))
        return TRUE;
    // The handle stays the caller's.
    const int nError = ::WSAGetLastError();
    // Detach rather than Close: it drops the notifier's entry and clears m_hSocket, but leaves the
    // handle open for the caller to deal with.
    Detach();
    ::WSASetLastError(nError);
    return FALSE;
}

SOCKET CAsyncSocket::Detach()
{
    const SOCKET hSocket = m_hSocket;
    // TRUE also cancels the event selection in WinSock, because the handle lives on and would
    // otherwise keep posting to this thread's window.
    if (hSocket != INVALID_SOCKET)
        CAsyncSocketNotifier::Forget(this, hSocket, TRUE);
    m_hSocket = INVALID_SOCKET;
    return hSocket;
}

void CAsyncSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    const SOCKET hSocket = m_hSocket;
    // Cleared first, so a repeated Close finds nothing to do. The map entry goes before
    // closesocket, since WinSock may reuse the handle value as soon as it is closed. FALSE
    // suffices for Forget because closing the handle ends its event selection.
    m_hSocket = INVALID_SOCKET;
    CAsyncSocketNotifier::Forget(this, hSocket, FALSE);
    ::closesocket(hSocket);
}

// ---- addresses and connections ------------------------------------------------------------

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress)
{
    IN_ADDR address = {};
    address.s_addr = ::htonl(INADDR_ANY);
    if (lpszSocketAddress != NULL && !ResolveIPv4(lpszSocketAddress, &address))
        return FALSE;
    const SOCKADDR_IN sockAddr = MakeIPv4Address(address, nSocketPort);
    return Bind(reinterpret_cast<const SOCKADDR*>(&sockAddr), sizeof sockAddr);
}

BOOL CAsyncSocket::Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return ::bind(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog)
{
    return ::listen(m_hSocket, nConnectionBacklog) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    ASSERT(rConnectedSocket.m_hSocket == INVALID_SOCKET);
    if (rConnectedSocket.m_hSocket != INVALID_SOCKET)
    {
        ::WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    const SOCKET hConnected = ::accept(m_hSocket, lpSockAddr, lpSockAddrLen);
    if (hConnected == INVALID_SOCKET)
        return FALSE;
    // An accepted socket starts with the listener's window, message number and events. Attach
    // selects again under a number of its own; anything posted with the listener's number is
    // dropped by Deliver, whose map entry for this handle does not match it.
    if (rConnectedSocket.Attach(hConnected))
        return TRUE;
    // Attach has already let go of the handle on failure, so it is still owned here and must be
    // closed here.
    const int nError = ::WSAGetLastError();
    ::closesocket(hConnected);
    ::WSASetLastError(nError);
    return FALSE;
}

BOOL CAsyncSocket::Connect(LPCTSTR lpszHostAddress, UINT nHostPort)
{
    IN_ADDR address = {};
    if (!ResolveIPv4(lpszHostAddress, &address))
        return FALSE;
    const SOCKADDR_IN sockAddr = MakeIPv4Address(address, nHostPort);
    return Connect(reinterpret_cast<const SOCKADDR*>(&sockAddr), sizeof sockAddr);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return ::connect(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::ShutDown(int nHow)
{
    // The values of receives, sends and both (0, 1, 2) equal SD_RECEIVE, SD_SEND and SD_BOTH, so
    // nHow passes through unchanged.
    return ::shutdown(m_hSocket, nHow) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort)
{
    // SOCKADDR_STORAGE has room for an IPv6 address as well, which an attached handle may have.
    SOCKADDR_STORAGE sockAddr = {};
    int nSockAddrLen = sizeof sockAddr;
    if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&sockAddr), &nSockAddrLen))
        return FALSE;
    return SplitAddress(sockAddr, nSockAddrLen, rPeerAddress, rPeerPort);
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    return ::getpeername(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort)
{
    SOCKADDR_STORAGE sockAddr = {};
    int nSockAddrLen = sizeof sockAddr;
    if (!GetSockName(reinterpret_cast<SOCKADDR*>(&sockAddr), &nSockAddrLen))
        return FALSE;
    return SplitAddress(sockAddr, nSockAddrLen, rSocketAddress, rSocketPort);
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    return ::getsockname(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

// ---- data ---------------------------------------------------------------------------------

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    return ::recv(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags);
}

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    return ::send(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags);
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, UINT nHostPort, LPCTSTR lpszHostAddress, int nFlags)
{
    IN_ADDR address = {};
    address.s_addr = ::htonl(INADDR_BROADCAST);
    if (lpszHostAddress != NULL && !ResolveIPv4(lpszHostAddress, &address))
        return SOCKET_ERROR;
    const SOCKADDR_IN sockAddr = MakeIPv4Address(address, nHostPort);
    return SendTo(lpBuf, nBufLen, reinterpret_cast<const SOCKADDR*>(&sockAddr), sizeof sockAddr, nFlags);
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen, int nFlags)
{
    return ::sendto(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags, lpSockAddr, nSockAddrLen);
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, CString& rSocketAddress, UINT& rSocketPort, int nFlags)
{
    SOCKADDR_STORAGE sockAddr = {};
    int nSockAddrLen = sizeof sockAddr;
    const int nReceived = ReceiveFrom(lpBuf, nBufLen, reinterpret_cast<SOCKADDR*>(&sockAddr), &nSockAddrLen, nFlags);
    // The data has already been taken from the socket, so an address that cannot be formatted must
    // not turn the result into a failure. The byte count is still returned, with an empty address
    // and port 0.
    if (nReceived != SOCKET_ERROR && !SplitAddress(sockAddr, nSockAddrLen, rSocketAddress, rSocketPort))
    {
        rSocketAddress.Empty();
        rSocketPort = 0;
    }
    return nReceived;
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen, int nFlags)
{
    return ::recvfrom(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags, lpSockAddr, lpSockAddrLen);
}

// ---- options and events -----------------------------------------------------------------

BOOL CAsyncSocket::AsyncSelect(long lEvent)
{
    if (m_hSocket == INVALID_SOCKET)
    {
        ::WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    // Selecting again for the same object and handle keeps the message number, so notifications
    // already queued still arrive. With lEvent 0 the map entry stays, and FromHandle still finds
    // the object.
    return CAsyncSocketNotifier::Select(this, m_hSocket, lEvent);
}

BOOL CAsyncSocket::IOCtl(long lCommand, DWORD* lpArgument)
{
    // ioctlsocket takes a u_long, a different type from DWORD, hence the copy. lpArgument is read
    // even for commands that only return a value, so it must point to a DWORD; it is written back
    // only on success.
    u_long argument = *lpArgument;
    if (::ioctlsocket(m_hSocket, lCommand, &argument) == SOCKET_ERROR)
        return FALSE;
    *lpArgument = argument;
    return TRUE;
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel)
{
    return ::setsockopt(m_hSocket, nLevel, nOptionName, static_cast<const char*>(lpOptionValue), nOptionLen) !=
           SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel)
{
    return ::getsockopt(m_hSocket, nLevel, nOptionName, static_cast<char*>(lpOptionValue), lpOptionLen) !=
           SOCKET_ERROR;
}

// ---- notifications ------------------------------------------------------------------------

void CAsyncSocket::OnReceive(int)
{
}

// FD_WRITE comes once after connecting, and again when there is room after a send that failed with
// WSAEWOULDBLOCK, not after each successful send.
void CAsyncSocket::OnSend(int)
{
}

void CAsyncSocket::OnOutOfBandData(int)
{
}

// WinSock posts the next FD_ACCEPT only after accept has been called, so an override that skips
// Accept hears of no further connections.
void CAsyncSocket::OnAccept(int)
{
}

void CAsyncSocket::OnConnect(int)
{
}

// Deliver does nothing beyond this call: the handle stays open and m_hSocket set until Close,
// Detach or the destructor.
void CAsyncSocket::OnClose(int)
{
}
