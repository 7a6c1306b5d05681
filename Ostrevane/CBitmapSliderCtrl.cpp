/*
 * Draws a slider from two bitmaps, one for the channel and one for the thumb, each held selected
 * in its own memory DC. LoadBitmaps fills both layers, and OnPaint stretches them into place. A
 * non-null hOriginal marks a layer as ready to draw.
 */
#include "CBitmapSliderCtrl.h"

#include "CDC.h"

BEGIN_MESSAGE_MAP(CBitmapSliderCtrl, CSliderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CBitmapSliderCtrl::CBitmapSliderCtrl()
    : m_channel{new CDC, {}, {}, NULL}
    , m_thumb{new CDC, {}, {}, NULL}
{
}

CBitmapSliderCtrl::~CBitmapSliderCtrl()
{
    Release(m_channel);
    Release(m_thumb);
    delete m_channel.pDC;
    delete m_thumb.pDC;
}

// Puts the DC's first bitmap back before deleting, because GDI won't delete a bitmap still
// selected into a DC. The CDC object itself survives, so Load can use it again.
void CBitmapSliderCtrl::Release(Layer& layer)
{
    if (layer.hOriginal != NULL) {
        layer.pDC->SelectObject(layer.hOriginal);
        layer.hOriginal = NULL;
    }
    layer.pDC->DeleteDC();
    layer.image.DeleteObject();
    layer.size = BITMAP{};
}

BOOL CBitmapSliderCtrl::Load(Layer& layer, UINT nId, CDC* pClientDC)
{
    if (nId == 0 || !layer.image.LoadBitmap(nId))
        return FALSE;
    layer.image.GetBitmap(&layer.size);
    if (!layer.pDC->CreateCompatibleDC(pClientDC))
        return FALSE;
    layer.hOriginal = layer.pDC->SelectObject(static_cast<HGDIOBJ>(layer.image.m_hObject));
    return TRUE;
}

BOOL CBitmapSliderCtrl::LoadBitmaps(UINT nChannelId, UINT nThumbId)
{
    Release(m_channel);
    Release(m_thumb);
    CClientDC clientDC(this);
    // Both loads run before the results are combined, so a failed channel doesn't keep the thumb
    // from loading.
    const BOOL bChannel = Load(m_channel, nChannelId, &clientDC);
    const BOOL bThumb = Load(m_thumb, nThumbId, &clientDC);
    return bChannel && bThumb;
}

void CBitmapSliderCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_channel.hOriginal != NULL)
        dc.StretchBlt(0, 0, client.Width(), client.Height(), m_channel.pDC, 0, 0, m_channel.size.bmWidth,
                      m_channel.size.bmHeight, SRCCOPY);
    CRect thumb;
    // The thumb's place comes from the base control; it is drawn after the channel so that it lies
    // on top.
    GetThumbRect(&thumb);
    if (m_thumb.hOriginal != NULL)
        dc.StretchBlt(thumb.left, thumb.top, thumb.Width(), thumb.Height(), m_thumb.pDC, 0, 0, m_thumb.size.bmWidth,
                      m_thumb.size.bmHeight, SRCCOPY);
    else
        dc.FillSolidRect(&client, RGB(255, 255, 255));
}

BOOL CBitmapSliderCtrl::OnEraseBkgnd(CDC*)
{
    // Claims the background is erased, so no fill flashes up before OnPaint draws.
    return TRUE;
}

void CBitmapSliderCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CSliderCtrl::OnLButtonDown(nFlags, point);
}

void CBitmapSliderCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CSliderCtrl::OnLButtonUp(nFlags, point);
}
