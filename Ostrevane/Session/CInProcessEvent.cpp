#include "CInProcessEvent.h"

BOOL CInProcessEvent::SetEvent()
{
    ::AcquireSRWLockExclusive(&m_lock);
    m_bSet = true;
    ::ReleaseSRWLockExclusive(&m_lock);
    // Auto-reset: one waiter takes it; with none blocked this stays in user space.
    ::WakeConditionVariable(&m_changed);
    return TRUE;
}

BOOL CInProcessEvent::ResetEvent()
{
    ::AcquireSRWLockExclusive(&m_lock);
    m_bSet = false;
    ::ReleaseSRWLockExclusive(&m_lock);
    return TRUE;
}

BOOL CInProcessEvent::IsSet()
{
    ::AcquireSRWLockShared(&m_lock);
    const bool bSet = m_bSet;
    ::ReleaseSRWLockShared(&m_lock);
    return bSet ? TRUE : FALSE;
}

void CInProcessEvent::WakeWaiters()
{
    // Through the lock: a waiter between its stop check and its sleep holds it, so it is
    // either asleep when the wake comes or sees the stop when it checks.
    ::AcquireSRWLockExclusive(&m_lock);
    ::ReleaseSRWLockExclusive(&m_lock);
    ::WakeAllConditionVariable(&m_changed);
}

void CInProcessEvent::SleepOnce(DWORD dwMilliseconds)
{
    ::SleepConditionVariableSRW(&m_changed, &m_lock, dwMilliseconds, 0);
}
