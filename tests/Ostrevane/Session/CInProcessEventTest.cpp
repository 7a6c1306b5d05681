// The in-process auto-reset event: a set is taken by exactly one wait, a blocked waiter is
// released by a set from another thread, and a waiter whose stop condition comes true is
// released by WakeWaiters without taking the event.
#include "CInProcessEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs fn on a thread of its own; Finished waits for it, bounded.
class Waiter
{
public:
    template <class Fn> explicit Waiter(Fn fn) : m_thread([this, fn] {
        m_bResult = fn();
        ::SetEvent(m_hDone);
    })
    {
    }
    ~Waiter()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::CloseHandle(m_hDone);
    }
    bool Finished(DWORD dwBoundMs) { return ::WaitForSingleObject(m_hDone, dwBoundMs) == WAIT_OBJECT_0; }
    BOOL Result() const { return m_bResult; }

private:
    HANDLE m_hDone = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    std::atomic<BOOL> m_bResult{-1};
    std::thread m_thread;
};

TEST(InProcessEvent, ASetIsTakenByOneWaitAndResetClearsIt)
{
    CInProcessEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0)) << "a new event is clear";
    EXPECT_FALSE(event.Wait(30)) << "nothing sets it";

    event.SetEvent();
    event.SetEvent(); // sets do not count up
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet()) << "auto-reset: the wait took it";
    EXPECT_FALSE(event.Wait(0));

    event.SetEvent();
    event.ResetEvent();
    EXPECT_FALSE(event.Wait(0));
}

TEST(InProcessEvent, ABlockedWaiterIsReleasedByASetFromAnotherThread)
{
    CInProcessEvent event;
    Waiter waiter([&] { return event.Wait(INFINITE); });
    EXPECT_FALSE(waiter.Finished(200)) << "the waiter waits";
    event.SetEvent();
    ASSERT_TRUE(waiter.Finished(20000));
    EXPECT_TRUE(waiter.Result());
    EXPECT_FALSE(event.IsSet()) << "the waiter took the set";
}

TEST(InProcessEvent, WakeWaitersReleasesAWaiterWhoseStopCameTrueWithoutTakingTheEvent)
{
    CInProcessEvent event;
    std::atomic<bool> bStop{false};
    Waiter waiter([&] { return event.Wait(INFINITE, [&] { return bStop.load(); }); });
    EXPECT_FALSE(waiter.Finished(200)) << "the waiter waits";
    event.WakeWaiters(); // no stop yet: it waits on
    EXPECT_FALSE(waiter.Finished(200));
    bStop = true;
    event.WakeWaiters();
    ASSERT_TRUE(waiter.Finished(20000));
    EXPECT_FALSE(waiter.Result());

    // A stop already true ends the wait before it sleeps; a set event is still taken first.
    EXPECT_FALSE(event.Wait(INFINITE, [] { return true; }));
    event.SetEvent();
    EXPECT_TRUE(event.Wait(INFINITE, [] { return true; }));
}

} // namespace
