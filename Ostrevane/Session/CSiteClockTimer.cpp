/*
 * Steps the registered clocks under a shared lock; SetSlot takes it exclusively, so a slot's two
 * pointers change together and not during a tick.
 */
#include "CSiteClockTimer.h"

CSiteClockTimer::CSiteClockTimer() : m_lock(SRWLOCK_INIT), m_slots{} {}

// Stopped here, while the slots still exist and OnTimer still resolves to this class.
CSiteClockTimer::~CSiteClockTimer() { Stop(); }

void CSiteClockTimer::SetSlot(int nSlot, volatile DWORD* pClock, const volatile LONG* pConnected)
{
    if (nSlot < 0 || nSlot >= kSlots)
        return;
    ::AcquireSRWLockExclusive(&m_lock);
    m_slots[nSlot] = Slot{pClock, pConnected};
    ::ReleaseSRWLockExclusive(&m_lock);
}

void CSiteClockTimer::Tick()
{
    ::AcquireSRWLockShared(&m_lock);
    for (const Slot& slot : m_slots)
    {
        if (slot.pClock != nullptr && slot.pConnected != nullptr && *slot.pConnected != 0)
            *slot.pClock = AdvanceSiteClock(*slot.pClock);
    }
    ::ReleaseSRWLockShared(&m_lock);
}
