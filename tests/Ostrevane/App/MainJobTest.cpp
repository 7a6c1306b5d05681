// The main job, as the demo runs it: the real program (a renamed copy, so its keys are its
// own) with an account, a recorder site and the layout stored as DemoSeed stores them,
// started with /L sessions of the simulator's 16-channel recorder, which streams the
// 720x576 MPEG-2 test clip with audio. In small (four sessions, four panes) each pane must
// show the clip's picture (read back from the screen), the simulator must have seen four
// log-ons, and the program must end cleanly when its window is closed. In full (sixteen
// sessions, sixteen panes) the control bar follows the selected live pane (read back from
// its buttons: enabled, and latched by the face the screen shows), and CLOSE ALL ends all
// sixteen sessions: the panes go idle, the recorder sees every stream link closed, and the
// bar is that of a program with nothing open.

#include "ChildProcess.h"
#include "DemoProfile.h"
#include "PanePictures.h"
#include "ProgramRecorder.h"
#include "ProgramRun.h"
#include "RecorderSimulator.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "TempFolder.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using namespace ProgramTest;

namespace {

const char kName[] = "OstrevaneMosaic";
const char kAddress[] = "127.0.0.36";
const char kId[] = "Administrator";
const char kPassword[] = "mosaic night";
const int kSessions = 4;
const int kAllSessions = 16;
const DWORD kBoundMs = 90000;

std::string SessionArguments(int nSessions)
{
    std::string arguments;
    for (int i = 1; i <= nSessions; ++i)
        arguments += std::string(arguments.empty() ? "" : " ") + "/L " + kAddress + ":" + std::to_string(i);
    return arguments;
}

// Whether the window tree under hParent holds a window titled pszTitle.
bool HasChildTitled(HWND hParent, const char* pszTitle)
{
    struct Search
    {
        const char* pszTitle;
        bool bFound;
    } search = {pszTitle, false};
    ::EnumChildWindows(
        hParent,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            char szTitle[64] = {};
            ::GetWindowTextA(hWnd, szTitle, sizeof szTitle);
            pSearch->bFound = pSearch->bFound || std::string(szTitle) == pSearch->pszTitle;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.bFound;
}

// Whether a top-level window titled pszTitle belongs to the process.
bool ProcessHasWindowTitled(DWORD dwProcessId, const char* pszTitle)
{
    for (HWND hWnd = ::FindWindowExA(NULL, NULL, NULL, pszTitle); hWnd != NULL;
         hWnd = ::FindWindowExA(NULL, hWnd, NULL, pszTitle))
    {
        DWORD dwOwner = 0;
        ::GetWindowThreadProcessId(hWnd, &dwOwner);
        if (dwOwner == dwProcessId)
            return true;
    }
    return false;
}

// The main window: the 1024 x 768 borderless popup.
bool IsMainWindow(HWND hWnd)
{
    RECT rc;
    const LONG style = ::GetWindowLongA(hWnd, GWL_STYLE);
    return (style & WS_POPUP) && !(style & WS_CAPTION) && ::GetWindowRect(hWnd, &rc) && rc.left == 0 &&
           rc.top == 0 && rc.right == 1024 && rc.bottom == 768;
}

class MainJobTest : public LiveProgramTest
{
protected:
    MainJobTest() : LiveProgramTest(kName, kAddress) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveProgramTest::SetUp());
        ASSERT_TRUE(DemoProfile::SeedAccount(kName, kId, kPassword));
        ASSERT_TRUE(DemoProfile::SeedSite(kName, 0, "Mosaic recorder", kAddress, "1,2,3,4", "operator", "demo"));
    }

    int LogOnRequests() const
    {
        int nLogOns = 0;
        for (const RecorderSim::SimRequest& request : m_recorder.Requests())
            nLogOns += request.link == RecorderSim::SimLink::Logon && request.code == 1 ? 1 : 0;
        return nLogOns;
    }
};

TEST_F(MainJobTest, FourSessionsShowTheirPicturesInTheFourPaneLayout)
{
    ASSERT_TRUE(DemoProfile::SetOption(kName, "ScreenMode", kSessions));
    ProgramRun run(m_program, m_folders.startDir.Path(), SessionArguments(kSessions));
    ASSERT_TRUE(run.Started());
    ASSERT_NE(static_cast<HWND>(NULL), run.LogOn(kId, kPassword));
    HWND hMain = run.WaitForWindow(IsMainWindow);
    ASSERT_NE(static_cast<HWND>(NULL), hMain) << "no main window after the log-on";

    const std::vector<RECT> panes = PanePictures::VisiblePanes(hMain);
    ASSERT_EQ(static_cast<size_t>(kSessions), panes.size()) << "the 4-pane layout shows four panes";
    const auto allShowVideo = [&panes] {
        for (const RECT& pane : panes)
            if (!PanePictures::ReadPane(pane).ShowsVideo())
                return false;
        return true;
    };
    EXPECT_TRUE(run.WaitUntil(allShowVideo, 40000));
    TestSupport::SaveScreenshot(hMain, "main-job-4-panes");
    for (size_t i = 0; i < panes.size(); ++i) {
        const PanePictures::PanePixels look = PanePictures::ReadPane(panes[i]);
        EXPECT_TRUE(look.ShowsVideo()) << "pane " << i << ": " << look.nColours << " colours, "
                                       << look.dSaturatedShare * 100 << "% strongly coloured";
    }
    EXPECT_EQ(kSessions, LogOnRequests()) << "one log-on per session";
    // The watchdog's hidden window is under the view; with winmm's joysticks (none here) no
    // joystick thread runs.
    EXPECT_TRUE(HasChildTitled(hMain, "MonitorWindow"));
    EXPECT_FALSE(ProcessHasWindowTitled(run.ProcessId(), "JoyStick Polling Window"));

    for (const std::string& text : MessageBoxTexts(run.ProcessId()))
        ADD_FAILURE() << "a message box: " << text;

    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.WaitForExit());
}

TEST_F(MainJobTest, SixteenSessionsDriveTheBarAndCloseAllEndsThemAll)
{
    ASSERT_TRUE(DemoProfile::SetOption(kName, "ScreenMode", kAllSessions));
    TestSupport::ResourceLibrary library;   // the skin buttons' faces, to tell a latch on screen
    ASSERT_NE(static_cast<HINSTANCE>(NULL), library.Handle());
    ProgramRun run(m_program, m_folders.startDir.Path(), SessionArguments(kAllSessions));
    ASSERT_TRUE(run.Started());
    ASSERT_NE(static_cast<HWND>(NULL), run.LogOn(kId, kPassword));
    HWND hMain = run.WaitForWindow(IsMainWindow);
    ASSERT_NE(static_cast<HWND>(NULL), hMain) << "no main window after the log-on";

    ASSERT_EQ(static_cast<size_t>(kAllSessions), PanePictures::VisiblePanes(hMain).size());
    EXPECT_TRUE(run.WaitUntil([this] { return LogOnRequests() == kAllSessions; }, kBoundMs))
        << LogOnRequests() << " log-ons";
    EXPECT_TRUE(run.WaitUntil([hMain] { return PanePictures::PanesShowVideo(hMain, kAllSessions); }, kBoundMs))
        << "the sixteen panes play";

    // Pane 1 is selected and live: the bar is a live pane's, PLAY latched.
    std::string mismatches;
    EXPECT_TRUE(run.WaitUntil(
        [&] { return (mismatches = PanePictures::BarMismatches(hMain, library.Handle(), PanePictures::LiveBar())).empty(); },
        kBoundMs))
        << mismatches;
    TestSupport::SaveScreenshot(hMain, "main-job");

    // CLOSE ALL: every session ends.
    HWND hCloseAll = PanePictures::BarControl(hMain, IDC_VIEW_CLOSE_ALL);
    ASSERT_NE(static_cast<HWND>(NULL), hCloseAll);
    ASSERT_TRUE(::IsWindowEnabled(hCloseAll));
    ::PostMessageA(::GetParent(hCloseAll), WM_COMMAND, MAKEWPARAM(IDC_VIEW_CLOSE_ALL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(hCloseAll));
    EXPECT_TRUE(m_recorder.WaitForClosedConnections(RecorderSim::SimLink::Data, kAllSessions, kBoundMs))
        << "every stream link closed";
    const auto nonePlays = [hMain] {
        for (const RECT& pane : PanePictures::VisiblePanes(hMain))
            if (PanePictures::ReadPane(pane).ShowsVideo())
                return false;
        return true;
    };
    EXPECT_TRUE(run.WaitUntil(nonePlays, kBoundMs)) << "the panes go idle";
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            return (mismatches = PanePictures::BarMismatches(hMain, library.Handle(), PanePictures::NotConnectedBar()))
                .empty();
        },
        kBoundMs))
        << mismatches;
    TestSupport::SaveScreenshot(hMain, "main-job-closed-all");

    for (const std::string& text : MessageBoxTexts(run.ProcessId()))
        ADD_FAILURE() << "a message box: " << text;
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.WaitForExit());
}

} // namespace
