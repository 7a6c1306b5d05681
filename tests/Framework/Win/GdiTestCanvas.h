#pragma once
// A memory DC drawing into a 32-bit DIB section: what is drawn can be read back pixel by
// pixel without any window on the screen.

#include <ostream>

#include "CDC.h"

// Readable values in test failure messages.
inline void PrintTo(const CRect& rect, std::ostream* os)
{
    *os << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}
inline void PrintTo(const CPoint& point, std::ostream* os) { *os << "(" << point.x << ", " << point.y << ")"; }
inline void PrintTo(const CSize& size, std::ostream* os) { *os << size.cx << " x " << size.cy; }

class CGdiTestCanvas
{
public:
    CGdiTestCanvas(int width, int height, COLORREF background = RGB(255, 255, 255)) : m_width(width), m_height(height)
    {
        dc.CreateCompatibleDC(NULL);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        bitmap.Attach(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pBits, NULL, 0));
        m_pOldBitmap = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, background);
    }
    ~CGdiTestCanvas() { dc.SelectObject(m_pOldBitmap); }

    CGdiTestCanvas(const CGdiTestCanvas&) = delete;
    CGdiTestCanvas& operator=(const CGdiTestCanvas&) = delete;

    COLORREF Pixel(int x, int y) const { return dc.GetPixel(x, y); }
    // How many pixels of the area have the colour.
    int Count(const RECT& area, COLORREF color) const
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += dc.GetPixel(x, y) == color ? 1 : 0;
        return count;
    }
    int CountAll(COLORREF color) const { return Count(RECT{0, 0, m_width, m_height}, color); }

    CDC dc;
    CBitmap bitmap;

private:
    int m_width;
    int m_height;
    CBitmap* m_pOldBitmap = nullptr;
};
