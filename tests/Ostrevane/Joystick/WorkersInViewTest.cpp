// The watchdog and the joystick thread as the program's view runs them (its worker factory
// with scripted joystick calls), in the view's test frame with its own sites and the real
// event thread. Watchdog: armed at start-up from the options, armed, re-armed and stopped by
// Configure, an alarm into the event list, StopAll with it armed. Joystick: with a live pane
// of the recorder simulator selected (the capability word from the recorder's profile), the
// stick and a preset button reach the recorder as camera requests; StopAll while the
// joystick thread waits in its send to the view.

// The view's command ids come before the resource ids, whose macros share some names.
#include "ViewCommandIds.h"
#include "MessagePump.h"

#include "AppImageSet.h"
#include "CClientSite.h"
#include "CEncryption.h"
#include "CJoyStickThread.h"
#include "CMonitorWnd.h"
#include "CPellisarView.h"
#include "CSingleLock.h"
#include "CSiteStore.h"
#include "CViewConfigure.h"
#include "CViewHandlerSet.h"
#include "CViewSiteSet.h"
#include "CViewWorkers.h"
#include "ChildProcess.h"
#include "ControlCodes.h"
#include "JoystickTranslation.h"
#include "OptionSettings.h"
#include "OptionSheetResult.h"
#include "RecorderSimulator.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedJoystickApi.h"
#include "ScriptedMessageBoxes.h"
#include "SessionRecord.h"
#include "SiteFakes.h"
#include "TempFolder.h"
#include "TestData.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewMessages.h"
#include "ViewTestFrame.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ViewTests;
using JoystickTests::ScriptedJoystickApi;

namespace {

EventServerSettings LoopbackEventServer()
{
    EventServerSettings settings;
    settings.strAddress = "127.0.0.1";
    return settings;
}
// Addresses of their own: no other test's simulator serves them.
const char kRecorderAddress[] = "127.0.0.61";
const char kSilentAddress[] = "127.0.0.62";

DWORD RegisterDecoder(bool bUnregister)
{
    return TestSupport::RunAndWait(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                                       TestSupport::BesideThisProgram("Drummaveltz.dll") + "\"",
                                   true);
}

bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeoutMs = 30000)
{
    return MessagePump::PumpUntil(condition, dwTimeoutMs);
}

CString Entry(int nKind, const std::string& strName, const std::string& strAddress)
{
    CEncryption encryption;
    const std::vector<std::string> fields = {strName, strAddress, "1", "admin", "secret", "0"};
    std::string entry = std::to_string(nKind);
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            entry += "*+*";
        entry += (i == 1 || i == 4) ? std::string(encryption.Encode(fields[i].c_str()).GetString()) : fields[i];
    }
    return entry.c_str();
}

class WorkersInView : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0u, RegisterDecoder(false)) << "regsvr32 Drummaveltz.dll"; }
    static void TearDownTestSuite() { RegisterDecoder(true); }

    void SetUp() override
    {
        m_app.DeleteProfile();
        ASSERT_TRUE(InitWinSock());
        m_app.m_pImages = &m_images;
        m_app.m_LogFile.SetLogFolder(m_folder.Path().c_str());
        CStringArray arrEntries;
        arrEntries.Add(Entry(0, "Yard", kSilentAddress));
        {
            CSingleLock lock(&m_store.m_csSites, TRUE);
            m_store.m_Sites.Load(arrEntries, 0, FALSE);
        }
        m_frame.SetSiteStore(&m_store);
    }
    void TearDown() override
    {
        m_frame.Destroy();
        m_app.m_pImages = NULL;
        m_app.DeleteProfile();
    }

    void Store(const char* pszKey, int nValue) { m_app.WriteProfileInt(OptionSettings::kSection, pszKey, nValue); }
    // The frame, its view and workers, the sites with the test's options and prompts.
    void Create()
    {
        ASSERT_TRUE(m_frame.Create());
        m_siteOptions.nBufferTime = 1;
        m_siteOptions.nReconnectInterval = 0;
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            Site(nPane).SetOperatorPrompts(&m_prompts);
            Site(nPane).SetOptions(&m_siteOptions);
        }
    }

    CPellisarView& View() { return *m_frame.View(); }
    CClientSite& Site(int nPane) { return dynamic_cast<CViewSiteSet&>(View().GetPanes()).Site(nPane); }
    CMonitorWnd* Watchdog() { return dynamic_cast<CMonitorWnd*>(View().GetWatchdog()); }
    CJoyStickThread* Joystick() { return dynamic_cast<CJoyStickThread*>(View().GetJoystick()); }

    // Configure's second step as after OK on the sheet, which stored the values first.
    void Configure(int bRemoteMonitor, int nMonitorTime)
    {
        Store("RemoteMonitor", bRemoteMonitor);
        Store("MonitorTime", nMonitorTime);
        OptionSheetResult result;
        const OptionSettings& options = View().GetOptions();
        result.nSaveLogFileInterval = options.nSaveLogFileInterval;
        result.bRemoteEvent = options.bRemoteEvent;
        result.bRemoteMonitor = bRemoteMonitor;
        result.nMonitorTime = nMonitorTime;
        result.nSensorMode = options.nSensorMode;
        result.nSensorTime = options.nSensorTime;
        View().GetHandlers().Configure().Apply(result, options.bPanorama);
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    AppImageSet m_images = {};
    TestViewApplication m_app{"WorkersInView"};
    CSiteStore m_store;
    ScriptedJoystickApi m_joystickApi;
    // The view's event server on the loopback address only (the port is shared with the
    // other tests that run one: their ctest lock).
    CViewWorkers m_workers{LoopbackEventServer(), &m_joystickApi};
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame{m_app, nullptr, m_workers, m_socket};
    SessionTest::ScriptedPrompts m_prompts;
    OptionSettings m_siteOptions;
};

TEST_F(WorkersInView, WatchdogArmedFromTheOptionsAtStartUp)
{
    Store("RemoteMonitor", 1);
    Store("MonitorTime", 2);
    Create();
    ASSERT_NE(nullptr, Watchdog());
    EXPECT_TRUE(Watchdog()->IsArmed());
    EXPECT_EQ(120000u, Watchdog()->GetPeriodMs());
    EXPECT_EQ(View().GetSafeHwnd(), ::GetParent(Watchdog()->GetSafeHwnd()));
}

TEST_F(WorkersInView, ConfigureArmsReArmsAndStopsTheWatchdogAndStopAllEndsIt)
{
    Store("RemoteMonitor", 0);
    Create();
    CMonitorWnd* pWatchdog = Watchdog();
    ASSERT_NE(nullptr, pWatchdog);
    EXPECT_FALSE(pWatchdog->IsArmed());

    Configure(1, 5);
    EXPECT_TRUE(pWatchdog->IsArmed());
    EXPECT_EQ(300000u, pWatchdog->GetPeriodMs());
    Configure(1, 7);
    EXPECT_EQ(420000u, pWatchdog->GetPeriodMs()) << "a new MonitorTime arms again with it";
    Configure(0, 7);
    EXPECT_FALSE(pWatchdog->IsArmed());
    Configure(1, 100000000);
    EXPECT_EQ(0x7FFFFFFFu, pWatchdog->GetPeriodMs());

    // An alarm through the real event thread: a row in the view's event list, shown again.
    View().GetEventList().ShowList(SW_HIDE);
    ASSERT_FALSE(View().GetEventList().IsWindowVisible());
    pWatchdog->ProbeAll();
    ASSERT_TRUE(PumpUntil([&] { return View().GetEventList().GetList().GetItemCount() == 1; }))
        << View().GetEventList().GetList().GetItemCount() << " rows";
    CListCtrl& rows = View().GetEventList().GetList();
    EXPECT_STREQ("Yard", rows.GetItemText(0, 1).GetString());
    EXPECT_STREQ(kSilentAddress, rows.GetItemText(0, 2).GetString());
    EXPECT_STREQ("Server is not responding", rows.GetItemText(0, 3).GetString());
    EXPECT_TRUE(PumpUntil([&] { return View().GetEventList().IsWindowVisible() != FALSE; }))
        << "WM_EVT_SHOW 1 shows the list";
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "watchdog-alarm-in-event-list");

    const HWND hWatchdog = pWatchdog->GetSafeHwnd();
    View().StopAll();
    EXPECT_EQ(nullptr, View().GetWatchdog());
    EXPECT_FALSE(::IsWindow(hWatchdog));
}

TEST_F(WorkersInView, TheStickAndAPresetButtonReachTheSelectedLivePanesRecorder)
{
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live");
    scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
    scenario.stream.loops = 0;
    RecorderSim::RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start(kRecorderAddress, scenario)) << recorder.ErrorText();
    auto requests = [&](std::uint32_t dwCode) {
        std::vector<RecorderSim::SimRequest> found;
        for (const RecorderSim::SimRequest& request : recorder.Requests())
            if (request.code == dwCode)
                found.push_back(request);
        return found;
    };

    // Button 1 is preset 2 (function 6).
    Store("JOYSTICK_BUTTON1", 6);
    Create();
    ASSERT_NE(nullptr, Joystick()) << "the scripted joystick answers";
    ASSERT_TRUE(m_joystickApi.WaitForCapture(10000));
    const HWND hPolling = ::FindWindowA(NULL, "JoyStick Polling Window");
    ASSERT_NE(static_cast<HWND>(NULL), hPolling);
    EXPECT_EQ(0u, Joystick()->GetWindow().GetChannelCaps()) << "no live pane yet";

    SessionRecord record;
    record.mode = SESSION_LIVE;
    record.server = kRecorderAddress;
    record.user = "admin";
    record.password = "secret";
    record.siteName = "Simulated";
    record.channel = 1;
    View().SelectPane(0, 5);
    ASSERT_EQ(1, View().SendMessage(WM_OPEN_SESSION, 5, reinterpret_cast<LPARAM>(&record)));
    // Channel 1's capability word in the simulator's recorder profile.
    ASSERT_TRUE(PumpUntil([&] { return Joystick()->GetWindow().GetChannelCaps() == 0x00010000u; }))
        << "caps " << Joystick()->GetWindow().GetChannelCaps() << ", connected " << Site(5).Session().IsConnected();

    // The stick up.
    ::PostMessageA(hPolling, JoystickMessages::kJoy1Move, 0, 0x8000 | (0x1000u << 16));
    ASSERT_TRUE(PumpUntil([&] { return !requests(ControlRequestCamera1).empty(); }));
    std::vector<RecorderSim::SimRequest> camera = requests(ControlRequestCamera1);
    ASSERT_EQ(1u, camera.size());
    EXPECT_EQ((std::vector<std::uint8_t>{0, 3}), camera[0].payload) << "channel index 0, up";

    // Button 1 released.
    ::PostMessageA(hPolling, JoystickMessages::kJoy1ButtonUp, 0x100, 0);
    ASSERT_TRUE(PumpUntil([&] { return !requests(ControlRequestCamera7).empty(); }));
    camera = requests(ControlRequestCamera7);
    ASSERT_EQ(1u, camera.size());
    EXPECT_EQ((std::vector<std::uint8_t>{0, 2, 0}), camera[0].payload) << "channel index 0, preset 2";
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "joystick-live-pane");

    // An idle pane selected: the joystick is ignored again.
    View().SelectPane(0, 6);
    EXPECT_EQ(0u, Joystick()->GetWindow().GetChannelCaps());
    View().SelectPane(0, 5);
    EXPECT_EQ(0x00010000u, Joystick()->GetWindow().GetChannelCaps());

    // StopAll while the joystick thread waits in its send to the view.
    ::PostMessageA(hPolling, JoystickMessages::kJoy1Move, 0, 0x1000 | (0x8000u << 16));
    ASSERT_EQ(WAIT_OBJECT_0, ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10000, QS_SENDMESSAGE));
    View().StopAll();
    EXPECT_EQ(nullptr, View().GetJoystick());
    EXPECT_FALSE(::IsWindow(hPolling));
    EXPECT_EQ(std::vector<UINT>{0u}, m_joystickApi.Releases());
    recorder.Stop();
}

TEST_F(WorkersInView, TheJoystickTakesTheButtonFunctionsAtStartAndAfterConfigure)
{
    Store("JOYSTICK_BUTTON3", 9);
    Create();
    ASSERT_NE(nullptr, Joystick());
    const auto function = [&](int nButton) {
        return UnpackButtonFunction(Joystick()->GetWindow().GetButtonFunctions(), nButton);
    };
    EXPECT_EQ(0, function(0));
    EXPECT_EQ(1, function(1));
    EXPECT_EQ(9, function(2));
    EXPECT_EQ(3, function(3));

    // The sheet stored new functions; Configure's options reload hands them over.
    Store("JOYSTICK_BUTTON1", 4);
    Store("JOYSTICK_BUTTON4", 12);
    Configure(0, 3);
    EXPECT_EQ(4, function(0));
    EXPECT_EQ(9, function(2));
    EXPECT_EQ(JOY_BUTTON_NONE, function(3));
}

TEST_F(WorkersInView, WithoutAJoystickTheViewRunsNoJoystickThread)
{
    m_joystickApi.nDevices = 0;
    Create();
    EXPECT_EQ(nullptr, View().GetJoystick());
    EXPECT_EQ(static_cast<HWND>(NULL), ::FindWindowA(NULL, "JoyStick Polling Window"));
}
} // namespace
