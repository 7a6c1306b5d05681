/*
 * The ON_WM_ macros expand to message-map entries whose thunks unpack wParam and lParam and call a
 * fixed-name member on the target. Return values that matter go through AFX_RESULT into the
 * dispatch record; void handlers leave the stored result as it was, except the owner-draw pair,
 * which report TRUE. Window, device-context and menu handles pass through FromHandle before the
 * handler sees them. The thunks return TRUE, so an entry here cannot decline its message.
 */
#pragma once
// Message-map entries for the standard window messages, each calling the handler with its
// documented signature. Included by AfxMsgMap.h; the classes named here (CWnd, CDC, CMenu,
// CScrollBar, CPoint) must be complete where a map uses the entry.

#define AFX_POINT_OF(lp) CPoint(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)))

// A handler result of -1 makes Windows abandon the window, so the value has to be stored.
#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, AFX_RESULT(p->OnCreate(reinterpret_cast<LPCREATESTRUCT>(d.lParam))))
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, p->OnDestroy())
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, p->OnClose())
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, p->OnPaint())
#define ON_WM_ERASEBKGND() \
    AFX_MSG_ENTRY(WM_ERASEBKGND, AFX_RESULT(p->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(d.wParam)))))
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, p->OnTimer(static_cast<UINT_PTR>(d.wParam)))
#define ON_WM_SIZE() \
    AFX_MSG_ENTRY(WM_SIZE, p->OnSize(static_cast<UINT>(d.wParam), static_cast<short>(LOWORD(d.lParam)), static_cast<short>(HIWORD(d.lParam))))
#define ON_WM_MOVE() \
    AFX_MSG_ENTRY(WM_MOVE, p->OnMove(static_cast<short>(LOWORD(d.lParam)), static_cast<short>(HIWORD(d.lParam))))
#define ON_WM_ACTIVATE() \
    AFX_MSG_ENTRY(WM_ACTIVATE, p->OnActivate(LOWORD(d.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(d.lParam)), HIWORD(d.wParam)))
#define ON_WM_SETFOCUS() AFX_MSG_ENTRY(WM_SETFOCUS, p->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(d.wParam))))
#define ON_WM_KILLFOCUS() AFX_MSG_ENTRY(WM_KILLFOCUS, p->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(d.wParam))))

// Coordinates are sign-extended from 16 bits, since a captured mouse can be left of or above the
// client area: a low word of 0xFFFB gives x = -5, not 65531.
#define AFX_MOUSE_ENTRY(msg, fn) AFX_MSG_ENTRY(msg, p->fn(static_cast<UINT>(d.wParam), AFX_POINT_OF(d.lParam)))
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
// The wheel distance is signed too: a high word of 0xFF88 becomes -120, one notch back. The point
// is in screen coordinates, unlike in the button and move entries.
#define ON_WM_MOUSEWHEEL() \
    AFX_MSG_ENTRY(WM_MOUSEWHEEL, AFX_RESULT(p->OnMouseWheel(LOWORD(d.wParam), static_cast<short>(HIWORD(d.wParam)), AFX_POINT_OF(d.lParam))))

// The handler gets the repeat count, then the scan code and flags shifted down by 16, so bit 30 of
// lParam (key already down) is tested as 0x4000.
#define AFX_KEY_ENTRY(msg, fn) \
    AFX_MSG_ENTRY(msg, p->fn(static_cast<UINT>(d.wParam), LOWORD(d.lParam), HIWORD(d.lParam)))
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)

// lParam is zero for the window's own scroll bar. The position has only 16 bits: 70000 arrives as
// 4464, so long ranges need GetScrollInfo.
#define ON_WM_HSCROLL() \
    AFX_MSG_ENTRY(WM_HSCROLL, p->OnHScroll(LOWORD(d.wParam), HIWORD(d.wParam), \
        reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(d.lParam)))))
#define ON_WM_VSCROLL() \
    AFX_MSG_ENTRY(WM_VSCROLL, p->OnVScroll(LOWORD(d.wParam), HIWORD(d.wParam), \
        reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(d.lParam)))))
// A menu asked for from the keyboard arrives with lParam -1, which becomes the point (-1, -1).
#define ON_WM_CONTEXTMENU() \
    AFX_MSG_ENTRY(WM_CONTEXTMENU, p->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(d.wParam)), AFX_POINT_OF(d.lParam)))

// One handler for every WM_CTLCOLORxxx message; nCtlColor is CTLCOLOR_MSGBOX .. CTLCOLOR_STATIC.
#define AFX_CTLCOLOR_ENTRY(msg) \
    AFX_MSG_ENTRY(msg, AFX_RESULT(p->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(d.wParam)), \
        CWnd::FromHandle(reinterpret_cast<HWND>(d.lParam)), d.message - WM_CTLCOLORMSGBOX)))
// Seven table entries share one handler: WM_CTLCOLORSTATIC (0x0138) less WM_CTLCOLORMSGBOX
// (0x0132) reaches it as 6.
#define ON_WM_CTLCOLOR() \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX) AFX_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT) AFX_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX) \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORBTN) AFX_CTLCOLOR_ENTRY(WM_CTLCOLORDLG) AFX_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR) \
    AFX_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC)

// wParam is passed whole, and Windows uses its low four bits itself, so handlers compare nID &
// 0xFFF0: 0xF012 then matches SC_MOVE (0xF010).
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, p->OnSysCommand(static_cast<UINT>(d.wParam), d.lParam))
// Hit-test codes can be negative, hence the cast: 0xFFFE is HTERROR (-2).
#define ON_WM_SETCURSOR() \
    AFX_MSG_ENTRY(WM_SETCURSOR, AFX_RESULT(p->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(d.wParam)), \
        static_cast<short>(LOWORD(d.lParam)), HIWORD(d.lParam))))
#define ON_WM_NCHITTEST() AFX_MSG_ENTRY(WM_NCHITTEST, AFX_RESULT(p->OnNcHitTest(AFX_POINT_OF(d.lParam))))
#define ON_WM_DROPFILES() AFX_MSG_ENTRY(WM_DROPFILES, p->OnDropFiles(reinterpret_cast<HDROP>(d.wParam)))
// Two statements form the call argument: the void handler fills the structure, then TRUE is stored
// to report the message as processed.
#define ON_WM_MEASUREITEM() \
    AFX_MSG_ENTRY(WM_MEASUREITEM, p->OnMeasureItem(static_cast<int>(d.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(d.lParam)); AFX_RESULT(TRUE))
#define ON_WM_DRAWITEM() \
    AFX_MSG_ENTRY(WM_DRAWITEM, p->OnDrawItem(static_cast<int>(d.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(d.lParam)); AFX_RESULT(TRUE))
#define ON_WM_MENUCHAR() \
    AFX_MSG_ENTRY(WM_MENUCHAR, AFX_RESULT(p->OnMenuChar(LOWORD(d.wParam), HIWORD(d.wParam), \
        CMenu::FromHandle(reinterpret_cast<HMENU>(d.lParam)))))
#define ON_WM_INITMENUPOPUP() \
    AFX_MSG_ENTRY(WM_INITMENUPOPUP, p->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(d.wParam)), \
        LOWORD(d.lParam), HIWORD(d.lParam)))
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, p->OnSysColorChange())
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, p->OnEnable(static_cast<BOOL>(d.wParam)))
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, p->OnShowWindow(static_cast<BOOL>(d.wParam), static_cast<UINT>(d.lParam)))
// The handler edits the system's structure in place; its changes take effect without a return
// value.
#define ON_WM_WINDOWPOSCHANGING() AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, p->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(d.lParam)))
#define ON_WM_GETMINMAXINFO() AFX_MSG_ENTRY(WM_GETMINMAXINFO, p->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(d.lParam)))
#define ON_WM_QUERYDRAGICON() AFX_MSG_ENTRY(WM_QUERYDRAGICON, AFX_RESULT(p->OnQueryDragIcon()))
