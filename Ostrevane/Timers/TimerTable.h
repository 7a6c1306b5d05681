#pragma once
// CTimerTable: the table of a timer clock (CTimerClock) that leads a system timer id back to
// its timer object, and keeps track of the callbacks running, so that stopping a timer can
// wait until none of its callbacks runs any more. Each clock has a table and a lock of its
// own.

#include "CMap.h"
#include "FrameworkBase.h"

#include <vector>

template<class TIMER> class CTimerTable
{
public:
    CTimerTable() = default;
    CTimerTable(const CTimerTable&) = delete;
    CTimerTable& operator=(const CTimerTable&) = delete;

    void Add(UINT_PTR nTimerId, TIMER* pTimer)
    {
        Lock lock(m_lock);
        m_timers.SetAt(nTimerId, pTimer);
    }

    // After this no callback of nTimerId reaches its object any more.
    void Remove(UINT_PTR nTimerId)
    {
        Lock lock(m_lock);
        m_timers.RemoveKey(nTimerId);
    }

    // The object of nTimerId, now marked as inside a callback on this thread, or NULL for
    // an id that is not (or no longer) in the table. A non-NULL result must be paired with
    // EndCallback.
    TIMER* BeginCallback(UINT_PTR nTimerId)
    {
        Lock lock(m_lock);
        TIMER* pTimer = NULL;
        if (!m_timers.Lookup(nTimerId, pTimer))
            return NULL;
        m_running.push_back(Running{pTimer, ::GetCurrentThreadId()});
        return pTimer;
    }

    void EndCallback(TIMER* pTimer)
    {
        Lock lock(m_lock);
        const DWORD dwThread = ::GetCurrentThreadId();
        for (auto it = m_running.begin(); it != m_running.end(); ++it)
        {
            if (it->pTimer == pTimer && it->dwThread == dwThread)
            {
                m_running.erase(it);
                break;
            }
        }
        ::WakeAllConditionVariable(&m_callbackEnded);
    }

    // Waits until no callback of pTimer runs on another thread. Callbacks of pTimer that
    // the calling thread is inside (Stop called from OnTimer) are not waited for.
    void WaitForCallbacks(const TIMER* pTimer)
    {
        Lock lock(m_lock);
        while (IsRunningElsewhere(pTimer))
            ::SleepConditionVariableSRW(&m_callbackEnded, &m_lock, INFINITE, 0);
    }

private:
    struct Running
    {
        const TIMER* pTimer;
        DWORD dwThread;
    };

    class Lock
    {
    public:
        explicit Lock(SRWLOCK& lock)
            : m_lock(lock)
        {
            ::AcquireSRWLockExclusive(&m_lock);
        }
        ~Lock() { ::ReleaseSRWLockExclusive(&m_lock); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SRWLOCK& m_lock;
    };

    bool IsRunningElsewhere(const TIMER* pTimer) const
    {
        const DWORD dwThread = ::GetCurrentThreadId();
        for (const Running& running : m_running)
        {
            if (running.pTimer == pTimer && running.dwThread != dwThread)
                return true;
        }
        return false;
    }

    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_callbackEnded = CONDITION_VARIABLE_INIT;
    CMap<UINT_PTR, UINT_PTR, TIMER*, TIMER*> m_timers; // 17 buckets to start with
    std::vector<Running> m_running;                    // callbacks under way
};
