/*
 * Checks two timing rules with plain numbers: the correction ClockAdjustment derives from the lead
 * of the latest time over the time base, and whether DecidePacing presents, drops or holds a
 * picture. No real clock, thread or sleep takes part; a test moves time by changing a field of the
 * input. Each rule has a case struct, a parameterized fixture and a table that supplies the cases.
 * Two further tests follow one held picture until it is let go.
 */
#include "PicturePacing.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct AdjustCase
{
    // Becomes the test's name suffix, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    DWORD latest;
    // The lead is latest - timeBase taken as a signed 32-bit difference, so a latest of 50 can
    // still be ahead of a base just below the wrap.
    DWORD timeBase;
    // Sets the thresholds. With 0 the neutral band shrinks to a lead of exactly 0: 1 ms either way
    // already gives 1.
    int bufTime;
    int expected;
};

class ClockAdjust : public ::testing::TestWithParam<AdjustCase>
{
};

TEST_P(ClockAdjust, FollowsTheThresholds)
{
    const AdjustCase& c = GetParam();
    EXPECT_EQ(ClockAdjustment(c.latest, c.timeBase, c.bufTime), c.expected);
}

// BufTime 3: T1 = 1000 ms, T2 = 2000 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, ClockAdjust,
    ::testing::Values(AdjustCase{"ZeroSlowsByTwo", 5000, 5000, 3, -2}, AdjustCase{"BelowHalfT1", 5499, 5000, 3, -2},
                      AdjustCase{"HalfT1SlowsByOne", 5500, 5000, 3, -1}, AdjustCase{"BelowT1", 5999, 5000, 3, -1},
                      AdjustCase{"T1LeavesIt", 6000, 5000, 3, 0}, AdjustCase{"T2LeavesIt", 7000, 5000, 3, 0},
                      AdjustCase{"PastT2SpeedsUp", 7001, 5000, 3, 1}, AdjustCase{"NegativeSpeedsUp", 4999, 5000, 3, 1},
                      AdjustCase{"BufTimeZeroAtZero", 5000, 5000, 0, 0},
                      AdjustCase{"BufTimeZeroAhead", 5001, 5000, 0, 1},
                      AdjustCase{"BufTimeZeroBehind", 4999, 5000, 0, 1},
                      // Across the clock's wrap: 100 ms past the time base.
                      AdjustCase{"AcrossTheWrap", 50, 0xFFFFFFFFu - 49, 3, -2},
                      AdjustCase{"BehindAcrossTheWrap", 0xFFFFFFFFu - 49, 50, 3, 1}),
    [](const ::testing::TestParamInfo<AdjustCase>& info) { return std::string(info.param.name); });

struct PaceCase
{
    const char* name;
    // Filled by position in the table, so reordering PaceInput's fields would silently change what
    // the cases mean.
    PaceInput input;
    PaceDecision expected;
};

// The tolerance of 250 ms is inclusive on both sides. Beyond it an early picture waits and a late
// one is dropped unless late pictures are shown; first picture, pacing off, stopping and paused
// each override the clock.
class Pacing : public ::testing::TestWithParam<PaceCase>
{
};

TEST_P(Pacing, Decides)
{
    EXPECT_EQ(DecidePacing(GetParam().input), GetParam().expected);
}

// Fields: first picture, pacing, stopping, paused, show late, clock, time base.
INSTANTIATE_TEST_SUITE_P(
    Table, Pacing,
    ::testing::Values(
        PaceCase{"OnTime", {FALSE, 1, FALSE, FALSE, FALSE, 10000, 10000}, PaceDecision::Present},
        PaceCase{"LateBy250", {FALSE, 1, FALSE, FALSE, FALSE, 10250, 10000}, PaceDecision::Present},
        PaceCase{"EarlyBy250", {FALSE, 1, FALSE, FALSE, FALSE, 10000, 10250}, PaceDecision::Present},
        PaceCase{"LateBy300Dropped", {FALSE, 1, FALSE, FALSE, FALSE, 10300, 10000}, PaceDecision::Drop},
        PaceCase{"LateBy300ShownLate", {FALSE, 1, FALSE, FALSE, TRUE, 10300, 10000}, PaceDecision::Present},
        PaceCase{"EarlyBy300Waits", {FALSE, 1, FALSE, FALSE, FALSE, 10000, 10300}, PaceDecision::Wait},
        PaceCase{"EarlyBy251Waits", {FALSE, 1, FALSE, FALSE, TRUE, 10000, 10251}, PaceDecision::Wait},
        PaceCase{"FirstPicture", {TRUE, 1, FALSE, FALSE, FALSE, 10000, 90000}, PaceDecision::Present},
        PaceCase{"PacingOff", {FALSE, 0, FALSE, FALSE, FALSE, 10000, 90000}, PaceDecision::Present},
        PaceCase{"Stopping", {FALSE, 1, TRUE, FALSE, FALSE, 90000, 10000}, PaceDecision::Present},
        PaceCase{"Paused", {FALSE, 1, FALSE, TRUE, FALSE, 10000, 90000}, PaceDecision::Present},
        PaceCase{"OnTimeAcrossTheWrap", {FALSE, 1, FALSE, FALSE, FALSE, 100, 0xFFFFFFFFu - 99}, PaceDecision::Present},
        PaceCase{"EarlyAcrossTheWrap", {FALSE, 1, FALSE, FALSE, FALSE, 0xFFFFFFFFu - 199, 200}, PaceDecision::Wait},
        PaceCase{"LateAcrossTheWrap", {FALSE, 1, FALSE, FALSE, FALSE, 200, 0xFFFFFFFFu - 199}, PaceDecision::Drop}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

// A picture 300 ms early waits in 10 ms steps until the clock comes within 250 ms.
TEST(Pacing, EarlyPictureIsHeldUntilTheClockComesWithin250Ms)
{
    PaceInput input{FALSE, 1, FALSE, FALSE, FALSE, 20000, 20300};
    int waits = 0;
    while (DecidePacing(input) == PaceDecision::Wait)
    {
        ++waits;
        input.playbackClock += kPaceWaitMs; // the clock runs on while the decode thread sleeps
        // Bounds the loop: a rule that never let the picture go would fail here instead of hanging
        // the test run.
        ASSERT_LT(waits, 100);
    }
    EXPECT_EQ(DecidePacing(input), PaceDecision::Present);
    // Waits at 300, 290, 280, 270 and 260 ms early; at 250 the picture is let go.
    EXPECT_EQ(waits, 5);
    EXPECT_EQ(input.playbackClock, 20050u);
}

TEST(Pacing, WaitingEndsWhenPacingIsSwitchedOffOrStopping)
{
    // 5000 ms early, so the clock alone would hold the picture through all the checks below.
    PaceInput input{FALSE, 1, FALSE, FALSE, FALSE, 20000, 25000};
    ASSERT_EQ(DecidePacing(input), PaceDecision::Wait);
    input.pacing = 0;
    EXPECT_EQ(DecidePacing(input), PaceDecision::Present);
    // Pacing goes back on so that stopping alone has to end the wait.
    input.pacing = 1;
    input.stopping = TRUE;
    EXPECT_EQ(DecidePacing(input), PaceDecision::Present);
}

} // namespace
