// The program tried as a new user tries it, step by step, each step seen on screen and kept as
// a screenshot (walkthrough-NN-*.png), and no step showing a message box: the first start
// with its log-on, one stored site opened in the Open sheet (four channels of the simulator's
// 16-channel recorder), the layouts 1, 4, 9 and 16, full screen and back, the selected pane
// paused and resumed, a recorded stream file (.yrb) opened on the Open sheet's file page, an
// option changed in the Option sheet, the recording dropped on another pane, and the program
// closed. Wherever a session opened or
// paused the control bar follows the selected pane: its buttons read back enabled or not,
// and latched or not by the face the screen shows.

#include "ChildProcess.h"
#include "DemoProfile.h"
#include "PanePictures.h"
#include "ProgramMouse.h"
#include "ProgramRecorder.h"
#include "ProgramRun.h"
#include "RecordedClip.h"
#include "RecorderSimulator.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "TempFolder.h"
#include "TestData.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace ProgramTest;

namespace {

const char kName[] = "OstrevaneWalk";
const char kAddress[] = "127.0.0.37";
const char kPassword[] = "first light";
const DWORD kBoundMs = 40000;
// Wine copies a window's surface to the X server at least this often.
const DWORD kSurfaceFlushMs = 150;

// The view's commands, as its buttons and menus send them.
const UINT kLayoutCommands[][2] = {{1332, 1}, {1334, 4}, {1336, 9}, {1339, 16}}; // command, panes
const UINT kEnterFullScreen = 1244;
const UINT kLeaveFullScreen = 32783;
const int ID_VIEW_LAYOUT_16 = 1339;
const int ID_VIEW_FILE_OPEN_BUTTON = 1106;
const int ID_VIEW_CONFIGURE_BUTTON = 1108;

// The smallest rectangle around the visible panes.
RECT PaneBounds(HWND hMain)
{
    RECT bounds = {0, 0, 0, 0};
    for (const RECT& pane : PanePictures::VisiblePanes(hMain))
        ::UnionRect(&bounds, &bounds, &pane);
    return bounds;
}

// A visible control of the main window (at any depth) with the id, or NULL.
HWND FindControl(HWND hMain, int nId)
{
    return PanePictures::BarControl(hMain, nId, true);
}

bool ButtonEnabled(HWND hMain, int nId)
{
    HWND hButton = FindControl(hMain, nId);
    return hButton != NULL && ::IsWindowEnabled(hButton);
}

// Presses a button of the main window as a click does: its parent hears BN_CLICKED.
void PressButton(HWND hMain, int nId)
{
    HWND hButton = FindControl(hMain, nId);
    ASSERT_NE(static_cast<HWND>(NULL), hButton) << "button " << nId;
    ASSERT_TRUE(::IsWindowEnabled(hButton)) << "button " << nId << " is disabled";
    ::PostMessageA(::GetParent(hButton), WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}

// The test's folders are plain ASCII paths below the prefix's temporary folder.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

class NewUserWalkthroughTest : public LiveProgramTest
{
protected:
    NewUserWalkthroughTest() : LiveProgramTest(kName, kAddress) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveProgramTest::SetUp());
        // The site list the operator was given; the account is made at the first log-on.
        ASSERT_TRUE(DemoProfile::SeedSite(kName, 0, "Yard recorder", kAddress, "1,2,3,4", "operator", "demo"));
    }

    // Waits (bounded) until done() holds.
    static bool WaitFor(ProgramRun& run, const std::function<bool()>& done)
    {
        return run.WaitUntil(done, kBoundMs);
    }

    // Every visible pane is painted (a pane not painted yet is one colour; an empty pane
    // shows its picture of a camera).
    static bool PanesPainted(HWND hMain)
    {
        for (const RECT& pane : PanePictures::VisiblePanes(hMain))
            if (PanePictures::ReadPane(pane).nColours <= 1)
                return false;
        return true;
    }

    // A number of the program's profile section "Options"; 0xFFFFFFFF when it is missing.
    DWORD OptionNumber(const char* pszName) const
    {
        const std::string key = std::string("Software\\Brellvik\\") + kName + "\\Options";
        DWORD dwValue = 0xFFFFFFFF;
        DWORD dwSize = sizeof dwValue;
        if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), pszName, RRF_RT_REG_DWORD, NULL, &dwValue, &dwSize) !=
            ERROR_SUCCESS)
            return 0xFFFFFFFF;
        return dwValue;
    }

    // A step's end: its screenshot, and no message box.
    void EndStep(ProgramRun& run, HWND hWnd, const std::string& name)
    {
        // Painted through before the picture: RDW_UPDATENOW sends every window that needs it
        // its WM_PAINT and waits for it, child windows of the program included; Wine then
        // hands the window surfaces to the X server within its flush period.
        ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        run.WaitForIdle(5000);
        ::Sleep(kSurfaceFlushMs);
        TestSupport::SaveScreenshot(hWnd, "walkthrough-" + std::to_string(++m_nStep) + "-" + name);
        for (const std::string& text : MessageBoxTexts(run.ProcessId()))
            ADD_FAILURE() << "a message box after \"" << name << "\": " << text;
    }

    // Waits (bounded) until the control bar shows what is expected; the buttons that still
    // differ, described, when it does not.
    std::string WaitForBar(ProgramRun& run, HWND hMain, const std::vector<PanePictures::BarExpect>& expects)
    {
        std::string mismatches;
        WaitFor(run, [&] { return (mismatches = PanePictures::BarMismatches(hMain, m_library.Handle(), expects)).empty(); });
        return mismatches;
    }

    TestSupport::ResourceLibrary m_library;   // the skin buttons' faces
    FileTestSupport::TempFolder m_recordings;
    int m_nStep = 0;
};

TEST_F(NewUserWalkthroughTest, StartOpenSwitchLayoutsFullScreenPauseAndClose)
{
    // Start and log on: the first run asks for the administrator's password twice.
    ProgramRun run(m_program, m_folders.startDir.Path());
    ASSERT_TRUE(run.Started());
    ASSERT_NE(static_cast<HWND>(NULL), run.LogOnFirstRun(kPassword));
    bool bViewMissing = false;
    HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing);
    ASSERT_FALSE(bViewMissing) << "the program could not make its main view";
    ASSERT_NE(static_cast<HWND>(NULL), hMain);
    EndStep(run, hMain, "logged-on");

    // File>Open: the stored site selected on the Live page, OK.
    ::PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(ID_CONTEXT_OPEN, 0), 0);
    HWND hSheet = run.WaitForDialog("Open");
    ASSERT_NE(static_cast<HWND>(NULL), hSheet) << "File>Open shows the Open sheet";
    HWND hLive = PageWith(hSheet, IDC_OPEN_SITE_LIST);
    ASSERT_NE(static_cast<HWND>(NULL), hLive);
    HWND hList = ::GetDlgItem(hLive, IDC_OPEN_SITE_LIST);
    ASSERT_EQ(1, ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0)) << "the stored site is listed";
    ::PostMessageA(hList, WM_KEYDOWN, VK_HOME, 0);
    ::PostMessageA(hList, WM_KEYUP, VK_HOME, 0);
    EXPECT_TRUE(WaitFor(run, [&] { return ::SendMessageA(hList, LVM_GETITEMSTATE, 0, LVIS_SELECTED) != 0; }));
    EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessageA(hLive, IDC_OPEN_LIVE, BM_GETCHECK, 0, 0));
    EndStep(run, hSheet, "open-sheet");
    ASSERT_NO_FATAL_FAILURE(Click(hSheet, IDOK));
    ASSERT_TRUE(WaitFor(run, [&] { return !::IsWindow(hSheet); })) << "the sheet closes on OK";
    EXPECT_TRUE(WaitFor(run, [&] { return PanePictures::PanesShowVideo(hMain, 4); })) << "the site's four channels play";
    // The first pane, selected, is live: the bar is a live pane's.
    EXPECT_EQ("", WaitForBar(run, hMain, PanePictures::LiveBar())) << "after the Open sheet";
    EndStep(run, hMain, "site-open");

    // The layouts: as many panes as the button says; the first keeps its picture.
    for (const auto& layout : kLayoutCommands) {
        ::PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(layout[0], BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor(run, [&] { return PanePictures::VisiblePanes(hMain).size() == layout[1]; }))
            << "layout " << layout[1] << ": " << PanePictures::VisiblePanes(hMain).size() << " panes";
        EXPECT_TRUE(WaitFor(run, [&] { return PanePictures::PanesShowVideo(hMain, 1) && PanesPainted(hMain); }))
            << "layout " << layout[1];
        EndStep(run, hMain, "layout-" + std::to_string(layout[1]));
    }

    // Full screen: the panes take the whole 1024 x 768 window; back: the windowed mosaic.
    const RECT windowed = PaneBounds(hMain);
    ASSERT_LT(windowed.right - windowed.left, 900) << "the windowed mosaic leaves room for the panels";
    ::PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(kEnterFullScreen, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor(run, [&] {
        const RECT rc = PaneBounds(hMain);
        return rc.right - rc.left >= 960 && rc.bottom - rc.top >= 720;
    })) << "full screen";
    EXPECT_TRUE(WaitFor(run, [&] { return PanePictures::PanesShowVideo(hMain, 4) && PanesPainted(hMain); })) << "full screen";
    EndStep(run, hMain, "full-screen");
    ::PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(kLeaveFullScreen, 0), 0);
    EXPECT_TRUE(WaitFor(run, [&] {
        const RECT rc = PaneBounds(hMain);
        return ::EqualRect(&windowed, &rc) != FALSE && FindControl(hMain, ID_VIEW_LAYOUT_16) != NULL &&
               PanePictures::PanesShowVideo(hMain, 4) && PanesPainted(hMain);
    }))
        << "back to the windowed mosaic";
    EndStep(run, hMain, "windowed-again");

    // A click on the second pane selects it and its transport buttons come up (the first
    // pane, selected while its session was still connecting, keeps them as they were then);
    // pause, then play on: the recorder holds its stream and sends again.
    const std::vector<RECT> panes = PanePictures::VisiblePanes(hMain);
    ASSERT_GE(panes.size(), 3u);
    // A pane's frame is its window's outermost ring: the selected pane's differs from the
    // others'. The click is waited for there before PAUSE goes to the selected pane (the
    // first pane is selected, and its bar looks the same, until the click has arrived).
    const auto frameColour = [](const RECT& rc) {
        HDC hScreen = ::GetDC(NULL);
        const COLORREF colour = ::GetPixel(hScreen, rc.left, (rc.top + rc.bottom) / 2);
        ::ReleaseDC(NULL, hScreen);
        return colour;
    };
    ClickAt(CenterOf(panes[1]));
    EXPECT_TRUE(WaitFor(run, [&] {
        return frameColour(panes[1]) != frameColour(panes[2]) && frameColour(panes[0]) == frameColour(panes[2]);
    })) << "the second pane is selected";
    EXPECT_TRUE(WaitFor(run, [&] { return ButtonEnabled(hMain, IDC_VIEW_PAUSE); }))
        << "a live pane, selected, can be paused";
    ASSERT_NO_FATAL_FAILURE(PressButton(hMain, IDC_VIEW_PAUSE));
    EXPECT_TRUE(WaitFor(run, [&] { return m_recorder.Streamer().IsPaused(); })) << "the pause reaches the recorder";
    EXPECT_EQ("", WaitForBar(run, hMain, {{IDC_VIEW_PAUSE, true, 1}, {IDC_VIEW_PLAY, true, 0}}))
        << "PAUSE latched while paused";
    EndStep(run, hMain, "paused");
    ASSERT_NO_FATAL_FAILURE(PressButton(hMain, IDC_VIEW_PLAY));
    EXPECT_TRUE(WaitFor(run, [&] { return !m_recorder.Streamer().IsPaused(); })) << "play resumes the stream";
    const size_t nSentBefore = m_recorder.Streamer().UnitsSent();
    EXPECT_TRUE(WaitFor(run, [&] { return m_recorder.Streamer().UnitsSent() > nSentBefore + 25; }))
        << "the stream runs again";
    EXPECT_TRUE(WaitFor(run, [&] { return PanePictures::PanesShowVideo(hMain, 4); })) << "the four panes play on";
    EndStep(run, hMain, "resumed");

    // A recorded file: an empty pane selected, its OPEN button, the file page, the path typed
    // and added to the list, OK: the file plays in that pane.
    std::wstring recording;
    std::string error;
    TestSupport::RecordedClipOptions clip;
    clip.pszAddress = "127.0.0.38";
    ASSERT_TRUE(TestSupport::RecordSimulatorClip(Widen(m_recordings.Path()), clip, recording, nullptr, &error)) << error;
    const std::vector<RECT> panesNow = PanePictures::VisiblePanes(hMain);
    ASSERT_EQ(16u, panesNow.size());
    ASSERT_FALSE(PanePictures::ReadPane(panesNow[4]).ShowsVideo()) << "pane 5 has no session";
    ClickAt(CenterOf(panesNow[4]));
    EXPECT_TRUE(WaitFor(run, [&] { return ButtonEnabled(hMain, ID_VIEW_FILE_OPEN_BUTTON); }))
        << "an empty pane, selected, can be opened";
    ASSERT_NO_FATAL_FAILURE(PressButton(hMain, ID_VIEW_FILE_OPEN_BUTTON));
    hSheet = run.WaitForDialog("Open");
    ASSERT_NE(static_cast<HWND>(NULL), hSheet) << "File>Open shows the Open sheet again";
    ::PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
    HWND hFiles = NULL;
    EXPECT_TRUE(WaitFor(run, [&] { return (hFiles = PageWith(hSheet, IDC_FILE_LIST)) != NULL; })) << "the file page";
    ASSERT_NE(static_cast<HWND>(NULL), hFiles);
    DialogInput::Type(::GetDlgItem(hFiles, IDC_FILE_NAME), Narrow(recording));
    EXPECT_TRUE(WaitFor(run, [&] { return ::IsWindowEnabled(::GetDlgItem(hFiles, IDC_FILE_ADD)) != FALSE; }));
    ASSERT_NO_FATAL_FAILURE(Click(hFiles, IDC_FILE_ADD));
    HWND hFileList = ::GetDlgItem(hFiles, IDC_FILE_LIST);
    EXPECT_TRUE(WaitFor(run, [&] { return ::SendMessageA(hFileList, LVM_GETSELECTEDCOUNT, 0, 0) == 1; }))
        << "the added file is listed and picked";
    EndStep(run, hSheet, "file-page");
    ASSERT_NO_FATAL_FAILURE(Click(hSheet, IDOK));
    ASSERT_TRUE(WaitFor(run, [&] { return !::IsWindow(hSheet); })) << "the sheet closes on OK";
    EXPECT_TRUE(WaitFor(run, [&] { return PanePictures::ReadPane(panesNow[4]).ShowsVideo(); }))
        << "the recording plays in the selected pane";
    EXPECT_EQ("", WaitForBar(run, hMain, PanePictures::FilePlayingBar())) << "a recorded file playing";
    EndStep(run, hMain, "recorded-file");

    // An option: SETUP, the network page's receive time-out from 5 to 7, OK: the program's
    // profile holds 7.
    ASSERT_NO_FATAL_FAILURE(PressButton(hMain, ID_VIEW_CONFIGURE_BUTTON));
    HWND hOptions = run.WaitForDialog("Options");
    ASSERT_NE(static_cast<HWND>(NULL), hOptions) << "SETUP shows the Option sheet";
    HWND hNetwork = PageWith(hOptions, IDC_NETWORK_RECEIVE_TIMEOUT);
    ASSERT_NE(static_cast<HWND>(NULL), hNetwork);
    EXPECT_EQ("5", ControlText(hNetwork, IDC_NETWORK_RECEIVE_TIMEOUT)) << "the default";
    DialogInput::Type(::GetDlgItem(hNetwork, IDC_NETWORK_RECEIVE_TIMEOUT), "7");
    EndStep(run, hOptions, "option-sheet");
    ASSERT_NO_FATAL_FAILURE(Click(hOptions, IDOK));
    ASSERT_TRUE(WaitFor(run, [&] { return !::IsWindow(hOptions); })) << "the sheet closes on OK";
    EXPECT_EQ(7u, OptionNumber("Receive TimeOut"));
    EndStep(run, hMain, "option-changed");

    // The recording dropped on another empty pane, selected: it plays there and the bar is
    // a recorded file's again.
    ASSERT_FALSE(PanePictures::ReadPane(panesNow[5]).ShowsVideo()) << "pane 6 has no session";
    ClickAt(CenterOf(panesNow[5]));
    EXPECT_TRUE(WaitFor(run, [&] { return ButtonEnabled(hMain, ID_VIEW_FILE_OPEN_BUTTON); }))
        << "the empty pane is selected";
    ASSERT_TRUE(DropFileAt(CenterOf(panesNow[5]), Narrow(recording)));
    EXPECT_TRUE(WaitFor(run, [&] { return PanePictures::ReadPane(panesNow[5]).ShowsVideo(); }))
        << "the dropped recording plays in its pane";
    EXPECT_EQ("", WaitForBar(run, hMain, PanePictures::FilePlayingBar())) << "a dropped recording playing";
    EndStep(run, hMain, "file-dropped");

    // Close: the program ends by itself.
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.WaitForExit());
}

} // namespace
