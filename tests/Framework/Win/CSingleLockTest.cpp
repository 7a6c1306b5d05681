/*
 * Checks that CSingleLock unlocks its object only while it holds it, by hand or on leaving the
 * scope. An object that counts calls and can refuse a lock shows the requests themselves; a real
 * mutex shows the effect on another thread.
 */
#include "CMutex.h"
#include "CSingleLock.h"
#include "SyncTestSupport.h"

#include <gtest/gtest.h>

using SyncTestSupport::OtherThreadCanAcquire;

namespace {

// A synchronization object that counts what CSingleLock asks of it.
class CountingSyncObject : public CSyncObject
{
public:
    CountingSyncObject()
        : CSyncObject(NULL)
    {
    }

    BOOL Lock(DWORD dwTimeout) override
    {
        ++locks;
        lastTimeout = dwTimeout;
        return grant;
    }
    BOOL Unlock() override
    {
        ++unlocks;
        return TRUE;
    }
    using CSyncObject::Unlock;

    int locks = 0;
    int unlocks = 0;
    DWORD lastTimeout = 0;
    // The answer Lock gives. FALSE plays a wait that timed out.
    BOOL grant = TRUE;
};

TEST(CSingleLockTest, DestructorUnlocksOnlyWhatItHolds)
{
    CountingSyncObject object;
    {
        CSingleLock lock(&object, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_EQ(object.lastTimeout, INFINITE);
    }
    EXPECT_EQ(object.locks, 1);
    EXPECT_EQ(object.unlocks, 1);

    {
        CSingleLock lock(&object);
        EXPECT_FALSE(lock.IsLocked());
    }
    // The totals run on through all scopes of this test; a lock object that never locked adds
    // nothing to either.
    EXPECT_EQ(object.locks, 1);
    EXPECT_EQ(object.unlocks, 1);

    {
        CSingleLock lock(&object, TRUE);
        EXPECT_TRUE(lock.Unlock());
    }
    // One more than before, not two: after the manual unlock the destructor has nothing left to
    // release.
    EXPECT_EQ(object.unlocks, 2);

    object.grant = FALSE;
    {
        CSingleLock lock(&object);
        EXPECT_FALSE(lock.Lock(250));
        EXPECT_EQ(object.lastTimeout, 250u);
        EXPECT_FALSE(lock.IsLocked());
    }
    EXPECT_EQ(object.unlocks, 2);
}

TEST(CSingleLockTest, MutexIsReleasedWhenTheLockGoesOutOfScope)
{
    CMutex mutex;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        // The thread that owns a mutex can lock it again, so only another thread can tell that it
        // is taken.
        EXPECT_FALSE(OtherThreadCanAcquire(mutex, false));
    }
    EXPECT_TRUE(OtherThreadCanAcquire(mutex, false));
}

TEST(CSingleLockTest, CanLockAgainAfterUnlock)
{
    CMutex mutex;
    CSingleLock lock(&mutex);
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_TRUE(lock.Lock());
        EXPECT_FALSE(OtherThreadCanAcquire(mutex, false));
        EXPECT_TRUE(lock.Unlock());
        EXPECT_TRUE(OtherThreadCanAcquire(mutex, false));
    }
}

} // namespace
