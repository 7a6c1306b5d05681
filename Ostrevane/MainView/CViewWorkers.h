#pragma once
// CViewWorkers: the workers the program's view runs, as far as they exist: the event thread
// over the view's event list, the recorder watchdog (a hidden child window of the view, fed
// the event thread's list) and the joystick thread (only when a joystick answers). The
// others are null (not started) until they come.

#include "IViewWorkerFactory.h"

class IJoystickApi;

class CViewWorkers : public CNoViewWorkers
{
public:
    // pJoystickApi: the joystick calls (null: winmm); not owned, it outlives the threads.
    explicit CViewWorkers(IJoystickApi* pJoystickApi = nullptr)
        : m_pJoystickApi(pJoystickApi)
    {}

    IViewWorker* CreateEventThread(CWnd* pView, CEventInfoDlg& list) override;
    IViewWorker* CreateWatchdog(CWnd* pView, IViewWorker* pEventThread) override;
    IViewWorker* CreateJoystickThread(CWnd* pView) override;

private:
    IJoystickApi* m_pJoystickApi;
};
