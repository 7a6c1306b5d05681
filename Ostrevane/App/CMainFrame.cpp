/*
 * Runs the frame window that holds the view and turns window messages into calls on
 * IMainFrameView. Handlers ask for the view afresh, because the active view, and with it the
 * cached link, can change between messages. OnSysCommand only posts the view's exit command;
 * OnClose does the stopping when WM_CLOSE arrives. OnContextMenu collects a PaneMenuState from the
 * view and leaves the decisions about the menu to CPaneContextMenu.
 */
#include "CMainFrame.h"

#include "AppImageSet.h"
#include "CMenu.h"
#include "CPaneContextMenu.h"
#include "CPellisarApp.h"
#include "CView.h"
#include "IMainFrameView.h"
#include "ResourceIds.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
    ON_WM_MOVE()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style = WS_POPUP;
    cs.dwExStyle = 0;
    cs.x = 0;
    cs.y = 0;
    cs.cx = FRAME_WIDTH;
    cs.cy = FRAME_HEIGHT;
    cs.hMenu = NULL;
    // The caption is the application's name (the registered "Title" when there is one).
    if (CWinApp* pApp = AfxGetApp()) {
        // lpszName still points into m_strTitle after this returns, so the text has to live in the
        // member and not in a local.
        m_strTitle = pApp->m_pszAppName != NULL ? pApp->m_pszAppName : "";
        cs.lpszName = m_strTitle.GetString();
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

// The link is rebuilt only when the active view differs from m_pLinkedView. Rebuilding destroys
// the old link, so callers must not keep the returned pointer across a change of view. Without an
// active view the result is NULL.
IMainFrameView* CMainFrame::GetMainView()
{
    CView* pView = GetActiveView();
    if (IMainFrameView* pFrameView = dynamic_cast<IMainFrameView*>(pView))
        return pFrameView;
    if (pView != m_pLinkedView) {
        CPellisarApp* pApp = dynamic_cast<CPellisarApp*>(AfxGetApp());
        m_pViewLink.reset(pApp != NULL && pView != NULL ? pApp->MakeViewLink(pView) : NULL);
        m_pLinkedView = pView;
    }
    return m_pViewLink.get();
}

CClientSite* CMainFrame::GetSelectedSite()
{
    IMainFrameView* pView = GetMainView();
    return pView != NULL ? pView->GetSelectedSite() : NULL;
}

void CMainFrame::OnClose()
{
    if (IMainFrameView* pView = GetMainView())
        pView->StopAll();
    CFrameWnd::OnClose();
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of nID itself: 0xF063 masks to 0xF060, which is SC_CLOSE.
    if ((nID & 0xFFF0) == SC_CLOSE) {
        // Closing goes through the view's exit command, which posts WM_CLOSE itself.
        CView* pView = GetActiveView();
        if (pView != NULL && pView->GetSafeHwnd() != NULL)
            pView->PostMessage(WM_COMMAND, ID_VIEW_EXIT, 0);
        return;
    }
    CFrameWnd::OnSysCommand(nID, lParam);
}

void CMainFrame::OnMove(int x, int y)
{
    CFrameWnd::OnMove(x, y);
    CView* pView = GetActiveView();
    IMainFrameView* pFrameView = GetMainView();
    // GetMainView gives NULL when there is no active view, so pView is non-NULL once pFrameView
    // is.
    if (pFrameView != NULL && pView->GetSafeHwnd() != NULL)
        pFrameView->FindFirstPlayingSite(); // its answer is not needed here
}

void CMainFrame::OnContextMenu(CWnd* pWnd, CPoint point)
{
    (void)pWnd;
    IMainFrameView* pView = GetMainView();
    PaneMenuState state;
    if (pView == NULL || !pView->GetPaneMenuState(state))
        return;

    CPellisarApp* pApp = dynamic_cast<CPellisarApp*>(AfxGetApp());
    const BOOL bZoomMode = pApp != NULL && pApp->m_pImages != NULL && pApp->m_pImages->nZoomMode != 0;
    if (!CPaneContextMenu::ShouldShow(state, bZoomMode, point))
        return;

    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENU))
        return;
    HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    if (hPopup == NULL)
        return;
    CString strChannelFormat;
    strChannelFormat.LoadString(IDS_CONTEXT_CHANNEL_ITEM);
    CPaneContextMenu::Prepare(hPopup, state, strChannelFormat);

    ::TrackPopupMenuEx(hPopup, TPM_RIGHTBUTTON, point.x, point.y, GetSafeHwnd(), NULL);

    // The pane holds back the selection notice of the click that closed the menu.
    if (pApp != NULL)
        pApp->m_bContextMenuShown = TRUE;
    // TrackPopupMenuEx returns only after the menu has closed; destroying the menu takes hPopup
    // with it.
    menu.DestroyMenu();
}
