#pragma once
// The skinned-control tests share a modeless dialog from their own resources, a test
// application that offers the right-click actions, and pixel reads through a window's DC.

#include "AppTestSupport.h"
#include "CDialog.h"
#include "CTrackLookHost.h"
#include "CWinApp.h"
#include "SkinTestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace SkinTest {
// The colours of the test images.
const COLORREF kNormal = RGB(255, 0, 0);
const COLORREF kHover = RGB(0, 255, 0);
const COLORREF kDisabled = RGB(128, 128, 128);
const COLORREF kPressed = RGB(0, 0, 255);
const COLORREF kChannel = RGB(255, 255, 0);
const COLORREF kThumb = RGB(255, 0, 255);
const COLORREF kSplash = RGB(0, 255, 255);
const COLORREF kWhite = RGB(255, 255, 255);

// The pixel (x, y) of hWnd's client area as its DC reads it back.
inline COLORREF Pixel(HWND hWnd, int x, int y)
{
    HDC hDC = ::GetDC(hWnd);
    const COLORREF colour = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return colour;
}

// How colourful and how contrasted what a window shows is, over its whole client area: the
// mean saturation (0 grey .. 1 pure colour) and the spread of luminance (darkest to
// brightest, 0..255). A greyed control shows less of both than the same control enabled.
struct Look
{
    double meanSaturation = 0;
    int lumaSpread = 0;
    std::vector<COLORREF> pixels;
};

inline Look LookOf(HWND hWnd)
{
    RECT client{};
    ::GetClientRect(hWnd, &client);
    Look look;
    int nDarkest = 255;
    int nBrightest = 0;
    double saturationSum = 0;
    HDC hDC = ::GetDC(hWnd);
    for (int y = 0; y < client.bottom; ++y)
    {
        for (int x = 0; x < client.right; ++x)
        {
            const COLORREF colour = ::GetPixel(hDC, x, y);
            look.pixels.push_back(colour);
            const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
            const int high = std::max(r, std::max(g, b));
            const int low = std::min(r, std::min(g, b));
            saturationSum += high == 0 ? 0.0 : static_cast<double>(high - low) / high;
            const int luma = (r * 77 + g * 150 + b * 29) >> 8;
            nDarkest = std::min(nDarkest, luma);
            nBrightest = std::max(nBrightest, luma);
        }
    }
    ::ReleaseDC(hWnd, hDC);
    if (!look.pixels.empty())
    {
        look.meanSaturation = saturationSum / static_cast<double>(look.pixels.size());
        look.lumaSpread = nBrightest - nDarkest;
    }
    return look;
}

inline std::string Hex(COLORREF colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(colour));
    return text;
}

// Dispatches whatever is waiting in the calling thread's queue.
inline void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The test dialog: counts the BN_CLICKED notifications of each control.
class CSkinTestDialog : public CDialog
{
public:
    CSkinTestDialog()
        : CDialog(IDD_SKIN_TEST)
    {}

    std::map<int, int> m_clicks;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            ++m_clicks[LOWORD(wParam)];
        return CDialog::OnCommand(wParam, lParam);
    }
};

// The registry key the test application writes under (HKCU\Software\<key>\<app name>).
const char kRegistryKey[] = "OstrevaneTests.Skin";
const char kAppName[] = "SkinTest";

// The application as the skinned buttons see it: a CWinApp that offers the right-click
// actions, with a scripted program chooser and a log of output-timer requests.
class CSkinTestApp : public CWinApp, public CTrackLookHost
{
public:
    CSkinTestApp()
        : CWinApp(kAppName)
    {
        SetRegistryKey(kRegistryKey);
    }

    // What the chooser answers: a path, or cancel when empty.
    std::string m_chooserAnswer;
    int m_chooserCalls = 0;
    std::vector<int> m_outputTimers;

    BOOL ChooseProgram(CWnd* pOwner, CString& strPath) override
    {
        ++m_chooserCalls;
        EXPECT_NE(pOwner, nullptr);
        if (m_chooserAnswer.empty())
            return FALSE;
        strPath = m_chooserAnswer.c_str();
        return TRUE;
    }

    void RunOutputTimer(int nControlId) override { m_outputTimers.push_back(nControlId); }
};

// A fixture with the test dialog on screen.
class SkinDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create(IDD_SKIN_TEST));
        m_dialog.SetWindowPos(NULL, 20, 20, 420, 300, SWP_NOZORDER);
        m_dialog.ShowWindow(SW_SHOW);
        m_dialog.UpdateWindow();
        PumpPending();
    }

    void TearDown() override
    {
        m_dialog.DestroyWindow();
        AppTestSupport::DrainQueue();
    }

    CSkinTestDialog m_dialog;
};
} // namespace SkinTest
