/*
 * Checks which top-level windows RaiseToTop makes topmost, using real windows created with chosen
 * titles. Its return value must equal the number of windows raised, and it must stop the
 * companions timer even when it finds none. Titles have to match whole: "Application" is not taken
 * for "App".
 */
#include "CompanionWindows.h"

#include "ResourceLibrary.h"
#include "ViewFakes.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
HWND MakeWindow(const char* pszTitle)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(NULL);
    // Registering fails from the second call on because the class exists already; the window is
    // then created from the first registration.
    wc.lpszClassName = "OstrevaneCompanionTest";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, wc.lpszClassName, pszTitle, WS_OVERLAPPED | WS_VISIBLE, 10, 10, 120, 80, NULL, NULL,
                             wc.hInstance, NULL);
}

bool IsTopmost(HWND hWnd)
{
    return (::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}
}

TEST(CompanionWindows, RaisesAppAndTheConfigurationWindowThenStopsItsTimer)
{
    const struct
    {
        const char* name;
        std::vector<const char*> titles;
        std::vector<bool> raised;
    } cases[] = {
        {"both named windows", {"App", "Remote Configuration", "Vintobreck"}, {true, true, false}},
        {"the library's title stands in", {"App", "Vintobreck"}, {true, true}},
        {"other windows stay", {"Application", "Remote"}, {false, false}},
    };
    TestSupport::ResourceLibrary library;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<HWND> windows;
        for (const char* pszTitle : c.titles)
        {
            windows.push_back(MakeWindow(pszTitle));
            ASSERT_NE(nullptr, windows.back());
            ASSERT_FALSE(IsTopmost(windows.back()));
        }
        ViewTests::FakeTimerHost timers;
        // Started here so that the empty timer list below proves a stop.
        timers.StartTimer(VIEW_TIMER_COMPANIONS, 1000);
        int nExpected = 0;
        for (bool raised : c.raised)
            nExpected += raised ? 1 : 0;
        EXPECT_EQ(nExpected, CompanionWindows::RaiseToTop(timers));
        for (size_t i = 0; i < windows.size(); ++i)
            EXPECT_EQ(c.raised[i], IsTopmost(windows[i])) << c.titles[i];
        EXPECT_TRUE(timers.m_running.empty());
        // A window left over could be found by title in the next row and spoil its count.
        for (HWND hWnd : windows)
            ::DestroyWindow(hWnd);
    }
}
