#pragma once
// IMonitorView: what the watchdog asks of the main view when it raises an alarm: whether the
// view is in full screen, whether "RemoteFullSwitch" asks it to leave full screen then, and
// the command that does. The program's link is in MainView; tests fake it.

#include <windows.h>

class IMonitorView
{
public:
    virtual ~IMonitorView() = default;

    virtual BOOL IsFullScreen() const = 0;
    // The view's option "RemoteFullSwitch".
    virtual BOOL LeavesFullScreenOnAlarm() const = 0;
    // WM_COMMAND with nId sent to the view (its handler has run on return).
    virtual void SendCommand(UINT nId) = 0;
};
