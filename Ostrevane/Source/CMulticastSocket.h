#pragma once
// CMulticastSocket: the socket of the time synchronisation. It joins an IP multicast group
// for receiving (what arrives is only drained) and sends to the group through an inner
// datagram socket. Like every CAsyncSocket it is used on one thread, whose message loop
// delivers OnReceive.
//
//     CMulticastSocket sync;
//     if (sync.JoinGroup("230.255.255.255", 3000, 1, FALSE))
//         sync.SendToGroup(datagram, 16);
//     ...
//     sync.LeaveGroup();

#include "CAsyncSocket.h"
#include "CString.h"

#include <ws2tcpip.h>

class CMulticastSocket : public CAsyncSocket
{
public:
    static const int kReceiveBufferSize = 32000;

    CMulticastSocket();
    ~CMulticastSocket() override = default;

    // Joins the group pszGroupAddress (dotted) on nGroupPort for receiving, then makes the
    // sending socket with the time-to-live nTTL and multicast loopback on or off. FALSE when
    // the receiving socket cannot be made or the join fails (nothing is left open then), or
    // when the sending socket cannot be made. A refused TTL shows "Warning! Error Setting
    // TTL" and goes on.
    BOOL JoinGroup(LPCTSTR pszGroupAddress, UINT nGroupPort, UINT nTTL, BOOL bLoopback);
    // Drops the membership and closes both sockets. FALSE when the drop fails; the sockets
    // then stay open.
    BOOL LeaveGroup();
    // Sends one datagram to the group. FALSE when the send reports a socket error.
    BOOL SendToGroup(const void* pData, int nLength);

    // TRUE when the stack refused to switch multicast loopback off: this program then gets
    // its own datagrams, sent from GetOwnAddress() and GetOwnPort().
    BOOL IsLoopbackOn() const { return m_bLoopbackOn; }
    const CString& GetOwnAddress() const { return m_strOwnAddress; }
    UINT GetOwnPort() const { return m_nOwnPort; }
    // What the last receive got: its size (or SOCKET_ERROR) and the sender's dotted address
    // and port.
    int GetLastReceiveSize() const { return m_nLastReceived; }
    const CString& GetSenderAddress() const { return m_strSenderAddress; }
    UINT GetSenderPort() const { return m_nSenderPort; }

protected:
    // Drains one datagram. A failing receive (for instance a datagram longer than the
    // buffer) shows "Error receiving data from the host group", one such box at a time.
    void OnReceive(int nErrorCode) override;

private:
    BOOL CreateReceivingSocket(LPCTSTR pszGroupAddress, UINT nGroupPort);
    BOOL CreateSendingSocket(UINT nTTL, BOOL bLoopback);
    // When loopback stays on: this host's first address and the sending socket's port.
    void RememberOwnAddress();

    char m_receiveBuffer[kReceiveBufferSize];
    SOCKADDR_IN m_groupAddress; // where datagrams go
    ip_mreq m_membership;       // the group and interface 0 (any)
    int m_nLastReceived;
    CString m_strSenderAddress;
    UINT m_nSenderPort;
    UINT m_nOwnPort;
    CString m_strOwnAddress;
    BOOL m_bLoopbackOn;
    BOOL m_bReceiveErrorShown; // the receive error box is open
    CAsyncSocket m_sender;     // datagram socket without notifications
};
