// Timer periods from seconds (clamped, none for 0 or less), the alarm end by "SensorMode",
// the one-second counter's keep-alive and the audio level.
#include "SiteTimerRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct PeriodCase
{
    LONGLONG llSeconds;
    UINT nPeriod;
};

class TimerPeriod : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(TimerPeriod, IsSecondsTimesThousandClampedOrNone)
{
    EXPECT_EQ(TimerPeriodFromSeconds(GetParam().llSeconds), GetParam().nPeriod) << GetParam().llSeconds;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerPeriod,
    ::testing::Values(PeriodCase{-1, 0}, PeriodCase{0, 0}, PeriodCase{LLONG_MIN, 0}, PeriodCase{1, 1000},
                      PeriodCase{3, 3000}, PeriodCase{2147483, 2147483000u},
                      // 2147484 s is past 0x7FFFFFFF ms: a 32-bit product would have wrapped.
                      PeriodCase{2147484, 0x7FFFFFFFu}, PeriodCase{INT_MAX, 0x7FFFFFFFu},
                      PeriodCase{0xFFFFFFFFLL, 0x7FFFFFFFu}, PeriodCase{LLONG_MAX, 0x7FFFFFFFu}));

struct AlarmCase
{
    int nSensorMode;
    DWORD dwRecorderSeconds;
    int nSensorTime;
    UINT nPeriod;
};

class AlarmEnd : public ::testing::TestWithParam<AlarmCase>
{
};

TEST_P(AlarmEnd, FollowsTheSensorMode)
{
    const AlarmCase& c = GetParam();
    EXPECT_EQ(AlarmEndPeriod(c.nSensorMode, c.dwRecorderSeconds, c.nSensorTime), c.nPeriod);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlarmEnd,
    ::testing::Values(
        // 1001: the recorder's duration; 0 starts no timer; 0xFFFFFFFF is clamped.
        AlarmCase{1001, 30, 10, 30000}, AlarmCase{1001, 0, 10, 0}, AlarmCase{1001, 0xFFFFFFFFu, 10, 0x7FFFFFFFu},
        // 1003: "SensorTime" whatever the recorder sent; huge is clamped, negative none.
        AlarmCase{1003, 30, 10, 10000}, AlarmCase{1003, 0, 10, 10000}, AlarmCase{1003, 30, INT_MAX, 0x7FFFFFFFu},
        AlarmCase{1003, 30, -5, 0}, AlarmCase{1003, 30, 0, 0},
        // Any other mode: the alarm lasts until the session stops.
        AlarmCase{1002, 30, 10, 0}, AlarmCase{0, 30, 10, 0}, AlarmCase{-1, 30, 10, 0}));

TEST(SiteTick, KeepAliveIsDueEvery240TicksAndTheCounterRestarts)
{
    DWORD dwTicks = 0;
    for (int nTick = 1; nTick <= 239; ++nTick)
        ASSERT_FALSE(AdvanceSiteTick(dwTicks)) << nTick;
    EXPECT_EQ(dwTicks, 239u);
    EXPECT_TRUE(AdvanceSiteTick(dwTicks));
    EXPECT_EQ(dwTicks, 0u);
    int nDue = 0;
    for (int nTick = 0; nTick < 480; ++nTick)
        nDue += AdvanceSiteTick(dwTicks) ? 1 : 0;
    EXPECT_EQ(nDue, 2);
    EXPECT_EQ(dwTicks, 0u);
}

struct VolumeCase
{
    int nLevel;
    LONG lVolume;
};

class AudioVolume : public ::testing::TestWithParam<VolumeCase>
{
};

TEST_P(AudioVolume, IsLevelLessFullScale)
{
    EXPECT_EQ(AudioVolumeFromLevel(GetParam().nLevel), GetParam().lVolume) << GetParam().nLevel;
}

INSTANTIATE_TEST_SUITE_P(Table, AudioVolume,
                         ::testing::Values(VolumeCase{10000, 0},
                                           // One step below full, not silence.
                                           VolumeCase{9999, -1}, VolumeCase{5000, -5000}, VolumeCase{0, -10000},
                                           VolumeCase{-20, -10000}, VolumeCase{INT_MIN, -10000},
                                           VolumeCase{10001, 0}, VolumeCase{INT_MAX, 0}));

} // namespace
