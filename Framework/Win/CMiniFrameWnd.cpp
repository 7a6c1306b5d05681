/*
 * Creates tool-window frames: Create is CreateEx without extended styles, and CreateEx turns a
 * rectangle into position and size before calling CWnd::CreateEx.
 */
#include "CMiniFrameWnd.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_strTitle = lpWindowName;
    // The system reads this one argument as a child's id or as a menu, so nID must not get through
    // for a popup.
    const HMENU hMenuOrID = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : NULL;
    // rectDefault lets the system choose.
    const bool bDefault = rect.left == rectDefault.left && rect.top == rectDefault.top &&
                          rect.right == rectDefault.right && rect.bottom == rectDefault.bottom;
    // Left 10 and right 210 give a width of 200; rectDefault's edges are markers, not a size to
    // subtract.
    const int cx = bDefault ? CW_USEDEFAULT : static_cast<int>(rect.right - rect.left);
    const int cy = bDefault ? CW_USEDEFAULT : static_cast<int>(rect.bottom - rect.top);
    return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle, rect.left, rect.top, cx, cy,
                          pParentWnd != NULL ? pParentWnd->m_hWnd : NULL, hMenuOrID, NULL);
}
