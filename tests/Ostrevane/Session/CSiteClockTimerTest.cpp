// The shared 30 ms clock over the sites: only sites whose open request went out advance,
// each wraps on its own, and the running multimedia timer drives the same step.
#include "CSiteClockTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(SiteClockTimer, AdvancesConnectedSitesOnly)
{
    CSiteClockTimer timer;
    volatile DWORD clocks[3] = {0, 100, kSiteClockLimit - 10};
    volatile LONG connected[3] = {1, 0, 1};
    for (int i = 0; i < 3; ++i)
        timer.SetSlot(i * 5, &clocks[i], &connected[i]);

    for (int i = 0; i < 4; ++i)
        timer.Tick();
    EXPECT_EQ(clocks[0], 120u);
    EXPECT_EQ(clocks[1], 100u);  // not connected: left alone
    EXPECT_EQ(clocks[2], 90u);   // wrapped at the first tick, then three more

    connected[1] = 1;
    timer.SetSlot(0, nullptr, nullptr);  // pane 0's site left
    timer.Tick();
    EXPECT_EQ(clocks[0], 120u);
    EXPECT_EQ(clocks[1], 130u);
    timer.SetSlot(16, &clocks[0], &connected[0]);  // no such pane: ignored
    timer.SetSlot(-1, &clocks[0], &connected[0]);
    timer.Tick();
    EXPECT_EQ(clocks[0], 120u);
}

// The running timer moves the clock by whole 30 ms steps. The test waits (bounded) for the
// first tick through an event, never for a length of time.
class SignallingClockTimer : public CSiteClockTimer
{
public:
    SignallingClockTimer() : hTicked(::CreateEventA(NULL, TRUE, FALSE, NULL)) {}
    ~SignallingClockTimer() override
    {
        Stop();
        ::CloseHandle(hTicked);
    }
    void OnTimer() override
    {
        CSiteClockTimer::OnTimer();
        ::SetEvent(hTicked);
    }
    HANDLE hTicked;
};

TEST(SiteClockTimer, RunningTimerAdvancesInWholeSteps)
{
    SignallingClockTimer timer;
    volatile DWORD clock = 0;
    volatile LONG connected = 1;
    timer.SetSlot(15, &clock, &connected);
    ASSERT_TRUE(timer.Start(kSiteClockPeriod));
    ASSERT_EQ(::WaitForSingleObject(timer.hTicked, 20000), WAIT_OBJECT_0);
    ASSERT_TRUE(timer.Stop());
    const DWORD dwAfterStop = clock;
    EXPECT_GT(dwAfterStop, 0u);
    EXPECT_EQ(dwAfterStop % kSiteClockPeriod, 0u);
    timer.Tick();
    EXPECT_EQ(clock, dwAfterStop + kSiteClockPeriod);
}

}  // namespace
