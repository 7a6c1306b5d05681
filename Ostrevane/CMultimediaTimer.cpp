/*
 * Runs a periodic timer on the Windows multimedia timer service, which calls back on a thread of
 * its own and not through the message loop, so OnTimer must not count on the thread that called
 * Start. The callback is static and passes on the timer id to find its object, which is why the
 * user value given to timeSetEvent stays 0.
 */
#include "CMultimediaTimer.h"

#include "TimerTable.h"

#include <mmsystem.h>

CMultimediaTimer::CMultimediaTimer() : m_bRunning(FALSE), m_nTimerId(0)
{
    TimerTableOf<CMultimediaTimer>(); // made before any callback can ask for it
}

CMultimediaTimer::~CMultimediaTimer()
{
    if (IsRunning())
        Stop();
}

BOOL CMultimediaTimer::Start(UINT nPeriod)
{
    return StartTimer(this, m_bRunning, m_nTimerId, [nPeriod] {
        return ::timeSetEvent(nPeriod, 0, &CMultimediaTimer::TimerCallback, 0, TIME_PERIODIC);
    });
}

BOOL CMultimediaTimer::Stop()
{
    return StopTimer(this, m_bRunning, m_nTimerId,
                     [](UINT nTimerId) { return BOOL(::timeKillEvent(nTimerId) == TIMERR_NOERROR); });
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
    DispatchTimerCallback<CMultimediaTimer>(uTimerId, [](CMultimediaTimer* pTimer) { pTimer->OnTimer(); });
}
