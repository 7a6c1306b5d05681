// A protected live stream end to end through the program's own password prompt on screen:
// the right password starts the stream and is remembered for the next session, a wrong one
// says so and schedules a reconnect, and a close while the prompt is open ends it without
// another request.
#include "SiteEndToEnd.h"

#include "ControlCodes.h"
#include "ModalDriver.h"
#include "SessionsIds.h"
#include "SiteFakes.h"

namespace {

using SiteEndToEnd::PayloadsOf;
using SiteEndToEnd::StatusTrail;

const DWORD kStreamBoundMs = 60000;
const char* const kClip = "Ostrevane/DEMUX/live-320x240.m1v";

std::string WindowText(HWND hWnd)
{
    char sz[256] = {};
    ::GetWindowTextA(hWnd, sz, int(sizeof sz));
    return sz;
}

// A visible dialog window of this thread (the prompt) is open.
bool AnyDialogShown()
{
    bool bShown = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND hWnd, LPARAM lParam) -> BOOL {
        char szClass[16] = {};
        ::GetClassNameA(hWnd, szClass, int(sizeof szClass));
        if (std::string(szClass) == "#32770" && ::IsWindowVisible(hWnd))
            *reinterpret_cast<bool*>(lParam) = true;
        return TRUE;
    }, reinterpret_cast<LPARAM>(&bShown));
    return bShown;
}

// The prompt appears once the log-on, the control link and the open reply went through: a
// loaded machine may take its time.
const unsigned kPromptBoundTicks = 6000;

class ClientSitePasswordTest : public SiteEndToEnd::SiteTest
{
protected:
    // Opens channel 1 of the simulator at pszAddress live; the password prompt (if any)
    // runs as the messages are dispatched.
    void OpenLive(const char* pszAddress)
    {
        ASSERT_TRUE(Site().OpenSession(Record(SESSION_LIVE, pszAddress, 1), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    }
    bool WaitForLivePictures(StatusTrail& trail)
    {
        return PaneTest::PumpUntil([&] {
            trail.Note();
            return Pane().GetFrameNumber() > 5 && Status() == "Live";
        }, kStreamBoundMs);
    }
};

TEST_F(ClientSitePasswordTest, TheRightPasswordStartsTheStreamAndIsNotAskedForAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartRecorder("127.0.24.20", "live-password-checked", kClip, 0));
    ASSERT_NO_FATAL_FAILURE(CreateSite(nullptr));

    std::string caption;
    size_t nStartsWhileAsked = 99;
    TestSupport::ModalDriver driver(nullptr, kPromptBoundTicks);
    driver.Do([&](HWND hPrompt) {
              caption = WindowText(hPrompt);
              nStartsWhileAsked = PayloadsOf(m_recorder, ControlRequestStart).size();
          })
        .SetText(IDC_FILE_PASSWORD_EDIT, "open sesame")
        .Screenshot("ClientSitePasswordPrompt")
        .Click(IDOK);
    ASSERT_NO_FATAL_FAILURE(OpenLive("127.0.24.20"));
    StatusTrail trail(Pane());
    ASSERT_TRUE(WaitForLivePictures(trail)) << trail.Text() << ", frames " << Pane().GetFrameNumber();
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(caption, "Stream Password (Simulated, Ch1)");
    EXPECT_EQ(nStartsWhileAsked, 0u) << "the stream starts only once the password was given";
    EXPECT_EQ(PayloadsOf(m_recorder, ControlRequestStart).size(), 1u);
    EXPECT_TRUE(ShowsAPicture(kStreamBoundMs));
    Site().StopSession(TRUE, TRUE, TRUE);

    // The next session of the same recorder: the check value is known, nobody is asked.
    SessionTest::ScriptedPrompts prompts;
    Site().SetOperatorPrompts(&prompts);
    ASSERT_NO_FATAL_FAILURE(OpenLive("127.0.24.20"));
    StatusTrail again(Pane());
    ASSERT_TRUE(WaitForLivePictures(again)) << again.Text();
    EXPECT_EQ(prompts.nPasswordAsks, 0);
    EXPECT_EQ(PayloadsOf(m_recorder, ControlRequestStart).size(), 2u);
}

TEST_F(ClientSitePasswordTest, AWrongPasswordSaysSoAndSchedulesAReconnect)
{
    m_options.nReconnectInterval = 600;  // the timer stays pending for the test's life
    m_options.bReconnectAlways = 1;
    ASSERT_NO_FATAL_FAILURE(StartRecorder("127.0.24.21", "live-password-checked", kClip, 0));
    ASSERT_NO_FATAL_FAILURE(CreateSite(nullptr));

    TestSupport::ModalDriver driver(nullptr, kPromptBoundTicks);
    driver.SetText(IDC_FILE_PASSWORD_EDIT, "open sesam").Click(IDOK);
    ASSERT_NO_FATAL_FAILURE(OpenLive("127.0.24.21"));
    StatusTrail trail(Pane());
    ASSERT_TRUE(PaneTest::PumpUntil([&] {
        trail.Note();
        return Site().Session().IsReconnectPending() != FALSE;
    }, kStreamBoundMs)) << trail.Text();
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(Status(), "Password is incorrect") << trail.Text();
    EXPECT_FALSE(Site().Session().HasSource());
    EXPECT_TRUE(PayloadsOf(m_recorder, ControlRequestStart).empty());
    EXPECT_EQ(Pane().GetFrameNumber(), 0);
}

TEST_F(ClientSitePasswordTest, ClosingTheSessionEndsAnOpenPromptAndSendsNothingMore)
{
    m_options.nReconnectInterval = 600;
    m_options.bReconnectAlways = 1;
    ASSERT_NO_FATAL_FAILURE(StartRecorder("127.0.24.22", "live-password-checked", kClip, 0));
    ASSERT_NO_FATAL_FAILURE(CreateSite(nullptr));

    size_t nRequestsAtClose = 0;
    TestSupport::ModalDriver driver(nullptr, kPromptBoundTicks);
    driver.Do([&](HWND) {
        nRequestsAtClose = m_recorder.Requests().size();
        Site().CloseSession(TRUE);
        Site().StopSession(TRUE, TRUE, TRUE);
    });
    ASSERT_NO_FATAL_FAILURE(OpenLive("127.0.24.22"));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return driver.RanAllSteps() && !Site().Session().HasSource(); }, kStreamBoundMs));
    // The prompt is gone, its links too; nothing went out after the close.
    ASSERT_TRUE(m_recorder.WaitForClosedConnections(RecorderSim::SimLink::Control, 1, kStreamBoundMs));
    EXPECT_FALSE(AnyDialogShown());
    EXPECT_EQ(m_recorder.Requests().size(), nRequestsAtClose);
    EXPECT_TRUE(PayloadsOf(m_recorder, ControlRequestStart).empty());
    EXPECT_NE(Status(), "Password is incorrect");
    EXPECT_FALSE(Site().Session().IsReconnectPending());
}

}  // namespace
