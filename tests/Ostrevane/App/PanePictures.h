#pragma once
// What the screen shows of the main program's video panes, read back from another process:
// the panes (child windows "Video Window" of the main window, visible, top row first) and
// whether one shows a picture of the test pattern.

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace PanePictures {

// The visible video panes of the main window, in screen co-ordinates, top row first.
inline std::vector<RECT> VisiblePanes(HWND hMain)
{
    std::vector<RECT> panes;
    ::EnumChildWindows(
        hMain,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            char text[32] = {};
            ::GetWindowTextA(hWnd, text, sizeof text);
            RECT rc;
            if (::IsWindowVisible(hWnd) && std::string(text) == "Video Window" && ::GetWindowRect(hWnd, &rc) &&
                rc.right > rc.left && rc.bottom > rc.top)
                reinterpret_cast<std::vector<RECT>*>(lParam)->push_back(rc);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&panes));
    std::sort(panes.begin(), panes.end(), [](const RECT& a, const RECT& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return panes;
}

// The pixels of a screen area, 0x00RRGGBB each, row by row.
inline std::vector<DWORD> ScreenPixels(const RECT& area)
{
    const int nWidth = area.right - area.left, nHeight = area.bottom - area.top;
    std::vector<DWORD> pixels;
    if (nWidth <= 0 || nHeight <= 0)
        return pixels;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, nWidth, nHeight);
    HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    ::BitBlt(hMemory, 0, 0, nWidth, nHeight, hScreen, area.left, area.top, SRCCOPY);
    ::SelectObject(hMemory, hOld);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.resize(static_cast<size_t>(nWidth) * nHeight);
    if (::GetDIBits(hMemory, hBitmap, 0, nHeight, pixels.data(), &info, DIB_RGB_COLORS) != nHeight)
        pixels.clear();
    for (DWORD& pixel : pixels)
        pixel &= 0xFFFFFF;
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(nullptr, hScreen);
    return pixels;
}

// What a pane's middle (its captions left out: the middle half of its height and width)
// holds: the distinct colours, and how many of the six hue sectors of the colour wheel
// (red, yellow, green, cyan, blue, magenta; strong colours only: a channel at least 100
// above another) cover at least 1% of it each. The test pattern's colour bars fill all six;
// an empty pane, with its icon, texts and frame, reaches one at most.
struct PaneLook
{
    size_t nColours = 0;
    int nHueSectors = 0;
};

inline int HueSector(int r, int g, int b)
{
    const int nMax = std::max({r, g, b}), nMin = std::min({r, g, b});
    const int nRange = nMax - nMin;
    if (nRange < 100)
        return -1;
    int nHue; // degrees
    if (nMax == r)
        nHue = (60 * (g - b) / nRange + 360) % 360;
    else if (nMax == g)
        nHue = 60 * (b - r) / nRange + 120;
    else
        nHue = 60 * (r - g) / nRange + 240;
    return ((nHue + 30) / 60) % 6;
}

inline PaneLook LookAt(const RECT& pane)
{
    const LONG nWidth = pane.right - pane.left, nHeight = pane.bottom - pane.top;
    const RECT middle = {pane.left + nWidth / 4, pane.top + nHeight / 4, pane.right - nWidth / 4,
                         pane.bottom - nHeight / 4};
    const std::vector<DWORD> pixels = ScreenPixels(middle);
    std::set<DWORD> colours;
    size_t sectorPixels[6] = {};
    for (DWORD pixel : pixels) {
        colours.insert(pixel);
        const int nSector = HueSector((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        if (nSector >= 0)
            ++sectorPixels[nSector];
    }
    PaneLook look;
    look.nColours = colours.size();
    for (size_t count : sectorPixels)
        look.nHueSectors += count * 100 >= pixels.size() && count > 0 ? 1 : 0;
    return look;
}

// A picture of the test pattern: more than one colour, and at least four hue sectors.
inline bool ShowsPicture(const PaneLook& look)
{
    return look.nColours > 1 && look.nHueSectors >= 4;
}

} // namespace PanePictures
