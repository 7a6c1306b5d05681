/*
 * Manages the border of a style's menu windows from opening to closing. OnInitWnd takes the system
 * border away and notes this in the window's record; the size and client area are then adjusted to
 * make room, and DrawBorder paints a frame and shadow in that room. OnUnInitWnd reads the record's
 * flags to put the saved styles back. The drop-shadow setting read by the constructor decides how
 * much room the right and bottom sides get. A style without kStyleOwnBorder leaves styles, size
 * and border to the system.
 */
#include "CImageMenuStyle.h"

#include "CImageMenu.h"
#include "CImageMenuStyleManager.h"
#include "ImageMenuSystem.h"
#include "MenuDrawSupport.h"
#include "MenuWindowPainting.h"
#include "MenuWindowProc.h"
#include "MenuWindowRecord.h"

namespace {

// The styles a menu window loses while the style paints its border.
constexpr DWORD kTakenExStyles = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

// Without a style manager, high contrast counts as off.
BOOL IsHighContrast()
{
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    return pManager != nullptr && pManager->IsHighContrast();
}

// SetWindowLong with the last error cleared first, reporting only a call that gave 0.
void SetWindowLongReported(HWND hWnd, int nIndex, DWORD dwValue)
{
    ::SetLastError(0);
    // The call returns the previous value, so 0 can mean a failure or an old value of 0. With the
    // error cleared beforehand, ShowLastErrorBox stays silent in the second case.
    if (::SetWindowLongA(hWnd, nIndex, static_cast<LONG>(dwValue)) == 0)
        ShowLastErrorBox();
}

} // namespace

CImageMenuStyle::CImageMenuStyle(int nStyle, DWORD dwFlags, MeasureItemFn pfnMeasure, DrawItemFn pfnDraw,
                                 DrawTitleFn pfnTitle)
    : m_nStyle(nStyle)
    , m_dwFlags(dwFlags)
    , m_pfnMeasureItem(pfnMeasure)
    , m_pfnDrawItem(pfnDraw)
    , m_pfnDrawTitle(pfnTitle)
    , m_nBorderLeft(2)
    , m_nBorderTop(2)
    , m_nBorderRight(5)
    , m_nBorderBottom(6)
    , m_bSystemDropShadow(FALSE)
{
    BOOL bDropShadow = FALSE;
    // A failed query counts as no system shadow, so the wider right and bottom borders stay.
    if (MenuSystem().systemParametersInfo(SPI_GETDROPSHADOW, 0, &bDropShadow, 0) && bDropShadow)
    {
        m_bSystemDropShadow = TRUE;
        m_nBorderRight = 2;
        m_nBorderBottom = 2;
    }
}

CImageMenuStyle::~CImageMenuStyle() = default;

BOOL CImageMenuStyle::IsOwnBorder() const
{
    return (m_dwFlags & kStyleOwnBorder) != 0;
}

BOOL CImageMenuStyle::OnInitWnd(HWND hWnd)
{
    MenuWindowRecord* pRecord = FindMenuWindowRecord(hWnd);
    if (!IsOwnBorder() || pRecord == nullptr)
        return FALSE;
    pRecord->dwFlags |= kMenuWndOwnBorder;
    // A window that had no WS_BORDER is marked, as it has no system frame for the style to
    // replace.
    if (!(pRecord->dwSavedStyle & WS_BORDER))
        pRecord->dwFlags |= kMenuWndFrameInClient;
    // Both words are built from the saved styles, not the current ones, so the saved values stay
    // intact for OnUnInitWnd.
    SetWindowLongReported(hWnd, GWL_STYLE, pRecord->dwSavedStyle & ~WS_BORDER);
    SetWindowLongReported(hWnd, GWL_EXSTYLE, pRecord->dwSavedExStyle & ~kTakenExStyles);
    return TRUE;
}

BOOL CImageMenuStyle::OnUnInitWnd(HWND hWnd)
{
    MenuWindowRecord* pRecord = FindMenuWindowRecord(hWnd);
    if (pRecord == nullptr)
        return TRUE;
    if (CImageMenu* pMenu = CImageMenu::FromMenuHandle(pRecord->hMenu))
        pMenu->OnClosePopup(::GetParent(hWnd));
    if (pRecord->dwFlags & kMenuWndOwnBorder)
    {
        // The call below replaces the whole style word, so a window flagged as subclassed late has
        // WS_VISIBLE added to it.
        const DWORD dwVisible = (pRecord->dwFlags & kMenuWndSubclassedLate) ? WS_VISIBLE : 0;
        SetWindowLongReported(hWnd, GWL_STYLE, pRecord->dwSavedStyle | dwVisible);
        SetWindowLongReported(hWnd, GWL_EXSTYLE, pRecord->dwSavedExStyle);
    }
    return TRUE;
}

RECT CImageMenuStyle::FrameRect(int cx, int cy) const
{
    // A window of 104 x 54 gets a frame of 100 x 50 when the style draws its own shadow, and of
    // 104 x 54 when the system draws it.
    return m_bSystemDropShadow ? RECT{0, 0, cx, cy} : RECT{0, 0, cx - 4, cy - 4};
}

MenuWindowRecord* CImageMenuStyle::BeginBorder(HWND hWnd, HDC hDC, RECT& rcFrame) const
{
    // The background is captured before the border test, so this also happens for styles that
    // leave the border to the system.
    MenuWindowRecord* pRecord = CaptureMenuBackground(hWnd, hDC);
    if (pRecord == nullptr || !IsOwnBorder())
        return nullptr;
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    rcFrame = FrameRect(rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top);
    return pRecord;
}

BOOL CImageMenuStyle::DrawBorder(HWND hWnd, HDC hDC, BOOL bBorderOnly)
{
    RECT rcFrame{};
    MenuWindowRecord* pRecord = BeginBorder(hWnd, hDC, rcFrame);
    if (pRecord == nullptr)
        return FALSE;
    if (!bBorderOnly)
    {
        // The fill stays one pixel inside the frame, leaving the outermost pixel to the frame
        // line.
        RECT rcBand = rcFrame;
        ::InflateRect(&rcBand, -1, -1);
        FillMenuFrame(hDC, rcBand, MenuItemsRectInWindow(hWnd, *pRecord), CImageMenu::GetMenuBackColor());
    }
    const COLORREF crFrame = MenuSystem().getSysColor(IsHighContrast() ? COLOR_BTNTEXT : COLOR_HIGHLIGHT);
    DrawMenuFrameRect(hDC, rcFrame, crFrame, crFrame);
    if (!m_bSystemDropShadow)
        DrawMenuShadow(hWnd, hDC);
    return TRUE;
}

BOOL CImageMenuStyle::EraseBkgnd(HWND hWnd, HDC hDC)
{
    RECT rc{};
    ::GetClientRect(hWnd, &rc);
    rc.left -= 2;
    if (IsOwnBorder())
        rc.right -= 1;
    FillSolid(hDC, rc, MenuSystem().getSysColor(COLOR_MENU));
    return TRUE;
}

LRESULT CImageMenuStyle::CalcFrameRect(HWND, RECT* pRect)
{
    if (IsOwnBorder() && pRect != NULL)
    {
        // Without the system shadow, a proposed rectangle of 100 x 80 leaves a client area of 93 x
        // 72; with it, 96 x 76.
        pRect->left += m_nBorderLeft;
        pRect->top += m_nBorderTop;
        pRect->right -= m_nBorderRight;
        pRect->bottom -= m_nBorderBottom;
    }
    return 0;
}

BOOL CImageMenuStyle::OnWindowPosChanging(HWND hWnd, WINDOWPOS* pPos)
{
    if (!IsOwnBorder() || pPos == NULL)
        return FALSE;
    MenuWindowRecord* pRecord = FindMenuWindowRecord(hWnd);
    if (pRecord != nullptr && !(pRecord->dwSavedStyle & WS_BORDER))
    {
        // No system frame to give up (Wine's menu windows): the whole border is added, so
        // the client area keeps the size the system chose for the items.
        if (!(pPos->flags & SWP_NOSIZE))
        {
            // Without the system shadow, 100 x 80 becomes 107 x 88, and CalcFrameRect takes the
            // same 7 and 8 pixels off again.
            pPos->cx += m_nBorderLeft + m_nBorderRight;
            pPos->cy += m_nBorderTop + m_nBorderBottom;
        }
    }
    else if (!(pPos->flags & SWP_NOSIZE))
    {
        // This size already includes a system frame, so just a difference is applied: a width of
        // 100 becomes 98 with the system's shadow and 102 without it.
        const int nChange = m_bSystemDropShadow ? -2 : 2;
        pPos->cx += nChange;
        pPos->cy += nChange;
    }
    if (!(pPos->flags & SWP_NOMOVE))
        pPos->y -= 1;
    return TRUE;
}

BOOL CImageMenuStyle::GetInnerScreenRect(HWND hWnd, RECT* pRect)
{
    if (pRect == NULL || !::GetWindowRect(hWnd, pRect))
        return FALSE;
    if (IsOwnBorder())
    {
        // The far sides lose 3 pixels, plus the 4 that FrameRect leaves for the style's own
        // shadow. A 100 x 80 window at the screen origin then gives 2, 2, 93, 73.
        const int nFar = m_bSystemDropShadow ? 3 : 7;
        pRect->left += 2;
        pRect->top += 2;
        pRect->right -= nFar;
        pRect->bottom -= nFar;
    }
    return TRUE;
}
