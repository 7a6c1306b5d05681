#include "CCriticalSection.h"
#include "CSingleLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const DWORD kBoundMs = 10000;

// Whether another thread can enter the critical section right now (it leaves again at once).
bool OtherThreadCanEnter(CCriticalSection& section)
{
    bool entered = false;
    std::thread probe([&] {
        if (::TryEnterCriticalSection(section))
        {
            entered = true;
            ::LeaveCriticalSection(section);
        }
    });
    probe.join();
    return entered;
}

TEST(CCriticalSectionTest, OwnerCanLockAgainAndMustUnlockAsOften)
{
    CCriticalSection section;
    EXPECT_TRUE(OtherThreadCanEnter(section));

    EXPECT_TRUE(section.Lock());
    EXPECT_TRUE(section.Lock());   // nested on the owning thread: must not deadlock
    EXPECT_TRUE(section.Lock(0));  // the timeout form waits the same way
    EXPECT_FALSE(OtherThreadCanEnter(section));

    EXPECT_TRUE(section.Unlock());
    EXPECT_FALSE(OtherThreadCanEnter(section));
    EXPECT_TRUE(section.Unlock());
    EXPECT_FALSE(OtherThreadCanEnter(section));
    EXPECT_TRUE(section.Unlock());
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CCriticalSectionTest, ContendingThreadGetsInOnlyAfterTheLastUnlock)
{
    CCriticalSection section;
    HANDLE started = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE acquired = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    ASSERT_NE(started, nullptr);
    ASSERT_NE(acquired, nullptr);
    int stage = 0;          // written by the owner while it holds the section
    int stageSeen = -1;     // what the contender found once it got in

    section.Lock();
    section.Lock();
    stage = 1;
    std::thread contender([&] {
        ::SetEvent(started);
        section.Lock();
        stageSeen = stage;
        section.Unlock();
        ::SetEvent(acquired);
    });
    ASSERT_EQ(::WaitForSingleObject(started, kBoundMs), WAIT_OBJECT_0);

    section.Unlock();
    EXPECT_EQ(::WaitForSingleObject(acquired, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    stage = 2;
    section.Unlock();

    EXPECT_EQ(::WaitForSingleObject(acquired, kBoundMs), WAIT_OBJECT_0);
    contender.join();
    EXPECT_EQ(stageSeen, 2);
    ::CloseHandle(started);
    ::CloseHandle(acquired);
}

TEST(CCriticalSectionTest, SingleLockHoldsTheSectionForItsScope)
{
    CCriticalSection section;
    {
        CSingleLock lock(&section, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(OtherThreadCanEnter(section));
    }
    EXPECT_TRUE(OtherThreadCanEnter(section));

    CSingleLock lock(&section);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock());
    EXPECT_FALSE(OtherThreadCanEnter(section));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(OtherThreadCanEnter(section));
    // Unlocking a lock that holds nothing leaves the section alone.
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CCriticalSectionTest, IsASyncObjectWithoutKernelHandle)
{
    CCriticalSection section;
    EXPECT_TRUE(section.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    EXPECT_EQ(section.m_hObject, nullptr);
    EXPECT_EQ(static_cast<CRITICAL_SECTION*>(section), &section.m_sect);
}

} // namespace
