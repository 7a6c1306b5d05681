#pragma once
// CInProcessEvent: an auto-reset event kept inside the process, for a signal set and waited
// for hundreds of times a second (a site's frame-available). A kernel event costs a trip to
// the system on every set and every wait, and under Wine each is a round trip to the Wine
// server; this one is a slim lock and a condition variable, which sleep and wake in user
// space and call the system only to block or to wake a thread that is blocked.
//
//     event.SetEvent();                                  // the delivering thread
//     if (event.Wait(250, [&] { return bStop; })) ...    // the waiting thread: TRUE, taken
//     bStop = true; event.WakeWaiters();                 // whoever sets a stop condition
//
// It has no handle: it cannot be waited for together with kernel objects. A waiter's stop
// condition is checked under the event's lock before each sleep, so a stop set before
// WakeWaiters is never missed.

#include <windows.h>

class CInProcessEvent
{
public:
    CInProcessEvent() = default;
    CInProcessEvent(const CInProcessEvent&) = delete;
    CInProcessEvent& operator=(const CInProcessEvent&) = delete;

    // Sets the event: one waiter takes it (or the next wait, when none is waiting).
    BOOL SetEvent();
    BOOL ResetEvent();
    // TRUE when set (without taking it).
    BOOL IsSet();

    // Waits up to dwMilliseconds (INFINITE: without limit) for the event and takes it: TRUE.
    // FALSE when the time passed first.
    BOOL Wait(DWORD dwMilliseconds) { return Wait(dwMilliseconds, [] { return false; }); }
    // The same, also FALSE as soon as stop() returns true (asked under the event's lock,
    // before each sleep and after each wake; it must not wait for anything).
    template <class Stop> BOOL Wait(DWORD dwMilliseconds, Stop&& stop);

    // Wakes every waiter to ask its stop condition again.
    void WakeWaiters();

private:
    // One sleep on the condition variable, at most dwMilliseconds; under the lock.
    void SleepOnce(DWORD dwMilliseconds);

    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_changed = CONDITION_VARIABLE_INIT;
    bool m_bSet = false;
};

template <class Stop> BOOL CInProcessEvent::Wait(DWORD dwMilliseconds, Stop&& stop)
{
    const ULONGLONG ullStart = ::GetTickCount64();
    ::AcquireSRWLockExclusive(&m_lock);
    BOOL bTaken = FALSE;
    for (;;)
    {
        if (m_bSet)
        {
            m_bSet = false;
            bTaken = TRUE;
            break;
        }
        if (stop())
            break;
        DWORD dwLeft = INFINITE;
        if (dwMilliseconds != INFINITE)
        {
            const ULONGLONG ullElapsed = ::GetTickCount64() - ullStart;
            if (ullElapsed >= dwMilliseconds)
                break;
            dwLeft = DWORD(dwMilliseconds - ullElapsed);
        }
        SleepOnce(dwLeft);
    }
    ::ReleaseSRWLockExclusive(&m_lock);
    return bTaken;
}
