// Configure against a scripted Option sheet (it saves its values to the profile as the real
// one does) and fakes of the workers: the event server and watchdog calls, the log interval,
// Cancel, a Panorama change and the time-sync restart.

#include "CLogRollOver.h"
#include "CTime.h"
#include "CTimeSyncSender.h"
#include "CViewConfigure.h"
#include "CViewGroupButtons.h"
#include "CViewPanorama.h"
#include "OptionSettings.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "ViewCommandIds.h"
#include "ViewHandlerFakes.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

#include <string>

using namespace ViewTests;

namespace
{
// Stands in for the operator in front of the Option sheet: OK with the choices (saved to the
// profile first, as the sheet's pages save theirs), or Cancel.
class ScriptedSheet : public IOptionSheetRunner
{
public:
    // Keeps a reference to the application but its own copy of the choices, so a test may go on
    // changing its choices after the run. The application must outlive the sheet.
    ScriptedSheet(TestViewApplication& app, BOOL bOk, const OptionSheetResult& choices)
        : m_app(app), m_bOk(bOk), m_choices(choices)
    {
    }
    // Cancel returns before anything is written, leaving both the profile and rChoices as they
    // were. On OK only these four values go to the profile; the other choices travel back in
    // rChoices alone. A test that needs another stored option changed writes it to the profile
    // itself before the run.
    BOOL Run(OptionSheetResult& rChoices) override
    {
        ++m_nRuns;
        if (!m_bOk)
            return FALSE;
        m_app.WriteProfileInt("Options", "SaveLogFileInterval", m_choices.nSaveLogFileInterval);
        m_app.WriteProfileInt("Options", "RemoteEvent", m_choices.bRemoteEvent);
        m_app.WriteProfileInt("Options", "RemoteMonitor", m_choices.bRemoteMonitor);
        m_app.WriteProfileInt("Options", "MonitorTime", m_choices.nMonitorTime);
        rChoices = m_choices;
        return TRUE;
    }

    TestViewApplication& m_app;
    BOOL m_bOk;
    OptionSheetResult m_choices;
    int m_nRuns = 0;
};

// A test sets the old state in m_options and the fakes, takes Unchanged() and edits it into the
// operator's choices, then calls Run. That passes a scripted sheet to OnConfigure, and the results
// are read from the options, the worker calls, the posted messages, the timers and the log folder.
class Configure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeleteOwnKey("ViewConfigure");
        ASSERT_TRUE(m_folder.IsValid());
        m_app.m_LogFile.SetLogFolder(m_folder.Path().c_str());
        // Has to follow the deletion of the key, or values stored by an earlier test would be
        // loaded in place of the defaults.
        m_options.Load(m_app);   // the stored values, as the view holds them
        m_view.m_nSelected = 1;
    }
    void TearDown() override { DeleteOwnKey("ViewConfigure"); }

    // The stored options as the sheet gives them back when its pages change nothing.
    OptionSheetResult Unchanged()
    {
        // Copies m_options as it is at the time of the call, so a test that alters the options
        // must do so first; otherwise its alteration would look like a change made in the sheet.
        OptionSheetResult result;
        result.nSaveLogFileInterval = m_options.nSaveLogFileInterval;
        result.bRemoteEvent = m_options.bRemoteEvent;
        result.bRemoteMonitor = m_options.bRemoteMonitor;
        result.nMonitorTime = m_options.nMonitorTime;
        result.nSensorMode = m_options.nSensorMode;
        result.nSensorTime = m_options.nSensorTime;
        result.strWaveFile = m_options.strWaveFile;
        result.nSoundEvent = m_options.bSoundEvent;
        return result;
    }

    BOOL Run(BOOL bOk, const OptionSheetResult& choices)
    {
        // A new sheet for each call, so the count of 1 holds even in tests that configure twice:
        // the sheet must open exactly once per command.
        ScriptedSheet sheet(m_app, bOk, choices);
        const BOOL bResult = m_configure.OnConfigure(sheet);
        EXPECT_EQ(1, sheet.m_nRuns);
        return bResult;
    }

    static std::string DayName(int nDaysAgo) { return LogDayName(nDaysAgo); }
    std::string Head() const { return LogFileHead(m_app.m_LogFile); }

    // First of the members, so it is in place before the others are constructed and goes away
    // after them.
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    TestViewApplication m_app{"ViewConfigure"};
    OptionSettings m_options;
    FakeViewHost m_view;
    FakeSites m_sites;
    FakeGroups m_groups;
    FakeWorkerControl m_workers;
    FakeTimerHost m_timers;
    FakeGroupSocket m_socket;
    CTimeSyncSender m_timeSync{m_socket, m_timers, m_options};
    CViewPanorama m_panorama{m_view, m_sites, m_app, m_options};
    CViewGroupButtons m_groupButtons{m_view, m_sites, m_groups, m_options};
    CViewConfigure m_configure{m_view, m_sites, m_app, m_options, m_workers, m_timeSync, m_panorama, m_groupButtons};
};

struct WorkerCase
{
    int bEventBefore, bEventAfter;
    BOOL bServerRunning;
    int bMonitorBefore, bMonitorAfter;
    int nTimeBefore, nTimeAfter;
    std::vector<std::string> calls;
};

TEST_F(Configure, EventServerAndWatchdogFollowTheirOptions)
{
    // The server is started or stopped only when the option changes and the server is not already
    // in the wanted state: 0 to 1 with it running gives no call. The watchdog starts when switched
    // on, and again with the new time if that changes while on, as 3 to 5 gives "StartWatchdog 5".
    // With monitoring off, 3 to 7 gives nothing. When both change, the server call comes first.
    const WorkerCase cases[] = {
        {0, 1, FALSE, 0, 0, 3, 3, {"StartEventServer"}},
        {0, 1, TRUE, 0, 0, 3, 3, {}},
        {1, 0, TRUE, 0, 0, 3, 3, {"StopEventServer"}},
        {1, 0, FALSE, 0, 0, 3, 3, {}},
        {1, 1, TRUE, 0, 0, 3, 3, {}},
        {1, 1, TRUE, 0, 1, 3, 4, {"StartWatchdog 4"}},
        {1, 1, TRUE, 1, 0, 3, 3, {"StopWatchdog"}},
        {1, 1, TRUE, 1, 1, 3, 5, {"StartWatchdog 5"}},
        {1, 1, TRUE, 1, 1, 3, 3, {}},
        {1, 1, TRUE, 0, 0, 3, 7, {}},
        {0, 1, FALSE, 1, 0, 2, 2, {"StartEventServer", "StopWatchdog"}},
    };
    for (const WorkerCase& c : cases)
    {
        m_options.bRemoteEvent = c.bEventBefore;
        m_options.bRemoteMonitor = c.bMonitorBefore;
        m_options.nMonitorTime = c.nTimeBefore;
        m_workers.m_bServerRunning = c.bServerRunning;
        // One fixture serves all the rows, so the calls of the row before are dropped.
        m_workers.m_calls.clear();
        // Taken after the old values are set, so that only the three fields below can differ from
        // them.
        OptionSheetResult choices = Unchanged();
        choices.bRemoteEvent = c.bEventAfter;
        choices.bRemoteMonitor = c.bMonitorAfter;
        choices.nMonitorTime = c.nTimeAfter;
        EXPECT_TRUE(Run(TRUE, choices));
        EXPECT_EQ(c.calls, m_workers.m_calls) << c.bEventBefore << c.bEventAfter << c.bMonitorBefore << c.bMonitorAfter;
        // The options hold the sheet's values afterwards.
        EXPECT_EQ(c.bEventAfter, m_options.bRemoteEvent);
        EXPECT_EQ(c.bMonitorAfter, m_options.bRemoteMonitor);
        EXPECT_EQ(c.nTimeAfter, m_options.nMonitorTime);
    }
}

TEST_F(Configure, LongerLogIntervalPrunesByCalendarDaysAndTellsTheEventList)
{
    // Pins the starting value, since the test means something only if 5 is longer than it.
    ASSERT_EQ(3, m_options.nSaveLogFileInterval);
    // Ages on both sides of the new limit. With 5 days, the files aged 4 and 5 stay and those aged
    // 6 and 9 go, so the limit itself is kept.
    for (int nDaysAgo : {4, 5, 6, 9})
        ASSERT_TRUE(m_folder.WriteFile(DayName(nDaysAgo) + ".log", Head()));
    OptionSheetResult choices = Unchanged();
    choices.nSaveLogFileInterval = 5;
    EXPECT_TRUE(Run(TRUE, choices));

    EXPECT_TRUE(m_app.m_LogFile.IsWriterOpen());
    // The test did not create this file; it appears because the writer is opened for today.
    EXPECT_TRUE(m_folder.Exists(DayName(0) + ".log"));
    EXPECT_TRUE(m_folder.Exists(DayName(4) + ".log"));
    EXPECT_TRUE(m_folder.Exists(DayName(5) + ".log"));
    EXPECT_FALSE(m_folder.Exists(DayName(6) + ".log"));
    EXPECT_FALSE(m_folder.Exists(DayName(9) + ".log"));
    EXPECT_EQ(1, m_workers.m_eventThread.Count(WM_EVT_SAVELOG));
    EXPECT_EQ(5, m_options.nSaveLogFileInterval);
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(Configure, LogIntervalZeroClosesTheWriter)
{
    // Opened first so that its closing can be observed.
    ASSERT_TRUE(m_app.m_LogFile.OpenForAppend(DayName(0).c_str()));
    ASSERT_TRUE(m_folder.WriteFile(DayName(9) + ".log", Head()));
    OptionSheetResult choices = Unchanged();
    choices.nSaveLogFileInterval = 0;
    EXPECT_TRUE(Run(TRUE, choices));
    EXPECT_FALSE(m_app.m_LogFile.IsWriterOpen());
    // Zero turns logging off without pruning, so even the nine-day-old file stays.
    EXPECT_TRUE(m_folder.Exists(DayName(9) + ".log"));
    EXPECT_EQ(1, m_workers.m_eventThread.Count(WM_EVT_SAVELOG));

    // Without an event thread nothing is posted.
    m_workers.m_bEventThread = FALSE;
    choices.nSaveLogFileInterval = 2;
    EXPECT_TRUE(Run(TRUE, choices));
    // Going from 0 to 2 opens the writer again, although the event list cannot be told; the
    // message count below is still the one from the first run.
    EXPECT_TRUE(m_app.m_LogFile.IsWriterOpen());
    EXPECT_EQ(1, m_workers.m_eventThread.Count(WM_EVT_SAVELOG));
}

TEST_F(Configure, UnchangedPagesChangeNothing)
{
    m_app.m_LogFile.OpenForAppend(DayName(0).c_str());
    // Nine days is beyond the interval of 3, so a prune would have removed this file.
    ASSERT_TRUE(m_folder.WriteFile(DayName(9) + ".log", Head()));
    EXPECT_TRUE(Run(TRUE, Unchanged()));
    EXPECT_TRUE(m_workers.m_calls.empty());
    EXPECT_TRUE(m_workers.m_eventThread.m_posted.empty());
    EXPECT_TRUE(m_folder.Exists(DayName(9) + ".log"));
    EXPECT_EQ(0, m_view.CountLog("CloseAll"));
}

TEST_F(Configure, CancelOnlyLatchesPanoramaAndRefreshesTheGroupButtons)
{
    m_options.bPanorama = 1;
    m_options.bUsingGroupButtons = 1;
    m_groups.m_names = {"Lobby"};
    m_options.nSensorMode = 1002;
    OptionSheetResult choices = Unchanged();
    // These choices differ from the options, but the sheet is cancelled, so neither may reach the
    // workers or the log.
    choices.bRemoteEvent = 0;
    choices.nSaveLogFileInterval = 0;
    EXPECT_FALSE(Run(FALSE, choices));
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_PANORAMA].bLatched);
    EXPECT_EQ(1, m_view.CountLog("RefreshChannelButtons"));
    EXPECT_EQ("Lobby", m_view.m_buttons[1300].strTip);
    EXPECT_TRUE(m_workers.m_calls.empty());
    EXPECT_TRUE(m_workers.m_eventThread.m_posted.empty());
    // This value was set in memory and never stored, so reading the profile again on Cancel could
    // lose it.
    EXPECT_EQ(1002, m_options.nSensorMode);
    EXPECT_TRUE(m_timers.m_running.empty());
}

TEST_F(Configure, PanoramaTurnedOnClosesEverySessionAndDisablesTheChannelButtons)
{
    m_view.m_bZoom = TRUE;
    // Stored after SetUp loaded the options, so m_options still holds the old value. Panorama is
    // not among the sheet's results here; the change is found by reading the options again and
    // comparing.
    m_app.WriteProfileInt("Options", "Panorama", 1);
    EXPECT_TRUE(Run(TRUE, Unchanged()));
    EXPECT_EQ(1, m_options.bPanorama);
    // The test marks no pane as in use, yet CloseAll is expected, unlike for the Panorama command,
    // which skips it then.
    EXPECT_EQ(1, m_view.CountLog("CloseAll"));
    EXPECT_FALSE(m_view.m_bZoom);
    for (int n = 0; n < 16; ++n)
        EXPECT_FALSE(m_view.m_buttons[1300 + n].bEnabled) << n;
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_PANORAMA].bLatched);
}

TEST_F(Configure, OkReadsTheOptionsAgainAndRestartsTimeSync)
{
    // A timer from the old setting, 3600000 ms. The restart has to replace it with 2 minutes, 2 *
    // 60000 = 120000 ms.
    m_timers.StartTimer(VIEW_TIMER_TIME_SYNC, 60 * 60000);
    m_app.WriteProfileInt("Options", "TimeSync", 2);
    m_app.WriteProfileInt("Options", "EnableTimeSync", 1);
    m_app.WriteProfileInt("Options", "AllAudio", 1);
    m_app.WriteProfileInt("Options", "BufTime", 6);
    EXPECT_TRUE(Run(TRUE, Unchanged()));
    EXPECT_EQ(1, m_options.bAllAudio);
    EXPECT_EQ(6, m_options.nBufferTime);
    EXPECT_EQ(2000u, m_options.nLowPacingMs);
    // Checked before the lookup below, which would add an entry if the timer were missing.
    ASSERT_EQ(1u, m_timers.m_running.count(VIEW_TIMER_TIME_SYNC));
    EXPECT_EQ(120000u, m_timers.m_running[VIEW_TIMER_TIME_SYNC]);
    // One request goes out at the restart itself, without waiting for the timer.
    EXPECT_EQ(1u, m_socket.m_sent.size());
    // Every pane may be heard with "AllAudio".
    for (int n = 0; n < 16; ++n)
        EXPECT_FALSE(m_sites[n].bMuted) << n;

    // Switched off: the timer stops.
    m_app.WriteProfileInt("Options", "EnableTimeSync", 0);
    // "AllAudio" is still stored as 1 from the first half, so the muted panes below show that
    // "DisableAudio" takes precedence.
    m_app.WriteProfileInt("Options", "DisableAudio", 1);
    EXPECT_TRUE(Run(TRUE, Unchanged()));
    EXPECT_EQ(0u, m_timers.m_running.count(VIEW_TIMER_TIME_SYNC));
    for (int n = 0; n < 16; ++n)
        EXPECT_TRUE(m_sites[n].bMuted) << n;
}

TEST_F(Configure, WithoutWindowsNtTimeSyncStaysOff)
{
    m_app.m_bWinNT = FALSE;
    m_app.WriteProfileInt("Options", "TimeSync", 2);
    m_app.WriteProfileInt("Options", "EnableTimeSync", 1);
    EXPECT_TRUE(Run(TRUE, Unchanged()));
    // The stored 2 and 1 are passed over: the options come back as 60 minutes and disabled, so no
    // timer starts and nothing is sent.
    EXPECT_EQ(60, m_options.nTimeSyncMinutes);
    EXPECT_EQ(0, m_options.nEnableTimeSync);
    EXPECT_TRUE(m_timers.m_running.empty());
    EXPECT_TRUE(m_socket.m_sent.empty());
}
}
