#include "CViewWorkers.h"

#include "CEventThread.h"

IViewWorker* CViewWorkers::CreateEventThread(CWnd* pView, CEventInfoDlg& list)
{
    return new CEventThread(pView, list);
}
