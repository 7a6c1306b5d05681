#pragma once
// CSiteClockTimer: the one 30 ms clock that serves all sixteen sites (pane 15 runs it). Each
// site enters its clock word and its connected flag in its slot; every tick adds 30 ms to
// the clock of each site whose open request went out (AdvanceSiteClock: back to 0 past
// 4,200,000,000). OnTimer runs on the multimedia timer's thread and only touches the clock
// words; Tick may also be called directly (tests inject the ticks).

#include "CMultimediaTimer.h"
#include "SiteClock.h"

class CSiteClockTimer : public CMultimediaTimer
{
public:
    static constexpr int kSlots = 16;

    CSiteClockTimer();
    ~CSiteClockTimer() override;

    // Enters (or with null pointers removes) the site of pane nSlot.
    void SetSlot(int nSlot, volatile DWORD* pClock, const volatile LONG* pConnected);
    // One period for every connected site.
    void Tick();
    void OnTimer() override { Tick(); }

private:
    struct Slot
    {
        volatile DWORD* pClock;
        const volatile LONG* pConnected;
    };

    SRWLOCK m_lock;
    Slot m_slots[kSlots];
};
