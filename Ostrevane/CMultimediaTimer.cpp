#include "CMultimediaTimer.h"

#include "TimerTable.h"

#include <mmsystem.h>

namespace
{
CTimerTable<CMultimediaTimer>& TheTimers()
{
    return TimerTableOf<CMultimediaTimer>();
}
} // namespace

CMultimediaTimer::CMultimediaTimer() : m_bRunning(FALSE), m_nTimerId(0)
{
    TheTimers(); // made before any callback can ask for it
}

CMultimediaTimer::~CMultimediaTimer()
{
    if (IsRunning())
        Stop();
}

BOOL CMultimediaTimer::Start(UINT nPeriod)
{
    if (m_bRunning)
        return FALSE;
    const MMRESULT nTimerId = ::timeSetEvent(nPeriod, 0, &CMultimediaTimer::TimerCallback, 0, TIME_PERIODIC);
    if (nTimerId == 0)
        return FALSE;
    TheTimers().Add(nTimerId, this);
    m_nTimerId = nTimerId;
    m_bRunning = TRUE;
    return TRUE;
}

BOOL CMultimediaTimer::Stop()
{
    if (!m_bRunning)
        return TRUE;
    TheTimers().Remove(m_nTimerId);
    const BOOL bKilled = ::timeKillEvent(m_nTimerId) == TIMERR_NOERROR;
    TheTimers().WaitForCallbacks(this);
    if (!bKilled)
        return FALSE;
    m_bRunning = FALSE;
    m_nTimerId = 0;
    return TRUE;
}

BOOL CMultimediaTimer::IsRunning()
{
    return m_bRunning;
}

void CMultimediaTimer::OnTimer()
{
}

void CALLBACK CMultimediaTimer::TimerCallback(UINT uTimerId, UINT /*uMsg*/, DWORD_PTR /*dwUser*/, DWORD_PTR /*dw1*/,
                                              DWORD_PTR /*dw2*/)
{
    CMultimediaTimer* pTimer = TheTimers().BeginCallback(uTimerId);
    if (pTimer == NULL)
        return;
    CTimerCallbackScope<CMultimediaTimer> scope(pTimer);
    pTimer->OnTimer();
}
