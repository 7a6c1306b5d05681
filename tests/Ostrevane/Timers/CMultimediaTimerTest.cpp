#include "CMultimediaTimer.h"
#include "PeriodicSystemTimer.h"
#include "TimerTestSupport.h"

#include "CEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {
const DWORD kWaitMs = 5000;

// Counts its callbacks and signals when a number of them has come.
class CountingTimer : public CMultimediaTimer
{
public:
    explicit CountingTimer(int nTarget = 1)
        : m_nTarget(nTarget)
    {}
    ~CountingTimer() override { Stop(); }

    void OnTimer() override
    {
        if (++m_nTicks >= m_nTarget)
            m_reached.SetEvent();
    }
    UINT TimerId() const { return m_nTimerId; }
    bool WaitForTarget() { return ::WaitForSingleObject(m_reached, kWaitMs) == WAIT_OBJECT_0; }

    std::atomic<int> m_nTicks{0};

private:
    const int m_nTarget;
    CEvent m_reached{FALSE, TRUE};
};

// Lets the system's timer thread run for a number of periods: callbacks that were due
// against the objects of a test would have come by then.
void LetTimersRun()
{
    CountingTimer clock(30);
    ASSERT_TRUE(clock.Start(1));
    ASSERT_TRUE(clock.WaitForTarget());
}

// Every test runs twice: on winmm's multimedia timers, and with all of them taken, on the
// timer-queue timers that stand in for them.
class CMultimediaTimerTest : public TimerTestSupport::SystemTimerKindTest
{};

INSTANTIATE_TEST_SUITE_P(SystemTimers, CMultimediaTimerTest, ::testing::Values(false, true),
                         CMultimediaTimerTest::KindName);

TEST_P(CMultimediaTimerTest, StartingTwiceStartsOneTimer)
{
    CountingTimer timer(3);
    EXPECT_FALSE(timer.IsRunning());
    ASSERT_TRUE(timer.Start(5));
    const UINT nTimerId = timer.TimerId();
    EXPECT_NE(nTimerId, 0u);
    EXPECT_EQ(IsTimerQueueTimer(nTimerId) != FALSE, GetParam());
    EXPECT_FALSE(timer.Start(5)) << "already running";
    EXPECT_EQ(timer.TimerId(), nTimerId);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(timer.WaitForTarget());

    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.TimerId(), 0u);
    const int nTicks = timer.m_nTicks;
    LetTimersRun();
    EXPECT_EQ(timer.m_nTicks, nTicks) << "no callback after Stop";
    EXPECT_TRUE(timer.Stop()) << "stopping a stopped timer succeeds";
}

TEST_P(CMultimediaTimerTest, StopWithoutStartSucceeds)
{
    CMultimediaTimer timer;
    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.IsRunning());
}

TEST_P(CMultimediaTimerTest, ATimerCanBeStartedAgainAfterStop)
{
    CountingTimer timer(2);
    ASSERT_TRUE(timer.Start(1));
    ASSERT_TRUE(timer.Stop());
    ASSERT_TRUE(timer.Start(1));
    EXPECT_TRUE(timer.WaitForTarget());
    EXPECT_TRUE(timer.Stop());
}

// Stops itself on its first callback.
class SelfStoppingTimer : public CMultimediaTimer
{
public:
    ~SelfStoppingTimer() override { Stop(); }
    void OnTimer() override
    {
        if (++m_nTicks == 1)
        {
            m_bStopResult = Stop();
            m_bRunningAfterStop = IsRunning();
            m_stopped.SetEvent();
        }
    }

    std::atomic<int> m_nTicks{0};
    BOOL m_bStopResult = FALSE;
    BOOL m_bRunningAfterStop = TRUE;
    CEvent m_stopped{FALSE, TRUE};
};

TEST_P(CMultimediaTimerTest, OnTimerCanStopItsOwnTimer)
{
    SelfStoppingTimer timer;
    ASSERT_TRUE(timer.Start(1));
    ASSERT_EQ(::WaitForSingleObject(timer.m_stopped, kWaitMs), WAIT_OBJECT_0) << "Stop inside OnTimer returned";
    EXPECT_TRUE(timer.m_bStopResult);
    EXPECT_FALSE(timer.m_bRunningAfterStop);
    LetTimersRun();
    EXPECT_EQ(timer.m_nTicks, 1);
    EXPECT_FALSE(timer.IsRunning());
}

// A callback that holds on until the test lets it go.
class HoldingTimer : public CMultimediaTimer
{
public:
    ~HoldingTimer() override { Stop(); }
    void OnTimer() override
    {
        if (m_bHeldOnce.exchange(true))
            return;
        m_entered.SetEvent();
        ::WaitForSingleObject(m_release, kWaitMs);
        m_bLeft = true;
    }

    std::atomic<bool> m_bHeldOnce{false};
    std::atomic<bool> m_bLeft{false};
    CEvent m_entered{FALSE, TRUE};
    CEvent m_release{FALSE, TRUE};
};

TEST_P(CMultimediaTimerTest, StopWaitsForARunningCallbackOfItsObject)
{
    HoldingTimer timer;
    ASSERT_TRUE(timer.Start(1));
    ASSERT_EQ(::WaitForSingleObject(timer.m_entered, kWaitMs), WAIT_OBJECT_0);

    CEvent stopReturned(FALSE, TRUE);
    std::atomic<bool> bLeftWhenStopReturned{false};
    std::thread stopper([&] {
        timer.Stop();
        bLeftWhenStopReturned = timer.m_bLeft.load();
        stopReturned.SetEvent();
    });
    EXPECT_EQ(::WaitForSingleObject(stopReturned, 200), static_cast<DWORD>(WAIT_TIMEOUT))
        << "Stop returned while OnTimer was still running";
    timer.m_release.SetEvent();
    EXPECT_EQ(::WaitForSingleObject(stopReturned, kWaitMs), WAIT_OBJECT_0);
    stopper.join();
    EXPECT_TRUE(bLeftWhenStopReturned);
    EXPECT_FALSE(timer.IsRunning());
}

// ---- start, stop and delete, over and over ------------------------------------------------------

std::atomic<int> g_nCallbacksIntoDeleted{0};

// Marks a callback that reaches an object after its destructor stopped it: a callback
// that had already begun notices at its end, one that begins later lands in the tombstone.
class CycleTimer : public CMultimediaTimer
{
public:
    ~CycleTimer() override
    {
        Stop();
        m_bDestroyed = true;
    }
    void OnTimer() override
    {
        ++m_nTicks;
        m_ticked.SetEvent();
        for (int i = 0; i < 20; ++i) // stays a while, to meet a Stop on the way
            ::SwitchToThread();
        if (m_bDestroyed)
            ++g_nCallbacksIntoDeleted;
    }
    bool WaitForTick() { return ::WaitForSingleObject(m_ticked, kWaitMs) == WAIT_OBJECT_0; }

    std::atomic<int> m_nTicks{0};
    std::atomic<bool> m_bDestroyed{false};
    CEvent m_ticked{FALSE, TRUE};
};

class DeletedTimer : public CMultimediaTimer
{
public:
    void OnTimer() override { ++g_nCallbacksIntoDeleted; }
};

TEST_P(CMultimediaTimerTest, NoCallbackReachesAnObjectAfterItsDeletion)
{
    static TimerTestSupport::SlotStore<CycleTimer, DeletedTimer, 200> s_slots;
    g_nCallbacksIntoDeleted = 0;
    int nTicked = 0;
    for (int i = 0; i < 200; ++i)
    {
        CycleTimer* pTimer = s_slots.Make(i);
        ASSERT_TRUE(pTimer->Start(1)) << "cycle " << i;
        // Every other cycle waits for a callback first; the others delete at once.
        if (i % 2 == 0)
        {
            ASSERT_TRUE(pTimer->WaitForTick()) << "cycle " << i;
            ++nTicked;
        }
        s_slots.Bury(i, pTimer);
    }
    EXPECT_EQ(nTicked, 100);
    LetTimersRun();
    EXPECT_EQ(g_nCallbacksIntoDeleted, 0);
}
} // namespace
