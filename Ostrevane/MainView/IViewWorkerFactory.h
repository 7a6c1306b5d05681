#pragma once
// IViewWorkerFactory: makes the workers and floating panels the main view runs, at its first
// update. Each may be null (none runs: no joystick, a worker not built into this program);
// the view owns what it is given, stops it, waits for its thread and deletes it.

#include "IViewWorker.h"

#include <windows.h>

class CEventInfoDlg;
class CStringArray;
class CWnd;

// A floating control panel of the view (pan/tilt, overlay).
class IViewPanel
{
public:
    virtual ~IViewPanel() = default;
    virtual void Show(BOOL bShow) = 0;

    // ---- the pan/tilt panel (nothing for the other panels) ----
    // The selected channel's capability words and preset names (null: none; the list is
    // kept by the panel and must outlive the next call).
    virtual void UpdatePanTilt(const DWORD* pWords, const CStringArray* pPresetNames)
    {
        (void)pWords;
        (void)pPresetNames;
    }
    // The output strip's names and eight states, while the strip is shown.
    virtual void UpdateOutputs(const CStringArray* pNames, const BYTE* pStates)
    {
        (void)pNames;
        (void)pStates;
    }
};

// The overlay panel as the view sets it from the selected site: its mode, on/off state and
// number, and its sixteen channel-present entries (null: none; the view keeps them until the
// next call), then the channel buttons from those entries again.
class IViewOverlayPanel : public IViewPanel
{
public:
    virtual void SetState(int nMode, unsigned nToggleState, BYTE byNumber, const int* pPresent) = 0;
    virtual void EnableChannelButtons() = 0;
};

class IViewWorkerFactory
{
public:
    virtual ~IViewWorkerFactory() = default;

    // The event thread, serving the view's event list (made before the thread): the list
    // shows and hides, and reloads, on the thread's messages.
    virtual IViewWorker* CreateEventThread(CWnd* pView, CEventInfoDlg& list) = 0;
    // The event server; started only with "RemoteEvent".
    virtual IViewWorker* CreateEventServer(CWnd* pView, IViewWorker* pEventThread) = 0;
    // The recorder watchdog; started only with "RemoteMonitor".
    virtual IViewWorker* CreateWatchdog(CWnd* pView, IViewWorker* pEventThread) = 0;
    // The joystick thread, or null when no joystick is present.
    virtual IViewWorker* CreateJoystickThread(CWnd* pView) = 0;
    // The two floating panels (hidden); null when one cannot be made.
    virtual IViewPanel* CreatePanTiltPanel(CWnd* pView) = 0;
    virtual IViewOverlayPanel* CreateOverlayPanel(CWnd* pView) = 0;
};

// The factory of a program without these workers yet: every one is null.
class CNoViewWorkers : public IViewWorkerFactory
{
public:
    IViewWorker* CreateEventThread(CWnd*, CEventInfoDlg&) override { return NULL; }
    IViewWorker* CreateEventServer(CWnd*, IViewWorker*) override { return NULL; }
    IViewWorker* CreateWatchdog(CWnd*, IViewWorker*) override { return NULL; }
    IViewWorker* CreateJoystickThread(CWnd*) override { return NULL; }
    IViewPanel* CreatePanTiltPanel(CWnd*) override { return NULL; }
    IViewOverlayPanel* CreateOverlayPanel(CWnd*) override { return NULL; }
};
