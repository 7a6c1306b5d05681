// The main job in small, as the demo runs it: the real program (a renamed copy, so its keys
// are its own) with an account, a recorder site and the 4-pane layout stored as DemoSeed
// stores them, started with four /L sessions of the simulator's 16-channel recorder, which
// streams the 720x576 MPEG-2 test clip with audio. Each pane must show the clip's picture
// (read back from the screen), the simulator must have seen four log-ons, and the program
// must end cleanly when its window is closed.

#include "ChildProcess.h"
#include "DemoProfile.h"
#include "PanePictures.h"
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

// Looks at every pane until each shows video or dwTimeoutMs passed; the last looks.
std::vector<PanePictures::PanePixels> AwaitPictures(const std::vector<RECT>& panes, DWORD dwTimeoutMs)
{
    std::vector<PanePictures::PanePixels> looks(panes.size());
    const ULONGLONG deadline = ::GetTickCount64() + dwTimeoutMs;
    for (;;) {
        bool bAll = true;
        for (size_t i = 0; i < panes.size(); ++i) {
            looks[i] = PanePictures::ReadPane(panes[i]);
            bAll = bAll && looks[i].ShowsVideo();
        }
        if (bAll || ::GetTickCount64() > deadline)
            return looks;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
}

class MainJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DemoProfile::Remove(kName);
        ASSERT_TRUE(m_programDir.IsValid());
        m_program = m_programDir.PathOf(std::string(kName) + ".exe");
        ASSERT_TRUE(::CopyFileA(TestSupport::BesideThisProgram("Ostrevane.exe").c_str(), m_program.c_str(), FALSE));
        ::CreateDirectoryA(m_programDir.PathOf("ResDll").c_str(), NULL);
        ASSERT_TRUE(::CopyFileA(TestSupport::ResourceLibraryPath().c_str(),
                                m_programDir.PathOf("ResDll\\TarqPellisarEng.dll").c_str(), FALSE));
        // The COM servers the program creates by class id, as register.cmd registers them.
        for (const char* server : {"Drummaveltz.dll", "AudioCodec.dll"})
            ASSERT_EQ(0u, TestSupport::RunAndWait(std::string("regsvr32.exe /s \"") +
                                                      TestSupport::BesideThisProgram(server) + "\"",
                                                  true))
                << "regsvr32 " << server;

        ASSERT_TRUE(DemoProfile::SeedAccount(kName, kId, kPassword));
        ASSERT_TRUE(DemoProfile::SeedSite(kName, 0, "Mosaic recorder", kAddress, "1,2,3,4", "operator", "demo"));
        ASSERT_TRUE(DemoProfile::SetOption(kName, "ScreenMode", kSessions));

        const RecorderSim::SimScenario* pRow = RecorderSim::FindScenario("live-16");
        ASSERT_NE(nullptr, pRow);
        RecorderSim::SimScenario scenario = *pRow;
        scenario.stream.file = TestSupport::DataPath("Drummaveltz/mpeg2_720x576_ipb.m2v");
        scenario.stream.loops = 0;
        ASSERT_TRUE(m_recorder.Start(kAddress, scenario)) << m_recorder.ErrorText();
    }
    void TearDown() override
    {
        m_recorder.Stop();
        DemoProfile::Remove(kName);
    }

    int LogOnRequests() const
    {
        int nLogOns = 0;
        for (const RecorderSim::SimRequest& request : m_recorder.Requests())
            nLogOns += request.link == RecorderSim::SimLink::Logon && request.code == 1 ? 1 : 0;
        return nLogOns;
    }

    FileTestSupport::TempFolder m_programDir;
    std::string m_program;
    RecorderSim::RecorderSimulator m_recorder;
};

TEST_F(MainJobTest, FourSessionsShowTheirPicturesInTheFourPaneLayout)
{
    ProgramRun run(m_program, m_programDir.Path(), SessionArguments(kSessions));
    ASSERT_TRUE(run.Started());
    ASSERT_NE(static_cast<HWND>(NULL), run.LogOn(kId, kPassword));
    HWND hMain = run.WaitForWindow(IsMainWindow);
    ASSERT_NE(static_cast<HWND>(NULL), hMain) << "no main window after the log-on";

    const std::vector<RECT> panes = PanePictures::VisiblePanes(hMain);
    ASSERT_EQ(static_cast<size_t>(kSessions), panes.size()) << "the 4-pane layout shows four panes";
    const std::vector<PanePictures::PanePixels> looks = AwaitPictures(panes, 40000);
    TestSupport::SaveScreenshot(hMain, "main-job-4-panes");
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_TRUE(looks[i].ShowsVideo()) << "pane " << i << ": " << looks[i].nColours << " colours, "
                                           << looks[i].dSaturatedShare * 100 << "% strongly coloured";
    }
    EXPECT_EQ(kSessions, LogOnRequests()) << "one log-on per session";

    for (const std::string& text : MessageBoxTexts(run.ProcessId()))
        ADD_FAILURE() << "a message box: " << text;

    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, run.WaitForExit());
}

} // namespace
