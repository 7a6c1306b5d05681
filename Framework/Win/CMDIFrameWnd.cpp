/*
 * Hosts the MDI client window and passes activation, arrangement and menu changes to it as
 * messages through m_hWndMDIClient. OnCreateClient must have filled that handle before children
 * can be created. Keys and commands are offered to the client or the active child before the
 * CFrameWnd handling, and unhandled messages end in the system's frame procedure, which also needs
 * the client handle.
 */
#include "CMDIFrameWnd.h"

#include "CMDIChildWnd.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_MENUCHAR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd()
    : m_hWndMDIClient(NULL)
{}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu)
{
    // The system lists the open children in hWindowMenu and numbers them upwards from
    // idFirstChild, so the third child gets idFirstChild + 2. Other commands must stay clear of
    // those ids.
    CLIENTCREATESTRUCT client{};
    client.hWindowMenu = pWindowMenu != NULL ? pWindowMenu->m_hMenu : NULL;
    client.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    // Without MDIS_ALLCHILDSTYLES the client would impose its default styles on children and
    // ignore most of what CMDIChildWnd::Create passes.
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES;
    m_hWndMDIClient = ::CreateWindowExA(
        WS_EX_CLIENTEDGE, "MDICLIENT", NULL, dwStyle, 0, 0, lpCreateStruct->cx, lpCreateStruct->cy, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), lpCreateStruct->hInstance, &client);
    return m_hWndMDIClient != NULL;
}

// Recognises the popup by a command id from ID_WINDOW_NEW to ID_WINDOW_SPLIT, so caption and
// position don't matter. The first match wins, and nested popups are not searched.
HMENU CMDIFrameWnd::FindWindowMenuPopup(HMENU hMenuBar)
{
    if (hMenuBar == NULL || !::IsMenu(hMenuBar))
        return NULL;
    const int nCount = ::GetMenuItemCount(hMenuBar);
    for (int i = 0; i < nCount; ++i)
    {
        HMENU hPopup = ::GetSubMenu(hMenuBar, i);
        if (hPopup == NULL)
            continue;
        const int nItems = ::GetMenuItemCount(hPopup);
        for (int j = 0; j < nItems; ++j)
        {
            const UINT nID = ::GetMenuItemID(hPopup, j);
            if (nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_SPLIT)
                return hPopup;
        }
    }
    return NULL;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, CMenu::FromHandle(FindWindowMenuPopup(lpcs->hMenu)));
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL bMaximized = FALSE;
    HWND hActive = m_hWndMDIClient != NULL
                       ? reinterpret_cast<HWND>(
                             ::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized)))
                       : NULL;
    // With no active child the flag is FALSE. It describes the client's active window even when
    // that window has no CMDIChildWnd object and NULL is returned.
    if (pbMaximized != NULL)
        *pbMaximized = hActive != NULL && bMaximized;
    return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hActive));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

void CMDIFrameWnd::MDICascade()
{
    ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDINext()
{
    ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU hMenuFrame, HMENU hMenuWindow)
{
    // WM_MDISETMENU does not repaint the menu bar, hence DrawMenuBar. The previous menu is
    // returned, not destroyed.
    const HMENU hOld = reinterpret_cast<HMENU>(::SendMessageA(
        m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuFrame), reinterpret_cast<LPARAM>(hMenuWindow)));
    ::DrawMenuBar(m_hWnd);
    return hOld;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Runs before the base class so that MDI keys such as Ctrl+F4 and Ctrl+F6 reach the client
    // first.
    if (m_hWndMDIClient != NULL && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child gets the command first; the frame sees it only if the child declines, so a
    // handler in both runs in the child alone.
    CMDIChildWnd* pActive = MDIGetActive();
    if (pActive != NULL && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CMDIFrameWnd::OnMenuChar(UINT, UINT, CMenu*)
{
    // The system's frame procedure handles Alt+minus here, opening the active child's system menu.
    return Default();
}

void CMDIFrameWnd::OnDestroy()
{
    // Windows destroys the menu attached to a window along with it. Putting the frame's own menu
    // back first keeps a child's shared menu from being destroyed here; IsMenu skips a handle that
    // is already gone.
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault && ::IsMenu(m_hMenuDefault))
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CFrameWnd::OnDestroy();
}
