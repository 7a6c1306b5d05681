#include "CSyncSocket.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CSyncSocket, CObject)

namespace
{
const char kTimeOut[] = "TimeOut";
const char kGracefullyClosed[] = "Connection gracefully closed";

// Shutting down first wakes a call blocked on the socket in another thread; closing the
// handle alone does not do that everywhere.
int ShutDownAndClose(SOCKET hSocket)
{
    ::shutdown(hSocket, SD_BOTH);
    return ::closesocket(hSocket);
}

sockaddr* AsSockAddr(SOCKADDR_IN& address)
{
    return reinterpret_cast<sockaddr*>(&address);
}

const sockaddr* AsSockAddr(const SOCKADDR_IN& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}
} // namespace

CSyncSocket::CSyncSocket() : m_hSocket(0)
{
}

void CSyncSocket::CloseAfterFailure(SOCKET hSocket)
{
    SOCKET hExpected = hSocket;
    if (hSocket != 0 && m_hSocket.compare_exchange_strong(hExpected, 0))
        ::closesocket(hSocket);
}

void CSyncSocket::Fail(LPCTSTR pszOperation, int nError, SOCKET hSocket, bool bCloseFirst)
{
    if (bCloseFirst)
        CloseAfterFailure(hSocket);
    throw new CSyncSocketException(pszOperation, nError);
}

void CSyncSocket::Create(int nSocketType)
{
    Cleanup();
    const SOCKET hSocket = ::socket(AF_INET, nSocketType, 0);
    if (hSocket == INVALID_SOCKET)
        Fail("Create", ::WSAGetLastError(), 0, false);
    m_hSocket.store(hSocket);
}

void CSyncSocket::Close()
{
    const SOCKET hSocket = TakeHandle();
    if (hSocket == 0)
        return;
    if (ShutDownAndClose(hSocket) == SOCKET_ERROR)
        Fail("Close", ::WSAGetLastError(), 0, false);
}

void CSyncSocket::Cleanup()
{
    const SOCKET hSocket = TakeHandle();
    if (hSocket != 0)
        ShutDownAndClose(hSocket);
}

void CSyncSocket::Bind(const SOCKADDR_IN& address)
{
    const SOCKET hSocket = m_hSocket.load();
    if (::bind(hSocket, AsSockAddr(address), sizeof(address)) == SOCKET_ERROR)
        Fail("Bind", ::WSAGetLastError(), hSocket, true);
}

void CSyncSocket::Listen()
{
    const SOCKET hSocket = m_hSocket.load();
    if (::listen(hSocket, 0x7FFFFFFF) == SOCKET_ERROR)
        Fail("Listen", ::WSAGetLastError(), hSocket, true);
}

void CSyncSocket::Connect(const SOCKADDR_IN& address)
{
    const SOCKET hSocket = m_hSocket.load();
    if (::connect(hSocket, AsSockAddr(address), sizeof(address)) == SOCKET_ERROR)
        Fail("Connect", ::WSAGetLastError(), hSocket, true);
}

BOOL CSyncSocket::Accept(CSyncSocket& rConnected, SOCKADDR_IN* pAddress)
{
    const SOCKET hSocket = m_hSocket.load();
    if (hSocket == 0)
        return FALSE;
    SOCKADDR_IN peer = {};
    int nPeerLength = sizeof(peer);
    const SOCKET hAccepted = ::accept(hSocket, AsSockAddr(peer), &nPeerLength);
    if (hAccepted == INVALID_SOCKET)
    {
        const int nError = ::WSAGetLastError();
        // Closing the listening socket from another thread ends the wait; so does WSAEINTR.
        if (nError == WSAEINTR || m_hSocket.load() != hSocket)
            return FALSE;
        Fail("Accept", nError, hSocket, true);
    }
    rConnected.Cleanup();
    rConnected.m_hSocket.store(hAccepted);
    if (pAddress != NULL)
        *pAddress = peer;
    return TRUE;
}

int CSyncSocket::Send(const void* pData, int nCount)
{
    const char* p = static_cast<const char*>(pData);
    int nSent = 0;
    while (nSent < nCount)
    {
        const SOCKET hSocket = m_hSocket.load();
        if (hSocket == 0)
            return 0;
        const int n = ::send(hSocket, p + nSent, nCount - nSent, 0);
        if (n <= 0)
        {
            const int nError = n == 0 ? 0 : ::WSAGetLastError();
            Fail(nError == WSAETIMEDOUT ? kTimeOut : "Send", nError, hSocket, true);
        }
        nSent += n;
    }
    return nSent;
}

int CSyncSocket::Receive(void* pBuffer, int nCount)
{
    char* p = static_cast<char*>(pBuffer);
    int nReceived = 0;
    while (nReceived < nCount)
    {
        const SOCKET hSocket = m_hSocket.load();
        if (hSocket == 0)
            return 0;
        const int n = ::recv(hSocket, p + nReceived, nCount - nReceived, 0);
        if (n == 0)
            Fail(kGracefullyClosed, 0, hSocket, false);
        if (n < 0)
        {
            const int nError = ::WSAGetLastError();
            Fail(nError == WSAETIMEDOUT ? kTimeOut : "Receive", nError, hSocket, true);
        }
        nReceived += n;
    }
    return nReceived;
}

int CSyncSocket::SendDatagram(const void* pData, int nCount, const SOCKADDR_IN& address)
{
    const SOCKET hSocket = m_hSocket.load();
    if (hSocket == 0)
        return 0;
    const int n = ::sendto(hSocket, static_cast<const char*>(pData), nCount, 0, AsSockAddr(address), sizeof(address));
    if (n == SOCKET_ERROR)
        Fail("SendDatagram", ::WSAGetLastError(), hSocket, true);
    return n;
}

int CSyncSocket::ReceiveDatagram(void* pBuffer, int nSize, SOCKADDR_IN* pAddress)
{
    const SOCKET hSocket = m_hSocket.load();
    if (hSocket == 0)
        return 0;
    SOCKADDR_IN sender = {};
    int nSenderLength = sizeof(sender);
    const int n = ::recvfrom(hSocket, static_cast<char*>(pBuffer), nSize, 0, AsSockAddr(sender), &nSenderLength);
    if (n == SOCKET_ERROR)
        Fail("ReceiveDatagram", ::WSAGetLastError(), hSocket, true);
    if (pAddress != NULL)
        *pAddress = sender;
    return n;
}

void CSyncSocket::GetPeerName(SOCKADDR_IN& address)
{
    int nLength = sizeof(address);
    if (::getpeername(m_hSocket.load(), AsSockAddr(address), &nLength) == SOCKET_ERROR)
        Fail("GetPeerName", ::WSAGetLastError(), 0, false);
}

void CSyncSocket::GetSockName(SOCKADDR_IN& address)
{
    int nLength = sizeof(address);
    if (::getsockname(m_hSocket.load(), AsSockAddr(address), &nLength) == SOCKET_ERROR)
        Fail("GetSockName", ::WSAGetLastError(), 0, false);
}

void CSyncSocket::GetHostByName(SOCKADDR_IN& address, LPCTSTR pszHostName, UINT nPort)
{
    const hostent* pHost = ::gethostbyname(pszHostName);
    if (pHost == NULL)
        throw new CSyncSocketException("GetHostByName");
    if (pHost->h_addrtype != AF_INET || pHost->h_length != 4 || pHost->h_addr_list[0] == NULL)
        throw new CSyncSocketException("GetHostByName", 0);
    address = SOCKADDR_IN{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(static_cast<u_short>(nPort));
    memcpy(&address.sin_addr, pHost->h_addr_list[0], 4);
}

CString CSyncSocket::GetHostByAddr(const SOCKADDR_IN& address)
{
    const hostent* pHost = ::gethostbyaddr(reinterpret_cast<const char*>(&address.sin_addr), 4, AF_INET);
    if (pHost == NULL || pHost->h_name == NULL)
        throw new CSyncSocketException("GetHostByAddr");
    return CString(pHost->h_name);
}

BOOL CSyncSocket::SetReceiveTimeOut(DWORD dwMilliseconds)
{
    const SOCKET hSocket = m_hSocket.load();
    if (hSocket == 0)
        return FALSE;
    if (::setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwMilliseconds),
                     sizeof(dwMilliseconds)) == SOCKET_ERROR)
        Fail("SetReceiveTimeOut", ::WSAGetLastError(), 0, false);
    return TRUE;
}

BOOL CSyncSocket::SetSendTimeOut(DWORD dwMilliseconds)
{
    const SOCKET hSocket = m_hSocket.load();
    if (hSocket == 0)
        return FALSE;
    if (::setsockopt(hSocket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&dwMilliseconds),
                     sizeof(dwMilliseconds)) == SOCKET_ERROR)
        Fail("SetSendTimeOut", ::WSAGetLastError(), 0, false);
    return TRUE;
}
