#include "CSyncSocket.h"

#include "CSingleLock.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CSyncSocket, CObject)

namespace
{
const char kTimeOut[] = "TimeOut";
// How often a waiting call looks whether another thread has cleaned the socket up.
const DWORD kWaitSliceMs = 50;
const char kGracefullyClosed[] = "Connection gracefully closed";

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

CSyncSocket::CallScope::CallScope(CSyncSocket& socket) : h(0), m_socket(socket)
{
    CSingleLock lock(&socket.m_csCalls, TRUE);
    h = socket.m_hSocket.load();
    if (h != 0)
        ++socket.m_nCalls;
}

CSyncSocket::CallScope::~CallScope()
{
    if (h == 0)
        return;
    std::vector<SOCKET> toClose;
    {
        CSingleLock lock(&m_socket.m_csCalls, TRUE);
        if (--m_socket.m_nCalls == 0)
            toClose.swap(m_socket.m_deferred);
    }
    for (SOCKET hSocket : toClose)
        ::closesocket(hSocket);
}

int CSyncSocket::Release(SOCKET hSocket, bool bShutDown)
{
    // Shutting down wakes a call blocked on the socket in another thread; closing the
    // handle alone does not do that everywhere.
    if (bShutDown)
    {
        ::shutdown(hSocket, SD_BOTH);
        // Under Wine neither shutting down nor closing ends a receive waiting in the system;
        // cancelling its I/O does. Only then: a cancel would also break a select of Connect
        // or Accept, which see the Cleanup in their own slices.
        if (m_nReceiving.load() > 0)
            ::CancelIoEx(reinterpret_cast<HANDLE>(hSocket), NULL);
    }
    {
        CSingleLock lock(&m_csCalls, TRUE);
        if (m_nCalls > 0)
        {
            m_deferred.push_back(hSocket);
            return 0;
        }
    }
    return ::closesocket(hSocket);
}

void CSyncSocket::CloseAfterFailure(SOCKET hSocket)
{
    SOCKET hExpected = hSocket;
    if (hSocket != 0 && m_hSocket.compare_exchange_strong(hExpected, 0))
        Release(hSocket, false);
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
    m_dwReceiveTimeOut.store(0);
    m_dwSendTimeOut.store(0);
    m_hSocket.store(hSocket);
}

void CSyncSocket::Close()
{
    const SOCKET hSocket = TakeHandle();
    if (hSocket == 0)
        return;
    if (Release(hSocket, true) == SOCKET_ERROR)
        Fail("Close", ::WSAGetLastError(), 0, false);
}

void CSyncSocket::Cleanup()
{
    const SOCKET hSocket = TakeHandle();
    if (hSocket != 0)
        Release(hSocket, true);
}

void CSyncSocket::Bind(const SOCKADDR_IN& address)
{
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    if (::bind(hSocket, AsSockAddr(address), sizeof(address)) == SOCKET_ERROR)
        Fail("Bind", ::WSAGetLastError(), hSocket, true);
}

void CSyncSocket::Listen()
{
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    if (::listen(hSocket, 0x7FFFFFFF) == SOCKET_ERROR)
        Fail("Listen", ::WSAGetLastError(), hSocket, true);
}

void CSyncSocket::Connect(const SOCKADDR_IN& address)
{
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    // Connected without blocking and waited for in slices, so that a Cleanup from another
    // thread ends a connection attempt to a host that does not answer at once.
    u_long nNonBlocking = 1;
    ::ioctlsocket(hSocket, FIONBIO, &nNonBlocking);
    int nError = 0;
    if (::connect(hSocket, AsSockAddr(address), sizeof(address)) == SOCKET_ERROR)
        nError = ::WSAGetLastError();
    if (nError == WSAEWOULDBLOCK)
    {
        if (WaitReady(hSocket, WaitFor::Connect, 0) == 0)
        {
            nError = WSAEINTR;
        }
        else
        {
            int nLength = sizeof(nError);
            if (::getsockopt(hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&nError), &nLength) ==
                SOCKET_ERROR)
                nError = ::WSAGetLastError();
        }
    }
    u_long nBlocking = 0;
    ::ioctlsocket(hSocket, FIONBIO, &nBlocking);
    if (nError != 0)
        Fail("Connect", nError, hSocket, true);
}

BOOL CSyncSocket::Accept(CSyncSocket& rConnected, SOCKADDR_IN* pAddress)
{
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    if (hSocket == 0)
        return FALSE;
    if (!WaitReady(hSocket, WaitFor::Read, 0))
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
    rConnected.m_dwReceiveTimeOut.store(0);
    rConnected.m_dwSendTimeOut.store(0);
    rConnected.m_hSocket.store(hAccepted);
    if (pAddress != NULL)
        *pAddress = peer;
    return TRUE;
}

int CSyncSocket::WaitReady(SOCKET hSocket, WaitFor what, DWORD dwTimeOut)
{
    const ULONGLONG qwStart = ::GetTickCount64();
    for (;;)
    {
        if (m_hSocket.load() != hSocket)
            return 0;
        DWORD dwSlice = kWaitSliceMs;
        if (dwTimeOut != 0)
        {
            const ULONGLONG qwElapsed = ::GetTickCount64() - qwStart;
            if (qwElapsed >= dwTimeOut)
                return -1;
            dwSlice = static_cast<DWORD>(std::min<ULONGLONG>(dwSlice, dwTimeOut - qwElapsed));
        }
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(hSocket, &ready);
        fd_set failed = ready;
        timeval slice = {0, static_cast<long>(dwSlice * 1000)};
        // Reads are told by the read set alone (data, end of stream, reset, a pending
        // connection) and sends by the write set alone (a broken connection is writable: the
        // send then fails); only a connect reports its failure in the exception set. Putting
        // one socket into two sets of a select aborts Wine 8's wineserver now and then
        // (complete_async_poll's signaled-count assertion) when the socket's state changes
        // during the poll, and every process of the prefix then waits for ever; a connect is
        // the one wait that needs both, and no other call uses the socket meanwhile.
        const bool bRead = what == WaitFor::Read;
        const int n = ::select(0, bRead ? &ready : NULL, bRead ? NULL : &ready, what == WaitFor::Connect ? &failed : NULL,
                               &slice);
        // A failing select leaves the verdict to the call that follows.
        if (n != 0)
            return 1;
    }
}

void CSyncSocket::WaitUntilReady(SOCKET hSocket, bool bWrite, LPCTSTR pszOperation, LPCTSTR pszTimeOut)
{
    const int nReady =
        WaitReady(hSocket, bWrite ? WaitFor::Write : WaitFor::Read, bWrite ? m_dwSendTimeOut.load() : m_dwReceiveTimeOut.load());
    if (nReady == 0)
        Fail(pszOperation, WSAEINTR, hSocket, false);
    if (nReady < 0)
        Fail(pszTimeOut != NULL ? pszTimeOut : kTimeOut, WSAETIMEDOUT, hSocket, true);
}

int CSyncSocket::Send(const void* pData, int nCount)
{
    const char* p = static_cast<const char*>(pData);
    int nSent = 0;
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    while (nSent < nCount)
    {
        if (hSocket == 0 || m_hSocket.load() != hSocket)
            return 0;
        WaitUntilReady(hSocket, true, "Send");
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

int CSyncSocket::ReceiveOnce(SOCKET hSocket, char* pBuffer, int nSize)
{
    // The receive itself waits: the socket's SO_RCVTIMEO bounds it, and a Cleanup from
    // another thread cancels it (Release). A readiness wait first would cost Wine a poll
    // request and its completion on every read. Counted before the handle is checked, so a
    // Cleanup either sees this receive or this receive sees the Cleanup.
    struct Receiving
    {
        std::atomic<int>& nCount;
        explicit Receiving(std::atomic<int>& count) : nCount(count) { ++nCount; }
        ~Receiving() { --nCount; }
    } receiving(m_nReceiving);
    if (m_hSocket.load() != hSocket)
        Fail("Receive", WSAEINTR, hSocket, false);
    const int n = ::recv(hSocket, pBuffer, nSize, 0);
    if (n == 0)
        Fail(kGracefullyClosed, 0, hSocket, false);
    if (n < 0)
    {
        const int nError = ::WSAGetLastError();
        Fail(nError == WSAETIMEDOUT ? kTimeOut : "Receive", nError, hSocket, true);
    }
    return n;
}

int CSyncSocket::Receive(void* pBuffer, int nCount)
{
    char* p = static_cast<char*>(pBuffer);
    int nReceived = 0;
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    while (nReceived < nCount)
    {
        if (hSocket == 0 || m_hSocket.load() != hSocket)
            return 0;
        nReceived += ReceiveOnce(hSocket, p + nReceived, nCount - nReceived);
    }
    return nReceived;
}

int CSyncSocket::ReceiveSome(void* pBuffer, int nSize)
{
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    if (hSocket == 0 || m_hSocket.load() != hSocket || nSize <= 0)
        return 0;
    return ReceiveOnce(hSocket, static_cast<char*>(pBuffer), nSize);
}

int CSyncSocket::SendDatagram(const void* pData, int nCount, const SOCKADDR_IN& address)
{
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    if (hSocket == 0)
        return 0;
    const int n = ::sendto(hSocket, static_cast<const char*>(pData), nCount, 0, AsSockAddr(address), sizeof(address));
    if (n == SOCKET_ERROR)
        Fail("SendDatagram", ::WSAGetLastError(), hSocket, true);
    return n;
}

int CSyncSocket::ReceiveDatagram(void* pBuffer, int nSize, SOCKADDR_IN* pAddress)
{
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    if (hSocket == 0)
        return 0;
    WaitUntilReady(hSocket, false, "ReceiveDatagram", "ReceiveDatagram");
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
    CallScope call(*this);
    if (::getpeername(call.h, AsSockAddr(address), &nLength) == SOCKET_ERROR)
        Fail("GetPeerName", ::WSAGetLastError(), 0, false);
}

void CSyncSocket::GetSockName(SOCKADDR_IN& address)
{
    int nLength = sizeof(address);
    CallScope call(*this);
    if (::getsockname(call.h, AsSockAddr(address), &nLength) == SOCKET_ERROR)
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
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    if (hSocket == 0)
        return FALSE;
    if (::setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwMilliseconds),
                     sizeof(dwMilliseconds)) == SOCKET_ERROR)
        Fail("SetReceiveTimeOut", ::WSAGetLastError(), 0, false);
    m_dwReceiveTimeOut.store(dwMilliseconds);
    return TRUE;
}

BOOL CSyncSocket::SetSendTimeOut(DWORD dwMilliseconds)
{
    CallScope call(*this);
    const SOCKET hSocket = call.h;
    if (hSocket == 0)
        return FALSE;
    if (::setsockopt(hSocket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&dwMilliseconds),
                     sizeof(dwMilliseconds)) == SOCKET_ERROR)
        Fail("SetSendTimeOut", ::WSAGetLastError(), 0, false);
    m_dwSendTimeOut.store(dwMilliseconds);
    return TRUE;
}
