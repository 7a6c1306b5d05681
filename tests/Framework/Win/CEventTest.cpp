/*
 * Tests the event wrapper against real Win32 event objects: start state and reset kind, waking
 * other threads, pulses, shared names and use through a single lock. Zero-timeout waits probe the
 * state, but a successful probe of an auto-reset event also takes its signal, so the order of the
 * probes matters. Tests with threads first wait on a handshake event and only then signal the
 * event under test.
 */
#include "CEvent.h"
#include "CResourceException.h"
#include "CMutex.h"
#include "CSingleLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Ten seconds, the limit for waits that depend on another thread, so a lost wake-up ends as a
// timeout and not as a hang.
const DWORD kBoundMs = 10000;

struct EventCase
{
    const char* name;
    BOOL initiallySignaled;
    BOOL manualReset;
    bool setBeforeWaiting;
    bool firstWaitSucceeds;
    // Also the expected result of the third wait, after Unlock, because neither the second wait
    // nor Unlock may change the state.
    bool secondWaitSucceeds;
};

class CEventStateTest : public ::testing::TestWithParam<EventCase>
{
};

// Two zero-timeout waits in a row show whether the event was signaled and whether the
// first wait reset it.
TEST_P(CEventStateTest, WaitsSeeTheSignalAndResetAsTheKindSays)
{
    const EventCase& c = GetParam();
    CEvent event(c.initiallySignaled, c.manualReset);
    ASSERT_NE(event.m_hObject, nullptr);
    if (c.setBeforeWaiting)
    {
        EXPECT_TRUE(event.SetEvent());
    }
    // For AutoResetReleasesOneWait, SetEvent signals the event, the first wait succeeds and clears
    // it, and the second times out.
    EXPECT_EQ(event.Lock(0) != FALSE, c.firstWaitSucceeds);
    EXPECT_EQ(event.Lock(0) != FALSE, c.secondWaitSucceeds);
    EXPECT_TRUE(event.Unlock());  // does nothing to an event
    EXPECT_EQ(event.Lock(0) != FALSE, c.secondWaitSucceeds);
}

const EventCase kEventCases[] = {
    {"AutoResetStartsUnsignaled", FALSE, FALSE, false, false, false},
    {"AutoResetReleasesOneWait", FALSE, FALSE, true, true, false},
    {"AutoResetInitiallySignaled", TRUE, FALSE, false, true, false},
    {"ManualResetStartsUnsignaled", FALSE, TRUE, false, false, false},
    {"ManualResetStaysSignaled", FALSE, TRUE, true, true, true},
    {"ManualResetInitiallySignaled", TRUE, TRUE, false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, CEventStateTest, ::testing::ValuesIn(kEventCases),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST(CEventTest, ResetEventClearsAManualResetEvent)
{
    CEvent event(TRUE, TRUE);
    EXPECT_TRUE(event.Lock(0));
    EXPECT_TRUE(event.ResetEvent());
    EXPECT_FALSE(event.Lock(0));
    EXPECT_EQ(::WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // operator HANDLE
}

TEST(CEventTest, LockWakesWhenAnotherThreadSetsTheEvent)
{
    CEvent event;
    CEvent waiting(FALSE, TRUE);
    BOOL locked = FALSE;
    std::thread waiter([&] {
        waiting.SetEvent();
        locked = event.Lock(kBoundMs);
    });
    // This shows that the thread is running, not that it already waits on the event. The test
    // holds either way, because SetEvent leaves an auto-reset event signaled until a wait takes
    // it.
    ASSERT_TRUE(waiting.Lock(kBoundMs));
    event.SetEvent();
    // The join must come before locked is read, since the other thread writes it without any lock.
    waiter.join();
    EXPECT_TRUE(locked);
    EXPECT_FALSE(event.Lock(0));  // the auto-reset event was consumed by the waiter
}

// Each waiter announces itself and starts waiting on the event in one step, so a pulse
// given after the announcements finds them all waiting.
struct PulseWaiter
{
    CEvent ready{FALSE, TRUE};
    CEvent done{FALSE, TRUE};
    // Starts as a failure, so a thread that never stored a result cannot pass for one that was
    // woken.
    DWORD result = WAIT_FAILED;
    std::thread thread;

    // The thread keeps this and a reference to the event, so both must stay in place until it is
    // joined.
    void Start(CEvent& event)
    {
        thread = std::thread([this, &event] {
            // The result is stored before done is set, so whoever sees done signaled may read the
            // result without joining.
            result = ::SignalObjectAndWait(ready, event, kBoundMs, FALSE);
            done.SetEvent();
        });
    }
};

TEST(CEventTest, PulseOfManualResetEventWakesEveryWaiterAndLeavesItUnsignaled)
{
    CEvent event(FALSE, TRUE);
    PulseWaiter waiters[2];
    for (PulseWaiter& waiter : waiters)
        waiter.Start(event);
    for (PulseWaiter& waiter : waiters)
        ASSERT_TRUE(waiter.ready.Lock(kBoundMs));

    EXPECT_TRUE(event.PulseEvent());
    for (PulseWaiter& waiter : waiters)
    {
        waiter.thread.join();
        EXPECT_EQ(waiter.result, WAIT_OBJECT_0);
    }
    EXPECT_FALSE(event.Lock(0));
}

TEST(CEventTest, PulseOfAutoResetEventWakesOneWaiter)
{
    CEvent event;
    PulseWaiter waiters[2];
    for (PulseWaiter& waiter : waiters)
        waiter.Start(event);
    for (PulseWaiter& waiter : waiters)
        ASSERT_TRUE(waiter.ready.Lock(kBoundMs));

    EXPECT_TRUE(event.PulseEvent());
    // The system chooses which waiter to release, so the done events tell. If the wait returns
    // WAIT_OBJECT_0 + 1, waiters[1] was woken and waiters[0] is the other.
    HANDLE done[2] = {waiters[0].done, waiters[1].done};
    const DWORD first = ::WaitForMultipleObjects(2, done, FALSE, kBoundMs);
    ASSERT_TRUE(first == WAIT_OBJECT_0 || first == WAIT_OBJECT_0 + 1);
    PulseWaiter& woken = waiters[first - WAIT_OBJECT_0];
    PulseWaiter& other = waiters[1 - (first - WAIT_OBJECT_0)];
    EXPECT_EQ(woken.result, WAIT_OBJECT_0);
    EXPECT_FALSE(other.done.Lock(0));
    EXPECT_FALSE(event.Lock(0));

    // The other one is still waiting; a plain SetEvent releases it.
    EXPECT_TRUE(event.SetEvent());
    for (PulseWaiter& waiter : waiters)
        waiter.thread.join();
    EXPECT_EQ(other.result, WAIT_OBJECT_0);
}

TEST(CEventTest, PulseWithoutWaitersLeavesTheEventUnsignaled)
{
    CEvent event(FALSE, TRUE);
    // Unlike SetEvent, a pulse is not kept for a later wait.
    EXPECT_TRUE(event.PulseEvent());
    EXPECT_FALSE(event.Lock(0));
}

TEST(CEventTest, NamedEventsOfOneNameAreOneEvent)
{
    char name[64];
    // The process id keeps test runs in parallel from sharing the kernel object.
    wsprintfA(name, "FrameworkWinTest.Event.%lu", ::GetCurrentProcessId());
    CEvent first(FALSE, TRUE, name);
    CEvent second(FALSE, TRUE, name);
    // Each object has its own handle, yet both lead to the same kernel event.
    EXPECT_NE(first.m_hObject, second.m_hObject);
    first.SetEvent();
    EXPECT_TRUE(second.Lock(0));
    second.ResetEvent();
    EXPECT_FALSE(first.Lock(0));
}

TEST(CEventTest, NameOfAnObjectOfAnotherKindThrows)
{
    char name[64];
    wsprintfA(name, "FrameworkWinTest.Mutex.%lu", ::GetCurrentProcessId());
    // Mutexes and events share one name space in Windows, so the event cannot be created while
    // this mutex holds the name.
    CMutex mutex(FALSE, name);
    CException* thrown = NULL;
    try
    {
        CEvent event(FALSE, FALSE, name);
    }
    catch (CException* e)
    {
        thrown = e;
    }
    ASSERT_NE(thrown, nullptr);
    EXPECT_TRUE(thrown->IsKindOf(RUNTIME_CLASS(CResourceException)));
    thrown->Delete();
}

TEST(CEventTest, SingleLockWaitsForTheEvent)
{
    CEvent event;
    CSingleLock lock(&event);
    EXPECT_FALSE(lock.Lock(0));
    EXPECT_FALSE(lock.IsLocked());
    event.SetEvent();
    EXPECT_TRUE(lock.Lock(0));
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(event.Lock(0));  // the auto-reset event was used up by the lock
}

} // namespace
