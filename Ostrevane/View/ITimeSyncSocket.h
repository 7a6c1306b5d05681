#pragma once
// ITimeSyncSocket: the multicast group the time-sync datagram goes to, as the view's time
// sync uses it (CTimeSyncGroupSocket on the real socket; tests fake it).

#include <windows.h>

class ITimeSyncSocket
{
public:
    virtual ~ITimeSyncSocket() = default;

    virtual BOOL JoinGroup(LPCTSTR pszGroupAddress, UINT nPort, UINT nTimeToLive, BOOL bLoopback) = 0;
    virtual BOOL LeaveGroup() = 0;
    virtual BOOL SendToGroup(const void* pData, int nLength) = 0;
};
