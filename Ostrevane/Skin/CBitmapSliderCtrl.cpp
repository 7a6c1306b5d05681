/*
 * Draws a slider from two bitmaps, one stretched over the client area and one over the thumb.
 * LoadBitmaps fills the two layers, and OnPaint draws them directly when the control is enabled or
 * through a greyed memory copy when it is not. The position of the thumb comes from the base
 * control.
 */
#include "CBitmapSliderCtrl.h"

#include "CDC.h"

BEGIN_MESSAGE_MAP(CBitmapSliderCtrl, CSliderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_ENABLE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CBitmapSliderCtrl::CBitmapSliderCtrl()
    : m_channel{new CDC, {}, {}, NULL}
    , m_thumb{new CDC, {}, {}, NULL}
{}

CBitmapSliderCtrl::~CBitmapSliderCtrl()
{
    Release(m_channel);
    Release(m_thumb);
    delete m_channel.pDC;
    delete m_thumb.pDC;
}

// The original bitmap goes back first, because GDI does not delete a bitmap that is still selected
// into a device context. The CDC object itself stays, so the layer can be loaded again.
void CBitmapSliderCtrl::Release(Layer& layer)
{
    if (layer.hOriginal != NULL)
    {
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
    // Set as the last step, so a non-null hOriginal means the whole layer is ready; DrawPicture
    // and Release both test it.
    layer.hOriginal = layer.pDC->SelectObject(static_cast<HGDIOBJ>(layer.image.m_hObject));
    return TRUE;
}

BOOL CBitmapSliderCtrl::LoadBitmaps(UINT nChannelId, UINT nThumbId)
{
    Release(m_channel);
    Release(m_thumb);
    CClientDC clientDC(this);
    // Both loads run even if the first fails, so the result is FALSE but the other layer is still
    // usable.
    const BOOL bChannel = Load(m_channel, nChannelId, &clientDC);
    const BOOL bThumb = Load(m_thumb, nThumbId, &clientDC);
    return bChannel && bThumb;
}

namespace {
// The tone a disabled slider's picture is pulled towards: the dark of the view's panels.
constexpr int kDimTone = 48;
} // namespace

DWORD CBitmapSliderCtrl::DimmedPixel(DWORD rgb)
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    // The weights add up to 256, and 128 rounds the result. White gives grey 255 and then (255 +
    // 48 + 1) / 2 = 152, while black gives 24, so a dimmed picture stays within 24 to 152.
    const int grey = (r * 77 + g * 150 + b * 29 + 128) >> 8;
    const DWORD dimmed = static_cast<DWORD>((grey + kDimTone + 1) / 2);
    return (dimmed << 16) | (dimmed << 8) | dimmed;
}

void CBitmapSliderCtrl::DrawPicture(CDC* pDC, const CRect& client)
{
    if (m_channel.hOriginal != NULL)
        pDC->StretchBlt(0, 0, client.Width(), client.Height(), m_channel.pDC, 0, 0, m_channel.size.bmWidth,
                        m_channel.size.bmHeight, SRCCOPY);
    CRect thumb;
    GetThumbRect(&thumb);
    if (m_thumb.hOriginal != NULL)
        pDC->StretchBlt(thumb.left, thumb.top, thumb.Width(), thumb.Height(), m_thumb.pDC, 0, 0, m_thumb.size.bmWidth,
                        m_thumb.size.bmHeight, SRCCOPY);
    else
        pDC->FillSolidRect(&client, RGB(255, 255, 255));
}

void CBitmapSliderCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // An empty client area also goes this way, as no bitmap can be made with a zero size.
    if (IsWindowEnabled() || client.IsRectEmpty())
    {
        DrawPicture(&dc, client);
        return;
    }
    // Disabled: the picture is drawn into a 32-bit top-down DIB, greyed there, then shown.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.Width();
    info.bmiHeader.biHeight = -client.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    CBitmap picture;
    CDC memDC;
    if (!picture.Attach(::CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &pBits, NULL, 0)) ||
        pBits == nullptr || !memDC.CreateCompatibleDC(&dc))
    {
        // Without the memory bitmap the picture is shown undimmed, not left out.
        DrawPicture(&dc, client);
        return;
    }
    const HGDIOBJ hOld = memDC.SelectObject(static_cast<HGDIOBJ>(picture.m_hObject));
    // GDI may queue drawing calls, so the flush after this must stay ahead of the direct access to
    // pBits.
    DrawPicture(&memDC, client);
    ::GdiFlush();
    DWORD* pPixel = static_cast<DWORD*>(pBits);
    // Rows of 32-bit pixels have no padding, so width times height covers the bitmap in one run.
    // The mask drops the unused top byte.
    for (int i = client.Width() * client.Height(); i > 0; --i, ++pPixel)
        *pPixel = DimmedPixel(*pPixel & 0xFFFFFF);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memDC, 0, 0, SRCCOPY);
    // Frees picture from the device context before both are destroyed.
    memDC.SelectObject(hOld);
}

void CBitmapSliderCtrl::OnEnable(BOOL bEnable)
{
    CSliderCtrl::OnEnable(bEnable);
    // Repaints at once, since the enabled state decides how OnPaint draws.
    Invalidate(FALSE);
}

// Reports the background as erased without painting it, which avoids a flash before OnPaint draws.
BOOL CBitmapSliderCtrl::OnEraseBkgnd(CDC*)
{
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
