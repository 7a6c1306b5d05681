// The site clock's 30 ms advance and its restart past 4,200,000,000 ms.
#include "SiteClock.h"

#include <gtest/gtest.h>

namespace {

struct ClockCase
{
    DWORD dwBefore;
    DWORD dwStep;
    DWORD dwAfter;
};

class SiteClockAdvance : public ::testing::TestWithParam<ClockCase>
{
};

TEST_P(SiteClockAdvance, AddsTheStepOrRestartsAtZero)
{
    const ClockCase& c = GetParam();
    EXPECT_EQ(AdvanceSiteClock(c.dwBefore, c.dwStep), c.dwAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SiteClockAdvance,
    ::testing::Values(ClockCase{0, 30, 30}, ClockCase{1000, 30, 1030},
                      // Reaching the limit exactly is still inside it.
                      ClockCase{4199999970u, 30, 4200000000u},
                      // One millisecond past it restarts.
                      ClockCase{4199999971u, 30, 0}, ClockCase{4200000000u, 30, 0},
                      // Near the top of 32 bits the sum must not wrap into a small value.
                      ClockCase{0xFFFFFFF0u, 30, 0}, ClockCase{0xFFFFFFFFu, 1, 0}));

TEST(SiteClock, ThirtyMillisecondStepsWrapOnceAcrossTheLimit)
{
    DWORD dwClock = kSiteClockLimit - 95;  // three steps fit, the fourth passes the limit
    int nWraps = 0;
    for (int i = 0; i < 10; ++i)
    {
        const DWORD dwNext = AdvanceSiteClock(dwClock);
        if (dwNext < dwClock)
            ++nWraps;
        dwClock = dwNext;
    }
    EXPECT_EQ(nWraps, 1);
    EXPECT_EQ(dwClock, 6u * kSiteClockPeriod);  // the six steps after the restart
}

}  // namespace
