/*
 * Builds the main view's workers and panels on request and hands each to the caller as a raw
 * pointer. Those that need more than a window first check that the given window is a
 * CPellisarView, and some also that it has its application or site store. The event thread comes
 * first, because the event server and watchdog take it to pass on their rows. A null result means
 * that worker or panel is not there, and the caller must allow for it.
 */
#include "CViewWorkers.h"

#include "CViewPanTiltPanel.h"

#include "CEventServerWorker.h"
#include "CEventThread.h"
#include "CEventThreadRows.h"
#include "CJoyStickThread.h"
#include "CMonitorViewLink.h"
#include "CMonitorWnd.h"
#include "CPellisarView.h"
#include "CViewEventServerHost.h"
#include "CViewOverlayPanel.h"
#include "IViewApplication.h"

#include <memory>

CViewWorkers::CViewWorkers(const EventServerSettings& eventServer, IJoystickApi* pJoystickApi)
    : m_eventServer(eventServer), m_pJoystickApi(pJoystickApi)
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
    // The cast gives a null sink when the event thread is missing or takes no rows, and the server
    // is still made. OnRemoteEvent receives the view as a plain pointer, so the view must outlive
    // the worker.
    return new CEventServerWorker(std::move(host), m_eventServer, dynamic_cast<IEventRowSink*>(pEventThread),
                                  &CPellisarView::OnRemoteEvent, pMainView);
}

IViewWorker* CViewWorkers::CreateWatchdog(CWnd* pView, IViewWorker* pEventThread)
{
    auto* pPellisarView = dynamic_cast<CPellisarView*>(pView);
    if (pPellisarView == nullptr || pPellisarView->GetApplication() == nullptr ||
        pPellisarView->GetSiteStore() == nullptr)
        return nullptr;
    // Stays null unless the worker is a CEventThread; the watchdog is then made without a list.
    std::unique_ptr<IMonitorEventList> pRows;
    if (auto* pThread = dynamic_cast<CEventThread*>(pEventThread))
        pRows = std::make_unique<CEventThreadRows>(*pThread);
    auto pWatchdog =
        std::make_unique<CMonitorWnd>(*pPellisarView->GetApplication(), *pPellisarView->GetSiteStore(),
                                      std::make_unique<CMonitorViewLink>(*pPellisarView), std::move(pRows));
    if (!pWatchdog->CreateMonitorWindow(pView))
        return nullptr;
    // Ownership is given up only after the window exists; on the failure path above, the object is
    // freed.
    return pWatchdog.release();
}

IViewPanel* CViewWorkers::CreatePanTiltPanel(CWnd* pView)
{
    auto* pMainView = dynamic_cast<CPellisarView*>(pView);
    if (pMainView == nullptr)
        return nullptr;
    IViewApplication* pApp = pMainView->GetApplication();
    // A view without an application still gets a panel, with a null skin.
    return CViewPanTiltPanel::Create(pView, *pMainView, pApp != nullptr ? pApp->GetPanelSkin(1) : nullptr);
}

IViewWorker* CViewWorkers::CreateJoystickThread(CWnd* pView)
{
    // A manual-reset event, initially unset: once set, it stays set until it is reset.
    HANDLE hExitEvent = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    auto pThread = std::make_unique<CJoyStickThread>(hExitEvent, pView->GetSafeHwnd(), m_pJoystickApi);
    // If the joystick cannot be opened, the thread object is freed and null returned.
    if (!pThread->OpenJoystick())
        return nullptr;
    return pThread.release();
}

IViewOverlayPanel* CViewWorkers::CreateOverlayPanel(CWnd* pView)
{
    auto* pMainView = dynamic_cast<CPellisarView*>(pView);
    if (pMainView == nullptr || pMainView->GetApplication() == nullptr)
        return nullptr;
    // Skins are counted from 0, so 2 is the third.
    auto pPanel = std::make_unique<CViewOverlayPanel>(*pMainView, pMainView->GetApplication()->GetPanelSkin(2));
    if (!pPanel->Create())
        return nullptr;
    return pPanel.release();
}
