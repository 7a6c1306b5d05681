// The main job in small, as the demo runs it: the real program (a renamed copy, so its keys
// are its own) with an account, a recorder site and the 4-pane layout stored as DemoSeed
// stores them, started with four /L sessions of the simulator's 16-channel recorder, which
// streams the 720x576 MPEG-2 test clip with audio. Each pane must show the clip's picture
// (read back from the screen), the simulator must have seen four log-ons, and the program
// must end cleanly when its window is closed.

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

#include <string>
#include <vector>

using namespace ProgramTest;

namespace {

const char kName[] = "OstrevaneMosaic";
const char kAddress[] = "127.0.0.36";
const char kId[] = "Administrator";
const char kPassword[] = "mosaic night";
const int kSessions = 4;

std::string SessionArguments(int nSessions)
{
    std::string arguments;
    for (int i = 1; i <= nSessions; ++i)
        arguments += std::string(arguments.empty() ? "" : " ") + "/L " + kAddress + ":" + std::to_string(i);
    return arguments;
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
        ASSERT_TRUE(DemoProfile::SetOption(kName, "ScreenMode", kSessions));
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

    for (const std::string& text : MessageBoxTexts(run.ProcessId()))
        ADD_FAILURE() << "a message box: " << text;

    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.WaitForExit());
}

} // namespace
