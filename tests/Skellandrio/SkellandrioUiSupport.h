#pragma once
// What the two-way audio window tests share: the faces of the program's own resources
// (linked into the test program as into the program), pixel reads of what a window shows,
// and pumping waits.

#include "TwoWayTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

namespace SkellandrioUi
{
using TwoWayTest::Drain;
using TwoWayTest::PumpUntil;

inline std::string Hex(COLORREF colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(colour));
    return text;
}

// A face bitmap of a module's resources (NULL: this program), readable pixel by pixel.
class Face
{
public:
    explicit Face(UINT nId, HMODULE hModule = NULL)
    {
        m_hBitmap = ::LoadBitmapA(hModule != NULL ? hModule : ::GetModuleHandleA(NULL), MAKEINTRESOURCEA(nId));
        if (m_hBitmap != NULL)
        {
            ::GetObjectA(m_hBitmap, sizeof(m_info), &m_info);
            m_hDC = ::CreateCompatibleDC(NULL);
            m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        }
    }
    ~Face()
    {
        if (m_hDC != NULL)
        {
            ::SelectObject(m_hDC, m_hOld);
            ::DeleteDC(m_hDC);
        }
        if (m_hBitmap != NULL)
            ::DeleteObject(m_hBitmap);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool Loaded() const { return m_hBitmap != NULL; }
    int Width() const { return m_info.bmWidth; }
    int Height() const { return m_info.bmHeight; }
    COLORREF At(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

private:
    HBITMAP m_hBitmap = NULL;
    HDC m_hDC = NULL;
    HGDIOBJ m_hOld = NULL;
    BITMAP m_info = {};
};

// The pixel at a window's client point: read through the window's own DC for a window of
// this process (what it painted, with no wait for the display server), from the screen for
// another process's window.
inline COLORREF ScreenPixel(HWND hWnd, int x, int y)
{
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess == ::GetCurrentProcessId())
    {
        HDC hDC = ::GetDC(hWnd);
        const COLORREF colour = ::GetPixel(hDC, x, y);
        ::ReleaseDC(hWnd, hDC);
        return colour;
    }
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    HDC hScreen = ::GetDC(NULL);
    const COLORREF colour = ::GetPixel(hScreen, pt.x, pt.y);
    ::ReleaseDC(NULL, hScreen);
    return colour;
}

// How many of a grid of sample points of hWnd's client area (w x h from its top left)
// differ from the face; the first difference in *pWhere.
inline int CountDifferences(HWND hWnd, const Face& face, int w, int h, std::string* pWhere = nullptr)
{
    int nDifferent = 0;
    for (int y = 1; y < h; y += 3)
        for (int x = 1; x < w; x += 4)
        {
            const COLORREF shown = ScreenPixel(hWnd, x, y);
            const COLORREF wanted = face.At(x, y);
            if (shown != wanted)
            {
                if (nDifferent++ == 0 && pWhere != nullptr)
                    *pWhere = "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " + Hex(shown) + ", face " +
                              Hex(wanted);
            }
        }
    return nDifferent;
}

// hWnd's client area shows the face (the sample grid).
inline ::testing::AssertionResult Shows(HWND hWnd, const Face& face)
{
    if (!face.Loaded())
        return ::testing::AssertionFailure() << "face not loaded";
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rc = {};
    ::GetClientRect(hWnd, &rc);
    std::string where;
    const int n = CountDifferences(hWnd, face, std::min<int>(rc.right, face.Width()), std::min<int>(rc.bottom, face.Height()),
                                   &where);
    if (n == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << n << " sample(s) differ, first " << where;
}
} // namespace SkellandrioUi
