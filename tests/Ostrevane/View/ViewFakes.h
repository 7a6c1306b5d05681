/*
 * Lets view code run in a test without a thread, a window timer or a network. Calls that carry
 * arguments leave them in public members and return at once, so a test reads the effect straight
 * after the call. Nothing posted or started is delivered later, so a test must itself call the
 * handler a message or timer would have reached. There is no locking: a fake is meant for one
 * thread.
 */
#pragma once
// Fakes of the view's narrow interfaces: a worker that records what is posted to it, a
// timer host that records the timers, and a multicast group that records the datagrams.

#include "ITimeSyncSocket.h"
#include "IViewTimerHost.h"
#include "IViewWorker.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace ViewTests
{
// Start and Post succeed even after Stop, and the thread handle is null, so code that waits on the
// handle has nothing to wait for.
class FakeWorker : public IViewWorker
{
public:
    struct Posted
    {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };

    BOOL Start() override { return TRUE; }
    void Stop() override {}
    BOOL Post(UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        m_posted.push_back({nMessage, wParam, lParam});
        return TRUE;
    }
    HANDLE GetThreadHandle() const override { return NULL; }

    int Count(UINT nMessage) const
    {
        int n = 0;
        for (const Posted& p : m_posted)
            n += p.nMessage == nMessage ? 1 : 0;
        return n;
    }

    std::vector<Posted> m_posted;
};

class FakeTimerHost : public IViewTimerHost
{
public:
    void StartTimer(UINT_PTR nId, UINT nPeriodMs) override { m_running[nId] = nPeriodMs; }
    void StopTimer(UINT_PTR nId) override { m_running.erase(nId); }

    // Starting a running id replaces its period; stopping an unknown id changes nothing.
    std::map<UINT_PTR, UINT> m_running;   // id -> period
};

class FakeGroupSocket : public ITimeSyncSocket
{
public:
    BOOL JoinGroup(LPCTSTR pszGroupAddress, UINT nPort, UINT nTimeToLive, BOOL bLoopback) override
    {
        m_strGroup = pszGroupAddress;
        m_nPort = nPort;
        m_nTimeToLive = nTimeToLive;
        m_bLoopback = bLoopback;
        ++m_nJoins;
        return TRUE;
    }
    BOOL LeaveGroup() override
    {
        ++m_nLeaves;
        return TRUE;
    }
    BOOL SendToGroup(const void* pData, int nLength) override
    {
        // The bytes are copied before returning, so the caller may reuse its buffer. A send that
        // is told to fail is recorded too.
        const BYTE* pBytes = static_cast<const BYTE*>(pData);
        m_sent.emplace_back(pBytes, pBytes + nLength);
        return m_bSendWorks;
    }

    std::string m_strGroup;
    UINT m_nPort = 0;
    UINT m_nTimeToLive = 0;
    // Starts as TRUE so that a join asking for no loopback visibly changes it.
    BOOL m_bLoopback = TRUE;
    int m_nJoins = 0;
    int m_nLeaves = 0;
    BOOL m_bSendWorks = TRUE;
    std::vector<std::vector<BYTE>> m_sent;
};
}
