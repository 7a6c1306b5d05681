#pragma once
// CViewWorkers: the workers the program's view runs, as far as they exist: the event thread
// over the view's event list. The others are null (not started) until they come.

#include "IViewWorkerFactory.h"

class CViewWorkers : public CNoViewWorkers
{
public:
    IViewWorker* CreateEventThread(CWnd* pView, CEventInfoDlg& list) override;
};
