#pragma once
// What the presenter tests share: a pane window at a known place on the screen, test
// pictures (24-bit bars, YUY2 bars made by the colour converter) and reading back what the
// screen shows.

#include "CDither.h"
#include "CVideoDraw.h"
#include "FrameworkBase.h"
#include "WatchedDirectDraw.h"
#include "YuvTestPicture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace VideoDrawTest {

// A presenter that gets its DirectDraw through the watch, for a pane with the given
// DirectDraw-unsuitable flag.
inline void WatchPresenter(CVideoDraw& draw, DirectDrawWatch& watch, int* pnUnsuitable)
{
    draw.m_DDraw.SetDirectDrawFactory(&DirectDrawWatch::Create, &watch);
    draw.SetUnsuitableFlag(pnUnsuitable);
}

// The eight colour bars (GDI colours, left to right).
inline const std::vector<COLORREF>& BarColours()
{
    static const std::vector<COLORREF> colours = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 255, 255),
                                                  RGB(0, 255, 0),     RGB(255, 0, 255), RGB(255, 0, 0),
                                                  RGB(0, 0, 255),     RGB(0, 0, 0)};
    return colours;
}

// A picture and its header, as the pane hands it to the presenter.
struct TestPicture
{
    BITMAPINFOHEADER header{};
    std::vector<BYTE> bits;
};

inline BITMAPINFOHEADER MakeHeader(int nWidth, int nHeight, WORD nBits, DWORD dwCompression)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = nWidth;
    header.biHeight = nHeight;
    header.biPlanes = 1;
    header.biBitCount = nBits;
    header.biCompression = dwCompression;
    header.biSizeImage = static_cast<DWORD>(nWidth * nHeight * (nBits / 8));
    return header;
}

// Bottom-up 24-bit DIB with vertical bars of the given colours.
inline TestPicture MakeRgbBars(int nWidth, int nHeight, const std::vector<COLORREF>& colours = BarColours())
{
    TestPicture picture;
    picture.header = MakeHeader(nWidth, nHeight, 24, BI_RGB);
    const int nStride = (nWidth * 3 + 3) & ~3;
    picture.bits.assign(static_cast<std::size_t>(nStride) * nHeight, 0);
    for (int row = 0; row < nHeight; ++row)
        for (int x = 0; x < nWidth; ++x)
        {
            const COLORREF colour = colours[static_cast<std::size_t>(x) * colours.size() / nWidth];
            BYTE* p = &picture.bits[static_cast<std::size_t>(row) * nStride + static_cast<std::size_t>(x) * 3];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    return picture;
}

// BT.601 studio range, as the decoder's pictures are coded.
inline void RgbToStudioYuv(COLORREF colour, BYTE& y, BYTE& cb, BYTE& cr)
{
    const double r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    const double fy = 16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0;
    const double fcb = 128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0;
    const double fcr = 128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0;
    y = static_cast<BYTE>(fy + 0.5);
    cb = static_cast<BYTE>(fcb + 0.5);
    cr = static_cast<BYTE>(fcr + 0.5);
}

// A YUY2 picture of vertical bars, converted by CDither from planar 4:2:0 (bar edges fall on
// even columns), with a header for 2 bytes per pixel.
inline TestPicture MakeYuy2Bars(int nWidth, int nHeight, const std::vector<COLORREF>& colours = BarColours())
{
    VideoTest::YuvTestPicture planes(nWidth, nHeight);
    for (int row = 0; row < nHeight; ++row)
        for (int x = 0; x < nWidth; ++x)
        {
            const int nBar = static_cast<int>(static_cast<std::size_t>(x & ~1) * colours.size() / nWidth);
            BYTE y, cb, cr;
            RgbToStudioYuv(colours[static_cast<std::size_t>(nBar)], y, cb, cr);
            planes.Y(x, row) = y;
            planes.Cb(x, row) = cb;
            planes.Cr(x, row) = cr;
        }
    CDither dither;
    dither.Init(nWidth, nHeight, 1, FALSE);
    BYTE* pOut = nullptr;
    dither.DitherYuv420ToYuy2(nWidth, nHeight, planes.chromaStride, planes.y.data(), planes.cb.data(),
                              planes.cr.data(), &pOut);
    TestPicture picture;
    picture.header = MakeHeader(nWidth, nHeight, 16, MAKEFOURCC('Y', 'U', 'Y', '2'));
    if (pOut != nullptr)
        picture.bits.assign(pOut, pOut + static_cast<std::size_t>(nWidth) * nHeight * 2);
    return picture;
}

// Wine hands what windows drew to the X server when the thread finds its queue empty:
// reading the screen comes after such a look.
inline void FlushToScreen()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

inline COLORREF ScreenPixel(int x, int y)
{
    FlushToScreen();
    HDC hDC = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(hDC, x, y);
    ::ReleaseDC(nullptr, hDC);
    return colour;
}

inline bool Near(COLORREF a, COLORREF b, int nTolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= nTolerance && std::abs(GetGValue(a) - GetGValue(b)) <= nTolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= nTolerance;
}

// The X server shows what Wine hands it a little later: the pixel at x, y once it is near
// the expected colour, looking again each time the queue was idle for a moment, for at most
// dwTimeoutMs; else the last pixel seen.
inline COLORREF AwaitScreenPixel(int x, int y, COLORREF expected, int nTolerance, DWORD dwTimeoutMs = 3000)
{
    const DWORD dwStart = ::GetTickCount();
    COLORREF seen = ScreenPixel(x, y);
    while (!Near(seen, expected, nTolerance) && ::GetTickCount() - dwStart < dwTimeoutMs)
    {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        seen = ScreenPixel(x, y);
    }
    return seen;
}

// How many pixels of a screen area (screen co-ordinates) have the colour, counted in one
// copy of the area.
inline int CountScreenPixels(const RECT& area, COLORREF colour)
{
    FlushToScreen();
    const int nWidth = area.right - area.left, nHeight = area.bottom - area.top;
    BITMAPINFO info{};
    info.bmiHeader = MakeHeader(nWidth, -nHeight, 32, BI_RGB);
    info.bmiHeader.biSizeImage = 0;
    void* pBits = nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    ::BitBlt(hMemory, 0, 0, nWidth, nHeight, hScreen, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    int nCount = 0;
    const DWORD* pPixels = static_cast<const DWORD*>(pBits);
    const DWORD dwWanted = (static_cast<DWORD>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int i = 0; pPixels != nullptr && i < nWidth * nHeight; ++i)
        if ((pPixels[i] & 0xFFFFFF) == dwWanted)
            ++nCount;
    ::SelectObject(hMemory, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(nullptr, hScreen);
    return nCount;
}

// Waits (as AwaitScreenPixel does) until some pixel of the area has the colour; the count.
inline int AwaitScreenColour(const RECT& area, COLORREF colour, DWORD dwTimeoutMs = 3000)
{
    const DWORD dwStart = ::GetTickCount();
    int nCount = CountScreenPixels(area, colour);
    while (nCount == 0 && ::GetTickCount() - dwStart < dwTimeoutMs)
    {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        nCount = CountScreenPixels(area, colour);
    }
    return nCount;
}

inline BOOL ScreenSaverActive()
{
    BOOL bActive = FALSE;
    ::SystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0);
    return bActive;
}

inline void SetScreenSaverActive(BOOL bActive)
{
    ::SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, bActive, nullptr, SPIF_UPDATEINIFILE);
}

// A borderless top-level window standing in for a video pane, at a given screen place,
// painted black.
class PaneWindow
{
public:
    PaneWindow(int x, int y, int nWidth, int nHeight, COLORREF background = RGB(0, 0, 0))
    {
        static const char* const kClass = "VideoDrawTestPane";
        WNDCLASSA wc{};
        if (!::GetClassInfoA(::GetModuleHandleA(nullptr), kClass, &wc))
        {
            wc.lpfnWndProc = &WindowProc;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.lpszClassName = kClass;
            ::RegisterClassA(&wc);
        }
        m_hBrush = ::CreateSolidBrush(background);
        m_hWnd = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, "Pane", WS_POPUP | WS_VISIBLE, x, y, nWidth,
                                   nHeight, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_hBrush));
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
        Pump();
    }
    ~PaneWindow()
    {
        ::DestroyWindow(m_hWnd);
        ::DeleteObject(m_hBrush);
        Pump();
    }
    PaneWindow(const PaneWindow&) = delete;
    PaneWindow& operator=(const PaneWindow&) = delete;

    HWND Handle() const { return m_hWnd; }
    // Screen position of a point of the window.
    POINT ScreenPoint(int x, int y) const
    {
        POINT pt = {x, y};
        ::ClientToScreen(m_hWnd, &pt);
        return pt;
    }
    COLORREF PixelAt(int x, int y) const
    {
        const POINT pt = ScreenPoint(x, y);
        return ScreenPixel(pt.x, pt.y);
    }
    COLORREF AwaitPixelAt(int x, int y, COLORREF expected, int nTolerance) const
    {
        const POINT pt = ScreenPoint(x, y);
        return AwaitScreenPixel(pt.x, pt.y, expected, nTolerance);
    }

    static void Pump() { FlushToScreen(); }

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == WM_ERASEBKGND)
        {
            RECT rc;
            ::GetClientRect(hWnd, &rc);
            ::FillRect(reinterpret_cast<HDC>(wParam), &rc,
                       reinterpret_cast<HBRUSH>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA)));
            return 1;
        }
        return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    HBRUSH m_hBrush = nullptr;
};

// Centre of bar nBar of nBars across a width.
inline int BarCentre(int nBar, int nBars, int nWidth)
{
    return (2 * nBar + 1) * nWidth / (2 * nBars);
}

} // namespace VideoDrawTest
