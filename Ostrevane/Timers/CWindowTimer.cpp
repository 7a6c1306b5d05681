#include "CWindowTimer.h"

#include "CTimerClock.h"

namespace {
// The thread timer clock: SetTimer without a window. Its ticks come on the thread that set
// the timer, from that thread's message loop; the period's resolution is the system's.
class ThreadTimerClock : public CTimerClock
{
public:
    // Never destroyed: a timer message dispatched during the program's exit still finds it.
    static ThreadTimerClock& Instance()
    {
        static ThreadTimerClock* const pClock = new ThreadTimerClock;
        return *pClock;
    }

    UINT_PTR Set(UINT nPeriod, UINT /*nResolution*/) override
    {
        return ::SetTimer(NULL, 0, nPeriod, &ThreadTimerClock::OnSystemTick);
    }

    BOOL Kill(UINT_PTR nTimerId) override { return ::KillTimer(NULL, nTimerId); }

private:
    static void CALLBACK OnSystemTick(HWND /*hWnd*/, UINT /*nMsg*/, UINT_PTR nIdEvent, DWORD /*dwTime*/)
    {
        Instance().Tick(nIdEvent);
    }
};
} // namespace

CWindowTimer::CWindowTimer()
    : CPeriodicTimer(ThreadTimerClock::Instance())
{}
