#include "CVideoDraw.h"

#include "DibLayout.h"

CVideoDraw::CVideoDraw()
    : m_hWnd(nullptr), m_nDrawMode(DrawModeDrawDib), m_hDrawDib(nullptr), m_bDrawDibFailed(FALSE),
      m_pnUnsuitable(nullptr)
{
}

CVideoDraw::~CVideoDraw()
{
    Close();
}

void CVideoDraw::SetUnsuitableFlag(int* pnUnsuitable)
{
    m_pnUnsuitable = pnUnsuitable;
    m_DDraw.SetUnsuitableFlag(pnUnsuitable);
}

BOOL CVideoDraw::Open(HWND hWnd, int nWantDirectDraw)
{
    m_hWnd = hWnd;
    if (nWantDirectDraw == 0)
        m_nDrawMode = DrawModeDrawDib;
    else if (nWantDirectDraw == 1)
        m_nDrawMode = m_DDraw.DDrawCreate() ? DrawModeWindowed : DrawModeDrawDib;

    if (m_hDrawDib != nullptr)
    {
        ::DrawDibClose(m_hDrawDib);
        m_hDrawDib = nullptr;
    }
    m_hDrawDib = ::DrawDibOpen();
    m_bDrawDibFailed = FALSE;
    return m_nDrawMode == DrawModeWindowed ? TRUE : FALSE;
}

BOOL CVideoDraw::Init(HWND hWnd, int nPictureWidth, int nPictureHeight, BOOL bFullScreen, int nScreenWidth,
                      int nScreenHeight, int nBitsPerPixel, BOOL bUseOverlay)
{
    if (m_nDrawMode == DrawModeDrawDib)
    {
        m_hWnd = hWnd;
        return TRUE;
    }
    if (!m_DDraw.DDrawInit(hWnd, nPictureWidth, nPictureHeight, bFullScreen, nScreenWidth, nScreenHeight,
                           nBitsPerPixel, bUseOverlay))
        return FALSE;
    m_nDrawMode = bFullScreen ? DrawModeFullScreen : DrawModeWindowed;
    return TRUE;
}

int CVideoDraw::Close()
{
    // Also after an Open for DrawDib over a DirectDraw one: nothing DirectDraw made (nor the
    // screen saver it switched off) outlives Close.
    if (m_nDrawMode != DrawModeDrawDib || m_DDraw.HasDirectDraw())
        m_DDraw.DDrawRelease();
    if (m_hDrawDib != nullptr)
    {
        ::DrawDibClose(m_hDrawDib);
        m_hDrawDib = nullptr;
    }
    m_hWnd = nullptr;
    m_nDrawMode = DrawModeDrawDib;
    return 0;
}

BOOL CVideoDraw::ReleaseSurfaces()
{
    if (m_nDrawMode != DrawModeDrawDib)
        m_DDraw.DDrawReleaseSurfaces();
    return TRUE;
}

BOOL CVideoDraw::IsReady() const
{
    return (m_nDrawMode == DrawModeWindowed || m_nDrawMode == DrawModeFullScreen) && m_DDraw.HasPrimarySurface();
}

BOOL CVideoDraw::TakesYuy2() const
{
    return IsReady() && m_DDraw.UsesYuvSurface();
}

BOOL CVideoDraw::DrawPicture(HDC hDC, const RECT& rcDestination, const RECT& rcSource, const BYTE* pBits,
                             const BITMAPINFOHEADER* pHeader, BOOL bYuy2)
{
    if (pBits == nullptr || pHeader == nullptr)
        return FALSE;
    RECT rcDest = rcDestination;
    RECT rcSrc = rcSource;
    if (bYuy2)
    {
        // A 2-byte picture is only for a YUV surface; DrawDib or GDI would read it as RGB.
        if (!TakesYuy2())
            return FALSE;
        if (m_pnUnsuitable != nullptr && *m_pnUnsuitable != 0)
            return m_DDraw.DDrawDrawYuv(&rcDest, &rcSrc, pBits, pHeader);
        return m_DDraw.DDrawDraw(&rcDest, &rcSrc, pBits, pHeader);
    }
    // A 24-bit picture on a ready DirectDraw presenter goes through its GDI work surface:
    // GDI drawing into a window that DirectDraw presents to may never reach the screen.
    if (IsReady() && !m_DDraw.UsesYuvSurface())
        return m_DDraw.DDrawDraw(&rcDest, &rcSrc, pBits, pHeader);
    if (m_hDrawDib == nullptr)
        return FALSE;
    if (!m_bDrawDibFailed)
    {
        if (::DrawDibDraw(m_hDrawDib, hDC, rcDest.left, rcDest.top, rcDest.right - rcDest.left,
                          rcDest.bottom - rcDest.top, const_cast<BITMAPINFOHEADER*>(pHeader),
                          const_cast<BYTE*>(pBits), rcSrc.left, rcSrc.top, rcSrc.right - rcSrc.left,
                          rcSrc.bottom - rcSrc.top, 0))
            return TRUE;
        // DrawDib keeps a buffer DC and section per handle and makes them again for each new
        // format; when that fails (Wine refuses a compatible DC of a window DC that another
        // thread is using) the handle draws nothing from then on, and each try may leave a
        // buffer DC behind. End lets go of what the failed try made; GDI draws from now on,
        // straight from the caller's rows (bottom-up: the source rectangle counts from the
        // last row).
        ::DrawDibEnd(m_hDrawDib);
        m_bDrawDibFailed = TRUE;
    }
    return ::StretchDIBits(hDC, rcDest.left, rcDest.top, rcDest.right - rcDest.left, rcDest.bottom - rcDest.top,
                           rcSrc.left, DibSourceRow(pHeader->biHeight, rcSrc.top, rcSrc.bottom),
                           rcSrc.right - rcSrc.left, rcSrc.bottom - rcSrc.top, pBits,
                           reinterpret_cast<const BITMAPINFO*>(pHeader), DIB_RGB_COLORS, SRCCOPY) != 0;
}
