/*
 * Registers, changes and queries the tools of a tooltip control. Apart from hit testing, the tool
 * calls build a TOOLINFO with FillInToolInfo, which turns a window and a tool id into the hwnd and
 * uId pair the control finds tools by, and send it along. A tool must therefore be addressed later
 * with the same window and id that AddTool was given. The overloads taking a string resource load
 * the text and hand it to the text versions.
 */
#include "CToolTipCtrl.h"

#include "AfxCommonControls.h"
#include "AfxGlobals.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

// The size older common controls accept: the fields up to lParam.
const UINT kToolInfoSize = TTTOOLINFOA_V2_SIZE;

} // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    AfxEnsureCommonControls(ICC_WIN95_CLASSES);
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->GetSafeHwnd() : NULL, NULL);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool)
{
    // Zeroing first keeps stack garbage out of the fields not set below, such as rect and
    // lpszText.
    ti = TOOLINFOA{};
    ti.cbSize = kToolInfoSize;
    if (nIDTool == 0) {
        // The window is the tool; the tooltip talks to its parent.
        HWND hParent = ::GetParent(pWnd->m_hWnd);
        // The parent is looked up on each call, so a window moved to another parent after AddTool
        // no longer matches its registered tool.
        ti.hwnd = hParent != NULL ? hParent : pWnd->m_hWnd;
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    } else {
        ti.hwnd = pWnd->m_hWnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    ASSERT(pWnd != NULL && pWnd->m_hWnd != NULL);
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // A whole-window tool without a rectangle keeps the zeroed rect, which the control ignores
    // under TTF_IDISHWND.
    if (lpRectTool != NULL)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(pWnd->m_hWnd, &ti.rect);
    // hinst matters only when lpszText is a string resource identifier instead of a pointer.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    CString text;
    if (!text.LoadString(nIDText))
        return FALSE;
    return AddTool(pWnd, static_cast<LPCTSTR>(text), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    CString text;
    // If the resource cannot be loaded, the tool keeps its old text.
    if (text.LoadString(nIDText))
        UpdateTipText(static_cast<LPCTSTR>(text), pWnd, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    CToolInfo info;
    if (GetToolInfo(info, pWnd, nIDTool))
        str = info.szText;
    else
        str.Empty();
}

BOOL CToolTipCtrl::GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(ToolInfo, pWnd, nIDTool);
    ToolInfo.szText[0] = '\0';
    ToolInfo.lpszText = ToolInfo.szText;
    if (!SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(static_cast<TOOLINFOA*>(&ToolInfo))))
        return FALSE;
    // TTM_GETTOOLINFO gives the text pointer as stored; TTM_GETTEXT copies the text itself.
    ToolInfo.szText[0] = '\0';
    // The pointer is set again because the first message may have replaced it, and TTM_GETTEXT
    // writes to wherever it points.
    ToolInfo.lpszText = ToolInfo.szText;
    SendMessage(TTM_GETTEXTA, sizeof ToolInfo.szText, reinterpret_cast<LPARAM>(static_cast<TOOLINFOA*>(&ToolInfo)));
    // The last place is kept for the terminator, so at most 255 characters come back.
    ToolInfo.szText[sizeof ToolInfo.szText - 1] = '\0';
    return TRUE;
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Unlike in AddTool, lpRect must not be NULL here.
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFOA lpToolInfo) const
{
    TTHITTESTINFOA hit{};
    hit.hwnd = pWnd->m_hWnd;
    hit.pt = pt;
    hit.ti.cbSize = kToolInfoSize;
    if (!SendMessage(TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)))
        return FALSE;
    // A caller that only wants the yes or no may pass NULL; on a miss the structure is left
    // unchanged.
    if (lpToolInfo != NULL)
        *lpToolInfo = hit.ti;
    return TRUE;
}
