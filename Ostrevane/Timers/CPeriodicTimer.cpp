#include "CPeriodicTimer.h"

#include "CTimerClock.h"

CPeriodicTimer::CPeriodicTimer(CTimerClock& clock)
    : m_bRunning(FALSE)
    , m_nTimerId(0)
    , m_clock(clock)
{}

CPeriodicTimer::~CPeriodicTimer()
{
    if (IsRunning())
        Stop();
}

BOOL CPeriodicTimer::Start(UINT nPeriod)
{
    return StartTicks(nPeriod, 0);
}

BOOL CPeriodicTimer::StartTicks(UINT nPeriod, UINT nResolution)
{
    if (m_bRunning)
        return FALSE;
    const UINT_PTR nNewId = m_clock.Set(nPeriod, nResolution);
    if (nNewId == 0)
        return FALSE;
    // A tick that comes before the id is in the table finds nothing and does nothing.
    m_clock.Timers().Add(nNewId, this);
    m_nTimerId = nNewId;
    m_bRunning = TRUE;
    return TRUE;
}

BOOL CPeriodicTimer::Stop()
{
    if (!m_bRunning)
        return TRUE;
    // Out of the table first: no tick reaches the object after this, whatever the system
    // answers.
    m_clock.Timers().Remove(m_nTimerId);
    const BOOL bKilled = m_clock.Kill(m_nTimerId);
    m_clock.Timers().WaitForCallbacks(this);
    if (!bKilled)
        return FALSE;
    m_bRunning = FALSE;
    m_nTimerId = 0;
    return TRUE;
}

BOOL CPeriodicTimer::IsRunning()
{
    return m_bRunning;
}

void CPeriodicTimer::OnTimer() {}
