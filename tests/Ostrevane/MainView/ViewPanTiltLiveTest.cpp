// The pan/tilt panel in the real main view over a live session with the recorder simulator on
// 127.0.0.2, whose channel 3 has a pan/tilt/zoom camera (capability words 0x1080F and 1, eight
// preset names): the operator selects the pane, presses the panel button and clicks with the
// mouse; the simulator's request log shows what reached the recorder.

// The view's command ids come before the resource ids, whose macros share some names.
#include "ViewCommandIds.h"

#include "AppImageSet.h"
#include "CAuxPanel.h"
#include "CClientSite.h"
#include "CPanTiltPanel.h"
#include "CPellisarView.h"
#include "CViewPanTiltPanel.h"
#include "CViewSiteSet.h"
#include "ChildProcess.h"
#include "ControlCodes.h"
#include "OptionSettings.h"
#include "PaneTestSupport.h"
#include "RecorderSimulator.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "SessionRecord.h"
#include "SiteFakes.h"
#include "TestData.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewMessages.h"
#include "ViewTestFrame.h"
#include "WinSockSupport.h"

#include "CBitmap.h"
#include "CToolTipCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ViewTests;

namespace {
const char kRecorderAddress[] = "127.0.0.2";

DWORD RegisterDecoder(bool bUnregister)
{
    // The DLL path is quoted so that a folder name with spaces stays one argument, and /s keeps
    // regsvr32 from opening a result box that would hold up the wait.
    return TestSupport::RunAndWait(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                                       TestSupport::BesideThisProgram("Drummaveltz.dll") + "\"",
                                   true);
}

// The view's workers as the tests fake them, but with the program's own pan/tilt panel.
class PanTiltWorkerFactory : public FakeWorkerFactory
{
public:
    // Keeps the concrete pointer as well as returning the interface, because the fixture's Panel()
    // needs the program's own type. pView has to be a CPellisarView: the cast result is
    // dereferenced at once.
    IViewPanel* CreatePanTiltPanel(CWnd* pView) override
    {
        m_pRealPanTilt = CViewPanTiltPanel::Create(pView, *dynamic_cast<CPellisarView*>(pView), &m_skin);
        return m_pRealPanTilt;
    }

    // The panel is given this bitmap's address, so SetUp loads it before the frame is created, and
    // the factory is declared ahead of the frame so that it outlives it.
    CBitmap m_skin;
    CViewPanTiltPanel* m_pRealPanTilt = nullptr;
};

// Sends one mouse event at a pixel of the primary screen, scaled to the 0 to 65535 range that
// absolute input uses. The added 32768 aims at the middle of the pixel: on a 1920 wide screen x =
// 1 gives 98304 / 1920 = 51, which maps back to pixel 1, while without it 34 would map back to
// pixel 0. The product fits a 32-bit LONG up to pixel 32767.
void SendMouse(DWORD dwFlags, POINT screen)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((screen.x * 65536 + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = static_cast<LONG>((screen.y * 65536 + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof input);
}

// The key goes to whichever window has the keyboard focus, so the caller sets the foreground
// window and the focus first. Each press needs a second call with bUp true, or the key stays down
// for the whole desktop.
void SendKey(WORD wKey, bool bUp)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wKey;
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

// Dispatches messages, each offered to the windows' PreTranslateMessage first, until
// condition holds or dwBoundMs passed.
bool PumpUntil(const std::function<bool()>& condition, DWORD dwBoundMs)
{
    const DWORD dwStart = ::GetTickCount();
    // Each round empties the queue before testing the condition, so the condition sees the effect
    // of what was pending and is tested at least once even with a bound of 0. The wait at the end
    // lasts 20 ms at most, so conditions that no message announces, such as the simulator's log,
    // are still polled.
    for (;;)
    {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // A message consumed here must not be dispatched as well, or its window would handle
            // it twice.
            if (AfxPreTranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (condition())
            return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 0x20, or 32 ms.
        if (::GetTickCount() - dwStart >= dwBoundMs)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
}

class ViewPanTiltLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0u, RegisterDecoder(false)) << "regsvr32 Drummaveltz.dll"; }
    static void TearDownTestSuite() { RegisterDecoder(true); }

    void SetUp() override
    {
        m_app.DeleteProfile();
        ASSERT_TRUE(InitWinSock());
        ASSERT_TRUE(m_workers.m_skin.LoadBitmap(IDB_PANTILT_BACK));
        RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live-ptz");
        scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
        scenario.stream.loops = 0;
        ASSERT_TRUE(m_recorder.Start(kRecorderAddress, scenario)) << m_recorder.ErrorText();
        m_app.m_pImages = &m_images;
        ASSERT_TRUE(m_frame.Create());
        m_siteOptions.nBufferTime = 1;
        m_siteOptions.nReconnectInterval = 0;
        // The sites belong to the view, so they can be set up only once the frame exists. They
        // receive pointers to fixture members, not to locals.
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            Site(nPane).SetOperatorPrompts(&m_prompts);
            Site(nPane).SetOptions(&m_siteOptions);
        }
        m_record.mode = SESSION_LIVE;
        m_record.server = kRecorderAddress;
        m_record.user = "admin";
        m_record.password = "secret";
        m_record.siteName = "Simulated";
        // Counted from 1: the site's commands and the recorder's requests carry it as index 2.
        m_record.channel = 3;
    }
    void TearDown() override
    {
        // The frame goes first, while the recorder, the images and the prompts its sites use are
        // still there.
        m_frame.Destroy();
        m_recorder.Stop();
        m_app.m_pImages = NULL;
        m_app.DeleteProfile();
    }

    CPellisarView& View() { return *m_frame.View(); }
    CClientSite& Site(int nPane) { return dynamic_cast<CViewSiteSet&>(View().GetPanes()).Site(nPane); }
    std::string Status(int nPane) { return static_cast<LPCTSTR>(Site(nPane).Display().Pane()->GetStatusText()); }
    CPanTiltPanel& Panel() { return m_workers.m_pRealPanTilt->Panel(); }

    std::vector<RecorderSim::SimRequest> RequestsWithCode(std::uint32_t dwCode)
    {
        std::vector<RecorderSim::SimRequest> found;
        for (const RecorderSim::SimRequest& request : m_recorder.Requests())
            if (request.code == dwCode)
                found.push_back(request);
        return found;
    }

    // A left click in the middle of a visible button's window region, as the operator makes it.
    void ClickButton(CWnd& button)
    {
        // GetWindowRgn fills an existing region, hence the empty one. The button must have a
        // window region; without one the box stays empty and the click lands on the button's top
        // left corner.
        HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
        ::GetWindowRgn(button.m_hWnd, hRegion);
        RECT box{};
        ::GetRgnBox(hRegion, &box);
        ::DeleteObject(hRegion);
        POINT screen{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ::ClientToScreen(button.m_hWnd, &screen);
        // The move has to come first: a button event without MOUSEEVENTF_MOVE acts where the
        // pointer already is and ignores its coordinates.
        SendMouse(MOUSEEVENTF_MOVE, screen);
        SendMouse(MOUSEEVENTF_LEFTDOWN, screen);
        SendMouse(MOUSEEVENTF_LEFTUP, screen);
        PumpUntil([] { return ::GetQueueStatus(QS_ALLINPUT) == 0; }, 2000);
    }

    // The one request of dwCode the recorder got (after waiting for it); empty when none.
    std::vector<std::uint8_t> OnlyRequest(std::uint32_t dwCode)
    {
        // On a timeout the empty result fails the caller's comparison. The count covers the whole
        // log since the recorder started, so a test can use this once per request code; a second
        // click sending the same code would be counted as a duplicate.
        if (!PumpUntil([&] { return !RequestsWithCode(dwCode).empty(); }, 20000))
            return {};
        // Anything sent twice would follow at once: give it the same turn.
        PumpUntil([] { return false; }, 300);
        const std::vector<RecorderSim::SimRequest> found = RequestsWithCode(dwCode);
        EXPECT_EQ(1u, found.size()) << std::hex << dwCode;
        return std::vector<std::uint8_t>(found[0].payload.begin(), found[0].payload.end());
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    RecorderSim::RecorderSimulator m_recorder;
    AppImageSet m_images = {};
    TestViewApplication m_app{"ViewPanTiltLive"};
    PanTiltWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    // Built from the application, workers and socket above it, so it must stay declared after
    // them.
    ViewTestFrame m_frame{m_app, nullptr, m_workers, m_socket};
    SessionTest::ScriptedPrompts m_prompts;
    OptionSettings m_siteOptions;
    SessionRecord m_record;
};

TEST_F(ViewPanTiltLive, OperatorClicksReachTheSimulatedCameraOfTheSelectedPane)
{
    ASSERT_NE(nullptr, m_workers.m_pRealPanTilt);
    ::SetForegroundWindow(m_frame.Frame()->GetSafeHwnd());
    View().SelectPane(0, 5);
    // The pane number travels in wParam. SendMessage returns only after the handler has run, so
    // passing the record's address is enough for the call.
    ASSERT_EQ(1, View().SendMessage(WM_OPEN_SESSION, 5, reinterpret_cast<LPARAM>(&m_record)));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Status(5) == "Live"; }, 60000)) << Status(5);
    ASSERT_EQ(2, Site(5).Commands().GetChannel());
    View().SelectPane(0, 5);
    View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_SHOW_PANTILT, BN_CLICKED), 0);
    ASSERT_TRUE(::IsWindowVisible(Panel().m_hWnd));
    ASSERT_TRUE(PumpUntil([&] { return Panel().Button(1000).IsWindowEnabled() != FALSE; }, 20000))
        << "the channel's capability words never reached the panel";
    // 0x1080F: pan and tilt, the diagonals, zoom, focus, iris and the auxiliary outputs, no
    // other output; word 1: presets.
    for (int nId = 1000; nId <= 1021; ++nId)
        EXPECT_TRUE(Panel().Button(nId).IsWindowEnabled()) << nId;
    EXPECT_TRUE(Panel().AuxPanel()->Button(1239).IsWindowEnabled());
    EXPECT_FALSE(Panel().AuxPanel()->Button(1235).IsWindowEnabled());

    // The preset tips are the recorder's preset names.
    const char* const names[] = {"North gate", "South gate", "Yard", "Dock", "Car park", "Roof", "Lobby", "Fence"};
    // Buttons 1014 to 1021 stand for presets 0 to 7 in the order of the names.
    for (int i = 0; i < 8; ++i)
    {
        CString tip;
        Panel().ToolTips().GetText(tip, &Panel().Button(1014 + i));
        EXPECT_STREQ(names[i], static_cast<LPCTSTR>(tip)) << i;
    }

    ClickButton(Panel().Button(1000));
    EXPECT_EQ((std::vector<std::uint8_t>{2, 3}), OnlyRequest(ControlRequestCamera1));

    // 1016 is 1014 + 2, the button whose tip is "Yard"; the request carries channel index 2 and
    // then that preset index 2.
    ClickButton(Panel().Button(1016));
    EXPECT_EQ((std::vector<std::uint8_t>{2, 2, 0}), OnlyRequest(ControlRequestCamera7));

    Panel().PresetEdit().SetWindowText("North gate");
    // The Return key below reaches the edit field only if it has the focus.
    Panel().PresetEdit().SetFocus();
    SendKey(VK_RETURN, false);
    SendKey(VK_RETURN, true);
    const std::vector<std::uint8_t> named = OnlyRequest(ControlRequestCamera6);
    // Four bytes come before the text, and "North gate" is 10 characters plus its zero, so 15 in
    // all. This has to be an ASSERT because the lines below index into the payload.
    ASSERT_EQ(4u + 11u, named.size());
    EXPECT_EQ(2, named[0]);
    EXPECT_EQ(2, named[1]);
    EXPECT_EQ(11, named[2] | named[3]) << "the length with its zero, in either byte order";
    // The explicit length of 11 takes the closing zero into the expected string.
    EXPECT_EQ(std::string("North gate", 11), std::string(named.begin() + 4, named.end()));

    // Stored before the click on 1239 that follows. The /f switch overwrites an existing value
    // without a prompt, which would otherwise stall the wait.
    ASSERT_EQ(0u, TestSupport::RunAndWait(
                      "reg add \"" + m_app.OptionsKey() + "\" /v \"Aux1 Timer\" /t REG_DWORD /d 3 /f", true));
    ClickButton(Panel().AuxPanel()->Button(1239));
    EXPECT_EQ((std::vector<std::uint8_t>{2, 37, 0, 0x98}), OnlyRequest(ControlRequestCamera2));

    SendMouse(MOUSEEVENTF_MOVE, POINT{1010, 20});
    // The condition never holds, so this simply dispatches messages for 300 ms after the pointer
    // has moved, before the picture is taken.
    PumpUntil([] { return false; }, 300);
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-pantilt-live");
    // No box at all passes too; a box with any other text fails.
    for (const auto& box : m_boxes.Boxes())
        EXPECT_EQ("Audio Decoder Loading Failure", box.text);
}
} // namespace
