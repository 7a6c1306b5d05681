#include "CWindowTimer.h"

#include "TimerTable.h"

CWindowTimer::CWindowTimer()
    : m_bRunning(FALSE)
    , m_nTimerId(0)
{
    TimerTableOf<CWindowTimer>();
}

CWindowTimer::~CWindowTimer()
{
    if (IsRunning())
        Stop();
}

BOOL CWindowTimer::Start(UINT nPeriod)
{
    return StartTimer(this, m_bRunning, m_nTimerId,
                      [nPeriod] { return ::SetTimer(NULL, 0, nPeriod, &CWindowTimer::TimerProc); });
}

BOOL CWindowTimer::Stop()
{
    return StopTimer(this, m_bRunning, m_nTimerId, [](UINT_PTR nTimerId) { return ::KillTimer(NULL, nTimerId); });
}

BOOL CWindowTimer::IsRunning()
{
    return m_bRunning;
}

void CWindowTimer::OnTimer() {}

void CALLBACK CWindowTimer::TimerProc(HWND /*hWnd*/, UINT /*nMsg*/, UINT_PTR nIdEvent, DWORD /*dwTime*/)
{
    DispatchTimerCallback<CWindowTimer>(nIdEvent, [](CWindowTimer* pTimer) { pTimer->OnTimer(); });
}
