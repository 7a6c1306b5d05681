// The view's pop-up menu in the real program, started as the main job starts it (a renamed
// copy with an account and a recorder site, /L 127.0.0.2:3 against the simulator's
// 16-channel recorder): button 1350 opens the owner-drawn menu with its bottom right at the
// button's top right (the style's border added beyond it), its items owner-drawn with their
// images in the flat frame with the shadow, "Print Image" enabled while the pane shows a
// picture; Down, Enter runs "Configure", which opens the Option sheet.

#include "ChildProcess.h"
#include "DemoProfile.h"
#include "PanePictures.h"
#include "ProgramRecorder.h"
#include "ProgramRun.h"
#include "RecorderSimulator.h"
#include "ResourceIds.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

using namespace ProgramTest;

namespace {

const char kName[] = "OstrevaneViewMenu";
const char kAddress[] = "127.0.0.2";
const char kId[] = "Administrator";
const char kPassword[] = "menu evening";
const DWORD kBoundMs = 90000;

bool IsMainWindow(HWND hWnd)
{
    RECT rc;
    const LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
    return (style & WS_POPUP) && !(style & WS_CAPTION) && ::GetWindowRect(hWnd, &rc) && rc.left == 0 && rc.top == 0 &&
           rc.right == 1024 && rc.bottom == 768;
}

// The process's shown menu window, or NULL.
HWND ShownMenuWindowOf(DWORD dwProcessId)
{
    for (HWND hWnd = ::FindWindowExA(NULL, NULL, "#32768", NULL); hWnd != NULL;
         hWnd = ::FindWindowExA(NULL, hWnd, "#32768", NULL))
    {
        DWORD dwOwner = 0;
        ::GetWindowThreadProcessId(hWnd, &dwOwner);
        if (dwOwner == dwProcessId && ::IsWindowVisible(hWnd))
            return hWnd;
    }
    return NULL;
}

COLORREF ScreenPixel(int x, int y)
{
    HDC hScreen = ::GetDC(NULL);
    const COLORREF cr = ::GetPixel(hScreen, x, y);
    ::ReleaseDC(NULL, hScreen);
    return cr;
}

// The colour arithmetic of the flat look (each channel with MulDiv rounding).
COLORREF Mix(int nFirst, COLORREF crFirst, int nSecond, COLORREF crSecond, int nDivisor)
{
    auto channel = [&](int shift) {
        const int a = (crFirst >> shift) & 0xFF;
        const int b = (crSecond >> shift) & 0xFF;
        return std::min(255, ::MulDiv(nFirst, a, nDivisor) + ::MulDiv(nSecond, b, nDivisor));
    };
    return RGB(channel(0), channel(8), channel(16));
}

COLORREF Scale(int k, COLORREF cr)
{
    return RGB(::MulDiv(GetRValue(cr), 255 - k, 255), ::MulDiv(GetGValue(cr), 255 - k, 255),
               ::MulDiv(GetBValue(cr), 255 - k, 255));
}

int Brightness(COLORREF cr)
{
    return GetRValue(cr) + GetGValue(cr) + GetBValue(cr);
}

int CountOnScreen(const RECT& rc, COLORREF cr)
{
    HDC hScreen = ::GetDC(NULL);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += ::GetPixel(hScreen, x, y) == cr ? 1 : 0;
    ::ReleaseDC(NULL, hScreen);
    return n;
}

int DistinctColours(const RECT& rc)
{
    std::set<COLORREF> colours;
    HDC hScreen = ::GetDC(NULL);
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            colours.insert(::GetPixel(hScreen, x, y));
    ::ReleaseDC(NULL, hScreen);
    return static_cast<int>(colours.size());
}

class ProgramViewMenuTest : public LiveProgramTest
{
protected:
    ProgramViewMenuTest()
        : LiveProgramTest(kName, kAddress)
    {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveProgramTest::SetUp());
        ASSERT_TRUE(DemoProfile::SeedAccount(kName, kId, kPassword));
        ASSERT_TRUE(DemoProfile::SeedSite(kName, 0, "Menu recorder", kAddress, "1,2,3,4", "operator", "demo"));
    }
};

} // namespace

TEST_F(ProgramViewMenuTest, Button1350OpensTheOwnerDrawnMenuAndConfigureOpensTheOptionSheet)
{
    ProgramRun run(m_program, m_folders.startDir.Path(), std::string("/L ") + kAddress + ":3");
    ASSERT_TRUE(run.Started());
    ASSERT_NE(static_cast<HWND>(NULL), run.LogOn(kId, kPassword));
    HWND hMain = run.WaitForWindow(IsMainWindow);
    ASSERT_NE(static_cast<HWND>(NULL), hMain) << "no main window after the log-on";
    EXPECT_TRUE(run.WaitUntil([hMain] { return PanePictures::PanesShowVideo(hMain, 1); }, kBoundMs))
        << "the session's pane shows a picture";

    HWND hButton = PanePictures::BarControl(hMain, IDC_VIEW_MENU);
    ASSERT_NE(static_cast<HWND>(NULL), hButton);
    RECT rcButton{};
    ::GetWindowRect(hButton, &rcButton);
    ::PostMessageA(::GetParent(hButton), WM_COMMAND, MAKEWPARAM(IDC_VIEW_MENU, BN_CLICKED),
                   reinterpret_cast<LPARAM>(hButton));

    // The menu colours as the program reads them (one desktop, one scheme).
    const COLORREF crMenu = ::GetSysColor(COLOR_MENU);
    const COLORREF crFrame = Scale(128, crMenu);
    HWND hMenuWnd = NULL;
    RECT rcMenu{};
    ASSERT_TRUE(run.WaitUntil(
        [&] {
            hMenuWnd = ShownMenuWindowOf(run.ProcessId());
            if (hMenuWnd == NULL || !::GetWindowRect(hMenuWnd, &rcMenu))
                return false;
            // Painted: the flat frame down the left side.
            return ScreenPixel(rcMenu.left, (rcMenu.top + rcMenu.bottom) / 2) == crFrame;
        },
        kBoundMs))
        << "no menu in the flat frame";

    BOOL bSystemShadow = FALSE;
    ::SystemParametersInfoA(SPI_GETDROPSHADOW, 0, &bSystemShadow, 0);
    const SIZE growth = bSystemShadow ? SIZE{4, 4} : SIZE{7, 8};
    EXPECT_EQ(rcMenu.right - growth.cx, rcButton.right) << "right-aligned at the button's right";
    EXPECT_EQ(rcMenu.bottom - growth.cy + 1, rcButton.top) << "bottom-aligned at the button's top";

    // The items, read from the screen (the menu handle is the program's): the separators are
    // grey lines across the text column, 35 pixels apart (a 32-pixel row for the 24-pixel
    // images, and the 3-pixel separator); "Print Image" is the row after the first.
    const int nTextX = rcMenu.left + 80;
    std::vector<int> separators;
    for (int y = rcMenu.top; y < rcMenu.bottom - growth.cy; ++y)
        if (ScreenPixel(nTextX, y) == ::GetSysColor(COLOR_GRAYTEXT))
            separators.push_back(y);
    ASSERT_EQ(separators.size(), 3u) << "three separators";
    EXPECT_EQ(separators[1] - separators[0], 35);
    EXPECT_EQ(separators[2] - separators[1], 35);
    const int nItemLeft = rcMenu.left + 3; // the style's border and the system's frame
    const RECT rcPrintRow = {nItemLeft, separators[0] + 2, rcMenu.right - growth.cx, separators[1] - 1};
    const RECT rcPrintText = {rcPrintRow.left + 36, rcPrintRow.top + 4, rcPrintRow.right - 20, rcPrintRow.bottom - 4};
    const RECT rcPrintImage = {rcPrintRow.left + 3, rcPrintRow.top + 4, rcPrintRow.left + 27, rcPrintRow.bottom - 4};
    EXPECT_GT(CountOnScreen(rcPrintText, ::GetSysColor(COLOR_MENUTEXT)), 10) << "\"Print Image\" in the text colour";
    EXPECT_EQ(CountOnScreen(rcPrintText, ::GetSysColor(COLOR_GRAYTEXT)), 0) << "not greyed";
    EXPECT_GE(DistinctColours(rcPrintImage), 4) << "the item's image";

    // Frame and ring down the left side; the shadow darker than the screen beside it.
    const int cy = rcMenu.bottom - rcMenu.top;
    const COLORREF crRing = Mix(86, ::GetSysColor(COLOR_WINDOW), 14, crMenu, 100);
    int nFrameWrong = 0;
    int nRingWrong = 0;
    for (int y = 2; y < cy - 6; ++y)
    {
        nFrameWrong += ScreenPixel(rcMenu.left, rcMenu.top + y) == crFrame ? 0 : 1;
        nRingWrong += ScreenPixel(rcMenu.left + 1, rcMenu.top + y) == crRing ? 0 : 1;
    }
    EXPECT_EQ(nFrameWrong, 0);
    EXPECT_EQ(nRingWrong, 0);
    if (!bSystemShadow)
    {
        int nShadowRows = 0;
        int nRows = 0;
        for (int y = 10; y < cy - 6; ++y, ++nRows)
            nShadowRows += Brightness(ScreenPixel(rcMenu.right - 4, rcMenu.top + y)) <
                                   Brightness(ScreenPixel(rcMenu.right + 1, rcMenu.top + y))
                               ? 1
                               : 0;
        EXPECT_GT(nShadowRows * 10, nRows * 8) << nShadowRows << " of " << nRows << " rows shadowed";
    }
    RECT rcShot = rcMenu;
    ::InflateRect(&rcShot, 40, 40);
    EXPECT_TRUE(TestSupport::SaveScreenArea(rcShot, TestSupport::ScreenshotPath("program-view-popup")));
    TestSupport::SaveScreenshot(hMain, "program-view-popup-main");

    // Down, Enter: "Configure".
    ::PostMessageA(hMenuWnd, WM_KEYDOWN, VK_DOWN, 1);
    ::PostMessageA(hMenuWnd, WM_KEYDOWN, VK_RETURN, 1);
    HWND hSheet = run.WaitForDialog("Options");
    ASSERT_NE(static_cast<HWND>(NULL), hSheet) << "the Option sheet";
    EXPECT_EQ(static_cast<HWND>(NULL), ShownMenuWindowOf(run.ProcessId()));
    DialogInput::PostCommand(hSheet, IDCANCEL);
    EXPECT_TRUE(run.WaitUntil([&] { return !::IsWindow(hSheet) || !::IsWindowVisible(hSheet); }, kBoundMs));

    for (const std::string& text : MessageBoxTexts(run.ProcessId()))
        ADD_FAILURE() << "a message box: " << text;
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.WaitForExit());
}
