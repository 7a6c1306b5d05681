/*
 * Shows a large view through a smaller window by keeping the scroll bars, the drawing and the
 * child windows in step. SetScrollSizes turns logical sizes into pixels, and UpdateBars decides
 * from them which bars are needed, again at each change of size. The position has no member of its
 * own: it is read back from the window's bars. Bar messages, the wheel and ScrollToPosition all
 * end in ScrollToDevicePosition, which clamps, sets the bars and moves the contents. OnPrepareDC
 * then shifts the origin, so drawing code can use the view's logical coordinates.
 */
#include "CScrollView.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "CFrameWnd.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {

// A logical extent of nMapMode in pixels of the screen.
CSize LogicalToDevice(int nMapMode, SIZE size)
{
    // In MM_TEXT a unit is a pixel, so no device context is needed.
    if (nMapMode == MM_TEXT)
        return CSize(size);
    HDC hdc = ::GetDC(NULL);
    ::SetMapMode(hdc, nMapMode);
    POINT pt[2] = {{0, 0}, {size.cx, size.cy}};
    ::LPtoDP(hdc, pt, 2);
    ::ReleaseDC(NULL, hdc);
    // In the fixed modes y grows upwards, so a positive height comes out negative in pixels; an
    // extent needs its size only.
    return CSize(std::abs(pt[1].x - pt[0].x), std::abs(pt[1].y - pt[0].y));
}

// Converts points between the screen's pixels and nMapMode's logical units.
CPoint ConvertPoint(int nMapMode, POINT pt, BOOL bToDevice)
{
    // The sign is kept here, unlike in LogicalToDevice: in the fixed modes a position below the
    // top has a negative logical y.
    if (nMapMode == MM_TEXT)
        return CPoint(pt);
    HDC hdc = ::GetDC(NULL);
    ::SetMapMode(hdc, nMapMode);
    if (bToDevice)
        ::LPtoDP(hdc, &pt, 1);
    else
        ::DPtoLP(hdc, &pt, 1);
    ::ReleaseDC(NULL, hdc);
    return CPoint(pt);
}

} // namespace

CScrollView::CScrollView() : m_nMapMode(MM_TEXT), m_bInsideUpdate(FALSE) {}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    ASSERT(sizeTotal.cx >= 0 && sizeTotal.cy >= 0);
    // The scaled modes have no fixed unit to scroll by.
    ASSERT(nMapMode != MM_ISOTROPIC && nMapMode != MM_ANISOTROPIC);
    if (nMapMode == MM_ISOTROPIC || nMapMode == MM_ANISOTROPIC || nMapMode <= 0)
        nMapMode = MM_TEXT;

    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = LogicalToDevice(nMapMode, sizeTotal);
    m_pageDev = LogicalToDevice(nMapMode, sizePage);
    m_lineDev = LogicalToDevice(nMapMode, sizeLine);
    // Zero in one direction asks for the default in that direction alone. A total of 1000 pixels
    // gives a page of 100 and then a line of 10, so the page must be settled before the line. The
    // minimum of 1 keeps a small view scrollable.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = std::max<LONG>(m_totalDev.cx / 10, 1);
    if (m_pageDev.cy == 0)
        m_pageDev.cy = std::max<LONG>(m_totalDev.cy / 10, 1);
    if (m_lineDev.cx == 0)
        m_lineDev.cx = std::max<LONG>(m_pageDev.cx / 10, 1);
    if (m_lineDev.cy == 0)
        m_lineDev.cy = std::max<LONG>(m_pageDev.cy / 10, 1);

    // Without a window the sizes are only stored; OnSize applies them once the window exists and
    // gets its size.
    if (m_hWnd != NULL)
    {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    // A direction without a bar counts as unscrolled, whatever position the system may still
    // remember for it.
    const DWORD style = GetStyle();
    return CPoint((style & WS_HSCROLL) ? ::GetScrollPos(m_hWnd, SB_HORZ) : 0,
                  (style & WS_VSCROLL) ? ::GetScrollPos(m_hWnd, SB_VERT) : 0);
}

CPoint CScrollView::GetScrollPosition() const
{
    return ConvertPoint(m_nMapMode, GetDeviceScrollPosition(), FALSE);
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint ptDev = ConvertPoint(m_nMapMode, pt, TRUE);
    // Logical y grows upwards in the fixed modes: scrolling down is a positive offset.
    ptDev.x = std::abs(ptDev.x);
    ptDev.y = std::abs(ptDev.y);
    ScrollToDevicePosition(ptDev);
}

CSize CScrollView::GetMaxScrollPosition() const
{
    CSize sizeMax;
    const DWORD style = GetStyle();
    for (int nBar : {SB_HORZ, SB_VERT})
    {
        if ((style & (nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) == 0)
            continue;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        if (!::GetScrollInfo(m_hWnd, nBar, &si))
            continue;
        // The range includes both ends, and the thumb covers a page. For 1000 pixels with 300
        // visible the range is 0 to 999, so the furthest position is 999 - 0 + 1 - 300 = 700.
        const int nMax = std::max(0, si.nMax - si.nMin + 1 - static_cast<int>(si.nPage));
        (nBar == SB_HORZ ? sizeMax.cx : sizeMax.cy) = nMax;
    }
    return sizeMax;
}

void CScrollView::ScrollToDevicePosition(POINT pt)
{
    const CSize sizeMax = GetMaxScrollPosition();
    const int x = std::clamp<int>(pt.x, 0, sizeMax.cx);
    const int y = std::clamp<int>(pt.y, 0, sizeMax.cy);
    const CPoint ptOld = GetDeviceScrollPosition();
    // An unchanged position ends here, so scrolling on at either end causes no repainting.
    if (x == ptOld.x && y == ptOld.y)
        return;
    if (x != ptOld.x)
        ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    if (y != ptOld.y)
        ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
    // The contents move against the position: going from 0 to 50 moves them by -50, which is
    // upwards.
    ScrollContents(ptOld.x - x, ptOld.y - y);
}

void CScrollView::ScrollContents(int dx, int dy)
{
    // The drawing scrolls; the child windows (a form's controls) are moved here, since the
    // system leaves them in place while the view is hidden.
    ::ScrollWindowEx(m_hWnd, dx, dy, NULL, NULL, NULL, NULL, SW_INVALIDATE | SW_ERASE);
    // BeginDeferWindowPos wants the number of windows in advance. Moving the children as one batch
    // avoids repainting after each of them.
    int nChildren = 0;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        ++nChildren;
    HDWP hdwp = nChildren > 0 ? ::BeginDeferWindowPos(nChildren) : NULL;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != NULL && hdwp != NULL;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        // GetWindowRect gives screen coordinates, while a child is placed in its parent's client
        // coordinates, hence the mapping.
        RECT rc;
        ::GetWindowRect(hChild, &rc);
        ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        // The handle may change with each call, so the returned one must be used from then on;
        // NULL ends the loop.
        hdwp = ::DeferWindowPos(hdwp, hChild, NULL, rc.left + dx, rc.top + dy, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (hdwp != NULL)
        ::EndDeferWindowPos(hdwp);
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar changes the client area, which sends WM_SIZE and leads back here
    // through OnSize. The flag stops that inner call while the bars are half set.
    if (m_bInsideUpdate || m_hWnd == NULL)
        return;
    m_bInsideUpdate = TRUE;

    // The client area as it would be without scroll bars.
    RECT rcClient;
    GetClientRect(&rcClient);
    const DWORD style = GetStyle();
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    CSize sizeClient(rcClient.right, rcClient.bottom);
    // The client rectangle leaves out the bars now shown. Their room is added back so that the
    // decision doesn't depend on the present state.
    if (style & WS_VSCROLL)
        sizeClient.cx += cxBar;
    if (style & WS_HSCROLL)
        sizeClient.cy += cyBar;

    // One bar takes room from the other direction.
    BOOL bNeedH = m_totalDev.cx > sizeClient.cx;
    BOOL bNeedV = m_totalDev.cy > sizeClient.cy;
    // With 400 x 300 free, bars of 17 and a view of 500 x 290, only the horizontal bar is needed
    // at first. It leaves 283 of height, less than 290, so the vertical one is needed too and 383
    // x 283 stays visible.
    if (bNeedH && !bNeedV)
        bNeedV = m_totalDev.cy > sizeClient.cy - cyBar;
    if (bNeedV && !bNeedH)
        bNeedH = m_totalDev.cx > sizeClient.cx - cxBar;
    const CSize sizeVisible(std::max<LONG>(0, sizeClient.cx - (bNeedV ? cxBar : 0)),
                            std::max<LONG>(0, sizeClient.cy - (bNeedH ? cyBar : 0)));

    // Keep the position in the new range; what no longer scrolls goes back to 0.
    const CPoint ptOld = GetDeviceScrollPosition();
    // When the window grows, the old position may lie past the new end. With a total of 500 and
    // 383 visible, anything over 117 is pulled back to 117.
    const CPoint ptNew(bNeedH ? std::min<LONG>(ptOld.x, m_totalDev.cx - sizeVisible.cx) : 0,
                       bNeedV ? std::min<LONG>(ptOld.y, m_totalDev.cy - sizeVisible.cy) : 0);
    if (ptNew != ptOld)
        ScrollContents(ptOld.x - ptNew.x, ptOld.y - ptNew.y);

    const struct
    {
        int nBar;
        BOOL bNeed;
        LONG nTotal;
        LONG nVisible;
        LONG nPos;
    } bars[] = {{SB_HORZ, bNeedH, m_totalDev.cx, sizeVisible.cx, ptNew.x},
                {SB_VERT, bNeedV, m_totalDev.cy, sizeVisible.cy, ptNew.y}};
    for (const auto& bar : bars)
    {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (bar.bNeed)
        {
            // The maximum is the last pixel, not the count, which matches the + 1 in
            // GetMaxScrollPosition. A bar that isn't needed keeps the zeroes of si and so loses
            // its range and position.
            si.nMax = bar.nTotal - 1;
            si.nPage = static_cast<UINT>(bar.nVisible);
            si.nPos = bar.nPos;
        }
        ::SetScrollInfo(m_hWnd, bar.nBar, &si, TRUE);
        ::ShowScrollBar(m_hWnd, bar.nBar, bar.bNeed);
    }

    m_bInsideUpdate = FALSE;
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == NULL || m_hWnd == NULL)
        return;
    // Two rounds: narrowing the frame may wrap its menu bar and take height from the view.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        // The window this view needs to show all of itself without scroll bars.
        RECT rcWant = {0, 0, m_totalDev.cx, m_totalDev.cy};
        ::AdjustWindowRectEx(&rcWant, GetStyle() & ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL), FALSE, GetExStyle());
        RECT rcView;
        GetWindowRect(&rcView);
        // How much the view's window lacks (positive) or has too much (negative). The same amount
        // is applied to the frame's outer size, counting on the frame to pass it on to the view.
        LONG dx = (rcWant.right - rcWant.left) - (rcView.right - rcView.left);
        LONG dy = (rcWant.bottom - rcWant.top) - (rcView.bottom - rcView.top);
        if (bShrinkOnly)
        {
            // Dropping positive values lets one direction shrink while the other stays as it is.
            dx = std::min<LONG>(dx, 0);
            dy = std::min<LONG>(dy, 0);
        }
        if (dx == 0 && dy == 0)
            break;
        RECT rcFrame;
        pFrame->GetWindowRect(&rcFrame);
        pFrame->SetWindowPos(NULL, 0, 0, rcFrame.right - rcFrame.left + dx, rcFrame.bottom - rcFrame.top + dy,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CScrollView::OnPrepareDC(CDC* pDC)
{
    CView::OnPrepareDC(pDC);
    ::SetMapMode(pDC->m_hDC, m_nMapMode);
    // The viewport origin is in pixels in every mapping mode, so the device position is used
    // unconverted. At position (0, 50) the logical origin lands 50 pixels above the client area.
    const CPoint pt = GetDeviceScrollPosition();
    ::SetViewportOrgEx(pDC->m_hDC, -pt.x, -pt.y, NULL);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The base class handles the message first; the bars are then fitted to the new client area.
    UpdateBars();
}

int CScrollView::ScrollCodeToPosition(int nBar, UINT nSBCode) const
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, nBar, &si))
        return -1;
    const LONG nLine = nBar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    const LONG nPage = nBar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    LONG nPos;
    // The horizontal codes have the same values as these (SB_LINELEFT is SB_LINEUP, and so on), so
    // one switch serves both bars.
    switch (nSBCode)
    {
    case SB_TOP: nPos = 0; break;
    // Far beyond any range; ScrollToDevicePosition clamps it to the real end.
    case SB_BOTTOM: nPos = INT_MAX; break;
    case SB_LINEUP: nPos = si.nPos - nLine; break;
    case SB_LINEDOWN: nPos = si.nPos + nLine; break;
    case SB_PAGEUP: nPos = si.nPos - nPage; break;
    case SB_PAGEDOWN: nPos = si.nPos + nPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: nPos = si.nTrackPos; break; // 32-bit, unlike the message's
    default: return -1;                                // SB_ENDSCROLL
    }
    // A step past the start must not look like the -1 that means no movement: position 5 less a
    // line of 10 gives 0, not -5.
    return static_cast<int>(std::max<LONG>(nPos, 0));
}

void CScrollView::OnScroll(int nBar, UINT nSBCode)
{
    const int nPos = ScrollCodeToPosition(nBar, nSBCode);
    if (nPos < 0)
        return;
    // Starting from the present position keeps the other direction where it is.
    CPoint pt = GetDeviceScrollPosition();
    (nBar == SB_HORZ ? pt.x : pt.y) = nPos;
    ScrollToDevicePosition(pt);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL)
        CView::OnHScroll(nSBCode, nPos, pScrollBar); // a scroll bar control of the view
    else
        OnScroll(SB_HORZ, nSBCode);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL)
        CView::OnVScroll(nSBCode, nPos, pScrollBar);
    else
        OnScroll(SB_VERT, nSBCode);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The wheel scrolls vertically if there is a vertical bar, otherwise horizontally. With
    // neither bar the message goes to the base class.
    const BOOL bVert = (GetStyle() & WS_VSCROLL) != 0;
    if (!bVert && (GetStyle() & WS_HSCROLL) == 0)
        return CView::OnMouseWheel(nFlags, zDelta, pt);
    // The preset 3 stays in force if the system setting can't be read.
    UINT nLines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
    const LONG nLine = bVert ? m_lineDev.cy : m_lineDev.cx;
    // WHEEL_PAGESCROLL is a marker and not a line count, so it must be caught before the
    // multiplication.
    const LONG nStep = nLines == WHEEL_PAGESCROLL ? (bVert ? m_pageDev.cy : m_pageDev.cx)
                                                   : nLine * static_cast<LONG>(nLines);
    CPoint ptPos = GetDeviceScrollPosition();
    (bVert ? ptPos.y : ptPos.x) -= zDelta * nStep / WHEEL_DELTA;
    ptPos.x = std::max<LONG>(ptPos.x, 0);
    ptPos.y = std::max<LONG>(ptPos.y, 0);
    ScrollToDevicePosition(ptPos);
    return TRUE;
}
