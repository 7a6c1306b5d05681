/*
 * Runs a periodic timer through SetTimer without a window, so ticks come from the message loop of
 * the thread that called Start, and that thread has to dispatch messages. A shared table leads
 * from the timer id back to the object.
 */
#include "CWindowTimer.h"

#include "TimerTable.h"

namespace
{
CTimerTable<CWindowTimer>& TheTimers()
{
    return TimerTableOf<CWindowTimer>();
}
} // namespace

CWindowTimer::CWindowTimer() : m_bRunning(FALSE), m_nTimerId(0)
{
    TheTimers();
}

CWindowTimer::~CWindowTimer()
{
    if (IsRunning())
        Stop();
}

BOOL CWindowTimer::Start(UINT nPeriod)
{
    if (m_bRunning)
        return FALSE;
    const UINT_PTR nTimerId = ::SetTimer(NULL, 0, nPeriod, &CWindowTimer::TimerProc);
    if (nTimerId == 0)
        return FALSE;
    // Adding the entry after SetTimer is early enough, as no tick arrives before this thread
    // dispatches messages again.
    TheTimers().Add(nTimerId, this);
    m_nTimerId = nTimerId;
    m_bRunning = TRUE;
    return TRUE;
}

BOOL CWindowTimer::Stop()
{
    if (!m_bRunning)
        return TRUE;
    // The entry goes first, because KillTimer does not withdraw a tick already in the message
    // queue; TimerProc drops a tick for which it gets no object.
    TheTimers().Remove(m_nTimerId);
    const BOOL bKilled = ::KillTimer(NULL, m_nTimerId);
    TheTimers().WaitForCallbacks(this);
    if (!bKilled)
        return FALSE;
    m_bRunning = FALSE;
    m_nTimerId = 0;
    return TRUE;
}

BOOL CWindowTimer::IsRunning()
{
    return m_bRunning;
}

void CWindowTimer::OnTimer()
{
}

void CALLBACK CWindowTimer::TimerProc(HWND /*hWnd*/, UINT /*nMsg*/, UINT_PTR nIdEvent, DWORD /*dwTime*/)
{
    CWindowTimer* pTimer = TheTimers().BeginCallback(nIdEvent);
    if (pTimer == NULL)
        return;
    CTimerCallbackScope<CWindowTimer> scope(pTimer);
    pTimer->OnTimer();
}
