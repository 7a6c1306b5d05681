/*
 * Joins a multicast group on one socket and sends to it through a second, m_sender. JoinGroup
 * comes first: it fills m_groupAddress and m_membership, which SendToGroup and LeaveGroup use
 * later. Incoming datagrams reach OnReceive through the message loop and are read only to empty
 * the queue, each overwriting the last. The own address and port are looked up only when loopback
 * could not be switched off.
 */
#include "CMulticastSocket.h"

#include "AfxGlobals.h"

#include <cstring>

CMulticastSocket::CMulticastSocket()
    : m_receiveBuffer{}
    , m_groupAddress{}
    , m_membership{}
    , m_nLastReceived(0)
    , m_nSenderPort(0)
    , m_nOwnPort(0)
    , m_bLoopbackOn(FALSE)
    , m_bReceiveErrorShown(FALSE)
{}

BOOL CMulticastSocket::JoinGroup(LPCTSTR pszGroupAddress, UINT nGroupPort, UINT nTTL, BOOL bLoopback)
{
    if (m_hSocket != INVALID_SOCKET || m_sender.m_hSocket != INVALID_SOCKET)
        return FALSE; // joined already
    if (!CreateReceivingSocket(pszGroupAddress, nGroupPort))
        return FALSE;
    return CreateSendingSocket(nTTL, bLoopback);
}

BOOL CMulticastSocket::CreateReceivingSocket(LPCTSTR pszGroupAddress, UINT nGroupPort)
{
    // Made unbound first: SO_REUSEADDR counts only when it is set before the bind, and it
    // lets the port be shared with another program that holds it.
    if (!Socket(SOCK_DGRAM, FD_READ))
        return FALSE;
    const BOOL bReuse = TRUE;
    if (!SetSockOpt(SO_REUSEADDR, &bReuse, sizeof(bReuse)) || !Bind(nGroupPort))
    {
        // Closing puts the object back to having no socket, so JoinGroup's check lets a later
        // attempt through.
        Close();
        return FALSE;
    }

    m_groupAddress = SOCKADDR_IN{};
    m_groupAddress.sin_family = AF_INET;
    // inet_addr turns a malformed address into INADDR_NONE, which is no multicast group, so the
    // join below refuses it.
    m_groupAddress.sin_addr.s_addr = ::inet_addr(pszGroupAddress);
    m_groupAddress.sin_port = ::htons(static_cast<u_short>(nGroupPort));
    m_membership.imr_multiaddr = m_groupAddress.sin_addr;
    m_membership.imr_interface.s_addr = ::htonl(INADDR_ANY);

    if (!SetSockOpt(IP_ADD_MEMBERSHIP, &m_membership, sizeof(m_membership), IPPROTO_IP))
    {
        Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CMulticastSocket::CreateSendingSocket(UINT nTTL, BOOL bLoopback)
{
    m_bLoopbackOn = FALSE;
    if (!m_sender.Create(0, SOCK_DGRAM, 0))
        return FALSE;

    const int nTimeToLive = static_cast<int>(nTTL);
    if (!m_sender.SetSockOpt(IP_MULTICAST_TTL, &nTimeToLive, sizeof(nTimeToLive), IPPROTO_IP))
        AfxMessageBox("Warning! Error Setting TTL", MB_OK);

    const BOOL bLoop = bLoopback ? TRUE : FALSE;
    // The flag marks unwanted echoes, not loopback as such: if the caller asked for loopback, a
    // refusal is ignored and the flag stays FALSE.
    if (!m_sender.SetSockOpt(IP_MULTICAST_LOOP, &bLoop, sizeof(bLoop), IPPROTO_IP) && !bLoopback)
    {
        m_bLoopbackOn = TRUE;
        RememberOwnAddress();
    }
    return TRUE;
}

void CMulticastSocket::RememberOwnAddress()
{
    char szHostName[256] = {};
    if (::gethostname(szHostName, sizeof(szHostName)) == 0)
    {
        const hostent* pHost = ::gethostbyname(szHostName);
        if (pHost != NULL && pHost->h_addrtype == AF_INET && pHost->h_addr_list[0] != NULL)
        {
            IN_ADDR address;
            memcpy(&address, pHost->h_addr_list[0], sizeof(address));
            // inet_ntoa returns a buffer that later calls reuse, so the text is copied at once. If
            // the lookup fails, m_strOwnAddress keeps its former value.
            m_strOwnAddress = ::inet_ntoa(address);
        }
    }
    // Only the port is kept from here. The sender was created with port 0, so the system chose the
    // number.
    CString strSocketAddress;
    UINT nPort = 0;
    if (m_sender.GetSockName(strSocketAddress, nPort))
        m_nOwnPort = nPort;
}

BOOL CMulticastSocket::LeaveGroup()
{
    // The drop must name the same group and interface as the join, and needs the socket still
    // open, hence before Close.
    if (!SetSockOpt(IP_DROP_MEMBERSHIP, &m_membership, sizeof(m_membership), IPPROTO_IP))
        return FALSE;
    m_sender.Close();
    Close();
    return TRUE;
}

BOOL CMulticastSocket::SendToGroup(const void* pData, int nLength)
{
    return m_sender.SendTo(pData, nLength, reinterpret_cast<const SOCKADDR*>(&m_groupAddress),
                           sizeof(m_groupAddress)) != SOCKET_ERROR;
}

void CMulticastSocket::OnReceive(int nErrorCode)
{
    // Reading also re-arms FD_READ: Winsock posts another notification if more datagrams wait, so
    // one read per call is enough.
    m_nLastReceived = ReceiveFrom(m_receiveBuffer, kReceiveBufferSize, m_strSenderAddress, m_nSenderPort);
    // A notification for a datagram that is gone already (WSAEWOULDBLOCK) is no error. The
    // box runs a message loop, in which further failing receives may arrive: they show no
    // second box while this one is open.
    if (m_nLastReceived == SOCKET_ERROR && GetLastError() != WSAEWOULDBLOCK && !m_bReceiveErrorShown)
    {
        m_bReceiveErrorShown = TRUE;
        AfxMessageBox("Error receiving data from the host group", MB_OK);
        m_bReceiveErrorShown = FALSE;
    }
    CAsyncSocket::OnReceive(nErrorCode);
}
