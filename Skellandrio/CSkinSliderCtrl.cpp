/*
 * Paints a trackbar from two bitmaps while the base control goes on handling the position and the
 * dragging. SetBitmaps loads each bitmap into a Layer, where it stays selected in a memory DC of
 * its own until Free, so that OnPaint can copy straight from it. A NULL hDC marks an empty layer,
 * and OnPaint tests for that. Mouse moves are also passed to the tool tip once SetToolTipText has
 * made it.
 */
#include "CSkinSliderCtrl.h"

#include "AfxGlobals.h"
#include "CRect.h"

IMPLEMENT_DYNAMIC(CSkinSliderCtrl, CSliderCtrl)

BEGIN_MESSAGE_MAP(CSkinSliderCtrl, CSliderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CSkinSliderCtrl::~CSkinSliderCtrl()
{
    Free(m_track);
    Free(m_thumb);
}

void CSkinSliderCtrl::Free(Layer& layer)
{
    // A bitmap cannot be deleted while it is selected in a DC, so the old object goes back in and
    // the DC is deleted first.
    if (layer.hDC != NULL)
    {
        ::SelectObject(layer.hDC, layer.hOld);
        ::DeleteDC(layer.hDC);
    }
    if (layer.hBitmap != NULL)
        ::DeleteObject(layer.hBitmap);
    layer = Layer{};
}

BOOL CSkinSliderCtrl::Load(Layer& layer, UINT nId)
{
    // Emptied before the id is checked, so an id of 0 or a failed load leaves an empty layer, not
    // the former bitmap.
    Free(layer);
    if (nId == 0)
        return FALSE;
    LPCTSTR lpszName = MAKEINTRESOURCEA(nId);
    layer.hBitmap = ::LoadBitmapA(AfxFindResourceHandle(lpszName, RT_BITMAP), lpszName);
    if (layer.hBitmap == NULL)
        return FALSE;
    ::GetObjectA(layer.hBitmap, sizeof(layer.info), &layer.info);
    HDC hScreen = ::GetDC(NULL);
    layer.hDC = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    layer.hOld = ::SelectObject(layer.hDC, layer.hBitmap);
    return TRUE;
}

BOOL CSkinSliderCtrl::SetBitmaps(UINT nTrack, UINT nThumb, COLORREF crTransparent)
{
    const BOOL bTrack = Load(m_track, nTrack);
    if (bTrack && m_hWnd != NULL)
        SetWindowPos(NULL, 0, 0, m_track.info.bmWidth, m_track.info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const BOOL bThumb = Load(m_thumb, nThumb);
    m_bTransparent = crTransparent != CLR_INVALID;
    m_crTransparent = crTransparent;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    // A thumb id of 0 makes Load return FALSE, so the result is then FALSE even though the track
    // is loaded and shown.
    return bTrack && bThumb;
}

void CSkinSliderCtrl::SetToolTipText(LPCTSTR lpszText)
{
    m_strToolTip = lpszText;
    if (m_hWnd == NULL)
        return;
    // When Create fails the handle stays NULL, and the next call tries again.
    if (m_toolTip.GetSafeHwnd() == NULL)
    {
        if (!m_toolTip.Create(this))
            return;
        m_toolTip.AddTool(this, static_cast<LPCTSTR>(m_strToolTip));
        m_toolTip.Activate(TRUE);
    }
    else
        m_toolTip.UpdateTipText(static_cast<LPCTSTR>(m_strToolTip), this);
}

void CSkinSliderCtrl::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_track.hDC != NULL)
        ::BitBlt(hDC, 0, 0, rcClient.Width(), rcClient.Height(), m_track.hDC, 0, 0, SRCCOPY);
    CRect rcThumb;
    GetThumbRect(&rcThumb);
    if (m_thumb.hDC == NULL)
    {
        HBRUSH hWhite = ::CreateSolidBrush(RGB(255, 255, 255));
        ::FillRect(hDC, &rcThumb, hWhite);
        ::DeleteObject(hWhite);
    }
    else if (m_bTransparent)
        ::TransparentBlt(hDC, rcThumb.left, rcThumb.top, rcThumb.Width(), rcThumb.Height(), m_thumb.hDC, 0, 0,
                         m_thumb.info.bmWidth, m_thumb.info.bmHeight, m_crTransparent);
    else
        ::StretchBlt(hDC, rcThumb.left, rcThumb.top, rcThumb.Width(), rcThumb.Height(), m_thumb.hDC, 0, 0,
                     m_thumb.info.bmWidth, m_thumb.info.bmHeight, SRCCOPY);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CSkinSliderCtrl::OnEraseBkgnd(CDC* pDC)
{
    (void)pDC;
    // OnPaint copies the track over the client area, so reporting the background as erased avoids
    // a flash of it before each paint.
    return TRUE;
}

void CSkinSliderCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CSliderCtrl::OnLButtonDown(nFlags, point);
}

void CSkinSliderCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CSliderCtrl::OnLButtonUp(nFlags, point);
}

void CSkinSliderCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_toolTip.GetSafeHwnd() != NULL)
    {
        MSG msg = {};
        msg.hwnd = m_hWnd;
        msg.message = WM_MOUSEMOVE;
        msg.wParam = nFlags;
        msg.lParam = MAKELPARAM(point.x, point.y);
        msg.time = static_cast<DWORD>(::GetMessageTime());
        // A MSG holds the position twice: client coordinates in lParam and screen coordinates in
        // pt, hence the conversion.
        msg.pt = CPoint(point);
        ::ClientToScreen(m_hWnd, &msg.pt);
        m_toolTip.RelayEvent(&msg);
    }
    CSliderCtrl::OnMouseMove(nFlags, point);
}
