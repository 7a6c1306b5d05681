/*
 * Exercises a counting semaphore directly and through CSingleLock. Lock(0) polls without waiting,
 * so an exhausted semaphore gives FALSE instead of a hang. The tests learn how many counts are
 * free by locking until a call fails, or by letting another thread try.
 */
#include "CSemaphore.h"
#include "CSingleLock.h"
#include "SyncTestSupport.h"

#include <gtest/gtest.h>

using SyncTestSupport::OtherThreadCanAcquire;

namespace {

TEST(CSemaphoreTest, LockTakesOneOfTheAvailableCounts)
{
    CSemaphore semaphore(2, 3);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
    EXPECT_FALSE(OtherThreadCanAcquire(semaphore, true));

    LONG previous = -1;
    // Three counts go back although only two were taken, which fills the semaphore from 0 to its
    // maximum of 3.
    EXPECT_TRUE(semaphore.Unlock(3, &previous));
    EXPECT_EQ(previous, 0);
    // Past the maximum nothing is given back.
    EXPECT_FALSE(semaphore.Unlock());
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Unlock());
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
}

TEST(CSemaphoreTest, DefaultIsOneFreeCountOfOne)
{
    CSemaphore semaphore;
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(OtherThreadCanAcquire(semaphore, true));
    EXPECT_TRUE(semaphore.Unlock());
    EXPECT_TRUE(OtherThreadCanAcquire(semaphore, true));
    // The count taken by the other thread has been given back, so the semaphore is at its maximum
    // of 1 again.
    EXPECT_FALSE(semaphore.Unlock());
}

TEST(CSemaphoreTest, SingleLockGivesTheCountBackInItsDestructor)
{
    CSemaphore semaphore(1, 1);
    {
        CSingleLock lock(&semaphore, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(OtherThreadCanAcquire(semaphore, true));
    }
    EXPECT_TRUE(OtherThreadCanAcquire(semaphore, true));
}

TEST(CSemaphoreTest, SingleLockUnlockWithCountReportsThePreviousCount)
{
    CSemaphore semaphore(1, 2);
    CSingleLock lock(&semaphore);
    ASSERT_TRUE(lock.Lock(0));
    LONG previous = -1;
    // The lock took the only free count of two possible, so releasing 2 raises it from 0 to the
    // maximum.
    EXPECT_TRUE(lock.Unlock(2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
}

} // namespace
