#pragma once
// CMMTimer: a periodic multimedia timer that calls a plain function with a context value.
// (CMultimediaTimer is the base class a timed object derives from; this one is a member
// that calls back into its owner.)
//
// The callback runs on the system's timer thread (winmm's, or the timer queue's where winmm
// has no timer left: PeriodicSystemTimer.h). Every callback of every CMMTimer runs
// under one program-wide lock, so no two of them ever overlap. Stop removes the timer and
// then waits until a callback of this timer that is running on another thread has
// returned: after Stop, whatever the callback uses may be freed. Called from inside the
// callback, Stop does not wait for itself. Never call Stop while holding a lock the
// callback takes, nor stop another CMMTimer from inside a callback.

#include "FrameworkBase.h"

class CMMTimer
{
public:
    typedef void (*Callback)(DWORD_PTR dwContext);

    CMMTimer();
    // Stops the timer.
    ~CMMTimer();

    CMMTimer(const CMMTimer&) = delete;
    CMMTimer& operator=(const CMMTimer&) = delete;

    // Calls pfnCallback(dwContext) every nPeriod milliseconds, with the timer resolution
    // nResolution (0: as exact as the system can). FALSE when the timer runs already
    // (nothing changes) or when the system refuses.
    BOOL Start(UINT nPeriod, UINT nResolution, DWORD_PTR dwContext, Callback pfnCallback);
    void Stop();

    BOOL IsRunning() const { return m_nTimerId != 0; }
    // The system's id of the running timer; 0 when not running.
    UINT GetTimerId() const { return m_nTimerId; }
    UINT GetPeriod() const { return m_nPeriod; }
    UINT GetResolution() const { return m_nResolution; }

    // The program-wide lock every callback runs under; whoever shares data with the
    // callbacks may take it too. Never destroyed.
    static CRITICAL_SECTION& CallbackLock();

private:
    static void CALLBACK TimerProc(UINT uTimerId, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

    Callback m_pfnCallback;
    DWORD_PTR m_dwContext;
    UINT m_nPeriod;
    UINT m_nResolution;
    UINT m_nTimerId;
};
