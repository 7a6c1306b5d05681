/*
 * Exercises CWindowTimer on the test's own thread, where callbacks arrive while messages are being
 * dispatched. A test that expects a callback therefore pumps messages until an event is set from
 * OnTimer, and one that expects none pumps for a while and checks that the counts stand still.
 * Because pumping and callbacks share a thread, the counters need no atomics.
 */
#include "CWindowTimer.h"
#include "MessagePump.h"
#include "TimerTestSupport.h"

#include "CEvent.h"

#include <gtest/gtest.h>

namespace {
const DWORD kWaitMs = 5000;

using MessagePump::PumpUntil;

class CountingTimer : public CWindowTimer
{
public:
    explicit CountingTimer(int nTarget = 1)
        : m_nTarget(nTarget)
    {}
    ~CountingTimer() override { Stop(); }

    void OnTimer() override
    {
        ++m_nTicks;
        m_dwThread = ::GetCurrentThreadId();
        if (m_nTicks >= m_nTarget)
            m_reached.SetEvent();
    }
    UINT_PTR TimerId() const { return m_nTimerId; }
    bool PumpUntilTarget() { return PumpUntil(m_reached); }

    int m_nTicks = 0;
    DWORD m_dwThread = 0;

private:
    const int m_nTarget;
    CEvent m_reached{FALSE, TRUE};
};

// Dispatches the thread's messages for a number of timer periods, so that timer messages
// still queued for stopped timers are delivered.
void LetTimersRun()
{
    CountingTimer clock(20);
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(clock.Start(1));
    ASSERT_TRUE(clock.PumpUntilTarget());
}

TEST(CWindowTimerTest, StartingTwiceStartsOneTimerWhoseCallbacksRunOnTheStartingThread)
{
    CountingTimer timer(3);
    ASSERT_TRUE(timer.Start(5));
    const UINT_PTR nTimerId = timer.TimerId();
    EXPECT_NE(nTimerId, 0u);
    EXPECT_FALSE(timer.Start(5));
    EXPECT_EQ(timer.TimerId(), nTimerId);
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(timer.PumpUntilTarget());
    EXPECT_EQ(timer.m_dwThread, ::GetCurrentThreadId());

    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.IsRunning());
    const int nTicks = timer.m_nTicks;
    LetTimersRun();
    EXPECT_EQ(timer.m_nTicks, nTicks) << "no callback after Stop";
    EXPECT_TRUE(timer.Stop());
}

TEST(CWindowTimerTest, StopWithoutStartSucceeds)
{
    CWindowTimer timer;
    EXPECT_TRUE(timer.Stop());
    EXPECT_FALSE(timer.IsRunning());
}

class SelfStoppingTimer : public CWindowTimer
{
public:
    ~SelfStoppingTimer() override { Stop(); }
    void OnTimer() override
    {
        if (++m_nTicks == 1)
        {
            // The results are kept for the test to check after pumping. m_nTicks goes on counting,
            // so a callback after this Stop would show as 2.
            m_bStopResult = Stop();
            m_bRunningAfterStop = IsRunning();
            m_stopped.SetEvent();
        }
    }

    int m_nTicks = 0;
    BOOL m_bStopResult = FALSE;
    BOOL m_bRunningAfterStop = TRUE;
    CEvent m_stopped{FALSE, TRUE};
};

TEST(CWindowTimerTest, OnTimerCanStopItsOwnTimer)
{
    SelfStoppingTimer timer;
    ASSERT_TRUE(timer.Start(1));
    ASSERT_TRUE(PumpUntil(timer.m_stopped));
    EXPECT_TRUE(timer.m_bStopResult);
    EXPECT_FALSE(timer.m_bRunningAfterStop);
    LetTimersRun();
    EXPECT_EQ(timer.m_nTicks, 1);
}

int g_nCallbacksIntoDeleted = 0;

class CycleTimer : public CWindowTimer
{
public:
    ~CycleTimer() override { Stop(); }
    void OnTimer() override { m_ticked.SetEvent(); }
    CEvent m_ticked{FALSE, TRUE};
};

// Takes the memory of a destroyed CycleTimer. A late callback through the old address then calls
// this OnTimer and is counted.
class DeletedTimer : public CWindowTimer
{
public:
    void OnTimer() override { ++g_nCallbacksIntoDeleted; }
};

TEST(CWindowTimerTest, NoCallbackReachesAnObjectAfterItsDeletion)
{
    // Static, so that the tombstones outlast the test, with one slot for each of the 200 cycles:
    // no tombstone is overwritten, and a late callback for an early cycle is still noticed at the
    // end.
    static TimerTestSupport::SlotStore<CycleTimer, DeletedTimer, 200> s_slots;
    g_nCallbacksIntoDeleted = 0;
    for (int i = 0; i < 200; ++i)
    {
        CycleTimer* pTimer = s_slots.Make(i);
        ASSERT_TRUE(pTimer->Start(1)) << "cycle " << i;
        // Every other cycle sees a callback; the timer messages of the others may still be
        // queued when their objects are gone.
        if (i % 2 == 0)
        {
            ASSERT_TRUE(PumpUntil(pTimer->m_ticked)) << "cycle " << i;
        }
        s_slots.Bury(i, pTimer);
    }
    LetTimersRun();
    EXPECT_EQ(g_nCallbacksIntoDeleted, 0);
}
} // namespace
