/*
 * Hands each call of the interface straight to the multicast socket it holds by value, so that
 * socket lives as long as this object and its results go back unchanged.
 */
#pragma once
// CTimeSyncGroupSocket: the real multicast socket behind ITimeSyncSocket.

#include "CMulticastSocket.h"
#include "ITimeSyncSocket.h"

class CTimeSyncGroupSocket : public ITimeSyncSocket
{
public:
    BOOL JoinGroup(LPCTSTR pszGroupAddress, UINT nPort, UINT nTimeToLive, BOOL bLoopback) override
    {
        return m_socket.JoinGroup(pszGroupAddress, nPort, nTimeToLive, bLoopback);
    }
    BOOL LeaveGroup() override { return m_socket.LeaveGroup(); }
    BOOL SendToGroup(const void* pData, int nLength) override { return m_socket.SendToGroup(pData, nLength); }

private:
    CMulticastSocket m_socket;
};
