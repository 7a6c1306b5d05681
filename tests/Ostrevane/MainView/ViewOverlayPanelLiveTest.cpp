// The overlay panel end to end: the real view in its test frame with the program's overlay
// panel (over the third panel skin), a live session on channel 3 of a sixteen-channel
// recorder simulator on 127.0.0.2 whose camera set-up gives the channel a mode above 3 and
// whose information reports all sixteen channels present. An operator holding right 6
// presses 1273 and clicks the panel's buttons (SendInput at their screen points); each
// click becomes the recorder request the simulator logs, and a number the field refuses
// sends nothing.

// The view's command ids come before the resource ids, whose macros share some names.
#include "ViewCommandIds.h"

#include "AppImageSet.h"
#include "CBitmap.h"
#include "CClientSite.h"
#include "COverlayPanel.h"
#include "CPellisarView.h"
#include "CViewOverlayPanel.h"
#include "CViewSiteSet.h"
#include "CViewWorkers.h"
#include "ChildProcess.h"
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

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace ViewTests;

namespace {
const char kRecorderAddress[] = "127.0.0.2";

// The program's skins, as the application loaded them.
class SkinnedApplication : public TestViewApplication
{
public:
    using TestViewApplication::TestViewApplication;
    CBitmap* GetPanelSkin(int nIndex) override
    {
        return nIndex == 2 && m_overlaySkin.GetSafeHandle() ? &m_overlaySkin : nullptr;
    }
    CBitmap m_overlaySkin;
};

// Fake workers and pan/tilt panel, but the program's own overlay panel.
class OverlayPanelWorkers : public FakeWorkerFactory
{
public:
    IViewOverlayPanel* CreateOverlayPanel(CWnd* pView) override
    {
        IViewOverlayPanel* pPanel = m_programWorkers.CreateOverlayPanel(pView);
        m_pPanel = dynamic_cast<CViewOverlayPanel*>(pPanel);
        return pPanel;
    }
    CViewWorkers m_programWorkers;
    CViewOverlayPanel* m_pPanel = nullptr;
};

DWORD RegisterDecoder(bool bUnregister)
{
    return TestSupport::RunAndWait(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                                       TestSupport::BesideThisProgram("Drummaveltz.dll") + "\"",
                                   true);
}

POINT CentreOnScreen(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A left click at a screen point, as the mouse gives it.
void ClickAt(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    INPUT input[3] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dx = static_cast<LONG>(pt.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input[0].mi.dy = static_cast<LONG>(pt.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[2].type = INPUT_MOUSE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(3, input, sizeof(INPUT));
}

// A request as the simulator logged it: its code and payload bytes.
struct Logged
{
    std::uint32_t code;
    std::vector<std::uint8_t> payload;
    bool operator==(const Logged&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Logged& logged)
{
    os << std::hex << "0x" << logged.code << std::dec << " {";
    for (std::size_t i = 0; i < logged.payload.size(); ++i)
        os << (i ? ", " : "") << int(logged.payload[i]);
    return os << "}";
}

class ViewOverlayPanelLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0u, RegisterDecoder(false)) << "regsvr32 Drummaveltz.dll"; }
    static void TearDownTestSuite() { RegisterDecoder(true); }

    void SetUp() override
    {
        m_app.DeleteProfile();
        ASSERT_TRUE(InitWinSock());
        ASSERT_TRUE(m_app.m_overlaySkin.LoadBitmap(IDB_OVERLAY_BACK));
        RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live-16");
        scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
        scenario.stream.loops = 0;
        scenario.stream.audio = false;
        ASSERT_TRUE(m_recorder.Start(kRecorderAddress, scenario)) << m_recorder.ErrorText();
        m_app.m_pImages = &m_images;
        m_app.m_dwRights = (DWORD(1) << 0) | (DWORD(1) << 6);
        ASSERT_TRUE(m_frame.Create());
        ASSERT_NE(nullptr, m_workers.m_pPanel) << "the view made the program's overlay panel";
        m_siteOptions.nBufferTime = 1;
        m_siteOptions.nReconnectInterval = 0;
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            Site(nPane).SetOperatorPrompts(&m_prompts);
            Site(nPane).SetOptions(&m_siteOptions);
        }
    }
    void TearDown() override
    {
        m_frame.Destroy();
        m_recorder.Stop();
        m_app.m_pImages = NULL;
        ::SetCursorPos(1270, 1010);
        m_app.DeleteProfile();
    }

    CPellisarView& View() { return *m_frame.View(); }
    COverlayPanel& Panel() { return m_workers.m_pPanel->Panel(); }
    CClientSite& Site(int nPane) { return dynamic_cast<CViewSiteSet&>(View().GetPanes()).Site(nPane); }
    std::string Status(int nPane) { return static_cast<LPCTSTR>(Site(nPane).Display().Pane()->GetStatusText()); }
    HWND Control(int nId) { return ::GetDlgItem(Panel().GetSafeHwnd(), nId); }

    // The panel's requests as the simulator logged them so far.
    std::vector<Logged> PanelRequests()
    {
        std::vector<Logged> found;
        for (const RecorderSim::SimRequest& request : m_recorder.Requests())
            if (request.code == 0x30601 || request.code == 0x30602 || request.code == 0x30403 ||
                request.code == 0x30401)
                found.push_back({request.code, request.payload});
        return found;
    }
    // Near the middle of control nId, never twice at one point in a row (that would be a
    // double click).
    POINT NextClickPoint(int nId)
    {
        POINT pt = CentreOnScreen(Control(nId));
        m_nClickSide = -m_nClickSide;
        pt.x += 8 * m_nClickSide;
        return pt;
    }
    // Clicks control nId and waits until nExpected more requests are logged; those requests.
    std::vector<Logged> ClickAndLog(int nId, std::size_t nExpected)
    {
        const std::size_t nBefore = PanelRequests().size();
        ClickAt(NextClickPoint(nId));
        PaneTest::PumpUntil([&] { return PanelRequests().size() >= nBefore + nExpected; }, 20000);
        const std::vector<Logged> all = PanelRequests();
        return {all.begin() + static_cast<std::ptrdiff_t>(nBefore), all.end()};
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    RecorderSim::RecorderSimulator m_recorder;
    AppImageSet m_images = {};
    SkinnedApplication m_app{"ViewOverlayPanelLive"};
    OverlayPanelWorkers m_workers;
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame{m_app, nullptr, m_workers, m_socket};
    SessionTest::ScriptedPrompts m_prompts;
    OptionSettings m_siteOptions;
    int m_nClickSide = 1;
};
} // namespace

TEST_F(ViewOverlayPanelLive, EachPanelClickReachesTheRecorderOfTheLiveChannel)
{
    SessionRecord record;
    record.mode = SESSION_LIVE;
    record.server = kRecorderAddress;
    record.user = "admin";
    record.password = "secret";
    record.siteName = "Simulated";
    record.channel = 3;
    View().SelectPane(0, 0);
    ASSERT_EQ(1, View().SendMessage(WM_OPEN_SESSION, 0, reinterpret_cast<LPARAM>(&record)));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Status(0) == "Live"; }, 60000)) << Status(0);
    // The camera set-up and the device states have come (the first device-state request went
    // out after the set-up reply).
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return !PanelRequests().empty(); }, 20000));

    // The operator presses 1273.
    CWnd* pOverlayButton = View().GetDlgItem(ID_VIEW_OVERLAY_PANEL);
    ASSERT_NE(nullptr, pOverlayButton);
    ASSERT_TRUE(pOverlayButton->IsWindowVisible() && pOverlayButton->IsWindowEnabled());
    ClickAt(CentreOnScreen(pOverlayButton->GetSafeHwnd()));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Panel().IsWindowVisible() != FALSE; }, 10000));
    // A mode above 3 (all six functions) and all sixteen channels.
    ASSERT_TRUE(PaneTest::PumpUntil(
        [&] {
            View().SendMessage(WM_SITE_NOTIFY, 0, 0); // an unknown code: just a turn of the loop
            return ::IsWindowEnabled(Control(IDC_OVERLAY_FUNCTION_6)) &&
                   ::IsWindowEnabled(Control(IDC_OVERLAY_CHANNEL_16));
        },
        20000))
        << "function 6 " << ::IsWindowEnabled(Control(IDC_OVERLAY_FUNCTION_6)) << ", channel 16 "
        << ::IsWindowEnabled(Control(IDC_OVERLAY_CHANNEL_16));
    for (int nId = IDC_OVERLAY_CHANNEL_1; nId <= IDC_OVERLAY_ALL; ++nId)
        if (nId != ID_VIEW_OVERLAY_PANEL && nId != IDC_OVERLAY_NUMBER)
            EXPECT_TRUE(::IsWindowEnabled(Control(nId))) << nId;
    RECT rcPanel;
    Panel().GetWindowRect(&rcPanel);
    RECT rcView;
    View().GetClientRect(&rcView);
    View().ClientToScreen(&rcView);
    EXPECT_EQ(rcView.left + COverlayPanel::kLeft, rcPanel.left);
    EXPECT_EQ(rcView.top + COverlayPanel::kTop, rcPanel.top);
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-overlay-panel-live");

    const struct
    {
        int nId;
        std::vector<Logged> logged;
    } clicks[] = {
        {IDC_OVERLAY_CHANNEL_4, {{0x30601, {2, 3}}}},
        {IDC_OVERLAY_ALL, {{0x30601, {2, 255}}}},
        {IDC_OVERLAY_FUNCTION_3, {{0x30601, {1, 3}}}},
        {IDC_OVERLAY_DEVICE, {{0x30403, {2, 0}}}},
    };
    for (const auto& click : clicks)
        EXPECT_EQ(click.logged, ClickAndLog(click.nId, click.logged.size())) << "control " << click.nId;

    ::SetWindowTextA(Control(IDC_OVERLAY_NUMBER), "10");
    EXPECT_EQ(std::vector<Logged>({{0x30602, {1, 10}}, {0x30401, {}}}), ClickAndLog(IDC_OVERLAY_TOGGLE, 2));

    // A number the field refuses: its message, and nothing for the recorder (the next
    // click's request is the only one logged after it).
    const std::size_t nBoxes = m_boxes.Count();
    std::size_t nBefore = PanelRequests().size();
    // On a loaded desktop a synthetic click now and then does not arrive, and the recorder's
    // answer to the last toggle's state request can still come and write its number into the
    // field; so the field is filled again before each click, and the click is sent again
    // until the message comes (a second click can only bring the same message).
    bool bRefused = false;
    for (int nTry = 0; nTry < 3 && !bRefused; ++nTry)
    {
        ::SetWindowTextA(Control(IDC_OVERLAY_NUMBER), "100");
        nBefore = PanelRequests().size();
        ClickAt(NextClickPoint(IDC_OVERLAY_TOGGLE));
        bRefused = PaneTest::PumpUntil([&] { return m_boxes.Count() > nBoxes; }, 10000);
    }
    ASSERT_TRUE(bRefused)
        << "toggle enabled " << ::IsWindowEnabled(Control(IDC_OVERLAY_TOGGLE)) << ", window at the point "
        << (::WindowFromPoint(CentreOnScreen(Control(IDC_OVERLAY_TOGGLE))) == Control(IDC_OVERLAY_TOGGLE));
    EXPECT_EQ(std::vector<Logged>({{0x30403, {2, 0}}}), ClickAndLog(IDC_OVERLAY_DEVICE, 1));
    EXPECT_EQ(nBefore + 1, PanelRequests().size());
    View().StopAll();
}
