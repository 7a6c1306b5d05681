#include "CMMTimer.h"
#include "PeriodicSystemTimer.h"
#include "TimerTestSupport.h"

#include "CEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const DWORD kWaitMs = 5000;

// What a callback counts, and an event set when a number of calls has come.
struct TickCounter
{
    explicit TickCounter(int nTarget = 1) : m_nTarget(nTarget) {}

    static void Callback(DWORD_PTR dwContext)
    {
        TickCounter* pThis = reinterpret_cast<TickCounter*>(dwContext);
        if (++pThis->m_nTicks >= pThis->m_nTarget)
            pThis->m_reached.SetEvent();
    }
    bool WaitForTarget() { return ::WaitForSingleObject(m_reached, kWaitMs) == WAIT_OBJECT_0; }

    const int m_nTarget;
    std::atomic<int> m_nTicks{0};
    CEvent m_reached{FALSE, TRUE};
};

// Lets the system's timer thread run for a number of periods: callbacks that were due
// against the timers of a test would have come by then.
void LetTimersRun()
{
    TickCounter counter(20);
    CMMTimer clock;
    ASSERT_TRUE(clock.Start(1, 0, reinterpret_cast<DWORD_PTR>(&counter), &TickCounter::Callback));
    ASSERT_TRUE(counter.WaitForTarget());
}
} // namespace

// Every test runs twice: on winmm's multimedia timers, and with all of them taken, on the
// timer-queue timers that stand in for them (sixteen panes with sound and the sites' clock
// need more timers than Wine's winmm gives a process).
class CMMTimerTest : public TimerTestSupport::SystemTimerKindTest
{
protected:
    // The kind of system timer a started timer runs on.
    void ExpectTimerKind(const CMMTimer& timer)
    {
        EXPECT_EQ(IsTimerQueueTimer(timer.GetTimerId()) != FALSE, GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(SystemTimers, CMMTimerTest, ::testing::Values(false, true), CMMTimerTest::KindName);

TEST_P(CMMTimerTest, CallsItsCallbackWithItsContextUntilStopped)
{
    TickCounter counter(3);
    CMMTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetTimerId(), 0u);
    ASSERT_TRUE(timer.Start(5, 1, reinterpret_cast<DWORD_PTR>(&counter), &TickCounter::Callback));
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_NE(timer.GetTimerId(), 0u);
    ExpectTimerKind(timer);
    EXPECT_EQ(timer.GetPeriod(), 5u);
    EXPECT_EQ(timer.GetResolution(), 1u);
    EXPECT_TRUE(counter.WaitForTarget());

    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetTimerId(), 0u);
    const int nTicks = counter.m_nTicks;
    LetTimersRun();
    EXPECT_EQ(counter.m_nTicks, nTicks) << "no callback after Stop";
    timer.Stop(); // stopping a stopped timer does nothing
}

TEST_P(CMMTimerTest, StartingARunningTimerChangesNothing)
{
    TickCounter first(2);
    TickCounter second;
    CMMTimer timer;
    ASSERT_TRUE(timer.Start(2, 0, reinterpret_cast<DWORD_PTR>(&first), &TickCounter::Callback));
    const UINT nTimerId = timer.GetTimerId();
    EXPECT_FALSE(timer.Start(7, 0, reinterpret_cast<DWORD_PTR>(&second), &TickCounter::Callback));
    EXPECT_EQ(timer.GetTimerId(), nTimerId);
    EXPECT_EQ(timer.GetPeriod(), 2u);
    EXPECT_TRUE(first.WaitForTarget());
    timer.Stop();
    EXPECT_EQ(second.m_nTicks, 0) << "the second callback was never installed";
}

TEST_P(CMMTimerTest, DestructorStopsTheTimer)
{
    TickCounter counter(2);
    {
        CMMTimer timer;
        ASSERT_TRUE(timer.Start(1, 0, reinterpret_cast<DWORD_PTR>(&counter), &TickCounter::Callback));
        ASSERT_TRUE(counter.WaitForTarget());
    }
    const int nTicks = counter.m_nTicks;
    LetTimersRun();
    EXPECT_EQ(counter.m_nTicks, nTicks);
}

namespace
{
// A callback that holds on, on its first call, until the test lets it go.
struct HeldCallback
{
    static void Callback(DWORD_PTR dwContext)
    {
        HeldCallback* pThis = reinterpret_cast<HeldCallback*>(dwContext);
        if (pThis->m_bHeldOnce.exchange(true))
            return;
        pThis->m_entered.SetEvent();
        ::WaitForSingleObject(pThis->m_release, kWaitMs);
        pThis->m_bLeft = true;
    }

    std::atomic<bool> m_bHeldOnce{false};
    std::atomic<bool> m_bLeft{false};
    CEvent m_entered{FALSE, TRUE};
    CEvent m_release{FALSE, TRUE};
};
} // namespace

TEST_P(CMMTimerTest, StopWaitsForACallbackInFlight)
{
    HeldCallback held;
    CMMTimer timer;
    ASSERT_TRUE(timer.Start(1, 0, reinterpret_cast<DWORD_PTR>(&held), &HeldCallback::Callback));
    ASSERT_EQ(::WaitForSingleObject(held.m_entered, kWaitMs), WAIT_OBJECT_0);

    CEvent stopReturned(FALSE, TRUE);
    std::atomic<bool> bLeftWhenStopReturned{false};
    std::thread stopper([&] {
        timer.Stop();
        bLeftWhenStopReturned = held.m_bLeft.load();
        stopReturned.SetEvent();
    });
    EXPECT_EQ(::WaitForSingleObject(stopReturned, 200), static_cast<DWORD>(WAIT_TIMEOUT))
        << "Stop returned while the callback was still running";
    held.m_release.SetEvent();
    EXPECT_EQ(::WaitForSingleObject(stopReturned, kWaitMs), WAIT_OBJECT_0);
    stopper.join();
    EXPECT_TRUE(bLeftWhenStopReturned);
    EXPECT_FALSE(timer.IsRunning());
}

namespace
{
struct SelfStopping
{
    static void Callback(DWORD_PTR dwContext)
    {
        SelfStopping* pThis = reinterpret_cast<SelfStopping*>(dwContext);
        if (++pThis->m_nTicks == 1)
        {
            pThis->m_pTimer->Stop();
            pThis->m_bRunningAfterStop = pThis->m_pTimer->IsRunning();
            pThis->m_stopped.SetEvent();
        }
    }

    CMMTimer* m_pTimer = nullptr;
    std::atomic<int> m_nTicks{0};
    std::atomic<bool> m_bRunningAfterStop{true};
    CEvent m_stopped{FALSE, TRUE};
};
} // namespace

TEST_P(CMMTimerTest, ACallbackCanStopItsOwnTimer)
{
    SelfStopping self;
    CMMTimer timer;
    self.m_pTimer = &timer;
    ASSERT_TRUE(timer.Start(1, 0, reinterpret_cast<DWORD_PTR>(&self), &SelfStopping::Callback));
    ASSERT_EQ(::WaitForSingleObject(self.m_stopped, kWaitMs), WAIT_OBJECT_0) << "Stop inside the callback returned";
    EXPECT_FALSE(self.m_bRunningAfterStop);
    LetTimersRun();
    EXPECT_EQ(self.m_nTicks, 1);
}

namespace
{
// Asks, from inside a callback, whether another thread can take the program-wide callback
// lock while the callback runs; the callback stops its timer after the first answer.
struct LockProbe
{
    static void Callback(DWORD_PTR dwContext)
    {
        LockProbe* pThis = reinterpret_cast<LockProbe*>(dwContext);
        if (pThis->m_nTicks++ != 0)
            return;
        bool bTaken = false;
        std::thread other([&bTaken] {
            bTaken = ::TryEnterCriticalSection(&CMMTimer::CallbackLock()) != FALSE;
            if (bTaken)
                ::LeaveCriticalSection(&CMMTimer::CallbackLock());
        });
        other.join();
        pThis->m_bTakenElsewhere = bTaken;
        pThis->m_done.SetEvent();
    }

    int m_nTicks = 0;
    bool m_bTakenElsewhere = true;
    CEvent m_done{FALSE, TRUE};
};
} // namespace

TEST_P(CMMTimerTest, CallbacksHoldTheProgramWideLockAndLeaveItFree)
{
    // Callbacks of one system timer thread cannot overlap anyway; what the lock gives is
    // that code on other threads taking it never meets a callback, and that every callback
    // gives it back.
    for (int nTimer = 0; nTimer < 3; ++nTimer)
    {
        SCOPED_TRACE(nTimer);
        LockProbe probe;
        CMMTimer timer;
        ASSERT_TRUE(timer.Start(1, 0, reinterpret_cast<DWORD_PTR>(&probe), &LockProbe::Callback));
        ASSERT_EQ(::WaitForSingleObject(probe.m_done, kWaitMs), WAIT_OBJECT_0);
        timer.Stop();
        EXPECT_FALSE(probe.m_bTakenElsewhere) << "another thread took the lock while a callback ran";
        // Every callback has returned: the lock is free for this thread.
        ASSERT_TRUE(::TryEnterCriticalSection(&CMMTimer::CallbackLock()));
        ::LeaveCriticalSection(&CMMTimer::CallbackLock());
    }
}

TEST(CMMTimerManyTest, EveryOneOfTwentyTimersRuns)
{
    // Sixteen audio renderers and the sites' clock run at once in a full mosaic; winmm under
    // Wine gives a process sixteen timers.
    const int kTimers = 20;
    std::vector<std::unique_ptr<TickCounter>> counters;
    std::vector<std::unique_ptr<CMMTimer>> timers;
    for (int n = 0; n < kTimers; ++n)
    {
        counters.push_back(std::make_unique<TickCounter>(3));
        timers.push_back(std::make_unique<CMMTimer>());
        ASSERT_TRUE(timers.back()->Start(10, 0, reinterpret_cast<DWORD_PTR>(counters.back().get()),
                                         &TickCounter::Callback))
            << "timer " << n;
    }
    for (int n = 0; n < kTimers; ++n)
        EXPECT_TRUE(counters[n]->WaitForTarget()) << "timer " << n << " never ran";
    for (auto& pTimer : timers)
        pTimer->Stop();
    std::vector<int> ticks;
    for (auto& pCounter : counters)
        ticks.push_back(pCounter->m_nTicks);
    LetTimersRun();
    for (int n = 0; n < kTimers; ++n)
        EXPECT_EQ(counters[n]->m_nTicks, ticks[n]) << "timer " << n << " called after Stop";
}
