#pragma once
// CAsyncSocket: a WinSock socket whose network events arrive as virtual calls.
//
//     AfxSocketInit();                         // once, before the first socket
//     class CLink : public CAsyncSocket { void OnConnect(int nErrorCode) override; ... };
//     CLink link;
//     link.Create();                           // TCP, any local port, every event
//     if (!link.Connect("127.0.0.1", 4000) && CAsyncSocket::GetLastError() != WSAEWOULDBLOCK)
//         ... failed at once ...
//     // later, from the thread's message loop: OnConnect(0), or OnConnect(WSAECONNREFUSED)
//
// The socket is non-blocking: Connect, Accept, Send and Receive never wait, and report
// WSAEWOULDBLOCK (through GetLastError) when they would have to. The events chosen with
// Create / AsyncSelect (FD_READ, FD_WRITE, FD_OOB, FD_ACCEPT, FD_CONNECT, FD_CLOSE) are
// posted by WinSock to a hidden window of the thread that created the socket (or last
// called AsyncSelect / Attach on it) and reach OnReceive, OnSend, OnOutOfBandData,
// OnAccept, OnConnect and OnClose through that thread's message loop. A socket object is
// therefore used on one thread; to hand a connection to another thread, Detach it there
// and Attach the handle on the other.
//
// A handler may delete its own object (or Close it): notifications still queued for the
// closed socket are dropped, also when a new socket got the same handle value meanwhile.
//
// The address-string forms (Create, Bind, Connect, SendTo, ReceiveFrom, GetPeerName,
// GetSockName) use IPv4: a dotted address ("127.0.0.1") or a host name, resolved with
// getaddrinfo (which blocks while it asks the resolver).

#include "FrameworkBase.h"

#ifndef _WINSOCKAPI_
#include <winsock2.h>
#endif

#include "CObject.h"
#include "CString.h"

// Starts WinSock 2.2 for the process (once; it is stopped again when the process ends).
// Call it before the first socket is created. lpwsaData, when given, receives what
// WSAStartup reported. FALSE when WinSock cannot be started.
BOOL AfxSocketInit(WSADATA* lpwsaData = NULL);

class CAsyncSocket : public CObject
{
    DECLARE_DYNAMIC(CAsyncSocket)

public:
    // Every network event: what Create, Socket and Attach select by default.
    static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

    // How ShutDown ends the connection.
    enum { receives = 0, sends = 1, both = 2 };

    // No socket yet (m_hSocket is INVALID_SOCKET): call Create, Socket or Attach.
    CAsyncSocket();
    // Closes the socket if the object still has one.
    ~CAsyncSocket() override;

    SOCKET m_hSocket;

    operator SOCKET() const { return m_hSocket; }

    // The object that owns hSocket on the calling thread, or NULL.
    static CAsyncSocket* FromHandle(SOCKET hSocket);

    // ---- making and ending the socket ---------------------------------------------------
    // Makes a socket (Socket) and binds it to nSocketPort (0: any free port) on the local
    // address lpszSocketAddress (NULL: every local address). FALSE, with no socket left,
    // when either step fails; GetLastError tells why (WSAEADDRINUSE: the port is taken).
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = kAllEvents,
                LPCTSTR lpszSocketAddress = NULL);
    // Makes an unbound socket of this type and selects lEvent for it.
    BOOL Socket(int nSocketType = SOCK_STREAM, long lEvent = kAllEvents, int nProtocolType = 0,
                int nAddressFormat = PF_INET);
    // Takes over an existing socket handle and selects lEvent for it (making it
    // non-blocking). FALSE when hSocket is INVALID_SOCKET or the object has a socket already.
    BOOL Attach(SOCKET hSocket, long lEvent = kAllEvents);
    // Gives the handle up without closing it: no more notifications reach this object,
    // and the handle is left non-blocking with no events selected.
    SOCKET Detach();
    // Closes the socket; notifications still queued for it are dropped. Harmless when the
    // object has no socket.
    virtual void Close();

    // ---- addresses and connections ------------------------------------------------------
    // Binds to nSocketPort on lpszSocketAddress (NULL: every local address).
    BOOL Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress = NULL);
    BOOL Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    BOOL Listen(int nConnectionBacklog = 5);
    // Takes a pending connection (after OnAccept) into rConnectedSocket, which must have no
    // socket yet; it gets every event selected. lpSockAddr, when given, receives the peer's
    // address. FALSE with WSAEWOULDBLOCK when no connection is waiting.
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = NULL, int* lpSockAddrLen = NULL);
    // Starts connecting. Normally FALSE with WSAEWOULDBLOCK: the outcome comes later through
    // OnConnect (0, or the error such as WSAECONNREFUSED or WSAETIMEDOUT). A host address
    // that cannot be resolved fails at once with WSAEINVAL.
    BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort);
    BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    // Ends sending (sends), receiving (receives) or both; the socket stays open.
    BOOL ShutDown(int nHow = sends);

    BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
    BOOL GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
    BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
    BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);

    // ---- data ----------------------------------------------------------------------------
    // The number of bytes sent / received, 0 from Receive when the peer closed the
    // connection gracefully, or SOCKET_ERROR (WSAEWOULDBLOCK: try again after OnSend /
    // OnReceive).
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    // Datagrams. SendTo with lpszHostAddress NULL broadcasts (the socket needs SO_BROADCAST).
    int SendTo(const void* lpBuf, int nBufLen, UINT nHostPort, LPCTSTR lpszHostAddress = NULL, int nFlags = 0);
    int SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen, int nFlags = 0);
    int ReceiveFrom(void* lpBuf, int nBufLen, CString& rSocketAddress, UINT& rSocketPort, int nFlags = 0);
    int ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen, int nFlags = 0);

    // ---- options and events ---------------------------------------------------------------
    // Chooses the events whose notifications reach this object (0: none), on this thread.
    BOOL AsyncSelect(long lEvent = kAllEvents);
    // ioctlsocket: FIONREAD (bytes waiting), FIONBIO (a non-zero argument only: the socket
    // stays non-blocking while events are selected), SIOCATMARK.
    BOOL IOCtl(long lCommand, DWORD* lpArgument);
    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
    BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);

    // The WinSock error of the calling thread's last failing call.
    static int GetLastError() { return ::WSAGetLastError(); }

protected:
    // ---- notifications (each does nothing here) -------------------------------------------
    // Called on the socket's thread from its message loop. nErrorCode is 0, or the WinSock
    // error that ended the operation. A handler may Close or delete its own object.
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual void OnOutOfBandData(int nErrorCode);
    virtual void OnAccept(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnClose(int nErrorCode);

    // Delivers the notifications.
    friend class CAsyncSocketNotifier;
};
