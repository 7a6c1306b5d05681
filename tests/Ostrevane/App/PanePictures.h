#pragma once
// What the screen shows of the main program's video panes, read back from another process
// (the program runs as a child of the test): its panes and what each one holds.

#include "DialogInput.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace PanePictures {

// The program's video panes on screen, in reading order (top row first).
inline std::vector<RECT> VisiblePanes(HWND hMain)
{
    struct Scan
    {
        std::vector<RECT> panes;
    } scan;
    ::EnumChildWindows(
        hMain,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            RECT rc;
            if (::IsWindowVisible(hWnd) && DialogInput::Text(hWnd) == "Video Window" && ::GetWindowRect(hWnd, &rc) &&
                rc.right - rc.left > 16 && rc.bottom - rc.top > 16)
                reinterpret_cast<Scan*>(lParam)->panes.push_back(rc);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scan));
    std::sort(scan.panes.begin(), scan.panes.end(), [](const RECT& a, const RECT& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return scan.panes;
}

// What the screen shows inside a pane: its distinct colours and the share of strongly
// coloured pixels. The test clip (colour bars over a gradient) gives hundreds of colours,
// most of them saturated; an empty pane is one colour, a caption on it a few greys.
struct PanePixels
{
    std::size_t nColours = 0;
    double dSaturatedShare = 0;
    bool ShowsVideo() const { return nColours >= 64 && dSaturatedShare >= 0.2; }
};

inline PanePixels ReadPane(const RECT& pane)
{
    const int width = pane.right - pane.left;
    const int height = pane.bottom - pane.top;
    PanePixels result;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC hScreen = ::GetDC(NULL);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBitmap != NULL && pBits != nullptr) {
        HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
        ::BitBlt(hMemory, 0, 0, width, height, hScreen, pane.left, pane.top, SRCCOPY);
        ::GdiFlush();
        std::set<std::uint32_t> colours;
        std::size_t nSaturated = 0;
        const auto* pPixels = static_cast<const std::uint32_t*>(pBits);
        for (int i = 0; i < width * height; ++i) {
            const std::uint32_t pixel = pPixels[i] & 0xFFFFFF;
            colours.insert(pixel);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (std::max({r, g, b}) - std::min({r, g, b}) > 100)
                ++nSaturated;
        }
        result.nColours = colours.size();
        result.dSaturatedShare = static_cast<double>(nSaturated) / (width * height);
        ::SelectObject(hMemory, hOld);
    }
    if (hBitmap != NULL)
        ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(NULL, hScreen);
    return result;
}

// The first nPanes panes on screen show the clip.
inline bool PanesShowVideo(HWND hMain, std::size_t nPanes)
{
    const std::vector<RECT> panes = VisiblePanes(hMain);
    if (panes.size() < nPanes)
        return false;
    for (std::size_t i = 0; i < nPanes; ++i)
        if (!ReadPane(panes[i]).ShowsVideo())
            return false;
    return true;
}

} // namespace PanePictures
