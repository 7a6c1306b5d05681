// Configure (command 1108) with the real Option sheet, played by a modal driver on the
// sheet's own pages, against fakes of the view, the sites, the groups and the workers: the
// event server and watchdog calls its event page causes, the log interval, a page never
// shown, Cancel, a Panorama change on the last page, and the options and time sync after OK.

// The view's command ids come before the resource ids, whose macros share some names.
#include "ViewCommandIds.h"
#include "ViewHandlerFakes.h"

#include "CTime.h"
#include "CTimeSyncSender.h"
#include "CViewCommands.h"
#include "CViewConfigure.h"
#include "CViewGroupButtons.h"
#include "CViewLayoutCommands.h"
#include "CTwoWayAudioStarter.h"
#include "COptionSheetRunner.h"
#include "CViewPanorama.h"
#include "OptionSettings.h"
#include "OptionSheetTestSupport.h"
#include "ResourceIds.h"
#include "TestViewApplication.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ViewTests;
using TestSupport::ModalDriver;

namespace
{
// The same name builds m_app and is deleted before and after each test, so values one test stores
// cannot reach the next.
const char kAppName[] = "ConfigureWithSheet";
const int kEventPage = 3;
const int kMiscPage = 6;

// A step that presses one of the sheet's buttons as the system's own message does.
ModalDriver::Step Press(int nButton)
{
    // The message is sent, not posted, so the step returns once the sheet has processed the press.
    // The button number is captured by value because the driver runs the step after Press has
    // returned.
    return [nButton](HWND hSheet) { ::SendMessageA(hSheet, PSM_PRESSBUTTON, static_cast<WPARAM>(nButton), 0); };
}

// Joins the command handler, the sheet runner and the option store, with fakes at the edges. A
// test stores profile values, calls LoadOptions, runs Configure with its steps, then compares the
// options, the profile and what the fakes recorded.
class ConfigureWithSheet : public ::testing::Test
{
protected:
    // The asserts are fatal on purpose: when SetUp fails fatally, GoogleTest skips the test body,
    // so no modal sheet is opened without its resources or a log folder.
    void SetUp() override
    {
        DeleteOwnKey(kAppName);
        ASSERT_NE(m_library.Handle(), static_cast<HINSTANCE>(NULL));
        ASSERT_TRUE(m_folder.IsValid());
        // Log pruning deletes files, so it is pointed at the temporary folder before a test can
        // trigger it.
        m_app.m_LogFile.SetLogFolder(m_folder.Path().c_str());
        m_view.m_nSelected = 1;
        m_commands.SetOptionSheet(&m_sheet);
    }
    void TearDown() override { DeleteOwnKey(kAppName); }

    // The values stored before the sheet opens, and the view's options read from them.
    void Store(const char* pszKey, int nValue) { m_app.WriteProfileInt("Options", pszKey, nValue); }
    // Store changes the profile only. Until this runs, m_options keeps its old values, so call it
    // after the last Store and before Configure.
    void LoadOptions() { m_options.Load(m_app); }

    // Command 1108 with the driver's steps; TRUE when the sheet ran all of them.
    bool Configure(ModalDriver& driver)
    {
        // The command returns after the sheet has closed, so the driver must already hold its
        // steps, and the last one must press a closing button. A refused command is reported here;
        // the return value tells only about the steps.
        EXPECT_TRUE(m_commands.OnCommand(ID_VIEW_CONFIGURE));
        return driver.RanAllSteps();
    }

    static std::string DayName(int nDaysAgo) { return LogDayName(nDaysAgo); }
    // The event page's log interval typed in, then OK.
    bool ConfigureLogDays(const char* pszDays)
    {
        ModalDriver driver;
        driver.SelectPage(kEventPage).SetText(IDC_EVENT_SAVE_LOG_DAYS, pszDays).Do(Press(PSBTN_OK));
        return Configure(driver);
    }
    std::string Head() const { return LogFileHead(m_app.m_LogFile); }

    TestSupport::ResourceLibrary m_library;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    TestViewApplication m_app{kAppName};
    OptionSettings m_options;
    FakeViewHost m_view;
    FakeSites m_sites;
    FakeGroups m_groups;
    FakeWorkerControl m_workers;
    FakeTimerHost m_timers;
    FakeGroupSocket m_socket;
    OptionSheetTestSupport::FakeHost m_host;
    OptionSheetTestSupport::ScriptedOptionDialogs m_dialogs;
    // Members are built in the order they are declared, and from here on each takes references or
    // pointers to earlier ones. Keep m_configure after the time sync, panorama and group buttons,
    // and m_commands last, so that nothing is used before it is built or after it is destroyed.
    COptionSheetRunner m_sheet{&m_host, &m_dialogs};
    CTimeSyncSender m_timeSync{m_socket, m_timers, m_options};
    CViewLayoutCommands m_layout{m_view, m_sites};
    CViewPanorama m_panorama{m_view, m_sites, m_app, m_options};
    CViewGroupButtons m_groupButtons{m_view, m_sites, m_groups, m_options};
    CViewConfigure m_configure{m_view, m_sites, m_app, m_options, m_workers, m_timeSync, m_panorama, m_groupButtons};
    RecordingStarter m_starter;
    CTwoWayAudioStarter m_twoWayAudio{m_view, m_sites, m_app, m_starter};
    CViewCommands m_commands{m_view, m_sites, m_app, m_workers,
                             CViewCommands::Parts{m_layout, m_groupButtons, m_configure, m_panorama, m_twoWayAudio}};
};

// One run of the sheet. The "before" values go into the profile, the "after" values into the
// page's controls, and calls lists the expected worker calls in order.
struct WorkerRow
{
    int bEventBefore, bEventAfter;
    // Set apart from bEventBefore, because the option and the running server can disagree.
    BOOL bServerRunning;
    int bMonitorBefore, bMonitorAfter;
    int nTimeBefore, nTimeAfter;
    std::vector<std::string> calls;
};

TEST_F(ConfigureWithSheet, EventPageDrivesTheEventServerAndWatchdogExactly)
{
    // Turning the event option on starts the server only if it is not running, as rows one and two
    // show. A changed monitor time restarts the watchdog without a stop first: 3 to 5 gives just
    // "StartWatchdog 5". The last row fixes the order, server before watchdog.
    const WorkerRow rows[] = {
        {0, 1, FALSE, 0, 0, 3, 3, {"StartEventServer"}},
        {0, 1, TRUE, 0, 0, 3, 3, {}},
        {1, 0, TRUE, 0, 0, 3, 3, {"StopEventServer"}},
        {1, 1, TRUE, 0, 1, 3, 4, {"StartWatchdog 4"}},
        {1, 1, TRUE, 1, 0, 3, 3, {"StopWatchdog"}},
        {1, 1, TRUE, 1, 1, 3, 5, {"StartWatchdog 5"}},
        {1, 1, TRUE, 1, 1, 3, 3, {}},
        {0, 1, FALSE, 1, 0, 2, 2, {"StartEventServer", "StopWatchdog"}},
    };
    for (const WorkerRow& row : rows)
    {
        // Each row stores all three values again, because the OK of the row before left its own
        // results in the profile.
        Store("RemoteEvent", row.bEventBefore);
        Store("RemoteMonitor", row.bMonitorBefore);
        Store("MonitorTime", row.nTimeBefore);
        LoadOptions();
        m_workers.m_bServerRunning = row.bServerRunning;
        m_workers.m_calls.clear();

        ModalDriver driver;
        // A property sheet creates a page's dialog when the page is first shown, so the page is
        // selected before its controls are touched.
        driver.SelectPage(kEventPage)
            .Check(IDC_EVENT_REMOTE, row.bEventAfter ? BST_CHECKED : BST_UNCHECKED)
            .Check(IDC_EVENT_REMOTE_MONITOR, row.bMonitorAfter ? BST_CHECKED : BST_UNCHECKED)
            .SetText(IDC_EVENT_MONITOR_TIME, std::to_string(row.nTimeAfter).c_str())
            .Do(Press(PSBTN_OK));
        // Labels a failure with its row; the last row reads "01 10 2->2".
        const std::string where = std::to_string(row.bEventBefore) + std::to_string(row.bEventAfter) + " " +
                                  std::to_string(row.bMonitorBefore) + std::to_string(row.bMonitorAfter) + " " +
                                  std::to_string(row.nTimeBefore) + "->" + std::to_string(row.nTimeAfter);
        ASSERT_TRUE(Configure(driver)) << where;
        EXPECT_EQ(row.calls, m_workers.m_calls) << where;
        // The view's options hold what the page wrote.
        EXPECT_EQ(row.bEventAfter, m_options.bRemoteEvent) << where;
        EXPECT_EQ(row.bMonitorAfter, m_options.bRemoteMonitor) << where;
        EXPECT_EQ(row.nTimeAfter, m_options.nMonitorTime) << where;
        // Reads the profile as well as the options. The default of 0 matches no row, so a missing
        // value fails.
        EXPECT_EQ(static_cast<UINT>(row.nTimeAfter), m_app.GetProfileInt("Options", "MonitorTime", 0)) << where;
    }
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(ConfigureWithSheet, LongerLogIntervalPrunesAndTellsTheEventThreadAndZeroClosesTheWriter)
{
    Store("SaveLogFileInterval", 3);
    LoadOptions();
    // All four files are older than the stored interval of 3 days, so which of them survive
    // depends on the new interval of 5. Day 5 is the boundary and is kept, while 6 and 9 go.
    for (int nDaysAgo : {4, 5, 6, 9})
        ASSERT_TRUE(m_folder.WriteFile(DayName(nDaysAgo) + ".log", Head()));
    ASSERT_TRUE(ConfigureLogDays("5"));
    EXPECT_EQ(5, m_options.nSaveLogFileInterval);
    EXPECT_TRUE(m_app.m_LogFile.IsWriterOpen());
    EXPECT_TRUE(m_folder.Exists(DayName(5) + ".log"));
    EXPECT_FALSE(m_folder.Exists(DayName(6) + ".log"));
    EXPECT_FALSE(m_folder.Exists(DayName(9) + ".log"));
    EXPECT_EQ(1, m_workers.m_eventThread.Count(WM_EVT_SAVELOG));

    // Then 0: the writer closes and what is left stays.
    ASSERT_TRUE(ConfigureLogDays("0"));
    EXPECT_EQ(0, m_options.nSaveLogFileInterval);
    EXPECT_FALSE(m_app.m_LogFile.IsWriterOpen());
    EXPECT_TRUE(m_folder.Exists(DayName(4) + ".log"));
    EXPECT_TRUE(m_folder.Exists(DayName(5) + ".log"));
    // The count runs over both sheets: one message for the change to 5 and one for the change to
    // 0.
    EXPECT_EQ(2, m_workers.m_eventThread.Count(WM_EVT_SAVELOG));
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(ConfigureWithSheet, PagesNeverShownChangeNothing)
{
    Store("SaveLogFileInterval", 3);
    Store("RemoteEvent", 1);
    Store("RemoteMonitor", 1);
    Store("MonitorTime", 7);
    Store("SensorMode", 1003);
    Store("SensorTime", 20);
    LoadOptions();
    m_workers.m_bServerRunning = TRUE;
    // Nine days is beyond the stored interval of 3, so this file would vanish if OK applied the
    // log interval although the event page was never created.
    ASSERT_TRUE(m_folder.WriteFile(DayName(9) + ".log", Head()));

    ModalDriver driver;
    driver.Do(Press(PSBTN_OK));   // only the first page was shown
    ASSERT_TRUE(Configure(driver));
    EXPECT_TRUE(m_workers.m_calls.empty());
    EXPECT_TRUE(m_workers.m_eventThread.m_posted.empty());
    EXPECT_TRUE(m_folder.Exists(DayName(9) + ".log"));
    EXPECT_EQ(0, m_view.CountLog("CloseAll"));
    EXPECT_EQ(1003, m_options.nSensorMode);
    EXPECT_EQ(20, m_options.nSensorTime);
    EXPECT_EQ(7, m_options.nMonitorTime);
}

TEST_F(ConfigureWithSheet, CancelOnlyLatchesPanoramaAndRefreshesTheGroupButtons)
{
    Store("Panorama", 1);
    Store("UsingGroupBtn", 1);
    Store("RemoteEvent", 0);
    Store("SaveLogFileInterval", 3);
    LoadOptions();
    m_groups.m_names = {"Lobby", "Yard"};
    // An hour, 3,600,000 ms, serves as a marker: a restart of the time sync would replace it with
    // another period.
    m_timers.StartTimer(VIEW_TIMER_TIME_SYNC, 60 * 60000);

    ModalDriver driver;
    driver.SelectPage(kEventPage)
        .Check(IDC_EVENT_REMOTE, BST_CHECKED)
        .SetText(IDC_EVENT_SAVE_LOG_DAYS, "0")
        .SelectPage(kMiscPage)
        .Check(IDC_MISC_PANORAMA, BST_UNCHECKED)
        .Do(Press(PSBTN_CANCEL));
    ASSERT_TRUE(Configure(driver));
    // The box was cleared on the page, but Cancel drops that, so the button follows the stored
    // option, which is still 1.
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_PANORAMA].bLatched);
    EXPECT_EQ("Lobby", m_view.m_buttons[1300].strTip);
    EXPECT_EQ("Yard", m_view.m_buttons[1301].strTip);
    // Two groups fill buttons 1300 and 1301, and the third has no group to show.
    EXPECT_FALSE(m_view.m_buttons[1302].bEnabled);
    EXPECT_TRUE(m_workers.m_calls.empty());
    EXPECT_TRUE(m_workers.m_eventThread.m_posted.empty());
    EXPECT_EQ(0, m_view.CountLog("CloseAll"));
    EXPECT_EQ(3, m_options.nSaveLogFileInterval);
    EXPECT_EQ(1, m_options.bPanorama);
    EXPECT_EQ(1u, m_app.GetProfileInt("Options", "Panorama", 0)) << "Cancel writes nothing";
    EXPECT_EQ(60u * 60000u, m_timers.m_running[VIEW_TIMER_TIME_SYNC]) << "the time-sync timer is left alone";
}

TEST_F(ConfigureWithSheet, OkTakesTheNewOptionsClosesSessionsForPanoramaAndRestartsTimeSync)
{
    Store("Panorama", 0);
    Store("TimeSync", 2);
    Store("EnableTimeSync", 1);
    LoadOptions();
    m_view.m_bZoom = TRUE;
    // Runs at a period other than the configured one, so that the restart after OK can be seen.
    m_timers.StartTimer(VIEW_TIMER_TIME_SYNC, 60 * 60000);

    ModalDriver driver;
    driver.SelectPage(kMiscPage).Check(IDC_MISC_PANORAMA, BST_CHECKED).Do(Press(PSBTN_OK));
    ASSERT_TRUE(Configure(driver));
    EXPECT_EQ(1, m_options.bPanorama);
    EXPECT_EQ(1u, m_app.GetProfileInt("Options", "Panorama", 0));
    EXPECT_EQ(1, m_view.CountLog("CloseAll"));
    EXPECT_FALSE(m_view.m_bZoom);
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_PANORAMA].bLatched);
    for (int n = 0; n < 16; ++n)
        EXPECT_FALSE(m_view.m_buttons[1300 + n].bEnabled) << n;
    // The count is checked first because operator[] on the next line would insert a missing timer
    // with period 0.
    ASSERT_EQ(1u, m_timers.m_running.count(VIEW_TIMER_TIME_SYNC));
    // TimeSync is in minutes: 2 * 60 * 1000 = 120000 ms.
    EXPECT_EQ(120000u, m_timers.m_running[VIEW_TIMER_TIME_SYNC]);
    // One sync goes out with the restart itself, without waiting for the first two minutes to
    // pass.
    EXPECT_EQ(1u, m_socket.m_sent.size());
}
}
