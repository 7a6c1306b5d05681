/*
 * GDI calls draw through the DC, while filling and reading go straight to the same bitmap memory
 * through one pointer. Direct access flushes GDI's batched drawing first, so both views agree.
 * Coordinates must lie within the size given at construction.
 */
#pragma once
// A 24-bit DIB section in a memory DC for the menu tests to draw on and read back.

#include <windows.h>

namespace ImageMenuTesting {

class MenuCanvas
{
public:
    MenuCanvas(int cx, int cy)
        : m_cx(cx)
        , m_cy(cy)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        m_hDC = ::CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pBits), NULL, 0);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    }
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    ~MenuCanvas()
    {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    MenuCanvas(const MenuCanvas&) = delete;
    MenuCanvas& operator=(const MenuCanvas&) = delete;

    HDC Dc() const { return m_hDC; }
    bool Valid() const { return m_pBits != nullptr; }

    void Fill(COLORREF cr)
    {
        ::GdiFlush();
        for (int y = 0; y < m_cy; ++y)
            for (int x = 0; x < m_cx; ++x)
                Set(x, y, cr);
    }

    COLORREF Pixel(int x, int y) const
    {
        ::GdiFlush();
        const BYTE* p = m_pBits + y * Stride() + x * 3;
        return RGB(p[2], p[1], p[0]);
    }

    // How many pixels of the rectangle have colour cr.
    int Count(const RECT& rc, COLORREF cr) const
    {
        // Right and bottom edges are excluded: {0, 0, 4, 2} tests 8 pixels.
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += Pixel(x, y) == cr ? 1 : 0;
        return n;
    }

private:
    // DIB rows are padded to four-byte multiples: 5 pixels need 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    int Stride() const { return (m_cx * 3 + 3) & ~3; }
    // Relies on the caller having flushed GDI.
    void Set(int x, int y, COLORREF cr)
    {
        BYTE* p = m_pBits + y * Stride() + x * 3;
        p[0] = GetBValue(cr);
        p[1] = GetGValue(cr);
        p[2] = GetRValue(cr);
    }

    int m_cx;
    int m_cy;
    HDC m_hDC = NULL;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOld = NULL;
    // Memory owned by m_hBitmap, released with it.
    BYTE* m_pBits = nullptr;
};

} // namespace ImageMenuTesting
