#pragma once
// The frame the main view runs in for its tests: a captionless 1024 x 768 top-level frame
// at (0, 0) (so the view's coordinates are the screen's), the view on template 138 of the
// language library, with the test's application, panes, workers and time-sync group, and
// the frame's initial update as the program gives it. The owner-drawn menus' library runs
// from the frame's creation to its end, as the program starts it before its first window.

#include "CFrameWnd.h"
#include "CImageMenuLibrary.h"
#include "CPellisarView.h"
#include "CWinApp.h"
#include "FakeViewPanes.h"
#include "ITimeSyncSocket.h"
#include "TestViewApplication.h"

#include <windows.h>

#include <functional>

namespace ViewTests
{
class ViewTestFrame
{
public:
    // pPanes null: the view's own sixteen sites.
    ViewTestFrame(TestViewApplication& app, IViewSiteControl* pPanes, IViewWorkerFactory& workers, ITimeSyncSocket& socket)
        : m_app(app), m_pPanes(pPanes), m_workers(workers), m_socket(socket)
    {
    }
    ~ViewTestFrame() { Destroy(); }

    ViewTestFrame(const ViewTestFrame&) = delete;
    ViewTestFrame& operator=(const ViewTestFrame&) = delete;

    // Frame, view and the frame's initial update; false when a window could not be made.
    bool Create()
    {
        if (!CImageMenuLibrary::IsStarted())
        {
            CImageMenuLibrary::Start();
            m_bStartedMenus = true;
        }
        m_pFrame = new CFrameWnd;
        if (!m_pFrame->Create(NULL, "Ostrevane view test", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768)))
        {
            m_pFrame = nullptr;
            return false;
        }
        if (CWinApp* pApp = AfxGetApp())
            pApp->m_pMainWnd = m_pFrame;
        m_pView = new CPellisarView;
        m_pView->SetApplication(&m_app);
        m_pView->SetPanes(m_pPanes);
        m_pView->SetWorkerFactory(&m_workers);
        m_pView->SetTimeSyncSocket(&m_socket);
        m_pView->SetSiteStore(m_pStore);
        if (m_dayClock)
            m_pView->SetDayClock(m_dayClock);
        if (!m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), m_pFrame, AFX_IDW_PANE_FIRST,
                             NULL))
        {
            m_pView = nullptr;
            return false;
        }
        m_pFrame->InitialUpdateFrame(NULL, TRUE);
        m_pFrame->MoveWindow(0, 0, 1024, 768);
        Settle();
        return true;
    }

    // Closes the frame: the view stops everything as it goes.
    void Destroy()
    {
        if (m_pFrame != nullptr)
        {
            if (CWinApp* pApp = AfxGetApp())
                if (pApp->m_pMainWnd == m_pFrame)
                    pApp->m_pMainWnd = nullptr;
            m_pFrame->DestroyWindow();
            m_pFrame = nullptr;
            m_pView = nullptr;
        }
        if (m_bStartedMenus)
        {
            CImageMenuLibrary::Stop();
            m_bStartedMenus = false;
        }
    }

    // Paints everything waiting to be painted.
    void Settle()
    {
        if (m_pFrame != nullptr)
            ::RedrawWindow(m_pFrame->GetSafeHwnd(), NULL, NULL,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::GdiFlush();
    }

    // The colour the screen shows at a point of the view (what was drawn is flushed to the
    // screen first: the window's surface reaches it while the thread looks at its queue).
    COLORREF PixelAt(int x, int y)
    {
        ::GdiFlush();
        MSG msg;
        ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
        POINT point = {x, y};
        ::ClientToScreen(m_pView->GetSafeHwnd(), &point);
        HDC hdc = ::GetDC(NULL);
        const COLORREF colour = ::GetPixel(hdc, point.x, point.y);
        ::ReleaseDC(NULL, hdc);
        return colour;
    }

    // The stored sites the view's session opener is given (before Create).
    void SetSiteStore(CSiteStore* pStore) { m_pStore = pStore; }
    // Today's day name for the view (before Create); the local date unless set.
    void SetDayClock(std::function<CString()> clock) { m_dayClock = std::move(clock); }

    CPellisarView* View() const { return m_pView; }
    CFrameWnd* Frame() const { return m_pFrame; }

private:
    TestViewApplication& m_app;
    IViewSiteControl* m_pPanes;
    IViewWorkerFactory& m_workers;
    ITimeSyncSocket& m_socket;
    CFrameWnd* m_pFrame = nullptr;
    CPellisarView* m_pView = nullptr;
    CSiteStore* m_pStore = nullptr;
    std::function<CString()> m_dayClock;
    bool m_bStartedMenus = false;
};
}
