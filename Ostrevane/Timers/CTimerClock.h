#pragma once
// CTimerClock: the system timer under the periodic timers (CPeriodicTimer). A clock starts
// and ends the system's periodic timers, and hands each tick of one (by the id the system
// gave it) to Tick, which calls OnTimer of the timer that runs on that id. Each kind of
// clock (the multimedia one, the thread timer) is one object for the whole program, with a
// table of its own that leads the system's ids back to their timers and keeps track of the
// ticks under way (TimerTable.h).

#include "FrameworkBase.h"
#include "TimerTable.h"

class CPeriodicTimer;

class CTimerClock
{
public:
    CTimerClock(const CTimerClock&) = delete;
    CTimerClock& operator=(const CTimerClock&) = delete;

    // Starts a system timer that ticks every nPeriod milliseconds (nResolution: how exact,
    // 0 as exact as the system can; a hint a clock may ignore). Its id, or 0 when the system
    // refuses.
    virtual UINT_PTR Set(UINT nPeriod, UINT nResolution) = 0;
    // Ends the system timer of nTimerId: TRUE when it is gone, FALSE when the system refuses.
    virtual BOOL Kill(UINT_PTR nTimerId) = 0;

    // One tick of the system timer nTimerId, on whatever thread the system ticks: OnTimer of
    // the timer running on that id; nothing for an id no timer runs on (any more).
    void Tick(UINT_PTR nTimerId);

    // The timers running on this clock, by the system's id.
    CTimerTable<CPeriodicTimer>& Timers() { return m_timers; }

protected:
    CTimerClock() = default;
    ~CTimerClock() = default;

private:
    CTimerTable<CPeriodicTimer> m_timers;
};
