#pragma once
// CImageMenuWnd<TBase>: what makes a window of the class library menu-aware, laid over its
// base class. The window's menu and system menu are CImageMenu objects, drawn by the current
// style; measuring, mnemonics and popup set-up go to CImageMenu; the shared images are
// reloaded when the system colours change; and where the system does not light menu-bar items
// under the mouse itself (IsHotTrackingOn), the window does.
//
// Each handler calls on its base class's own handler (TBase::OnCreate, TBase::OnDestroy, ...),
// so the nearest override in the base answers, and that is where the menu-aware classes differ:
//
//   class                        creation      destruction    WM_INITMENUPOPUP  WM_MENUCHAR else
//   CImageMenuFrameWnd           CFrameWnd     CFrameWnd      CFrameWnd         default
//   CImageMenuMDIFrameWnd        CFrameWnd     CMDIFrameWnd   CFrameWnd         CMDIFrameWnd
//   CImageMenuMDIChildWnd        CMDIChildWnd  CMDIChildWnd   CFrameWnd         default
//   CImageMenuMiniFrameWnd       CFrameWnd     CFrameWnd      CFrameWnd         default
//   CImageMenuMiniDockFrameWnd   CFrameWnd     CFrameWnd      CFrameWnd         default
//   CImageMenuDialog             default       default        default           default
//
// ("default": CWnd's handler, which hands the message to the window's own procedure.)
//
// When the window is destroyed it lets go of its menus: the window menu is taken off the
// window and destroyed once, the system menu (the window's own) only detached.

#include "CImageMenu.h"
#include "CWnd.h"
#include "MenuBarHotTracking.h"
#include "MenuGraphics.h"

template<class TBase> class CImageMenuWnd : public TBase
{
public:
    using TBase::TBase;

    CImageMenu m_DefaultImageMenu; // the window's menu
    CImageMenu m_SystemImageMenu;  // the window's system menu, from WM_CREATE on
    BOOL m_bInMenuLoop = FALSE;    // between WM_ENTERMENULOOP and WM_EXITMENULOOP
    UINT_PTR m_nHotTimer = 0;      // the hot-tracking timer, 0 = none
    int m_nHotItem = -1;           // the bar item drawn lit, -1 = none

protected:
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
    {
        if (!CImageMenu::OnMeasureItem(CWnd::GetCurrentMessage()))
            CWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
    }

    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
    {
        if (pMenu != NULL && CImageMenu::FromMenuHandle(pMenu->m_hMenu) != NULL)
            return CImageMenu::OnMenuChar(nChar, nFlags, pMenu);
        return TBase::OnMenuChar(nChar, nFlags, pMenu);
    }

    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
    {
        TBase::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
        CImageMenu::OnInitMenuPopup(this->m_hWnd, pPopupMenu);
    }

    afx_msg void OnEnterMenuLoop(BOOL)
    {
        m_bInMenuLoop = TRUE;
        EndHotTracking(this->m_hWnd, m_nHotTimer, m_nHotItem, 0);
        this->Default();
    }

    afx_msg void OnExitMenuLoop(BOOL)
    {
        m_bInMenuLoop = FALSE;
        this->Default();
    }

    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        TBase::OnTimer(nIDEvent);
        if (nIDEvent != 0 && nIDEvent == m_nHotTimer)
        {
            // Asks again where the mouse is, so the lit item goes out once it has left the bar.
            POINT pt{};
            ::GetCursorPos(&pt);
            ::SendMessageA(this->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        }
    }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (TBase::OnCreate(lpCreateStruct) == -1)
            return -1;
        m_SystemImageMenu.Attach(::GetSystemMenu(this->m_hWnd, FALSE));
        return 0;
    }

    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        const LRESULT nHit = TBase::OnNcHitTest(point);
        return TrackHotBarItem(this->m_hWnd, nHit, POINT{point.x, point.y}, m_bInMenuLoop, m_nHotTimer, m_nHotItem);
    }

    afx_msg void OnDestroy()
    {
        if (m_nHotTimer != 0)
        {
            KillFreeTimer(this->m_hWnd, m_nHotTimer);
            m_nHotTimer = 0;
        }
        m_nHotItem = -1;
        TBase::OnDestroy();
        ReleaseWindowMenus(this->m_hWnd, m_DefaultImageMenu, m_SystemImageMenu);
    }

    afx_msg void OnSysColorChange()
    {
        CWnd::OnSysColorChange();
        CImageMenu::RefreshImages();
    }

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
};

template<class TBase> const AFX_MSGMAP* CImageMenuWnd<TBase>::GetThisMessageMap()
{
    typedef CImageMenuWnd<TBase> ThisClass;
    static const AFX_MSGMAP_ENTRY s_entries[] = {
        ON_WM_MEASUREITEM() ON_WM_MENUCHAR() ON_WM_INITMENUPOPUP()
            AFX_MSG_ENTRY(WM_ENTERMENULOOP, p->OnEnterMenuLoop(static_cast<BOOL>(d.wParam)))
                AFX_MSG_ENTRY(WM_EXITMENULOOP, p->OnExitMenuLoop(static_cast<BOOL>(d.wParam))) ON_WM_TIMER()
                    ON_WM_CREATE() ON_WM_NCHITTEST() ON_WM_DESTROY()
                        ON_WM_SYSCOLORCHANGE(){0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP s_map = {&TBase::GetThisMessageMap, &s_entries[0]};
    return &s_map;
}
