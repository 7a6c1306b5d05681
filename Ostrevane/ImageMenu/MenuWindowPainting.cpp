/*
 * Paints the surroundings of a menu's items from two sources: the window's current size and its
 * record, which holds the screen position and a copy of the screen behind it. The copy has to be
 * taken before the window is visible, because the shadow is computed from its pixels and is left
 * out without it. Drawing is done in window coordinates, with (0, 0) at the window's top left
 * corner, so screen rectangles are shifted before they are filled. Functions that need a record do
 * nothing when the window has none.
 */
#include "MenuWindowPainting.h"

#include "CImageMenu.h"
#include "MenuColors.h"
#include "MenuDrawSupport.h"
#include "MenuWindowProc.h"
#include "MenuWindowRecord.h"

MenuWindowRecord* CaptureMenuBackground(HWND hWnd, HDC)
{
    MenuWindowRecord* pRecord = FindMenuWindowRecord(hWnd);
    // An existing capture is kept, because a second copy made once the menu is visible would
    // contain the menu itself. DiscardBackground is what allows a new one.
    if (pRecord == nullptr || pRecord->hBackground != NULL)
        return pRecord;
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    const int cx = rcWindow.right - rcWindow.left + 10;
    const int cy = rcWindow.bottom - rcWindow.top + 10;
    HDC hScreen = ::GetDC(NULL);
    HDC hMemDC = ::CreateCompatibleDC(hScreen);
    // Made from the screen's device context: a new memory context holds a monochrome bitmap, and
    // one compatible with it would lose the colours.
    pRecord->hBackground = ::CreateCompatibleBitmap(hScreen, cx, cy);
    // The copy starts at the record's x and y, so a pixel of the bitmap has the same coordinates
    // as the window pixel that covers it.
    HGDIOBJ hOld = ::SelectObject(hMemDC, pRecord->hBackground);
    ::BitBlt(hMemDC, 0, 0, cx, cy, hScreen, pRecord->x, pRecord->y, SRCCOPY);
    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);
    ::ReleaseDC(NULL, hScreen);
    return pRecord;
}

// Pixels are read from the capture and not from hDC, so painting the shadow again gives the same
// result instead of scaling it twice.
void DrawMenuShadow(HWND hWnd, HDC hDC)
{
    MenuWindowRecord* pRecord = FindMenuWindowRecord(hWnd);
    if (pRecord == nullptr || pRecord->hBackground == NULL)
        return;
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    const int cx = rcWindow.right - rcWindow.left;
    const int cy = rcWindow.bottom - rcWindow.top;
    HDC hMemDC = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMemDC, pRecord->hBackground);
    // The right strip, from the outermost column (i = 1) inwards. For i = 4 the factor is 120
    // along the middle, climbs 24, 48, 72, 96 over rows 4 to 7, and falls from 96 to 24 over the
    // last four rows. Rows 0 to 3 show the captured screen unscaled.
    for (int i = 1; i <= 4; ++i)
    {
        const int x = cx - i;
        for (int y = 0; y < cy; ++y)
        {
            const COLORREF crUnder = ::GetPixel(hMemDC, x, y);
            COLORREF cr = crUnder;
            if (y >= cy - 4)
                cr = ScaleColor(6 * i * (cy - y), crUnder);
            else if (y >= 8)
                cr = ScaleColor(30 * i, crUnder);
            else if (y >= 4)
                cr = ScaleColor(6 * i * (y - 3), crUnder);
            ::SetPixel(hDC, x, y, cr);
        }
    }
    // The bottom strip stops at column cx - 5, because the loop above has already painted the 4 by
    // 4 corner.
    for (int i = 1; i <= 4; ++i)
    {
        const int y = cy - i;
        for (int x = 0; x <= cx - 5; ++x)
        {
            const COLORREF crUnder = ::GetPixel(hMemDC, x, y);
            COLORREF cr = crUnder;
            if (x >= 8)
                cr = ScaleColor(30 * i, crUnder);
            else if (x >= 4)
                cr = ScaleColor(6 * i * (x - 3), crUnder);
            ::SetPixel(hDC, x, y, cr);
        }
    }
    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);
}

void DrawMenuBarJoin(HWND hWnd, HDC hDC)
{
    MenuWindowRecord* pRecord = FindMenuWindowRecord(hWnd);
    if (pRecord == nullptr)
        return;
    CImageMenu* pMenu = CImageMenu::FromMenuHandle(pRecord->hMenu);
    if (pMenu == nullptr)
        return;
    // The join exists only for a popup dropping straight from a bar; a submenu's parent is itself
    // a popup and ends here.
    CImageMenu* pBar = CImageMenu::FromMenuHandle(pMenu->m_hParentMenu);
    if (pBar == nullptr || pBar->m_bIsPopup)
        return;
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    ::OffsetRect(&rcWindow, pRecord->x - rcWindow.left, pRecord->y - rcWindow.top);
    RECT rcJoin{};
    if (!::IntersectRect(&rcJoin, &rcWindow, &pBar->m_rcBarItem))
        return;
    // The longer side tells which edge touches the bar item, and the ends of that side are
    // shortened. A join of 40 by 1 becomes 38 by 1, and one of 2 by 1 becomes empty and is not
    // painted.
    if (rcJoin.right - rcJoin.left >= rcJoin.bottom - rcJoin.top)
        ::InflateRect(&rcJoin, -1, 0);
    else
        ::InflateRect(&rcJoin, 0, -1);
    ::OffsetRect(&rcJoin, -pRecord->x, -pRecord->y);
    if (!::IsRectEmpty(&rcJoin))
        FillSolid(hDC, rcJoin, CImageMenu::GetMenuBackColor());
}

// The bands overlap in the corners, which is harmless with a single colour. With an outer right
// edge of 100 and a client right edge of 97, the right band starts at 96 and is 4 wide.
void FillMenuFrame(HDC hDC, const RECT& rcOuter, const RECT& rcClient, COLORREF cr)
{
    RECT rcInner = rcClient;
    --rcInner.right;
    FillSolid(hDC, RECT{rcOuter.left, rcOuter.top, rcOuter.right, rcInner.top}, cr);
    FillSolid(hDC, RECT{rcOuter.left, rcInner.bottom, rcOuter.right, rcOuter.bottom}, cr);
    FillSolid(hDC, RECT{rcOuter.left, rcOuter.top, rcInner.left, rcOuter.bottom}, cr);
    FillSolid(hDC, RECT{rcInner.right, rcOuter.top, rcOuter.right, rcOuter.bottom}, cr);
}

// The first two edges stop one pixel short, so the top right and bottom left corner pixels take
// crBottomRight.
void DrawMenuFrameRect(HDC hDC, const RECT& rc, COLORREF crTopLeft, COLORREF crBottomRight)
{
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    FillSolid(hDC, RECT{rc.left, rc.top, rc.left + cx - 1, rc.top + 1}, crTopLeft);
    FillSolid(hDC, RECT{rc.left, rc.top, rc.left + 1, rc.top + cy - 1}, crTopLeft);
    FillSolid(hDC, RECT{rc.left + cx - 1, rc.top, rc.right, rc.bottom}, crBottomRight);
    FillSolid(hDC, RECT{rc.left, rc.top + cy - 1, rc.right, rc.bottom}, crBottomRight);
}

RECT MenuClientRectInWindow(HWND hWnd)
{
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    RECT rcClient{};
    ::GetClientRect(hWnd, &rcClient);
    // The client origin on the screen less the window's origin gives the shift: client at (203,
    // 103) in a window at (200, 100) moves the rectangle by (3, 3).
    POINT ptOrigin = {0, 0};
    ::ClientToScreen(hWnd, &ptOrigin);
    ::OffsetRect(&rcClient, ptOrigin.x - rcWindow.left, ptOrigin.y - rcWindow.top);
    return rcClient;
}

RECT MenuItemsRectInWindow(HWND hWnd, const MenuWindowRecord& record)
{
    RECT rc = MenuClientRectInWindow(hWnd);
    if (record.dwFlags & kMenuWndFrameInClient)
        ::InflateRect(&rc, -1, -1);
    return rc;
}
