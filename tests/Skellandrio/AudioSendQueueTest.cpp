// A peer's send queue: the bound in frames of sound, order, the push that passes the bound
// closing the queue, and a close waking a waiting send thread.

#include "AudioSendQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// All three bytes carry the tag, so a test can tell from byte 0 alone which frame it got back.
AudioSendQueue::Frame MakeFrame(std::uint8_t nTag)
{
    return std::make_shared<const std::vector<std::uint8_t>>(3, nTag);
}

struct BoundCase
{
    unsigned nBacklogMs;
    unsigned nFrameMs;
    std::size_t nFrames;
};

class AudioSendQueueBoundTest : public ::testing::TestWithParam<BoundCase>
{
};

TEST_P(AudioSendQueueBoundTest, WholeFramesOfSoundWithinTheBacklog)
{
    const BoundCase& c = GetParam();
    // The backlog is divided by the frame length and rounded down: 2000 / 240 gives 8, while 1919
    // / 240 is just short of 8 and gives 7. A backlog shorter than one frame still gives 1, and so
    // does a frame length of 0, which cannot be divided by.
    EXPECT_EQ(AudioSendQueue::FramesFor(c.nBacklogMs, c.nFrameMs), c.nFrames);
}

INSTANTIATE_TEST_SUITE_P(Bounds, AudioSendQueueBoundTest,
                         ::testing::Values(BoundCase{2000, 240, 8},   // the program's: 1.92 s
                                           BoundCase{1920, 240, 8},   // exactly eight
                                           BoundCase{1919, 240, 7},
                                           BoundCase{100, 240, 1},    // never less than one
                                           BoundCase{2000, 0, 1}));

TEST(AudioSendQueueTest, TheDefaultBoundIsTwoSecondsOfCapturedBuffers)
{
    AudioSendQueue queue;
    // The same 8 as the 2000 ms and 240 ms case above.
    EXPECT_EQ(queue.MaxFrames(), 8u);
}

TEST(AudioSendQueueTest, FramesComeOutInOrderUpToTheBound)
{
    AudioSendQueue queue(3);
    for (std::uint8_t n = 1; n <= 3; ++n)
        ASSERT_TRUE(queue.Push(MakeFrame(n)));
    EXPECT_EQ(queue.Size(), 3u);
    for (std::uint8_t n = 1; n <= 3; ++n)
    {
        const AudioSendQueue::Frame frame = queue.Pop();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ((*frame)[0], n);
    }
    // Room again once the sender caught up.
    EXPECT_TRUE(queue.Push(MakeFrame(4)));
    EXPECT_FALSE(queue.IsClosed());
}

TEST(AudioSendQueueTest, APushBeyondTheBoundClosesTheQueueAndForgetsItsFrames)
{
    AudioSendQueue queue(2);
    ASSERT_TRUE(queue.Push(MakeFrame(1)));
    ASSERT_TRUE(queue.Push(MakeFrame(2)));
    // The queue holds its two frames, so the third push is refused, and the two already waiting
    // are dropped with it.
    EXPECT_FALSE(queue.Push(MakeFrame(3)));
    EXPECT_TRUE(queue.IsClosed());
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(queue.Pop(), nullptr);
    // The queue is empty again, yet the push fails: closing is final and does not depend on room.
    EXPECT_FALSE(queue.Push(MakeFrame(4)));
}

TEST(AudioSendQueueTest, CloseWakesASenderWaitingForAFrame)
{
    AudioSendQueue queue(2);
    // Starts as a real frame, so the null seen after the join can only have come from Pop.
    AudioSendQueue::Frame popped = MakeFrame(9);
    std::thread sender([&] { popped = queue.Pop(); });
    // Close may run before or after the thread reaches Pop, and both orders must end in a null
    // frame.
    queue.Close();
    sender.join();
    EXPECT_EQ(popped, nullptr);
}

TEST(AudioSendQueueTest, AWaitingSenderGetsTheNextFramePushed)
{
    AudioSendQueue queue(2);
    AudioSendQueue::Frame popped;
    std::thread sender([&] { popped = queue.Pop(); });
    ASSERT_TRUE(queue.Push(MakeFrame(7)));
    // The thread writes popped without a lock, so it may be read only after the join.
    sender.join();
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ((*popped)[0], 7);
}
} // namespace
