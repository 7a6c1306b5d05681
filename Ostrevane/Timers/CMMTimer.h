#pragma once
// CMMTimer: a periodic multimedia timer that calls a plain function with a context value:
// the callback form of the periodic timer (CMultimediaTimer is the base class a timed object
// derives from; this one is a member that calls back into its owner). It runs on a
// CMultimediaTimer of its own.
//
// The callback runs on the system's timer thread (winmm's, or the timer queue's where winmm
// has no timer left: PeriodicSystemTimer.h). Every callback of every CMMTimer runs
// under one program-wide lock, so no two of them ever overlap. Stop removes the timer and
// then waits until a callback of this timer that is running on another thread has
// returned: after Stop, whatever the callback uses may be freed. Called from inside the
// callback, Stop does not wait for itself. Never call Stop while holding a lock the
// callback takes, nor stop another CMMTimer from inside a callback.

#include "CMultimediaTimer.h"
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
    // The timer counts as stopped whatever the system answers.
    void Stop();

    BOOL IsRunning() const { return m_ticks.GetTimerId() != 0; }
    // The system's id of the running timer; 0 when not running.
    UINT GetTimerId() const { return static_cast<UINT>(m_ticks.GetTimerId()); }
    UINT GetPeriod() const { return m_nPeriod; }
    UINT GetResolution() const { return m_nResolution; }

    // The program-wide lock every callback runs under; whoever shares data with the
    // callbacks may take it too. Never destroyed.
    static CRITICAL_SECTION& CallbackLock();

private:
    // The multimedia timer under this one: each tick calls the owner's callback under the
    // program-wide lock.
    class CCallbackTicks : public CMultimediaTimer
    {
    public:
        explicit CCallbackTicks(const CMMTimer& owner)
            : m_owner(owner)
        {}
        ~CCallbackTicks() override;

        BOOL StartWithResolution(UINT nPeriod, UINT nResolution) { return StartTicks(nPeriod, nResolution); }
        // Stops; when the system refuses, the timer counts as stopped all the same (no tick
        // reaches it any more either way). Always TRUE.
        BOOL Stop() override;
        void OnTimer() override;

    private:
        const CMMTimer& m_owner;
    };

    Callback m_pfnCallback;
    DWORD_PTR m_dwContext;
    UINT m_nPeriod;
    UINT m_nResolution;
    CCallbackTicks m_ticks; // last: stopped before the fields its ticks read are gone
};
