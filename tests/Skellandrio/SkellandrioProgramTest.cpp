// Skellandrio.exe itself under Wine and Xvfb, against the simulator's two-way peer on
// 127.0.0.x, with the audio codec stand-in registered: it is started as the main program
// starts it, driven through its window's controls, and read back through its window, the
// simulator's log and the registry.

#include "ChildProcess.h"
#include "Screenshot.h"
#include "SimTwoWayPeer.h"
#include "SkellandrioProgramIds.h"
#include "SkellandrioUiSupport.h"
#include "TwoWayTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using RecorderSim::SimTwoWayPeer;
using RecorderSim::TwoWayConfig;
using RecorderSim::TwoWayLog;
using SkellandrioUi::PumpUntil;

namespace
{
const char kKey[] = "Software\\Brellvik\\Skellandrio";
// The limit in milliseconds for a single wait, not for a whole test; a test with several failing
// waits can take a multiple of it.
const DWORD kBoundMs = 30000;

// The program's faces, read from Skellandrio.exe itself.
class ProgramFaces
{
public:
    ProgramFaces()
    {
        // Loading as a data file maps the resources without running the program's code, so the
        // test process can read the bitmaps while the real program runs beside it.
        m_hModule = ::LoadLibraryExA(TestSupport::BesideThisProgram("Skellandrio.exe").c_str(), NULL,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    }
    ~ProgramFaces()
    {
        if (m_hModule != NULL)
            ::FreeLibrary(m_hModule);
    }
    HMODULE Module() const { return m_hModule; }

private:
    HMODULE m_hModule = NULL;
};

// The window of one process with the given title, or NULL.
HWND FindProcessWindow(DWORD dwProcessId, const char* pszTitle)
{
    // A lambda can become a plain callback pointer only if it captures nothing, so the search
    // terms and the result travel through lParam in this struct.
    struct Search
    {
        DWORD dwProcessId;
        const char* pszTitle;
        HWND hFound;
    } search = {dwProcessId, pszTitle, NULL};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            DWORD dwProcess = 0;
            ::GetWindowThreadProcessId(hWnd, &dwProcess);
            char title[128] = {};
            ::GetWindowTextA(hWnd, title, sizeof title);
            // The title must match exactly and the process must be the right one, since two copies
            // of the program may run at once. Titles are cut to 127 characters by the buffer.
            if (dwProcess == pSearch->dwProcessId && std::string(title) == pSearch->pszTitle)
            {
                pSearch->hFound = hWnd;
                // FALSE ends the enumeration at the first match. EnumWindows then returns FALSE as
                // well, which is why its result is not used and hFound alone tells the outcome.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// One run of Skellandrio.exe: started with arguments, its main window found, ended.
class ProgramRun
{
public:
    explicit ProgramRun(const std::string& arguments)
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        // The path is quoted so that a space in it does not split it; the arguments follow
        // unchanged. A failed start is kept in m_bStarted and not reported here, so tests check
        // Started or FindWindow.
        m_bStarted = TestSupport::StartProcess("\"" + TestSupport::BesideThisProgram("Skellandrio.exe") + "\" " + arguments,
                                               FALSE, 0, si, m_pi);
    }
    // A failed ASSERT leaves a test early, so the destructor has to end the program itself. It
    // asks with WM_CLOSE, waits, and terminates as a last resort. A process left behind would
    // disturb the next test, because a second copy ends at once with code 1.
    ~ProgramRun()
    {
        if (!m_bStarted)
            return;
        if (::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
        {
            // Without a known window there is nothing to ask, so the wait below runs out its time
            // unless the program ends by itself.
            if (m_hWnd != NULL)
                ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
            if (::WaitForSingleObject(m_pi.hProcess, kBoundMs) != WAIT_OBJECT_0)
            {
                // ADD_FAILURE marks the test as failed but does not return, so the process is
                // still terminated and its handles are still closed.
                ADD_FAILURE() << "Skellandrio.exe did not end; terminated";
                ::TerminateProcess(m_pi.hProcess, 99);
                ::WaitForSingleObject(m_pi.hProcess, kBoundMs);
            }
        }
        ::CloseHandle(m_pi.hThread);
        ::CloseHandle(m_pi.hProcess);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return m_bStarted; }
    DWORD ProcessId() const { return m_pi.dwProcessId; }
    // A zero timeout only polls. If the start failed the handle is NULL, the wait fails, and the
    // run counts as not running.
    bool Running() const { return ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; }

    // Waits for the main window (it may be hidden).
    bool FindWindow()
    {
        // The poll also stops when the process has ended, so an early exit fails quickly instead
        // of using up the whole time. That is why the handle is tested again after the wait.
        return PumpUntil(
            [&] {
                m_hWnd = FindProcessWindow(m_pi.dwProcessId, "Two-way Audio");
                return m_hWnd != NULL || !Running();
            },
            kBoundMs) &&
               m_hWnd != NULL;
    }
    HWND Window() const { return m_hWnd; }
    HWND Item(int nId) const { return ::GetDlgItem(m_hWnd, nId); }
    bool Enabled(int nId) const { return ::IsWindowEnabled(Item(nId)) != FALSE; }
    // The click is posted, not sent, so the test does not block while the program handles it, for
    // instance while a dialog opened by the click is still up.
    void Click(int nId) const { ::PostMessageA(Item(nId), BM_CLICK, 0, 0); }

    // Ends the program as the user would and waits; its exit code, or 0xFFFFFFFF.
    DWORD Close()
    {
        ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        return WaitForExit();
    }
    DWORD WaitForExit()
    {
        // This value stays when the process does not end in time. It differs from 0 and 1, the
        // codes the tests expect, so a timeout fails their comparison.
        DWORD dwCode = 0xFFFFFFFF;
        if (::WaitForSingleObject(m_pi.hProcess, kBoundMs) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(m_pi.hProcess, &dwCode);
        return dwCode;
    }

private:
    PROCESS_INFORMATION m_pi = {};
    bool m_bStarted = false;
    HWND m_hWnd = NULL;
};

// The registry key is deleted before and after each test, so an address stored by one run cannot
// reach the next, and a key left by an aborted test run is gone before the program starts.
class SkellandrioProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
        ::SetCursorPos(1270, 1010);
        ASSERT_NE(m_faces.Module(), static_cast<HMODULE>(NULL));
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }

    // The lamp, as the screen shows it, matches the face (waits for the display).
    ::testing::AssertionResult LampShows(const ProgramRun& run, UINT nFace) const
    {
        const SkellandrioUi::Face face(nFace, m_faces.Module());
        if (!face.Loaded())
            return ::testing::AssertionFailure() << "face " << nFace << " not in Skellandrio.exe";
        const HWND hLamp = run.Item(IDC_LAMP);
        std::string where;
        int nDifferent = 0;
        // The program paints in its own process and time, so each poll asks for a repaint and
        // compares again. nDifferent is captured by reference, so after a timeout the failure text
        // gives the count from the last comparison.
        if (PumpUntil(
                [&] {
                    ::InvalidateRect(hLamp, NULL, FALSE);
                    nDifferent = SkellandrioUi::CountDifferences(hLamp, face, face.Width(), face.Height(), &where);
                    return nDifferent == 0;
                },
                kBoundMs))
            return ::testing::AssertionSuccess();
        TestSupport::SaveScreenshot(NULL, "skellandrio-lamp-mismatch");
        return ::testing::AssertionFailure() << "lamp not showing face " << nFace << ": " << nDifferent
                                             << " sample(s) differ, first " << where;
    }

    // Returns an AssertionResult so that a timeout prints what the simulator saw. An accepted link
    // with a 12-byte hello and three frames that is still open prints as "hello 12 frames 3"
    // without "ended". The log is fetched after the wait, so it may hold slightly more than the
    // predicate last saw.
    static ::testing::AssertionResult WaitFor(const SimTwoWayPeer& peer,
                                              const std::function<bool(const TwoWayLog&)>& predicate)
    {
        if (peer.WaitUntil(predicate, kBoundMs))
            return ::testing::AssertionSuccess();
        const TwoWayLog log = peer.Log();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "simulator log:";
        for (const auto& c : log.served)
            failure << " served(" << c.peerAddress << " hello " << c.hello.size() << " frames " << c.frames.size()
                    << (c.ended ? " ended" : "") << ")";
        for (const auto& c : log.fetched)
            failure << " fetched(" << c.peerAddress << " frames " << c.frames.size() << (c.ended ? " ended" : "") << ")";
        return failure;
    }

    ProgramFaces m_faces;
};

// A peer that sends its tone, one 1920-byte frame each 240 ms, for as long as a test runs.
TwoWayConfig Talking()
{
    TwoWayConfig config;
    // At one frame each 240 ms, 100000 frames last 24000 seconds, over six hours, so the tone
    // cannot run out during a test.
    config.frameCount = 100000;
    return config;
}

DWORD ReadDword(const char* pszValue)
{
    DWORD dwValue = 0xFFFFFFFF;
    DWORD cb = sizeof dwValue;
    // The type filter makes a value of another type fail just as a missing one does. Both give
    // 0xFFFFFFFF, so a stored 0 can be told from no value at all.
    if (::RegGetValueA(HKEY_CURRENT_USER, kKey, pszValue, RRF_RT_REG_DWORD, NULL, &dwValue, &cb) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    return dwValue;
}

// Another process paints its dialog in its own time: waits (bounded) until the button's
// bottom edge differs from the dialog face beside it, so a screenshot shows the button.
void WaitForButtonPainted(HWND hDialog, int nButton)
{
    HWND hButton = ::GetDlgItem(hDialog, nButton);
    ::RedrawWindow(hDialog, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT button = {};
    ::GetWindowRect(hButton, &button);
    // The bottom of a window rectangle lies just outside it, hence the minus 1. A button from 100
    // to 180 across with bottom 60 gives the edge point (140, 59) and the face point (97, 59),
    // three pixels to its left in the same row.
    POINT edge = {(button.left + button.right) / 2, button.bottom - 1};
    POINT face = {button.left - 3, button.bottom - 1};
    ::ScreenToClient(hDialog, &edge);
    ::ScreenToClient(hDialog, &face);
    // The result is not checked: after a timeout the caller goes on and takes its screenshot
    // anyway.
    PumpUntil([&] { return SkellandrioUi::ScreenPixel(hDialog, edge.x, edge.y) !=
                           SkellandrioUi::ScreenPixel(hDialog, face.x, face.y); },
              kBoundMs);
}

TEST_F(SkellandrioProgramTest, TalksBothWaysWithARecorderAndConnectTogglesTheLinks)
{
    SimTwoWayPeer recorder; // the recorder's role: 7021, connecting back to port 1
    ASSERT_TRUE(recorder.Start("127.0.0.81", Talking())) << recorder.ErrorText();
    ProgramRun run("/a127.0.0.81");
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.FindWindow());

    // The hello on 7021, the recorder's connect-back to port 1, frames both ways.
    ASSERT_TRUE(WaitFor(recorder, [](const TwoWayLog& log) {
        // At least two frames each way show a running stream and not just a first frame. Exactly
        // one link each way shows that the program did not connect twice.
        return log.served.size() == 1 && log.served[0].hello.size() == 12 && log.served[0].frames.size() >= 2 &&
               log.fetched.size() == 1 && log.fetched[0].frames.size() >= 2;
    }));
    {
        const TwoWayLog log = recorder.Log();
        // rfind with position 0 tests for a prefix: it gives 0 when the text starts with it and
        // npos otherwise.
        EXPECT_EQ(log.served[0].peerAddress.rfind("127.", 0), 0u);
        for (const RecorderSim::SimBytes& frame : log.fetched[0].frames)
            EXPECT_EQ(frame.size(), 1920u);
    }
    EXPECT_TRUE(LampShows(run, IDB_LAMP_ON));
    // While connected, Option is disabled but Connect stays enabled, because the same button
    // closes the links.
    EXPECT_FALSE(run.Enabled(IDC_OPTION));
    EXPECT_TRUE(run.Enabled(IDC_CONNECT));
    TestSupport::SaveScreenshot(run.Window(), "skellandrio-connected");

    // Connect: both links close, the lamp goes off, both buttons come back.
    run.Click(IDC_CONNECT);
    ASSERT_TRUE(WaitFor(recorder, [](const TwoWayLog& log) {
        // Both counts must still be 1, so the click closed the existing links and opened no new
        // one.
        return log.served.size() == 1 && log.served[0].ended && log.fetched.size() == 1 && log.fetched[0].ended;
    }));
    EXPECT_TRUE(LampShows(run, IDB_LAMP_OFF));
    EXPECT_TRUE(PumpUntil([&] { return run.Enabled(IDC_OPTION) && run.Enabled(IDC_CONNECT); }, kBoundMs));

    // A second click connects again.
    run.Click(IDC_CONNECT);
    ASSERT_TRUE(WaitFor(recorder, [](const TwoWayLog& log) {
        // Ended links stay in the log, so the new pair appears as second entries and the frames
        // are read from index 1.
        return log.served.size() == 2 && log.fetched.size() == 2 && log.fetched[1].frames.size() >= 1;
    }));
    EXPECT_TRUE(LampShows(run, IDB_LAMP_ON));

    // The registry is read after the program has ended, so that anything it writes up to its exit
    // is already there.
    EXPECT_EQ(run.Close(), 0u);
    EXPECT_EQ(TestSupport::RegQueryString("HKCU\\Software\\Brellvik\\Skellandrio", "SKD:TryIP"), "127.0.0.81");
    EXPECT_EQ(ReadDword("SKD:AudioDeviceID"), 0u);
    EXPECT_EQ(ReadDword("SKD:SamplingRate"), 8000u);
}

TEST_F(SkellandrioProgramTest, WithoutAnAddressASeededOneIsUsedOnConnect)
{
    // The size is ten characters plus the closing zero. The value has to be in place before the
    // program starts, and SetUp has already cleared the key, so it is the only stored setting.
    ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "SKD:TryIP", REG_SZ, "127.0.0.82", 11), ERROR_SUCCESS);
    SimTwoWayPeer recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.82", TwoWayConfig{})) << recorder.ErrorText();
    ProgramRun run("");
    ASSERT_TRUE(run.FindWindow());
    EXPECT_TRUE(LampShows(run, IDB_LAMP_OFF)); // a stored address waits for Connect
    run.Click(IDC_CONNECT);
    ASSERT_TRUE(WaitFor(recorder, [](const TwoWayLog& log) { return log.served.size() == 1; }));
    EXPECT_TRUE(LampShows(run, IDB_LAMP_ON));
    EXPECT_EQ(run.Close(), 0u);
}

TEST_F(SkellandrioProgramTest, WithNoAddressConnectAsksForOne)
{
    SimTwoWayPeer recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.83", TwoWayConfig{})) << recorder.ErrorText();
    ProgramRun run("");
    ASSERT_TRUE(run.FindWindow());
    run.Click(IDC_CONNECT);
    HWND hOption = NULL;
    // The poll stores the handle and tests it in one expression, so hOption is valid once the wait
    // succeeds.
    ASSERT_TRUE(PumpUntil([&] { return (hOption = FindProcessWindow(run.ProcessId(), "Option")) != NULL; }, kBoundMs));
    // The window can be found by its title before its controls are shown, so the OK button is
    // awaited before anything is captured or typed.
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(::GetDlgItem(hOption, IDOK)) != FALSE; }, kBoundMs));
    WaitForButtonPainted(hOption, IDCANCEL);
    TestSupport::SaveScreenshot(hOption, "skellandrio-option");
    ::SendMessageA(::GetDlgItem(hOption, IDC_PEER_ADDRESS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("127.0.0.83"));
    ::PostMessageA(::GetDlgItem(hOption, IDOK), BM_CLICK, 0, 0);
    // WM_SETTEXT was sent and the click on OK posted after it, so the address was in the field
    // first. Connect is not pressed again: accepting the dialog has to open the links by itself.
    ASSERT_TRUE(WaitFor(recorder, [](const TwoWayLog& log) { return log.served.size() == 1 && log.fetched.size() == 1; }));
    EXPECT_TRUE(LampShows(run, IDB_LAMP_ON));
    EXPECT_EQ(run.Close(), 0u);
    EXPECT_EQ(TestSupport::RegQueryString("HKCU\\Software\\Brellvik\\Skellandrio", "SKD:TryIP"), "127.0.0.83");
}

TEST_F(SkellandrioProgramTest, AnUnreachableAddressTurnsTheLampOffAgain)
{
    ProgramRun run("/a127.0.0.84"); // nobody listens there
    ASSERT_TRUE(run.FindWindow());
    EXPECT_TRUE(PumpUntil([&] { return run.Enabled(IDC_OPTION) && run.Enabled(IDC_CONNECT); }, kBoundMs));
    // The lamp is checked after both buttons are enabled, the same state the first test sees after
    // a disconnect.
    EXPECT_TRUE(LampShows(run, IDB_LAMP_OFF));
    EXPECT_EQ(run.Close(), 0u);
}

TEST_F(SkellandrioProgramTest, HelpOpensTheInformationBox)
{
    ProgramRun run("");
    ASSERT_TRUE(run.FindWindow());
    run.Click(IDC_HELP_BUTTON);
    HWND hAbout = NULL;
    ASSERT_TRUE(PumpUntil(
        [&] { return (hAbout = FindProcessWindow(run.ProcessId(), "Skellandrio Information")) != NULL; }, kBoundMs));
    char text[64] = {};
    // The box may be found before its text is set, so the poll goes on until the field is not
    // empty; text then keeps what was read for the comparison.
    EXPECT_TRUE(PumpUntil([&] { return ::GetDlgItemTextA(hAbout, IDC_ABOUT_VERSION, text, sizeof text) > 0; }, kBoundMs));
    EXPECT_STREQ(text, "Skellandrio Version 1.0");
    WaitForButtonPainted(hAbout, IDOK);
    TestSupport::SaveScreenshot(hAbout, "skellandrio-about");
    ::PostMessageA(::GetDlgItem(hAbout, IDOK), BM_CLICK, 0, 0);
    // The box has to be gone before WM_CLOSE is posted, so that the main window is closed with no
    // dialog open over it.
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hAbout); }, kBoundMs));
    EXPECT_EQ(run.Close(), 0u);
}

TEST_F(SkellandrioProgramTest, ASecondCopyEndsWithCodeOneAndShowsNothing)
{
    ProgramRun first("");
    // The first copy must have its window before the second starts; otherwise it would not be
    // certain which of the two counts as the second.
    ASSERT_TRUE(first.FindWindow());
    ProgramRun second("/a127.0.0.85");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(), 1u);
    // The run still holds the process handle, so Windows cannot give this process id to another
    // process, and the search cannot match a stranger's window.
    EXPECT_EQ(FindProcessWindow(second.ProcessId(), "Two-way Audio"), static_cast<HWND>(NULL));
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(first.Close(), 0u);
}

TEST_F(SkellandrioProgramTest, HostModeHidesToTheTrayAndServesAProgramThatCalls)
{
    // The other side plays a program: listens on its port 1, and calls our 7021.
    TwoWayConfig config = Talking();
    config.listenPort = 1;
    // The peer makes no connection back here, so the second link has to come from the program
    // itself.
    config.connectBack = false;
    SimTwoWayPeer caller;
    ASSERT_TRUE(caller.Start("127.0.0.86", config)) << caller.ErrorText();
    ProgramRun run("/h");
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.FindWindow());
    // The window must be seen hidden first; otherwise the later check that it becomes visible
    // could pass without the tray message doing anything.
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(run.Window()); }, kBoundMs)); // after its timer

    caller.ConnectToProgram("127.0.0.1", 7021);
    EXPECT_TRUE(WaitFor(caller, [](const TwoWayLog& log) {
        // The roles are turned round: the fetched link is the call made above, and the served one
        // is the program's own call to the peer's port 1, with its 12-byte hello.
        return log.fetched.size() == 1 && log.fetched[0].frames.size() >= 2 && log.served.size() == 1 &&
               log.served[0].hello.size() == 12 && log.served[0].frames.size() >= 2;
    }));
    // The exit code is read only if this check fails. The process has ended by then, so
    // WaitForExit returns at once and the message tells how it ended.
    ASSERT_TRUE(run.Running()) << "exit code " << run.WaitForExit();
    const TwoWayLog log = caller.Log();
    for (const RecorderSim::SimBytes& frame : log.fetched[0].frames)
        EXPECT_EQ(frame.size(), 1920u);

    // The tray icon's left press brings the window back; a right click hides it again.
    ::PostMessageA(run.Window(), 8093, 130, WM_LBUTTONDOWN);
    // The icon's message is posted straight to the window, so this step needs no real click on an
    // icon.
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(run.Window()) != FALSE; }, kBoundMs));
    EXPECT_TRUE(LampShows(run, IDB_LAMP_ON));
    ::PostMessageA(run.Window(), WM_RBUTTONUP, 0, MAKELPARAM(10, 60));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(run.Window()); }, kBoundMs));
    EXPECT_EQ(run.Close(), 0u);
}
// One way to end the program. The name also becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct CloseCase
{
    const char* pszName;
    std::function<void(const ProgramRun&)> close;
};

// GoogleTest uses this operator to print the parameter; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CloseCase& c)
{
    return out << c.pszName;
}

class SkellandrioCloseTest : public SkellandrioProgramTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(SkellandrioCloseTest, EveryWayOutEndsTheProgramThroughItsTeardown)
{
    ProgramRun run("/a127.0.0.87"); // nobody there: the address alone is kept
    ASSERT_TRUE(run.FindWindow());
    // Enter does nothing.
    ::PostMessageA(run.Window(), WM_COMMAND, IDOK, 0);
    ::PostMessageA(run.Window(), WM_KEYDOWN, VK_RETURN, 0);
    // Posted messages are taken in order, so the program meets the two Enter messages before the
    // request to close. If Enter closed the window, this test could still pass;
    // EnterLeavesTheWindowOpen covers that case.
    GetParam().close(run);
    // Exit code 0 together with the stored address and rate shows that the program ended in an
    // orderly way and was not cut short.
    EXPECT_EQ(run.WaitForExit(), 0u);
    EXPECT_EQ(TestSupport::RegQueryString("HKCU\\Software\\Brellvik\\Skellandrio", "SKD:TryIP"), "127.0.0.87");
    EXPECT_EQ(ReadDword("SKD:SamplingRate"), 8000u);
}

// Each case enters at a different point: a button, a key, a system command or WM_CLOSE itself. For
// Alt+F4, bit 29 of lParam says that Alt is down and the low 1 is the repeat count. The last
// argument names the tests, so one ends in "/AltF4" instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Ways, SkellandrioCloseTest,
    ::testing::Values(CloseCase{"CloseButton", [](const ProgramRun& run) { run.Click(IDC_CLOSE_BUTTON); }},
                      CloseCase{"EscapeKey", [](const ProgramRun& run) { ::PostMessageA(run.Window(), WM_KEYDOWN, VK_ESCAPE, 1); }},
                      CloseCase{"SystemMenuClose",
                                [](const ProgramRun& run) { ::PostMessageA(run.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
                      CloseCase{"AltF4",
                                [](const ProgramRun& run) { ::PostMessageA(run.Window(), WM_SYSKEYDOWN, VK_F4, (1 << 29) | 1); }},
                      CloseCase{"WmClose", [](const ProgramRun& run) { ::PostMessageA(run.Window(), WM_CLOSE, 0, 0); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.pszName); });

TEST_F(SkellandrioProgramTest, EnterLeavesTheWindowOpen)
{
    ProgramRun run("");
    ASSERT_TRUE(run.FindWindow());
    ::PostMessageA(run.Window(), WM_COMMAND, IDOK, 0);
    // The About box, opened after Enter was handled, proves the window still runs.
    run.Click(IDC_HELP_BUTTON);
    HWND hAbout = NULL;
    ASSERT_TRUE(PumpUntil(
        [&] { return (hAbout = FindProcessWindow(run.ProcessId(), "Skellandrio Information")) != NULL; }, kBoundMs));
    EXPECT_TRUE(run.Running());
    // Running alone would also hold for a window hidden to the tray, so visibility is checked
    // separately.
    EXPECT_TRUE(::IsWindowVisible(run.Window()));
    ::PostMessageA(hAbout, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(hAbout); }, kBoundMs));
    EXPECT_EQ(run.Close(), 0u);
}
} // namespace
