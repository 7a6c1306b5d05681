#pragma once
// CMultimediaTimer: a periodic callback on the system's multimedia timer (or the timer
// queue's stand-in where winmm has none left: PeriodicSystemTimer.h), for objects without a
// window. Derive from it and override OnTimer, which runs on the system's timer
// thread (not the thread that called Start): take your own locks there.
//
// Stop removes the timer so that no new callback starts and then waits until a callback of
// this object that is running on another thread has returned, so after Stop the object may
// be deleted. OnTimer may stop its own timer (that call does not wait for itself). Never
// call Stop while holding a lock that OnTimer takes. A derived class stops its timer in its
// own destructor: the base destructor would stop it too late, when OnTimer of the derived
// part can no longer run safely.

#include "FrameworkBase.h"

class CMultimediaTimer
{
public:
    CMultimediaTimer();
    // Stops the timer when it runs.
    virtual ~CMultimediaTimer();

    CMultimediaTimer(const CMultimediaTimer&) = delete;
    CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

    // Starts a periodic timer of nPeriod milliseconds. FALSE when it runs already (nothing
    // changes) or when the system refuses.
    virtual BOOL Start(UINT nPeriod);
    // TRUE when stopped or not running; FALSE when the system refuses to kill the timer (it
    // stays marked running, but no callback reaches the object any more).
    virtual BOOL Stop();
    virtual BOOL IsRunning();
    // Called once per period; does nothing here.
    virtual void OnTimer();

protected:
    BOOL m_bRunning;
    UINT m_nTimerId;

private:
    static void CALLBACK TimerCallback(UINT uTimerId, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);
};
