#pragma once
// CSyncSocket: a blocking TCP/UDP socket. Every failing operation throws a new
// CSyncSocketException (catch it as a pointer, read GetErrorText, call Delete()); most
// close the socket before they throw, as each member says.
//
// The object's only state is the socket handle, 0 while no socket is open. The destructor
// does not close it: the owner does (Close or Cleanup).
//
// A socket is used by one thread at a time, except that another thread may call Cleanup
// (or Close) to break a call blocked in Receive, Send or Accept: the handle is shut down
// for both directions, the blocked call fails and its thread catches the exception, or,
// for Accept, gets FALSE. The handle itself is closed only once no call is using it: a
// handle value closed under a running call could be reused at once by a socket opened
// elsewhere in the process, and the call would then block on (or read from) a stranger.
//
//     CSyncSocket link;
//     link.Create(SOCK_STREAM);
//     link.Connect(address);
//     link.SetReceiveTimeOut(30000);
//     link.Send(request, nRequest);
//     link.Receive(&header, sizeof header);   // all 12 bytes, or an exception

#include "CCriticalSection.h"
#include "CObject.h"
#include "CString.h"
#include "CSyncSocketException.h"
#include "ILinkSocket.h"

#include <winsock2.h>

#include <atomic>
#include <vector>

class CSyncSocket : public CObject, public ILinkSocket
{
    DECLARE_DYNAMIC(CSyncSocket)
public:
    CSyncSocket();
    // Leaves the handle alone (the owner closes it).
    ~CSyncSocket() override = default;

    SOCKET GetHandle() const { return m_hSocket.load(); }
    BOOL IsOpen() const { return m_hSocket.load() != 0; }

    // A new socket of nSocketType (SOCK_STREAM 1, SOCK_DGRAM 2) for IPv4. A socket the
    // object still had is closed first. Throws "Create".
    void Create(int nSocketType = SOCK_STREAM);
    // Shuts the socket down both ways and closes it; the handle becomes 0. Nothing when no
    // socket is open. Throws "Close" when closesocket fails (the handle is 0 all the same).
    void Close();
    // Throws "Bind" (socket closed first).
    void Bind(const SOCKADDR_IN& address);
    // Listens with the largest backlog. Throws "Listen" (socket closed first).
    void Listen();
    // Throws "Connect" (socket closed first); a Cleanup from another thread ends a pending
    // attempt with WSAEINTR.
    void Connect(const SOCKADDR_IN& address);
    // Waits for a connection and gives its handle to rConnected (closing any socket that
    // object had); *pAddress, when given, receives the peer's address. FALSE when the wait
    // was interrupted (WSAEINTR) or the listening socket was closed meanwhile (Cleanup from
    // another thread), and when no socket is open: a server loop then ends quietly. Any
    // other failure throws "Accept" (socket closed first).
    BOOL Accept(CSyncSocket& rConnected, SOCKADDR_IN* pAddress = NULL);

    // Sends all nCount bytes, call after call, and returns nCount. 0 when no socket is open
    // or the socket was closed between two calls (by another thread): a short transfer.
    // Throws "TimeOut" (WSAETIMEDOUT) or "Send"; the socket is closed first.
    int Send(const void* pData, int nCount) override;
    // Receives exactly nCount bytes, call after call, and returns nCount; 0 as for Send.
    // Throws "Connection gracefully closed" (error code 0) when the peer has closed the
    // connection, leaving the socket open; "TimeOut" (WSAETIMEDOUT) or "Receive" otherwise,
    // with the socket closed first.
    int Receive(void* pBuffer, int nCount);
    // One receive, waiting at most the receive time-out: what the socket holds, up to
    // nSize bytes (1 to nSize), for a reader that keeps a buffer of its own. 0 as for
    // Receive, and for an nSize below 1; failures throw as for Receive.
    int ReceiveSome(void* pBuffer, int nSize) override;
    // The two-way audio program's names for the same loops: every byte, or 0 when the
    // socket was closed meanwhile; failures throw as above.
    int SendAll(const void* pData, int nCount) { return Send(pData, nCount); }
    int ReceiveAll(void* pBuffer, int nCount) { return Receive(pBuffer, nCount); }

    // One datagram to address; the count sent (0 when no socket is open). Throws
    // "SendDatagram" (socket closed first).
    int SendDatagram(const void* pData, int nCount, const SOCKADDR_IN& address);
    // One datagram into the buffer; its size, with the sender in *pAddress when given (0
    // when no socket is open). Throws "ReceiveDatagram" (socket closed first).
    int ReceiveDatagram(void* pBuffer, int nSize, SOCKADDR_IN* pAddress = NULL);

    // Throw "GetPeerName" / "GetSockName"; the socket stays open.
    void GetPeerName(SOCKADDR_IN& address);
    void GetSockName(SOCKADDR_IN& address);

    // Fills address with AF_INET, nPort (in network order) and the first IPv4 address of
    // the host. Throws "GetHostByName".
    static void GetHostByName(SOCKADDR_IN& address, LPCTSTR pszHostName, UINT nPort);
    // The name of the host at address.sin_addr. Throws "GetHostByAddr".
    static CString GetHostByAddr(const SOCKADDR_IN& address);

    // Time-outs of the blocking calls in milliseconds (0: none). TRUE when set, FALSE when
    // no socket is open. Throw "SetReceiveTimeOut" / "SetSendTimeOut"; the socket stays open.
    BOOL SetReceiveTimeOut(DWORD dwMilliseconds);
    BOOL SetSendTimeOut(DWORD dwMilliseconds);

    // Shuts the socket down and closes it, as Close does, but never throws. The way for
    // another thread to break a blocked call.
    void Cleanup();

private:
    // Marks the socket as used by one call for the scope's life; h is 0 when none is open.
    class CallScope
    {
    public:
        explicit CallScope(CSyncSocket& socket);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;
        SOCKET h;

    private:
        CSyncSocket& m_socket;
    };

    // Takes the handle out of the object (0 when none); whoever takes it releases it.
    SOCKET TakeHandle() { return m_hSocket.exchange(0); }
    // Shuts hSocket down (when asked) and closes it now, or, while calls still use it, when
    // the last of them ends. The result of closesocket, or 0 when the close was deferred.
    int Release(SOCKET hSocket, bool bShutDown);
    // What a wait is for: data (or a peer) to read, room to write, a connection's end.
    enum class WaitFor
    {
        Read,
        Write,
        Connect
    };
    // Waits in short slices until hSocket can be read (or written, or its connect ended), so
    // that a Cleanup from another thread is seen at once even where closing does not wake a
    // blocked call. 1 ready (or select failed: the call that follows reports it), 0 the
    // socket was taken out of the object meanwhile, -1 dwTimeOut (ms, 0 none) passed.
    int WaitReady(SOCKET hSocket, WaitFor what, DWORD dwTimeOut);
    // WaitReady with the socket's own time-out; throws pszOperation (WSAEINTR) when the
    // socket was cleaned up, pszTimeOut or "TimeOut" (WSAETIMEDOUT, socket closed) when the
    // time passed.
    void WaitUntilReady(SOCKET hSocket, bool bWrite, LPCTSTR pszOperation, LPCTSTR pszTimeOut = NULL);
    // One recv into pBuffer, which waits for data (at most the receive time-out): the count
    // received (at least 1); throws as Receive does, "Receive" (WSAEINTR) when the socket
    // was cleaned up.
    int ReceiveOnce(SOCKET hSocket, char* pBuffer, int nSize);
    // Closes hSocket after a failure, unless another thread took it out of the object first.
    void CloseAfterFailure(SOCKET hSocket);
    // Closes hSocket after a failure (when bCloseFirst) and throws.
    [[noreturn]] void Fail(LPCTSTR pszOperation, int nError, SOCKET hSocket, bool bCloseFirst);

    std::atomic<SOCKET> m_hSocket;
    std::atomic<DWORD> m_dwReceiveTimeOut{0};
    std::atomic<DWORD> m_dwSendTimeOut{0};
    std::atomic<int> m_nReceiving{0};    // receives that may be waiting in the system
    // Guards the two below. A critical section rather than a std::mutex: a contended mutex
    // keeps an event handle for the rest of its life, a critical section waits on the
    // process's keyed event, so a socket holds no handle but its own.
    CCriticalSection m_csCalls;
    int m_nCalls = 0;                 // calls using a handle right now
    std::vector<SOCKET> m_deferred;   // handles released during those calls
};
