#pragma once
// CViewWorkers: the workers the program's view runs, as far as they exist: the event thread
// over the view's event list, the event server (every local interface, port 8003, unless
// the settings say otherwise: tests listen on 127.0.0.1), the recorder watchdog (a hidden
// child window of the view, fed the event thread's list) and the joystick thread (only when
// a joystick answers). The others are null (not started) until they come.

#include "CEventServer.h"
#include "IViewWorkerFactory.h"

class IJoystickApi;

class CViewWorkers : public CNoViewWorkers
{
public:
    // pJoystickApi: the joystick calls (null: winmm); not owned, it outlives the threads.
    explicit CViewWorkers(const EventServerSettings& eventServer = EventServerSettings(),
                          IJoystickApi* pJoystickApi = nullptr);

    IViewWorker* CreateEventThread(CWnd* pView, CEventInfoDlg& list) override;
    // Over the view's application and stored sites; its rows go to the event thread and its
    // events to CPellisarView::OnRemoteEvent. Null for a window that is no main view.
    IViewWorker* CreateEventServer(CWnd* pView, IViewWorker* pEventThread) override;
    IViewWorker* CreateWatchdog(CWnd* pView, IViewWorker* pEventThread) override;
    IViewWorker* CreateJoystickThread(CWnd* pView) override;
    // The pane overlay panel in the main view, over the application's third panel skin.
    IViewOverlayPanel* CreateOverlayPanel(CWnd* pView) override;
    // The pan/tilt panel in a main view, with the application's skin for it; null for a
    // window that is no main view or when the panel cannot be made.
    IViewPanel* CreatePanTiltPanel(CWnd* pView) override;

private:
    EventServerSettings m_eventServer;
    IJoystickApi* m_pJoystickApi;
};
