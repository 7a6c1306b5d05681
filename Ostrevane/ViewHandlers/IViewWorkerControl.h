#pragma once
// IViewWorkerControl: the view's workers as the Option sheet's changes reach them: the event
// server, the watchdog and the event thread. The view implements it over the workers it
// owns (their bodies come with them); tests fake it.

#include <windows.h>

class IViewWorker;

class IViewWorkerControl
{
public:
    virtual ~IViewWorkerControl() = default;

    virtual BOOL IsEventServerRunning() const = 0;
    // Starts the event server with the view's event callback.
    virtual void StartEventServer() = 0;
    virtual void StopEventServer() = 0;
    // Starts (or starts again) the watchdog with a probe period in minutes.
    virtual void StartWatchdog(int nMinutes) = 0;
    virtual void StopWatchdog() = 0;
    // The section "Options" was read again after the Option sheet (the joystick's buttons).
    virtual void OnOptionsReloaded() {}
    // The event thread, null while none runs.
    virtual IViewWorker* GetEventThread() = 0;
};
