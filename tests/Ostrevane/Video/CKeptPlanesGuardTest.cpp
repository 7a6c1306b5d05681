// The guard between a pane's dropped pictures (which mark its kept planes stale) and a
// repaint on another thread (which reads them).
#include "CKeptPlanesGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(CKeptPlanesGuardTest, StalePlanesAreNotReadUntilNewOnesAreKept)
{
    CKeptPlanesGuard guard;
    {
        const CKeptPlanesGuard::Read read(guard);
        EXPECT_TRUE(read.Allowed());
    }
    guard.MarkStale(); // no read under way: returns at once
    EXPECT_TRUE(guard.IsStale());
    {
        const CKeptPlanesGuard::Read read(guard);
        EXPECT_FALSE(read.Allowed());
    }
    guard.MarkFresh();
    const CKeptPlanesGuard::Read read(guard);
    EXPECT_TRUE(read.Allowed());
}

TEST(CKeptPlanesGuardTest, MarkingStaleWaitsForTheReadUnderWay)
{
    CKeptPlanesGuard guard;
    std::atomic<bool> bReading{false};
    std::atomic<bool> bRelease{false};
    std::atomic<bool> bReadEnded{false};
    std::thread reader([&] {
        {
            const CKeptPlanesGuard::Read read(guard);
            ASSERT_TRUE(read.Allowed());
            bReading = true;
            while (!bRelease)
                std::this_thread::yield();
            bReadEnded = true;
        }
    });
    while (!bReading)
        std::this_thread::yield();

    std::atomic<bool> bMarked{false};
    bool bReadEndedWhenMarked = false;
    std::thread marker([&] {
        guard.MarkStale();
        bReadEndedWhenMarked = bReadEnded;
        bMarked = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(bMarked) << "MarkStale returned while a read of the planes was under way";
    bRelease = true;
    marker.join();
    reader.join();
    EXPECT_TRUE(bReadEndedWhenMarked);
}

TEST(CKeptPlanesGuardTest, NoAllowedReadEverMeetsPlanesFreedAfterTheMark)
{
    // The marking thread frees the planes right after MarkStale, as the decoder may once a
    // dropped picture is back in its hands; a read that was allowed must never see them
    // freed. Each round makes fresh planes, under the lock the pane keeps them under.
    CKeptPlanesGuard guard;
    std::atomic<int> nPlanes{1}; // 1 alive, 0 freed
    std::atomic<bool> bDone{false};
    std::atomic<long long> nAllowedReads{0};
    std::atomic<long long> nReadsOfFreed{0};
    std::atomic<bool> bReaderRunning{false};
    std::thread reader([&] {
        bReaderRunning = true;
        while (!bDone)
        {
            const CKeptPlanesGuard::Read read(guard);
            if (!read.Allowed())
                continue;
            ++nAllowedReads;
            for (int i = 0; i < 8; ++i)
            {
                if (nPlanes.load() == 0)
                    ++nReadsOfFreed;
            }
        }
    });
    while (!bReaderRunning)
        std::this_thread::yield();
    // At least 100,000 rounds, and on until the reader has had many allowed reads among
    // them (a loaded machine may keep it off a core for a while).
    for (int nRound = 0; nRound < 100000 || (nAllowedReads.load() < 10000 && nRound < 50000000); ++nRound)
    {
        guard.MarkStale();
        nPlanes = 0;
        nPlanes = 1;
        guard.MarkFresh();
        if (nRound % 64 == 0)
            std::this_thread::yield();
    }
    bDone = true;
    reader.join();
    EXPECT_GE(nAllowedReads.load(), 10000);
    EXPECT_EQ(nReadsOfFreed.load(), 0);
}
