#pragma once
// Shared pieces of the control tests: a parent window for the controls, and a memory canvas
// whose pixels can be read back.

#include <gtest/gtest.h>

#include "CBitmap.h"
#include "CDC.h"
#include "CHandleMap.h"
#include "CWnd.h"

namespace ControlsTest {

// A top-level window holding the controls under test; invisible unless asked (showing a
// window costs about 2 s under Wine).
class ControlHost : public CWnd
{
public:
    BOOL CreateHost(bool visible = false, const RECT& rect = {40, 40, 440, 340})
    {
        return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                        "Control host", WS_POPUP | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0), rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, NULL, NULL);
    }
};

// A test with a host window, destroyed at the end.
class HostedControlTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_host.CreateHost()); }
    void TearDown() override
    {
        m_host.DestroyWindow();
        AfxDeleteTempMaps();
    }

    ControlHost m_host;
};

// A 32-bit memory bitmap selected into a memory DC: draw on m_dc, read with Pixel.
class MemoryCanvas
{
public:
    MemoryCanvas(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap.Attach(::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0));
        m_dc.CreateCompatibleDC(NULL);
        m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    }
    ~MemoryCanvas() { m_dc.SelectObject(m_pOldBitmap); }

    void Fill(COLORREF colour) { m_dc.FillSolidRect(0, 0, m_width, m_height, colour); }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(m_dc.m_hDC, x, y); }

    CDC m_dc;

private:
    int m_width;
    int m_height;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
};

// A bitmap of one colour, compatible with the screen.
inline void MakeSolidBitmap(CBitmap& bitmap, int width, int height, COLORREF colour)
{
    HDC hScreen = ::GetDC(NULL);
    bitmap.Attach(::CreateCompatibleBitmap(hScreen, width, height));
    ::ReleaseDC(NULL, hScreen);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, colour);
    dc.SelectObject(pOld);
}

// The centre of a rectangle.
inline CPoint Centre(const RECT& rc)
{
    return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

} // namespace ControlsTest
