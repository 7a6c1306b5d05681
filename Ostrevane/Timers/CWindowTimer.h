#pragma once
// CWindowTimer: a periodic callback on a thread timer (SetTimer without a window), for
// objects without a window of their own. Derive from it and override OnTimer, which runs on
// the thread that called Start, from inside its message loop; only that thread can stop the
// timer again.
//
// Stop removes the timer so that no new callback reaches the object, and waits until a
// callback of this object running on another thread has returned; OnTimer may stop its own
// timer. A derived class stops its timer in its own destructor.

#include "FrameworkBase.h"

class CWindowTimer
{
public:
    CWindowTimer();
    // Stops the timer when it runs.
    virtual ~CWindowTimer();

    CWindowTimer(const CWindowTimer&) = delete;
    CWindowTimer& operator=(const CWindowTimer&) = delete;

    // Starts a thread timer of nPeriod milliseconds. FALSE when it runs already (nothing
    // changes) or when the system refuses.
    virtual BOOL Start(UINT nPeriod);
    // TRUE when stopped or not running; FALSE when KillTimer fails (for instance on another
    // thread than the one that started it): the object stays marked running, but no
    // callback reaches it any more.
    virtual BOOL Stop();
    virtual BOOL IsRunning();
    // Called once per period; does nothing here.
    virtual void OnTimer();

protected:
    BOOL m_bRunning;
    UINT_PTR m_nTimerId;

private:
    static void CALLBACK TimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);
};
