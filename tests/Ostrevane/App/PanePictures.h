#pragma once
// What the screen shows of the main program's video panes, read back from another process
// (the program runs as a child of the test): its panes and what each one holds; and its
// control bar: which buttons are enabled and which skin button shows itself latched.

#include "DialogInput.h"
#include "ResourceIds.h"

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

// ---- the control bar ------------------------------------------------------------------------------

// A control of the main window (at any depth) with the id, shown or not (or only a shown
// one); NULL when none.
inline HWND BarControl(HWND hMain, int nId, bool bShownOnly = false)
{
    struct Scan
    {
        int nId;
        bool bShownOnly;
        HWND hFound;
    } scan{nId, bShownOnly, NULL};
    ::EnumChildWindows(
        hMain,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            Scan* pScan = reinterpret_cast<Scan*>(lParam);
            if (::GetDlgCtrlID(hWnd) == pScan->nId && (!pScan->bShownOnly || ::IsWindowVisible(hWnd))) {
                pScan->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scan));
    return scan.hFound;
}

// A rectangle of the screen, or of a bitmap, as 32-bit pixels (top row first).
inline std::vector<std::uint32_t> ScreenPixels(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0));
    if (pixels.empty())
        return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC hScreen = ::GetDC(NULL);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, width, height);
    HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    ::BitBlt(hMemory, 0, 0, width, height, hScreen, rect.left, rect.top, SRCCOPY);
    ::SelectObject(hMemory, hOld);
    ::GetDIBits(hMemory, hBitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    ::ReleaseDC(NULL, hScreen);
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// How many colours the pane shows on screen, and how much of it is saturated.
inline PanePixels ReadPane(const RECT& pane)
{
    const std::vector<std::uint32_t> pixels = ScreenPixels(pane);
    PanePixels result;
    if (pixels.empty())
        return result;
    std::set<std::uint32_t> colours;
    std::size_t nSaturated = 0;
    for (const std::uint32_t pixel : pixels) {
        colours.insert(pixel);
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        if (std::max({r, g, b}) - std::min({r, g, b}) > 100)
            ++nSaturated;
    }
    result.nColours = colours.size();
    result.dSaturatedShare = static_cast<double>(nSaturated) / pixels.size();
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

inline std::vector<std::uint32_t> BitmapPixels(HMODULE hLibrary, UINT nBitmap, int& width, int& height)
{
    std::vector<std::uint32_t> pixels;
    HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageA(hLibrary, MAKEINTRESOURCEA(nBitmap), IMAGE_BITMAP, 0, 0, 0));
    BITMAP size{};
    if (hBitmap == NULL || !::GetObjectA(hBitmap, sizeof size, &size)) {
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
        return pixels;
    }
    width = size.bmWidth;
    height = size.bmHeight;
    pixels.resize(static_cast<std::size_t>(width * height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC hScreen = ::GetDC(NULL);
    ::GetDIBits(hScreen, hBitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hScreen);
    ::DeleteObject(hBitmap);
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// The four faces of a skin button, in the language library's order.
enum ButtonFace
{
    kFaceUnknown = -1,
    kFaceNormal = 0,
    kFaceHover = 1,
    kFaceDisabled = 2,
    kFacePressed = 3 // also the face of a latched button
};

// The face of button nId (of the library hLibrary) that the screen shows: the one most of
// the button's pixels equal; kFaceUnknown when none matches even half of them.
inline ButtonFace ShownFace(HWND hButton, HMODULE hLibrary, int nId)
{
    RECT rect{};
    if (hButton == NULL || !::GetWindowRect(hButton, &rect))
        return kFaceUnknown;
    const std::vector<std::uint32_t> shown = ScreenPixels(rect);
    ButtonFace best = kFaceUnknown;
    std::size_t nBest = shown.size() / 2;
    for (ButtonFace face : {kFaceNormal, kFaceHover, kFaceDisabled, kFacePressed}) {
        int width = 0, height = 0;
        const std::vector<std::uint32_t> image =
            BitmapPixels(hLibrary, static_cast<UINT>(IDB_VIEW_STILL_NORMAL + (nId - IDC_VIEW_STILL) * 4 + face), width, height);
        if (image.size() != shown.size())
            continue;
        std::size_t nEqual = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            nEqual += shown[i] == image[i] ? 1 : 0;
        // Hover and normal may be alike: a tie keeps the earlier face.
        if (nEqual > nBest) {
            nBest = nEqual;
            best = face;
        }
    }
    return best;
}

// What a bar button should show: enabled or not, and (for an enabled button) latched or not
// (-1: either).
struct BarExpect
{
    int nId;
    bool bEnabled;
    int nLatched;
};

// The buttons that differ from what is expected, described; empty when all agree.
inline std::string BarMismatches(HWND hMain, HMODULE hLibrary, const std::vector<BarExpect>& expects)
{
    std::string text;
    for (const BarExpect& expect : expects) {
        HWND hButton = BarControl(hMain, expect.nId);
        if (hButton == NULL) {
            text += std::to_string(expect.nId) + " missing; ";
            continue;
        }
        const bool bEnabled = ::IsWindowEnabled(hButton) != FALSE;
        if (bEnabled != expect.bEnabled) {
            text += std::to_string(expect.nId) + (bEnabled ? " enabled; " : " disabled; ");
            continue;
        }
        if (!expect.bEnabled || expect.nLatched < 0 || !::IsWindowVisible(hButton))
            continue;
        const ButtonFace face = ShownFace(hButton, hLibrary, expect.nId);
        if (face == kFaceUnknown)
            text += std::to_string(expect.nId) + " shows none of its faces; ";
        else if ((face == kFacePressed) != (expect.nLatched == 1))
            text += std::to_string(expect.nId) + (face == kFacePressed ? " latched; " : " not latched; ");
    }
    return text;
}

// The bar for a selected pane with a live session: OPEN off, CLOSE, CLOSE ALL, zoom, full
// screen and pause on, PLAY on and latched, the playback transport off; the pan/tilt panel
// shown since start (its button on and latched, hide on), the overlay panel's button on (the
// operator holds its right); the event list's button is on (its thread runs).
inline std::vector<BarExpect> LiveBar()
{
    std::vector<BarExpect> bar = {
        {IDC_VIEW_OPEN, false, -1},       {IDC_VIEW_CLOSE_PANE, true, 0},   {IDC_VIEW_CLOSE_ALL, true, 0},
        {IDC_VIEW_ZOOM, true, 0},         {IDC_VIEW_FULL_SCREEN, true, 0},  {IDC_VIEW_PLAY, true, 1},
        {IDC_VIEW_PAUSE, true, 0},        {IDC_VIEW_STILL, false, -1},      {IDC_VIEW_SNAPSHOT, false, -1},
        {IDC_VIEW_PRINT, false, -1},      {IDC_VIEW_SHOW_PANTILT, true, 1}, {IDC_VIEW_HIDE_PANELS, true, 0},
        {IDC_VIEW_OVERLAY_PANEL, true, 0}, {IDC_VIEW_EVENT_LIST, true, 0},
    };
    for (int nId = IDC_VIEW_REVERSE_PLAY; nId <= IDC_VIEW_POSITION_FORWARD; ++nId)
        bar.push_back({nId, false, -1});
    return bar;
}

// The bar for a selected pane playing a recorded file: the transport on with PLAY latched,
// the two buttons with no action of their own and the position steps off.
inline std::vector<BarExpect> FilePlayingBar()
{
    return {
        {IDC_VIEW_OPEN, false, -1},          {IDC_VIEW_CLOSE_PANE, true, 0},       {IDC_VIEW_CLOSE_ALL, true, 0},
        {IDC_VIEW_ZOOM, true, 0},            {IDC_VIEW_FULL_SCREEN, true, 0},      {IDC_VIEW_PLAY, true, 1},
        {IDC_VIEW_PAUSE, true, 0},           {IDC_VIEW_STEP, true, 0},             {IDC_VIEW_FAST_FORWARD, true, 0},
        {IDC_VIEW_FAST_REVERSE, true, 0},    {IDC_VIEW_GO_TO_START, true, -1},     {IDC_VIEW_REVERSE_PLAY, false, -1},
        {IDC_VIEW_SLOW_PLAY, false, -1},     {IDC_VIEW_POSITION_BACK, false, -1},  {IDC_VIEW_POSITION_FORWARD, false, -1},
        {IDC_VIEW_STILL, false, -1},         {IDC_VIEW_SNAPSHOT, false, -1},       {IDC_VIEW_PRINT, false, -1},
    };
}

// The bar with no pane in use: only OPEN of the session buttons.
inline std::vector<BarExpect> NotConnectedBar()
{
    std::vector<BarExpect> bar = {
        {IDC_VIEW_OPEN, true, 0},          {IDC_VIEW_CLOSE_PANE, false, -1}, {IDC_VIEW_CLOSE_ALL, false, -1},
        {IDC_VIEW_ZOOM, false, -1},        {IDC_VIEW_FULL_SCREEN, false, -1}, {IDC_VIEW_PLAY, false, -1},
        {IDC_VIEW_PAUSE, false, -1},       {IDC_VIEW_STILL, false, -1},      {IDC_VIEW_SNAPSHOT, false, -1},
        {IDC_VIEW_PRINT, false, -1},
    };
    for (int nId = IDC_VIEW_REVERSE_PLAY; nId <= IDC_VIEW_POSITION_FORWARD; ++nId)
        bar.push_back({nId, false, -1});
    return bar;
}

} // namespace PanePictures
