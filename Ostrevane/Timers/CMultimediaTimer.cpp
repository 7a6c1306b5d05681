#include "CMultimediaTimer.h"

#include "CTimerClock.h"
#include "PeriodicSystemTimer.h"

namespace {
// The multimedia clock: winmm's periodic timers, or the timer queue's in their place. Its
// ticks come on the system's timer thread.
class MultimediaClock : public CTimerClock
{
public:
    // Never destroyed: a late tick during the program's exit still finds it.
    static MultimediaClock& Instance()
    {
        static MultimediaClock* const pClock = new MultimediaClock;
        return *pClock;
    }

    UINT_PTR Set(UINT nPeriod, UINT nResolution) override
    {
        return StartPeriodicSystemTimer(nPeriod, nResolution, &MultimediaClock::OnSystemTick);
    }

    BOOL Kill(UINT_PTR nTimerId) override { return KillPeriodicSystemTimer(static_cast<UINT>(nTimerId)); }

private:
    static void CALLBACK OnSystemTick(UINT uTimerId, UINT /*uMsg*/, DWORD_PTR /*dwUser*/, DWORD_PTR /*dw1*/,
                                      DWORD_PTR /*dw2*/)
    {
        Instance().Tick(uTimerId);
    }
};
} // namespace

CMultimediaTimer::CMultimediaTimer()
    : CPeriodicTimer(MultimediaClock::Instance()) // made before any tick can ask for it
{}
