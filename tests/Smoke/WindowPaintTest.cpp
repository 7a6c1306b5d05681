/*
 * Opens a topmost popup that paints itself in one colour, then reads its centre pixel back from
 * the screen until that colour appears or the tries run out. Messages are pumped before each read
 * so that pending paints are handled. It then saves a screenshot while the window still exists and
 * checks that the file is there.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "Screenshot.h"

namespace {

constexpr COLORREF kFill = RGB(200, 30, 60);

LRESULT CALLBACK PaintRed(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the window's update region; without it WM_PAINT would keep
        // coming and PumpPending would not run dry.
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(kFill);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Handles whatever is queued for this thread's windows and returns without waiting for more.
void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

TEST(SmokeWindow, PaintedWindowReadsBackFromTheScreenAndLeavesAScreenshot)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintRed;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "OstrSmokePaint";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(RegisterClassA(&wc), 0);

    HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Smoke paint", WS_POPUP | WS_VISIBLE,
                                40, 40, 160, 120, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);

    // The X server shows the window asynchronously: pump until the pixel arrives (bounded).
    COLORREF seen = CLR_INVALID;
    for (int i = 0; i < 200 && seen != kFill; ++i) {
        PumpPending();
        HDC screen = GetDC(nullptr);
        // The window starts at 40, 40 and measures 160 by 120, so its centre is at 120, 100 on the
        // screen.
        seen = GetPixel(screen, 40 + 80, 40 + 60);
        ReleaseDC(nullptr, screen);
        if (seen != kFill)
            Sleep(10);
    }
    EXPECT_EQ(seen, kFill);

    const std::string png = TestSupport::SaveScreenshot(hwnd, "smoke-window");
    EXPECT_FALSE(png.empty());
    EXPECT_NE(GetFileAttributesA(png.c_str()), INVALID_FILE_ATTRIBUTES) << png;

    DestroyWindow(hwnd);
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
}
