/*
 * Drives CPeriodicTimer on the test's own thread through a scripted clock that hands out ids,
 * records what it is asked and is ticked by hand. A test starts a timer, reads the id it runs on,
 * passes that id to the clock's Tick and then compares the tick count with the recorded requests.
 * Callbacks run inside Tick, so the counters are plain integers and there is nothing to wait for.
 * The clock must outlive its timers, because a timer still running at its destruction calls Kill.
 */
#include "CPeriodicTimer.h"
#include "CTimerClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A clock whose answers the test chooses and whose ticks the test calls on its own thread.
class ScriptedClock : public CTimerClock
{
public:
    struct SetCall
    {
        UINT nPeriod;
        UINT nResolution;
    };

    UINT_PTR Set(UINT nPeriod, UINT nResolution) override
    {
        m_sets.push_back(SetCall{nPeriod, nResolution});
        // Ids count up from 100 on each clock, so two timers on one clock get 100 and 101, while
        // the first timers of two clocks both get 100. A zero is not advanced, so the clock goes
        // on refusing.
        return m_nNextId == 0 ? 0 : m_nNextId++;
    }
    BOOL Kill(UINT_PTR nTimerId) override
    {
        // Recorded before the answer is given, so m_killed counts the requests to end a timer, the
        // refused ones included.
        m_killed.push_back(nTimerId);
        return m_bKillAccepted;
    }

    UINT_PTR m_nNextId = 100; // 0: every Set is refused
    BOOL m_bKillAccepted = TRUE;
    std::vector<SetCall> m_sets;
    std::vector<UINT_PTR> m_killed;
};

class CountingTimer : public CPeriodicTimer
{
public:
    explicit CountingTimer(CTimerClock& clock)
        : CPeriodicTimer(clock)
    {}
    // Stops while this class's part of the object still exists; once the base's destructor runs,
    // the OnTimer override no longer applies.
    ~CountingTimer() override { Stop(); }

    using CPeriodicTimer::StartTicks;
    void OnTimer() override { ++m_nTicks; }

    int m_nTicks = 0;
};

// Stops its own timer on its first tick.
class SelfStoppingTimer : public CPeriodicTimer
{
public:
    explicit SelfStoppingTimer(CTimerClock& clock)
        : CPeriodicTimer(clock)
    {}
    ~SelfStoppingTimer() override { Stop(); }

    void OnTimer() override
    {
        if (++m_nTicks == 1)
        {
            m_bStopResult = Stop();
            m_bRunningAfterStop = IsRunning();
        }
    }

    int m_nTicks = 0;
    // Both results start at the value the test does not expect, so a callback that never came
    // fails the checks too.
    BOOL m_bStopResult = FALSE;
    BOOL m_bRunningAfterStop = TRUE;
};

// A timer that leaves the stopping to the base's destructor.
class PlainTimer : public CPeriodicTimer
{
public:
    explicit PlainTimer(CTimerClock& clock)
        : CPeriodicTimer(clock)
    {}
};

TEST(CPeriodicTimerTest, StartAsksTheClockOnceAndTakesItsIdOrItsRefusal)
{
    struct Case
    {
        const char* pszName;
        UINT_PTR nClockId; // what the clock's Set gives
        BOOL bStarted;
    };
    const Case cases[] = {
        {"clock gives an id", 100, TRUE},
        {"clock refuses", 0, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ScriptedClock clock;
        clock.m_nNextId = c.nClockId;
        CountingTimer timer(clock);
        EXPECT_EQ(timer.Start(40), c.bStarted);
        EXPECT_EQ(timer.IsRunning(), c.bStarted);
        EXPECT_EQ(timer.GetTimerId(), c.nClockId);
        EXPECT_EQ(timer.Start(40), FALSE) << "a second Start never starts a second system timer";
        // After a successful Start the second one is turned away without asking the clock, which
        // leaves one request. After a refusal the timer is not running, so the second Start asks
        // again and makes it two.
        ASSERT_EQ(clock.m_sets.size(), c.bStarted ? 1u : 2u);
        EXPECT_EQ(clock.m_sets[0].nPeriod, 40u);
        EXPECT_EQ(clock.m_sets[0].nResolution, 0u) << "Start asks for the clock's best resolution";
        // The id is written out because a refused timer has only 0 to offer; in the accepted case
        // 100 is the id it runs on.
        clock.Tick(100);
        EXPECT_EQ(timer.m_nTicks, c.bStarted ? 1 : 0);
    }
}

TEST(CPeriodicTimerTest, StartTicksHandsTheResolutionToTheClock)
{
    ScriptedClock clock;
    CountingTimer timer(clock);
    ASSERT_TRUE(timer.StartTicks(25, 3));
    ASSERT_EQ(clock.m_sets.size(), 1u);
    EXPECT_EQ(clock.m_sets[0].nPeriod, 25u);
    EXPECT_EQ(clock.m_sets[0].nResolution, 3u);
}

TEST(CPeriodicTimerTest, TicksReachOnlyTheTimerRunningOnTheirId)
{
    ScriptedClock clock;
    CountingTimer first(clock);
    CountingTimer second(clock);
    ASSERT_TRUE(first.Start(10));
    ASSERT_TRUE(second.Start(10));
    ASSERT_NE(first.GetTimerId(), second.GetTimerId());

    clock.Tick(first.GetTimerId());
    clock.Tick(first.GetTimerId());
    clock.Tick(second.GetTimerId());
    clock.Tick(999); // no timer runs on it
    EXPECT_EQ(first.m_nTicks, 2);
    EXPECT_EQ(second.m_nTicks, 1);

    // A timer on another clock under the same id is not reached.
    ScriptedClock otherClock;
    CountingTimer elsewhere(otherClock);
    ASSERT_TRUE(elsewhere.Start(10));
    // Both clocks began at 100, so the ids coincide and only the clock can tell the two timers
    // apart in the tick that follows.
    ASSERT_EQ(elsewhere.GetTimerId(), first.GetTimerId());
    clock.Tick(first.GetTimerId());
    EXPECT_EQ(first.m_nTicks, 3);
    EXPECT_EQ(elsewhere.m_nTicks, 0);
}

TEST(CPeriodicTimerTest, StopKillsTheSystemTimerAndNoTickReachesTheObjectWhateverTheClockSays)
{
    struct Case
    {
        const char* pszName;
        BOOL bKillAccepted;
    };
    const Case cases[] = {
        {"clock ends the timer", TRUE},
        {"clock refuses to end it", FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ScriptedClock clock;
        clock.m_bKillAccepted = c.bKillAccepted;
        CountingTimer timer(clock);
        ASSERT_TRUE(timer.Start(10));
        // Read before Stop, because an accepted Stop sets the id back to 0.
        const UINT_PTR nTimerId = timer.GetTimerId();

        EXPECT_EQ(timer.Stop(), c.bKillAccepted);
        ASSERT_EQ(clock.m_killed.size(), 1u);
        EXPECT_EQ(clock.m_killed[0], nTimerId);
        // Refused: the timer stays marked running under its id, and cannot be started again.
        EXPECT_EQ(timer.IsRunning(), !c.bKillAccepted);
        EXPECT_EQ(timer.GetTimerId(), c.bKillAccepted ? 0u : nTimerId);
        // In the refused case the timer still counts as running under this very id, yet the tick
        // must not arrive: Stop cuts the object off whatever the clock answers.
        clock.Tick(nTimerId);
        EXPECT_EQ(timer.m_nTicks, 0);

        // Once the clock accepts, the timer is stopped and starts anew.
        clock.m_bKillAccepted = TRUE;
        EXPECT_TRUE(timer.Stop());
        EXPECT_FALSE(timer.IsRunning());
        EXPECT_EQ(timer.GetTimerId(), 0u);
        EXPECT_TRUE(timer.Start(10));
        // The clock's second Set gave 101, and the tick under that new id is the first one to be
        // counted.
        clock.Tick(timer.GetTimerId());
        EXPECT_EQ(timer.m_nTicks, 1);
    }
}

TEST(CPeriodicTimerTest, StoppingAStoppedTimerLeavesTheClockAlone)
{
    ScriptedClock clock;
    CountingTimer timer(clock);
    EXPECT_TRUE(timer.Stop());
    ASSERT_TRUE(timer.Start(10));
    ASSERT_TRUE(timer.Stop());
    EXPECT_TRUE(timer.Stop());
    // Of the three Stop calls only the middle one finds a running timer, so the clock is asked
    // once.
    EXPECT_EQ(clock.m_killed.size(), 1u);
}

TEST(CPeriodicTimerTest, OnTimerStopsItsOwnTimerWithoutWaitingForItself)
{
    ScriptedClock clock;
    SelfStoppingTimer timer(clock);
    ASSERT_TRUE(timer.Start(10));
    const UINT_PTR nTimerId = timer.GetTimerId();
    clock.Tick(nTimerId); // would never return if Stop waited for this tick
    EXPECT_TRUE(timer.m_bStopResult);
    EXPECT_FALSE(timer.m_bRunningAfterStop);
    clock.Tick(nTimerId);
    EXPECT_EQ(timer.m_nTicks, 1);
}

TEST(CPeriodicTimerTest, TheBaseDestructorStopsARunningTimer)
{
    ScriptedClock clock;
    UINT_PTR nTimerId = 0;
    {
        // The end of this block runs the destructor while the clock, declared outside, is still
        // there to take the Kill and the late tick.
        PlainTimer timer(clock);
        ASSERT_TRUE(timer.Start(10));
        nTimerId = timer.GetTimerId();
    }
    ASSERT_EQ(clock.m_killed.size(), 1u);
    EXPECT_EQ(clock.m_killed[0], nTimerId);
    clock.Tick(nTimerId); // the object is gone: nothing may reach it

    {
        PlainTimer neverStarted(clock);
    }
    EXPECT_EQ(clock.m_killed.size(), 1u) << "a timer that never ran is not killed";
}
} // namespace
