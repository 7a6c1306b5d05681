#pragma once
// CPeriodicTimer: the one base of the periodic timers. It starts, stops and keeps the state
// of a periodic system timer whose ticks call OnTimer; the clock underneath (CTimerClock)
// decides which system timer that is and on which thread OnTimer runs: CMultimediaTimer
// runs on the multimedia clock, CWindowTimer on a thread timer, and CMMTimer, the form with
// a callback function and a context value, on a CMultimediaTimer of its own.
//
// Stop removes the timer so that no new tick reaches the object and then waits until a tick
// of this object that is running on another thread has returned, so after Stop the object
// may be deleted. OnTimer may stop its own timer (that call does not wait for itself).
// Never call Stop while holding a lock that OnTimer takes. A derived class stops its timer
// in its own destructor: the base destructor would stop it too late, when OnTimer of the
// derived part can no longer run safely.

#include "FrameworkBase.h"

class CTimerClock;

class CPeriodicTimer
{
public:
    // Stops the timer when it runs.
    virtual ~CPeriodicTimer();

    CPeriodicTimer(const CPeriodicTimer&) = delete;
    CPeriodicTimer& operator=(const CPeriodicTimer&) = delete;

    // Starts a periodic timer of nPeriod milliseconds, as exact as the clock can. FALSE when
    // it runs already (nothing changes) or when the system refuses.
    virtual BOOL Start(UINT nPeriod);
    // TRUE when stopped or not running; FALSE when the system refuses to end the timer (it
    // stays marked running, but no tick reaches the object any more).
    virtual BOOL Stop();
    virtual BOOL IsRunning();
    // Called once per period; does nothing here.
    virtual void OnTimer();

    // The system's id of the running timer; 0 when not running.
    UINT_PTR GetTimerId() const { return m_nTimerId; }

protected:
    // The timer runs on clock, which outlives it.
    explicit CPeriodicTimer(CTimerClock& clock);

    // Start with a resolution for the clocks that take one (0: as exact as they can).
    BOOL StartTicks(UINT nPeriod, UINT nResolution);

    BOOL m_bRunning;
    UINT_PTR m_nTimerId;

private:
    CTimerClock& m_clock;
};
