// The alarm indication of two sites with the shared count, timer 101 by "SensorMode", and
// the sounds through a logging PlaySound seam (the posted WM_SITE_ALARM_SOUND messages are
// delivered to the site that posted them).
#include "SiteTimerFakes.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <memory>

namespace {

using SessionTest::SiteUnderTest;
using SessionTest::SoundCall;
using SessionTest::SoundLog;

// Two sites with fake hosts share one sound log and one static alarm count. Switching the
// indication on counts the site once, updates its pane, may arm its timer and posts the looping
// sound if no other site is in alarm; the timer or a session stop undoes this, and the last site
// to leave stops the sound. Sounds from an indication reach the log only through
// DeliverPostedSounds, so tests deliver before looking at the calls. The count outlives a test, so
// each one has to begin and end with it at zero.
class SiteAlarmTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CSiteAlarm::GetActiveAlarmCount(), 0); }
    void TearDown() override
    {
        // Withdraws whatever alarm the test left on; for a site not in alarm this stop has no
        // effect.
        first.timers.OnSessionStop(FALSE);
        second.timers.OnSessionStop(FALSE);
        EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 0);
    }

    static bool IsLoopingStart(const SoundCall& call)
    {
        // "#359" is the string form in which PlaySound accepts the integer resource id 359.
        return call.sound == "#359" && call.dwFlags == (SND_RESOURCE | SND_ASYNC | SND_LOOP);
    }
    static bool IsStop(const SoundCall& call) { return call.sound.empty() && call.dwFlags == 0; }

    // Declared before the two sites because they refer to it and may still log a sound while being
    // destroyed.
    SoundLog sound;
    SiteUnderTest first{sound};
    SiteUnderTest second{sound};
};

TEST_F(SiteAlarmTest, TwoSitesInAlarmStartTheLoopOnceAndStopItWhenTheLastEnds)
{
    first.timers.SetAlarmIndication(TRUE, 30, "Front door");
    first.DeliverPostedSounds();
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_TRUE(IsLoopingStart(sound.calls[0]));
    EXPECT_EQ(sound.calls[0].hModule, first.host.hResources);
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 1);
    EXPECT_TRUE(first.host.bPaneAlarm);
    EXPECT_EQ(first.host.strPaneAlarmText, "Front door");
    // The host is told 57 when the alarm begins and 58 when it ends.
    EXPECT_EQ(first.host.notifies, std::vector<WPARAM>{57});

    // The count goes from 1 to 2 and the loop is already playing, so no second start is logged. A
    // null text on a fresh alarm leaves the pane text empty.
    second.timers.SetAlarmIndication(TRUE, 30, nullptr);
    second.DeliverPostedSounds();
    EXPECT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 2);
    EXPECT_TRUE(second.host.bPaneAlarm);
    EXPECT_EQ(second.host.strPaneAlarmText, "");

    // Calling OnTimer stands for the timer running out. The count drops from 2 to 1, so the loop
    // plays on for the second site.
    first.timers.OnTimer(CSiteTimers::kAlarmTimerId);
    first.DeliverPostedSounds();
    EXPECT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 1);
    EXPECT_FALSE(first.host.bPaneAlarm);
    EXPECT_EQ(first.host.strPaneAlarmText, "");
    EXPECT_EQ(first.host.notifies, (std::vector<WPARAM>{57, 58}));
    EXPECT_EQ(first.host.nAlarmTimer, 0u);

    second.timers.OnTimer(CSiteTimers::kAlarmTimerId);
    second.DeliverPostedSounds();
    ASSERT_EQ(sound.calls.size(), 2u);
    EXPECT_TRUE(IsStop(sound.calls[1]));
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 0);
    EXPECT_EQ(second.host.notifies, (std::vector<WPARAM>{57, 58}));
}

TEST_F(SiteAlarmTest, RepeatedEventsCountTheSiteOnceAndKeepTheLastText)
{
    first.timers.SetAlarmIndication(TRUE, 5, "Sensor 1");
    first.timers.SetAlarmIndication(TRUE, 5, nullptr);    // 0x50001 brings no text
    first.timers.SetAlarmIndication(TRUE, 5, "Sensor 2");
    first.DeliverPostedSounds();
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 1);
    EXPECT_EQ(first.timers.GetAlarm().GetEventCount(), 3u);
    EXPECT_EQ(first.host.strPaneAlarmText, "Sensor 2");
    EXPECT_EQ(sound.calls.size(), 1u);
    // Each event starts the timer afresh, 5 seconds as 5000 ms, so the alarm runs from the latest
    // event.
    EXPECT_EQ(first.host.alarmTimerStarts, (std::vector<UINT>{5000, 5000, 5000}));

    // A single expiry ends the alarm, however many events it had collected.
    first.timers.OnTimer(CSiteTimers::kAlarmTimerId);
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 0);
    EXPECT_EQ(first.timers.GetAlarm().GetEventCount(), 0u);
}

// One row of the timer table: mode 1001 takes the recorder's seconds, mode 1003 the configured
// nSensorTime, and the other modes tried arm no timer. The expected period is in milliseconds.
struct SensorCase
{
    int nSensorMode;
    int nSensorTime;
    DWORD dwRecorderSeconds;
    UINT nTimerPeriod;   // 0: no timer 101
};

class SensorModeTable : public SiteAlarmTest, public ::testing::WithParamInterface<SensorCase>
{
};

TEST_P(SensorModeTable, ArmsTimer101OrLetsTheAlarmLastUntilTheStop)
{
    const SensorCase& c = GetParam();
    first.host.options.nSensorMode = c.nSensorMode;
    first.host.options.nSensorTime = c.nSensorTime;
    first.timers.SetAlarmIndication(TRUE, c.dwRecorderSeconds, "x");
    EXPECT_EQ(first.host.nAlarmTimer, c.nTimerPeriod);

    // Without a timer the alarm lasts until the session stops, a stop for a re-open too.
    first.timers.OnSessionStop(FALSE);
    EXPECT_FALSE(first.timers.IsAlarmActive());
    EXPECT_EQ(first.host.nAlarmTimer, 0u);
    EXPECT_EQ(first.host.notifies, (std::vector<WPARAM>{57, 58}));
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 0);
}

// 30 seconds give 30000. 0xFFFFFFFF or 0x7FFFFFFF seconds would overflow when multiplied by 1000,
// so the period is capped at 0x7FFFFFFF. Zero seconds in mode 1001 and -1 in mode 1003 arm
// nothing.
INSTANTIATE_TEST_SUITE_P(Table, SensorModeTable,
                         ::testing::Values(SensorCase{1001, 10, 30, 30000}, SensorCase{1001, 10, 0, 0},
                                           SensorCase{1001, 10, 0xFFFFFFFFu, 0x7FFFFFFFu},
                                           SensorCase{1003, 10, 30, 10000}, SensorCase{1003, 0x7FFFFFFF, 30, 0x7FFFFFFFu},
                                           SensorCase{1003, -1, 30, 0}, SensorCase{1002, 10, 30, 0},
                                           SensorCase{0, 10, 30, 0}));

TEST_F(SiteAlarmTest, WithoutOptionsTheAlarmShowsAndArmsNoTimer)
{
    // With no options to read there is no sensor mode to choose a period by, yet the alarm itself
    // still begins.
    first.host.bHaveOptions = FALSE;
    first.timers.SetAlarmIndication(TRUE, 30, "x");
    EXPECT_TRUE(first.timers.IsAlarmActive());
    EXPECT_TRUE(first.host.alarmTimerStarts.empty());
}

TEST_F(SiteAlarmTest, SwitchingOffASiteNotInAlarmChangesNothing)
{
    // The other site's alarm keeps the count at 1, so a wrong decrement by the idle site would
    // show.
    second.timers.SetAlarmIndication(TRUE, 30, "x");
    first.timers.SetAlarmIndication(FALSE, 0, nullptr);
    first.timers.OnTimer(CSiteTimers::kAlarmTimerId);
    first.timers.OnSessionStop(FALSE);
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 1);
    EXPECT_TRUE(first.host.notifies.empty());
    EXPECT_TRUE(first.host.postedSounds.empty());
    EXPECT_EQ(first.host.nPaneAlarmCalls, 0);
}

TEST_F(SiteAlarmTest, AStopWithHangUpStopsTheSoundOnlyWhenNoSiteIsInAlarm)
{
    second.timers.SetAlarmIndication(TRUE, 30, "x");
    // A hang-up of the idle site must not silence the loop that is playing for the other one.
    first.timers.OnSessionStop(TRUE);
    EXPECT_TRUE(first.host.postedSounds.empty());

    second.timers.OnSessionStop(TRUE);
    second.DeliverPostedSounds();
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_TRUE(IsStop(sound.calls.back()));
    // With no site in alarm a hang-up posts a stop, both flags FALSE, even from a site that never
    // had an alarm. It is the only entry, as the earlier hang-up posted nothing.
    first.timers.OnSessionStop(TRUE);
    EXPECT_EQ(first.host.postedSounds, (std::vector<std::pair<BOOL, BOOL>>{{FALSE, FALSE}}));
}

TEST_F(SiteAlarmTest, AnEventSoundWaitsForNoAlarmSoItDoesNotCutTheLoop)
{
    first.timers.SetAlarmIndication(TRUE, 30, "x");
    first.DeliverPostedSounds();
    ASSERT_EQ(sound.calls.size(), 1u);
    // PlaySound plays one sound at a time, so this one would replace the loop. It is dropped, not
    // kept for later.
    second.timers.OnAlarmSound(0, 1);   // a camera event on another site
    EXPECT_EQ(sound.calls.size(), 1u);

    first.timers.OnTimer(CSiteTimers::kAlarmTimerId);
    first.DeliverPostedSounds();
    second.timers.OnAlarmSound(0, 1);
    // The three calls are the loop start, its stop and this event sound, which reaches the log
    // without a delivery and plays once, without SND_LOOP.
    ASSERT_EQ(sound.calls.size(), 3u);
    EXPECT_EQ(sound.calls[2].sound, "#359");
    EXPECT_EQ(sound.calls[2].dwFlags, static_cast<DWORD>(SND_RESOURCE | SND_ASYNC));
}

struct PlayCase
{
    const char* name;
    const char* pszWaveFile;
    BOOL bLoop;
    BOOL bPlay;
    std::string sound;
    // A sound from the resources needs the module that holds them; a wave file or a stop is logged
    // with a null module.
    bool bResourceModule;
    DWORD dwFlags;
};

class PlayAlarmSoundTable : public SiteAlarmTest, public ::testing::WithParamInterface<PlayCase>
{
};

TEST_P(PlayAlarmSoundTable, PlaysTheWaveFileOrResource359)
{
    const PlayCase& c = GetParam();
    first.host.options.strWaveFile = c.pszWaveFile;
    first.timers.PlayAlarmSound(c.bLoop, c.bPlay);
    // PlayAlarmSound reaches the log directly, so nothing has to be delivered first.
    ASSERT_EQ(sound.calls.size(), 1u) << c.name;
    EXPECT_EQ(sound.calls[0].sound, c.sound) << c.name;
    EXPECT_EQ(sound.calls[0].hModule, c.bResourceModule ? first.host.hResources : nullptr) << c.name;
    EXPECT_EQ(sound.calls[0].dwFlags, c.dwFlags) << c.name;
}

// In the last row bPlay is FALSE and overrides both the loop flag and the wave file.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayAlarmSoundTable,
    ::testing::Values(PlayCase{"default loop", "", TRUE, TRUE, "#359", true, SND_RESOURCE | SND_ASYNC | SND_LOOP},
                      PlayCase{"default once", "", FALSE, TRUE, "#359", true, SND_RESOURCE | SND_ASYNC},
                      PlayCase{"file loop", "C:\\alarm.wav", TRUE, TRUE, "C:\\alarm.wav", false,
                               SND_FILENAME | SND_ASYNC | SND_LOOP},
                      PlayCase{"file once", "C:\\alarm.wav", FALSE, TRUE, "C:\\alarm.wav", false,
                               SND_FILENAME | SND_ASYNC},
                      PlayCase{"stop", "C:\\alarm.wav", TRUE, FALSE, "", false, 0}));

TEST(SiteAlarmLifetime, ASiteDestroyedInAlarmLeavesTheCount)
{
    SoundLog sound;
    // Held by pointer so that the site can be destroyed mid-test while the log lives on to receive
    // the stop.
    auto site = std::make_unique<SiteUnderTest>(sound);
    site->timers.SetAlarmIndication(TRUE, 30, "x");
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 1);
    site.reset();
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 0);
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_TRUE(sound.calls.back().sound.empty() && sound.calls.back().dwFlags == 0) << "the loop stops with the last site";
}

} // namespace
