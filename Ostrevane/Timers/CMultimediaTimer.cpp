#include "CMultimediaTimer.h"

#include "PeriodicSystemTimer.h"
#include "TimerTable.h"

CMultimediaTimer::CMultimediaTimer()
    : m_bRunning(FALSE)
    , m_nTimerId(0)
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
    return StartTimer(this, m_bRunning, m_nTimerId,
                      [nPeriod] { return StartPeriodicSystemTimer(nPeriod, 0, &CMultimediaTimer::TimerCallback); });
}

BOOL CMultimediaTimer::Stop()
{
    return StopTimer(this, m_bRunning, m_nTimerId, [](UINT nTimerId) { return KillPeriodicSystemTimer(nTimerId); });
}

BOOL CMultimediaTimer::IsRunning()
{
    return m_bRunning;
}

void CMultimediaTimer::OnTimer() {}

void CALLBACK CMultimediaTimer::TimerCallback(UINT uTimerId, UINT /*uMsg*/, DWORD_PTR /*dwUser*/, DWORD_PTR /*dw1*/,
                                              DWORD_PTR /*dw2*/)
{
    DispatchTimerCallback<CMultimediaTimer>(uTimerId, [](CMultimediaTimer* pTimer) { pTimer->OnTimer(); });
}
