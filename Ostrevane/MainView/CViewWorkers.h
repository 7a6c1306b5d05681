#pragma once
// CViewWorkers: the workers the program's view runs, as far as they exist: the event thread
// over the view's event list and the event server (every local interface, port 8003, unless
// the settings say otherwise: tests listen on 127.0.0.1). The others are null (not started)
// until they come.

#include "CEventServer.h"
#include "IViewWorkerFactory.h"

class CViewWorkers : public CNoViewWorkers
{
public:
    explicit CViewWorkers(const EventServerSettings& eventServer = EventServerSettings());

    IViewWorker* CreateEventThread(CWnd* pView, CEventInfoDlg& list) override;
    // Over the view's application and stored sites; its rows go to the event thread and its
    // events to CPellisarView::OnRemoteEvent. Null for a window that is no main view.
    IViewWorker* CreateEventServer(CWnd* pView, IViewWorker* pEventThread) override;

private:
    EventServerSettings m_eventServer;
};
