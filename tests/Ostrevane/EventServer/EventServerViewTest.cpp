// The event server end to end in the main view's test frame under Wine and Xvfb: the
// program's workers (the real event thread and list, the event server listening on
// 127.0.0.1:8003), the view's own sixteen sites, the stored site "Gate" at 127.0.0.2 with
// channels "1,4" and the recorder simulator serving live there. A sensor event pushed from
// the recorder for channel 4 shows a row naming "Gate", opens channel 4 in a free pane,
// which shows the video, and lands in today's log file; Configure switching "RemoteEvent"
// off closes the port, and switching it on again serves it.

#include "AppImageSet.h"
#include "App/PanePictures.h"
#include "CClientSite.h"
#include "CEventInfoDlg.h"
#include "CPellisarView.h"
#include "CSiteEntryWriter.h"
#include "CSiteStore.h"
#include "CViewConfigure.h"
#include "CViewHandlerSet.h"
#include "CViewSiteSet.h"
#include "CViewWorkers.h"
#include "ControlCodes.h"
#include "EventLogFormat.h"
#include "OptionSettings.h"
#include "OptionSheetResult.h"
#include "PaneTestSupport.h"
#include "RecorderSimulator.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "SimEventPusher.h"
#include "SiteFakes.h"
#include "TempFolder.h"
#include "TestData.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewTestFrame.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ViewTests;

namespace {
// Drives the whole path of an event with real sockets and windows: a pusher connects to the event
// server, the view adds a row and a log record, and a sensor event also opens a pane on the
// simulated recorder. The recorder has an address of its own, because the stored site is found by
// the address an event comes from. The fixture builds the profile, log, site store and recorder
// before the frame, and TearDown takes the frame down first. Work arrives through the message
// loop, so the tests wait with PumpUntil.
const char kRecorderAddress[] = "127.0.0.2";

// Sets only the address and leaves the rest, the port included, at the defaults of
// EventServerSettings.
EventServerSettings LoopbackEventServer()
{
    EventServerSettings settings;
    settings.strAddress = "127.0.0.1";
    return settings;
}

// Gives the local day as eight digits, such as 20240301, which is also the log file's name without
// ".log".
CString TodayName()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString strDay;
    strDay.Format("%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    return strDay;
}

// Sends from the recorder's address, so the server sees the peer that "Gate" is stored under.
// Index 0 is what the row shows as "S1", and 93005 is 09:30:05 on the current day.
RecorderSim::PushPlan SensorEvent(std::vector<int> channels)
{
    RecorderSim::PushPlan plan;
    plan.from = kRecorderAddress;
    plan.to = "127.0.0.1";
    plan.fields.code = 0x50001;
    plan.fields.index = 0;
    plan.fields.channelBits = RecorderSim::SimChannelBits(channels);
    plan.fields.value = 1;
    plan.fields.time = 93005;
    return plan;
}
} // namespace

// Holds what the frame needs as members, in the order the frame needs them. Each test gets a fresh
// fixture, and with it a fresh profile, log folder and recorder.
class EventServerView : public ::testing::Test
{
protected:
    // The panes need the decoder registered to show video; once for the whole suite is enough.
    // RegisterDecoder returns 0 on success.
    static void SetUpTestSuite() { ASSERT_EQ(0u, PaneTest::RegisterDecoder()) << "regsvr32 Drummaveltz.dll"; }
    static void TearDownTestSuite() { PaneTest::RegisterDecoder(true); }

    // The profile values, the store and the day clock are set before Create, because the tests
    // expect the event server to be running as soon as the frame exists. If an assertion fails
    // here, the test body is skipped but TearDown still runs, so that must cope with a frame never
    // created.
    void SetUp() override
    {
        m_app.DeleteProfile();
        ASSERT_TRUE(InitWinSock());
        ASSERT_TRUE(m_folder.IsValid());
        RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live");
        scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
        scenario.stream.loops = 0;
        ASSERT_TRUE(m_recorder.Start(kRecorderAddress, scenario)) << m_recorder.ErrorText();

        m_app.WriteProfileInt(OptionSettings::kSection, "RemoteEvent", 1);
        m_app.WriteProfileInt(OptionSettings::kSection, "SensorAutoConnect", 1);
        m_app.WriteProfileInt(OptionSettings::kSection, "SaveLogFileInterval", 3);
        m_app.m_LogFile.SetLogFolder(m_folder.Path().c_str());
        m_app.m_LogFile.OpenForAppend(m_strToday);
        m_app.m_pImages = &m_images;
        m_store.m_Sites.AddEntry(
            CSiteEntryWriter::Format(0, "Gate", kRecorderAddress, "1,4", "admin", "secret", 0, "", ""), FALSE);
        m_frame.SetSiteStore(&m_store);
        m_frame.SetDayClock([this] { return m_strToday; });
        ASSERT_TRUE(m_frame.Create());
        m_siteOptions.nBufferTime = 1;
        m_siteOptions.nReconnectInterval = 0;
        // The sites exist only once the frame is created, so their prompts and options can be set
        // no earlier.
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            Site(nPane).SetOperatorPrompts(&m_prompts);
            Site(nPane).SetOptions(&m_siteOptions);
        }
    }
    // The frame goes first, while the recorder, the log and the images that its view works with
    // are still there. The profile is deleted last, so no setting reaches the next test.
    void TearDown() override
    {
        m_frame.Destroy();
        m_recorder.Stop();
        m_app.m_LogFile.CloseWriter();
        m_app.m_pImages = NULL;
        m_app.DeleteProfile();
    }

    CPellisarView& View() { return *m_frame.View(); }
    // The cast to a reference throws if the view holds another kind of pane set, instead of
    // handing back a null pointer.
    CClientSite& Site(int nPane) { return dynamic_cast<CViewSiteSet&>(View().GetPanes()).Site(nPane); }
    std::string Status(int nPane) { return static_cast<LPCTSTR>(Site(nPane).Display().Pane()->GetStatusText()); }
    CListCtrl& Rows() { return View().GetEventList().GetList(); }

    // The first pane showing the recorder's channel, or -1.
    int PaneOfChannel(DWORD dwChannel)
    {
        for (int p = 0; p < 16; ++p)
        {
            const SessionRecord& record = Site(p).Session().Record();
            // The address is compared too, since a channel number alone does not identify a
            // camera. HasSource comes first, so the record of a pane without a source is not
            // considered.
            if (Site(p).Session().HasSource() && record.server == kRecorderAddress && record.channel == dwChannel)
                return p;
        }
        return -1;
    }

    // Reads the file while the log writer is still open, so a record counts only once it has
    // reached the file. A missing file or a wrong signature gives an empty list, and reading stops
    // at the first record that is not whole.
    std::vector<EventRecord> LoggedToday()
    {
        std::vector<EventRecord> records;
        std::ifstream file(m_folder.Path() + "\\" + m_strToday.GetString() + ".log", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EventLogFormat::MemoryInput input(bytes.data(), bytes.size());
        DWORD dwSignature = 0;
        if (!EventLogFormat::ReadSignature(input, dwSignature) || dwSignature != EventLogFormat::Signature())
            return records;
        EventRecord record;
        while (EventLogFormat::ReadRecord(input, record) == EventLogFormat::READ_RECORD)
            records.push_back(record);
        return records;
    }

    // Configure's choices after OK with "RemoteEvent" as given (the sheet wrote it first).
    void ConfigureRemoteEvent(int bRemoteEvent)
    {
        m_app.WriteProfileInt(OptionSettings::kSection, "RemoteEvent", bRemoteEvent);
        OptionSheetResult result;
        // The other choices are copied from the view's current options, so RemoteEvent is the only
        // one that changes.
        result.nSaveLogFileInterval = View().GetOptions().nSaveLogFileInterval;
        result.bRemoteEvent = bRemoteEvent;
        result.bRemoteMonitor = View().GetOptions().bRemoteMonitor;
        result.nMonitorTime = View().GetOptions().nMonitorTime;
        result.nSensorMode = View().GetOptions().nSensorMode;
        result.nSensorTime = View().GetOptions().nSensorTime;
        View().GetHandlers().Configure().Apply(result, View().GetOptions().bPanorama);
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    RecorderSim::RecorderSimulator m_recorder;
    AppImageSet m_images = {};
    // Taken once per fixture: the log's name, the day clock and LoggedToday keep agreeing even if
    // midnight passes during a test.
    CString m_strToday = TodayName();
    TestViewApplication m_app{"EventServerView"};
    CSiteStore m_store;
    CViewWorkers m_workers{LoopbackEventServer()};
    FakeGroupSocket m_socket;
    // Must stay below m_app, m_workers and m_socket, which its constructor takes. The prompts and
    // options below it are destroyed before it, which is why TearDown calls Destroy explicitly.
    ViewTestFrame m_frame{m_app, nullptr, m_workers, m_socket};
    SessionTest::ScriptedPrompts m_prompts;
    OptionSettings m_siteOptions;
};

TEST_F(EventServerView, APushedSensorEventListsOpensAndLogsItsCamera)
{
    ASSERT_TRUE(View().GetHandlers().IsEventServerRunning());
    // The sixteen panes laid out as the program shows them, the last one selected.
    View().SetScreenMode(16, 15, TRUE);
    {
        RecorderSim::SimEventPusher pusher;
        ASSERT_TRUE(pusher.Push(SensorEvent({4}))) << pusher.ErrorText();
        // The wait of 0 only polls, so the loop keeps pumping messages while the server finishes
        // with the connection.
        EXPECT_TRUE(PaneTest::PumpUntil([&] { return pusher.WaitForServerClose(0); }, 20000));
    }

    // The row, read back from the list.
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Rows().GetItemCount() >= 1; }, 20000)) << Rows().GetItemCount();
    const int nRow = Rows().GetItemCount() - 1;
    // The event carries no site name; "Gate" can only come from looking up the sender's address in
    // the store.
    EXPECT_STREQ("Gate", Rows().GetItemText(nRow, 1));
    EXPECT_STREQ(kRecorderAddress, Rows().GetItemText(nRow, 2));
    EXPECT_STREQ("Sensor On, S1 ( 4 )", Rows().GetItemText(nRow, 3));
    EXPECT_STREQ("4", Rows().GetItemText(nRow, 5));

    // Channel 4 opens in a free pane; the recorder was asked for camera index 3.
    int nPane = -1;
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return (nPane = PaneOfChannel(4)) >= 0; }, 20000));
    // Pane 15 is the selected one, so pane 0 shows that the event takes a free pane and not the
    // selection.
    EXPECT_EQ(0, nPane) << "the first free pane";
    EXPECT_STREQ("Gate", Site(nPane).Session().Record().siteName);
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Status(nPane) == "Live"; }, 60000)) << Status(nPane);
    bool bAskedForIndex3 = false;
    // The recorder counts cameras from 0, so channel 4 is asked for as 3. The empty check must
    // come before payload[0] is read.
    for (const RecorderSim::SimRequest& request : m_recorder.Requests())
        if (request.code == ControlRequestOpenLive && !request.payload.empty() && request.payload[0] == 3)
            bAskedForIndex3 = true;
    EXPECT_TRUE(bAskedForIndex3);
    // Channel 1 belongs to "Gate" as well, so opening all of the site's channels would be noticed
    // here.
    EXPECT_EQ(-1, PaneOfChannel(1)) << "only the event's channel opens";

    // The pane shows the video.
    CWnd* pPaneWnd = dynamic_cast<CWnd*>(Site(nPane).Display().Pane());
    ASSERT_NE(nullptr, pPaneWnd);
    RECT paneRect;
    pPaneWnd->GetWindowRect(&paneRect);
    // The picture is read from the screen at the pane's rectangle, so each attempt first lets the
    // frame settle; the status can say "Live" before a picture has been drawn.
    EXPECT_TRUE(PaneTest::PumpUntil(
        [&] {
            m_frame.Settle();
            return PanePictures::ReadPane(paneRect).ShowsVideo();
        },
        20000));
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "event-server-sensor-event");

    // Today's log holds the same record.
    const std::vector<EventRecord> logged = LoggedToday();
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ(static_cast<DWORD>(EVENT_KIND_SENSOR), logged[0].dwKind);
    EXPECT_STREQ("Gate", logged[0].strSiteNames);
    EXPECT_STREQ(kRecorderAddress, logged[0].strAddress);
    EXPECT_STREQ("Sensor On, S1 ( 4 )", logged[0].strEventText);
    // Compared with the row and not with a fixed text, because the date part is the day of the
    // run.
    EXPECT_STREQ(Rows().GetItemText(nRow, 4), logged[0].strTimeText);
    EXPECT_STREQ("4", logged[0].strChannels);
}

// Checks the port by real connections as well as by the running flag: a push must fail while it is
// closed and succeed after it is reopened.
TEST_F(EventServerView, ConfigureClosesAndReopensThePort)
{
    ASSERT_TRUE(View().GetHandlers().IsEventServerRunning());
    ConfigureRemoteEvent(0);
    EXPECT_FALSE(View().GetHandlers().IsEventServerRunning());
    {
        RecorderSim::SimEventPusher pusher;
        EXPECT_FALSE(pusher.Push(SensorEvent({1}))) << "nothing listens";
    }

    ConfigureRemoteEvent(1);
    EXPECT_TRUE(View().GetHandlers().IsEventServerRunning());
    RecorderSim::PushPlan plan = SensorEvent({1});
    // Only the code is replaced; the sensor fields left in the plan play no part, as this code
    // needs just the time word.
    plan.fields.code = 0x50301; // recording started: a row, no session
    {
        RecorderSim::SimEventPusher pusher;
        ASSERT_TRUE(pusher.Push(plan)) << pusher.ErrorText();
    }
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Rows().GetItemCount() >= 1; }, 20000));
    EXPECT_STREQ("Recording Started", Rows().GetItemText(Rows().GetItemCount() - 1, 3));
    EXPECT_STREQ("Gate", Rows().GetItemText(Rows().GetItemCount() - 1, 1));
}
