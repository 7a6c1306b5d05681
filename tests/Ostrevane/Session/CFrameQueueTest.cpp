// CFrameQueue: appending and taking across reads of any capacity, emptying, releasing a
// waiting reader, flow control.

#include "BlockTracker.h"
#include "CFrameQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {
// Hand-made units go into CFrameQueue and are taken back, on the same thread or by a second one.
// Append gives the unit to the queue, which deletes it when it has been read to its end, when the
// queue is emptied or when it is destroyed; BlockTracker counts the live blocks to prove that.
// Take copies at most the given capacity from one record and keeps the rest for the next call,
// while TakeWaiting blocks until there is a record or the waiters are released. kBoundMs limits
// the waits for the reader thread's events.
const DWORD kBoundMs = 5000;

// A unit of nLength bytes (byte i = seed + i) owning its data, or, with bInBlock, pointing
// 16 bytes into a block it owns.
PacketBuffer* MakeUnit(UINT nLength, BYTE bySeed, DWORD dwTag, bool bInBlock = false)
{
    PacketBuffer* pUnit = new PacketBuffer;
    // The 16 extra bytes are allocated in both layouts, so data shifted by 16 still fits and a
    // unit of length 0 still has a block to track.
    BYTE* pBytes = new BYTE[nLength + 16];
    for (UINT i = 0; i < nLength; ++i)
        pBytes[(bInBlock ? 16 : 0) + i] = BYTE(bySeed + i);
    pUnit->nLength = nLength;
    pUnit->dwTag = dwTag;
    // Tag 0 is the one tag that makes a key unit here.
    pUnit->dwKeyUnit = dwTag == 0 ? 1 : 0;
    // With pBlock set, the block is what gets freed and pData merely points into it; otherwise
    // pData is itself the start of the allocation.
    if (bInBlock)
    {
        pUnit->pBlock = pBytes;
        pUnit->pData = pBytes + 16;
    }
    else
        pUnit->pData = pBytes;
    return pUnit;
}

struct Read
{
    UINT nCopied;
    BOOL bEndOfFrame;
    BOOL bNewRecord;
    DWORD dwTag;
};

TEST(CFrameQueueTest, ReadsSplitARecordByCapacityWithEndOfFrameOnTheLast)
{
    const struct
    {
        UINT nLength;
        UINT nCapacity;
        // The bytes expected from each successive Take: 100 bytes at a capacity of 40 come as 40,
        // 40 and 20. An empty record still costs one read, which copies 0 bytes and ends the
        // frame.
        std::vector<UINT> reads;
    } cases[] = {
        {100, 4096, {100}}, {100, 100, {100}}, {100, 40, {40, 40, 20}}, {100, 99, {99, 1}}, {1, 1, {1}}, {0, 64, {0}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << entry.nLength << " bytes read " << entry.nCapacity << " at a time");
        BlockTracker::Scope tracking;
        CFrameQueue queue;
        queue.Append(MakeUnit(entry.nLength, 7, 40, true));
        // A second record shows that a read stops at the record's end: with a capacity of 4096 the
        // first Take still copies just 100 bytes.
        queue.Append(MakeUnit(1, 200, 80));
        EXPECT_EQ(queue.Length(), 2);
        std::vector<BYTE> gathered;
        std::vector<BYTE> buffer(entry.nCapacity);
        for (size_t i = 0; i < entry.reads.size(); ++i)
        {
            CFrameQueue::ReadResult result;
            ASSERT_TRUE(queue.Take(buffer.data(), entry.nCapacity, result));
            EXPECT_EQ(result.nCopied, entry.reads[i]);
            EXPECT_EQ(result.bEndOfFrame, i + 1 == entry.reads.size());
            // Set on the first piece alone, so a reader can tell a new record from the
            // continuation of one.
            EXPECT_EQ(result.bNewRecord, i == 0);
            EXPECT_EQ(result.dwTag, 40u);
            gathered.insert(gathered.end(), buffer.begin(), buffer.begin() + result.nCopied);
        }
        ASSERT_EQ(gathered.size(), entry.nLength);
        for (UINT i = 0; i < entry.nLength; ++i)
            EXPECT_EQ(gathered[i], BYTE(7 + i));
        EXPECT_EQ(queue.Length(), 1);
        // The record read to its end was deleted; the next one is intact.
        EXPECT_EQ(tracking.Live(), 1u);
        CFrameQueue::ReadResult result;
        ASSERT_TRUE(queue.Take(buffer.data(), entry.nCapacity, result));
        EXPECT_TRUE(result.bNewRecord);
        EXPECT_EQ(result.dwTag, 80u);
        EXPECT_FALSE(queue.Take(buffer.data(), entry.nCapacity, result)) << "nothing is left";
    }
}

TEST(CFrameQueueTest, PeekShowsTheNextBytesWithoutTakingThem)
{
    CFrameQueue queue;
    BYTE buffer[256];
    EXPECT_EQ(queue.PeekFront(buffer, 128), 0u);
    queue.Append(MakeUnit(200, 0, 0));
    EXPECT_EQ(queue.PeekFront(buffer, 128), 128u);
    EXPECT_EQ(buffer[127], 127);
    CFrameQueue::ReadResult result;
    // Taking 150 of the 200 bytes leaves the record half read. The peek then continues inside it,
    // giving 50 bytes that start with value 150.
    ASSERT_TRUE(queue.Take(buffer, 150, result));
    EXPECT_EQ(queue.PeekFront(buffer, 128), 50u);
    EXPECT_EQ(buffer[0], 150);
}

TEST(CFrameQueueTest, EmptyFreesEveryRecordAndTheOneBeingRead)
{
    BlockTracker::Scope tracking;
    {
        CFrameQueue queue;
        // Plain and in-block units alternate so that both ways of freeing are covered.
        for (int i = 0; i < 5; ++i)
            queue.Append(MakeUnit(64, BYTE(i), DWORD(i * 40), i % 2 == 0));
        BYTE buffer[16];
        CFrameQueue::ReadResult result;
        ASSERT_TRUE(queue.Take(buffer, sizeof buffer, result));
        // 16 of 64 bytes were read, so the first record is still held as the current one and all
        // five blocks are alive.
        EXPECT_FALSE(result.bEndOfFrame);
        EXPECT_EQ(tracking.Live(), 5u);
        queue.Empty();
        EXPECT_EQ(tracking.Live(), 0u);
        EXPECT_EQ(queue.Length(), 0);
        EXPECT_EQ(queue.PeekFront(buffer, sizeof buffer), 0u);
        EXPECT_FALSE(queue.Take(buffer, sizeof buffer, result)) << "no current record is left";

        // A queue destroyed with records frees them too.
        queue.Append(MakeUnit(10, 1, 0));
        queue.Append(MakeUnit(10, 1, 0, true));
        // 4 of 10 bytes are read, so the destructor has to free both a half-read record and a
        // waiting one.
        ASSERT_TRUE(queue.Take(buffer, 4, result));
    }
    EXPECT_EQ(tracking.Live(), 0u);
}

TEST(CFrameQueueTest, RecordInABlockFreesOnlyTheBlock)
{
    BlockTracker::Scope tracking;
    PacketBuffer* pUnit = MakeUnit(32, 0, 0, true);
    // The address is kept because pUnit must not be touched after Delete.
    const BYTE* pBlock = pUnit->pBlock;
    EXPECT_TRUE(tracking.IsLive(pBlock));
    PacketBuffer::Delete(pUnit); // a delete[] of pData (16 bytes in) would be a bad free
    EXPECT_FALSE(tracking.IsLive(pBlock));
    EXPECT_EQ(tracking.Live(), 0u);
}

TEST(CFrameQueueTest, WaitingReaderGetsTheUnitOnceItIsAvailable)
{
    CFrameQueue queue;
    CFrameQueue::ReadResult result;
    BYTE buffer[64] = {};
    BOOL bTaken = FALSE;
    HANDLE hDone = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    std::thread reader([&] {
        bTaken = queue.TakeWaiting(buffer, sizeof buffer, result);
        ::SetEvent(hDone);
    });
    queue.Append(MakeUnit(20, 3, 120));
    // The record is appended before the event is set, so a reader woken by it finds something to
    // take. The reader may also start later than this line and must still get the record.
    queue.FrameAvailable().SetEvent();
    EXPECT_EQ(::WaitForSingleObject(hDone, kBoundMs), WAIT_OBJECT_0);
    // The reader fills plain variables, so they are not looked at until the join.
    reader.join();
    ::CloseHandle(hDone);
    EXPECT_TRUE(bTaken);
    EXPECT_EQ(result.nCopied, 20u);
    EXPECT_EQ(result.dwTag, 120u);
    EXPECT_EQ(buffer[0], 3);
}

TEST(CFrameQueueTest, ReleasingTheQueueReleasesABlockedReader)
{
    CFrameQueue queue;
    HANDLE hWaiting = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE hDone = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    // Starts as TRUE so that the FALSE checked below can only come from TakeWaiting.
    BOOL bTaken = TRUE;
    std::thread reader([&] {
        CFrameQueue::ReadResult result;
        BYTE buffer[16];
        ::SetEvent(hWaiting);
        bTaken = queue.TakeWaiting(buffer, sizeof buffer, result);
        ::SetEvent(hDone);
    });
    // The event is set just before TakeWaiting, so the release may arrive shortly before the
    // reader blocks or while it is blocked; both must end the wait.
    ASSERT_EQ(::WaitForSingleObject(hWaiting, kBoundMs), WAIT_OBJECT_0);
    queue.ReleaseWaiters();
    EXPECT_EQ(::WaitForSingleObject(hDone, kBoundMs), WAIT_OBJECT_0);
    reader.join();
    EXPECT_FALSE(bTaken);
    EXPECT_TRUE(queue.IsReleased());
    // All three events are set for the site's other waits.
    EXPECT_EQ(::WaitForSingleObject(queue.Started(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(::WaitForSingleObject(queue.Resume(), 0), WAIT_OBJECT_0);

    // A new session: the queue takes again.
    queue.Rearm();
    EXPECT_FALSE(queue.IsReleased());
    EXPECT_EQ(::WaitForSingleObject(queue.Started(), 0), WAIT_TIMEOUT);
    queue.Append(MakeUnit(4, 0, 0));
    CFrameQueue::ReadResult result;
    BYTE buffer[16];
    // The record is already queued and the test sets no event itself, yet the call must return
    // with it.
    EXPECT_TRUE(queue.TakeWaiting(buffer, sizeof buffer, result));
    ::CloseHandle(hWaiting);
    ::CloseHandle(hDone);
}

TEST(CFrameQueueTest, FlowHoldsAboveTheThresholdAndReleasesBelowHalf)
{
    CFrameQueue queue;
    EXPECT_EQ(queue.GetFlowThreshold(), CFrameQueue::kNetworkFlowThreshold);
    // The steps rely on this threshold being 90: holding starts at 91 and ends at 44, below half.
    // The gap keeps the flow from switching on and off around a single length.
    queue.SetFlowThreshold(CFrameQueue::kLocalFileFlowThreshold);
    BYTE buffer[8];
    CFrameQueue::ReadResult result;
    // Length after each step and the change the check asks for.
    const struct
    {
        int nLength;
        CFrameQueue::FlowChange change;
    } steps[] = {
        {90, CFrameQueue::FlowNone},                                 // at the threshold: not above it
        {91, CFrameQueue::FlowHold},    {95, CFrameQueue::FlowNone}, // already holding
        {45, CFrameQueue::FlowNone},                                 // half: not below it
        {44, CFrameQueue::FlowRelease}, {10, CFrameQueue::FlowNone}, {91, CFrameQueue::FlowHold},
    };
    for (const auto& step : steps)
    {
        while (queue.Length() < step.nLength)
            queue.Append(MakeUnit(1, 0, 0));
        // Each unit is 1 byte and the buffer holds 8, so one Take removes exactly one record.
        while (queue.Length() > step.nLength)
            queue.Take(buffer, sizeof buffer, result);
        // CheckFlow remembers whether it is holding and reports only a change, so it is called
        // once per step.
        EXPECT_EQ(queue.CheckFlow(), step.change) << step.nLength;
    }
    // The last step left the queue at 91 and holding; ResetFlow ends that without any record being
    // taken.
    EXPECT_TRUE(queue.IsHoldingBack());
    queue.ResetFlow();
    EXPECT_FALSE(queue.IsHoldingBack());
}
} // namespace
