/*
 * Checks the mutex wrapper from two sides: the test thread locks and unlocks, while a helper or a
 * second thread shows what others may acquire. The cases cover repeated locking, creation as
 * owner, timeouts, abandonment and two objects sharing one name. Where two threads must meet in a
 * fixed order, events arrange it.
 */
#include "CMutex.h"
#include "CSingleLock.h"
#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using SyncTestSupport::OtherThreadCanAcquire;

namespace {

// Upper limit for waits that should succeed, so a lost signal ends in a failure instead of a hang.
const DWORD kBoundMs = 10000;

TEST(CMutexTest, OwnerCanLockAgainAndMustUnlockAsOften)
{
    CMutex mutex;
    EXPECT_TRUE(OtherThreadCanAcquire(mutex, false));
    EXPECT_TRUE(mutex.Lock());
    // Ownership is counted per thread, so even a zero timeout succeeds here; the count is now 2
    // and the first Unlock still keeps others out.
    EXPECT_TRUE(mutex.Lock(0));
    EXPECT_FALSE(OtherThreadCanAcquire(mutex, false));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(OtherThreadCanAcquire(mutex, false));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(OtherThreadCanAcquire(mutex, false));
    // A thread that does not own it cannot release it.
    EXPECT_FALSE(mutex.Unlock());
}

TEST(CMutexTest, InitiallyOwnedByTheCreator)
{
    CMutex mutex(TRUE);
    EXPECT_FALSE(OtherThreadCanAcquire(mutex, false));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(OtherThreadCanAcquire(mutex, false));
}

TEST(CMutexTest, LockTimesOutWhileAnotherThreadOwnsIt)
{
    CMutex mutex;
    HANDLE owned = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE release = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    std::thread owner([&] {
        mutex.Lock();
        ::SetEvent(owned);
        ::WaitForSingleObject(release, kBoundMs);
        mutex.Unlock();
    });
    // Without this wait the zero timeout below could run before the other thread holds the mutex,
    // and succeed.
    ASSERT_EQ(::WaitForSingleObject(owned, kBoundMs), WAIT_OBJECT_0);
    {
        CSingleLock lock(&mutex);
        EXPECT_FALSE(lock.Lock(0));
        EXPECT_FALSE(lock.IsLocked());
        ::SetEvent(release);
        EXPECT_TRUE(lock.Lock(kBoundMs));
        EXPECT_TRUE(lock.IsLocked());
    }
    owner.join();
    EXPECT_TRUE(OtherThreadCanAcquire(mutex, false));
    ::CloseHandle(owned);
    ::CloseHandle(release);
}

TEST(CMutexTest, AbandonedMutexCountsAsAcquired)
{
    CMutex mutex;
    std::thread quitter([&] { mutex.Lock(); });  // ends while owning it
    quitter.join();
    CSingleLock lock(&mutex);
    // Windows reports WAIT_ABANDONED here but still grants ownership, so Lock has to return TRUE.
    EXPECT_TRUE(lock.Lock(kBoundMs));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(OtherThreadCanAcquire(mutex, false));
}

TEST(CMutexTest, NamedMutexesOfOneNameAreOneMutex)
{
    char name[64];
    wsprintfA(name, "FrameworkWinTest.Mutex.%lu", ::GetCurrentProcessId());
    CMutex first(FALSE, name);
    CMutex second(FALSE, name);
    EXPECT_TRUE(first.Lock(0));
    EXPECT_FALSE(OtherThreadCanAcquire(second, false));
    EXPECT_TRUE(first.Unlock());
    EXPECT_TRUE(OtherThreadCanAcquire(second, false));
    EXPECT_TRUE(first.IsKindOf(RUNTIME_CLASS(CSyncObject)));
}

} // namespace
