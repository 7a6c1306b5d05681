#include "CViewWorkers.h"

#include "CEventServerWorker.h"
#include "CEventThread.h"
#include "CPellisarView.h"
#include "CViewEventServerHost.h"

CViewWorkers::CViewWorkers(const EventServerSettings& eventServer)
    : m_eventServer(eventServer)
{}

IViewWorker* CViewWorkers::CreateEventThread(CWnd* pView, CEventInfoDlg& list)
{
    return new CEventThread(pView, list);
}

IViewWorker* CViewWorkers::CreateEventServer(CWnd* pView, IViewWorker* pEventThread)
{
    CPellisarView* pMainView = dynamic_cast<CPellisarView*>(pView);
    if (pMainView == nullptr || pMainView->GetApplication() == nullptr)
        return NULL;
    auto host = std::make_unique<CViewEventServerHost>(*pMainView->GetApplication(), pMainView->GetSiteStore());
    return new CEventServerWorker(std::move(host), m_eventServer, dynamic_cast<IEventRowSink*>(pEventThread),
                                  &CPellisarView::OnRemoteEvent, pMainView);
}
