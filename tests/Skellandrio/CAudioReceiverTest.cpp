// The receiver against the simulator's two-way peer (recorder role, no connect-back): what
// it sends, what it plays, what it posts, and how each kind of bad frame ends the link.

#include "CAudioReceiver.h"

#include "TwoWayTestSupport.h"

#include <memory>

using namespace TwoWayTest;
using RecorderSim::SimBytes;
using RecorderSim::SimTwoWayPeer;
using RecorderSim::TwoWayConfig;
using RecorderSim::TwoWayFault;
using RecorderSim::TwoWayLog;

namespace
{
// The peer configs in these tests never set a listen port, so the simulator's default has to equal
// this number or no receiver would get through.
const int kPort = 7021;

struct FaultCase
{
    const char* pszName;
    const char* pszAddress;
    // PatternFrames gets these lengths, and the test waits until just as many frames have been
    // played.
    std::vector<std::size_t> lengths; // frames sent before the fault
    TwoWayFault fault;
    // True means the CLOSED message must arrive without any call to Stop.
    bool bEndsByItself;               // the receiver ends the link (else the test stops it)
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const FaultCase& c)
{
    return out << c.pszName;
}

class ReceiverFaultTest : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(ReceiverFaultTest, PlaysWhatIsSentAndEndsAsTheFrameLengthSays)
{
    const FaultCase& c = GetParam();
    TwoWayConfig config;
    config.connectBack = false;
    config.frameIntervalMs = 0;
    config.frames = PatternFrames(c.lengths);
    config.sendFault = c.fault;
    SimTwoWayPeer peer;
    ASSERT_TRUE(peer.Start(c.pszAddress, config)) << peer.ErrorText();

    OwnerWindow owner;
    RecordingPlayer::State played;
    // The number itself is arbitrary; it must come back as the wParam of both posted messages.
    const UINT nGeneration = 7;
    // The player's State belongs to the test, not to the player, so it can still be read after the
    // receiver has destroyed the player.
    auto receiver = std::make_unique<CAudioReceiver>(owner.Handle(), kPort, nGeneration,
                                                     [&] { return std::make_unique<RecordingPlayer>(played); });
    receiver->SetAddress(c.pszAddress);
    ASSERT_TRUE(receiver->Start());

    // Stopping earlier could cut off frames still on their way, so every good frame must have been
    // played before the link is ended.
    ASSERT_TRUE(PumpUntil([&] { return played.Frames().size() == c.lengths.size(); }));
    if (c.bEndsByItself)
        ASSERT_TRUE(PumpUntil([&] { return owner.Count(WM_AUDIO_RECEIVER_CLOSED) == 1; }));
    else
        receiver->Stop();
    // Destroy first, then drain: a second CLOSED posted by Stop or by the destructor would then
    // show in the count of two below.
    receiver.reset();
    Drain();

    ASSERT_EQ(owner.Messages().size(), 2u);
    EXPECT_EQ(owner.Messages()[0].nMessage, WM_AUDIO_RECEIVER_CONNECTED);
    EXPECT_EQ(owner.Messages()[0].wParam, nGeneration);
    EXPECT_EQ(owner.Messages()[1].nMessage, WM_AUDIO_RECEIVER_CLOSED);
    EXPECT_EQ(owner.Messages()[1].wParam, nGeneration);
    EXPECT_EQ(played.starts.load(), 1);
    EXPECT_TRUE(played.destroyed.load());

    // The peer notices the end of the link in its own time, so wait for that before copying its
    // log.
    ASSERT_TRUE(peer.WaitUntil([](const TwoWayLog& log) { return log.served.size() == 1 && log.served[0].ended; },
                               kBoundMs));
    const TwoWayLog log = peer.Log();
    // All the receiver sends is twelve zero bytes, with no further block after them.
    EXPECT_EQ(log.served[0].hello, SimBytes(12, 0));
    EXPECT_EQ(log.served[0].blocksAfterHello, 0u);
    // A frame that is cut short or has a bad length must not reach the player, so the played list
    // equals just the good frames, in order.
    EXPECT_EQ(played.Frames(), config.frames);
}

// A length of 65536 is still accepted, and the 1-byte frame after it shows that the stream stays
// in step. In OverLongEnds a good 65536-byte frame is played first, so it is the fault after it
// that ends the link.
INSTANTIATE_TEST_SUITE_P(
    Frames, ReceiverFaultTest,
    ::testing::Values(FaultCase{"ShortestFrame", "127.0.0.31", {1}, TwoWayFault::None, false},
                      FaultCase{"CaptureFrames", "127.0.0.32", {1920, 1920, 1920}, TwoWayFault::None, false},
                      FaultCase{"LongestFrame", "127.0.0.33", {65536, 1}, TwoWayFault::None, false},
                      FaultCase{"ZeroLengthEnds", "127.0.0.34", {1920}, TwoWayFault::ZeroLength, true},
                      FaultCase{"OverLongEnds", "127.0.0.35", {1920, 65536}, TwoWayFault::OverLength, true},
                      FaultCase{"CutFrameEnds", "127.0.0.36", {1920}, TwoWayFault::CutFrame, true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.pszName); });

TEST(CAudioReceiverTest, AnEmptyAddressEndsAtOnceAndPostsNothing)
{
    OwnerWindow owner;
    RecordingPlayer::State played;
    CAudioReceiver receiver(owner.Handle(), kPort, 1, [&] { return std::make_unique<RecordingPlayer>(played); });
    // A missing address is not a failure of Start; the thread starts and then ends with nothing to
    // connect to.
    ASSERT_TRUE(receiver.Start());
    receiver.Stop(); // joins the thread
    EXPECT_FALSE(receiver.IsRunning());
    Drain();
    EXPECT_TRUE(owner.Messages().empty());
    EXPECT_EQ(played.starts.load(), 0);
}

TEST(CAudioReceiverTest, AnUnreachablePeerPostsOnlyTheEndOfItsGeneration)
{
    OwnerWindow owner;
    RecordingPlayer::State played;
    CAudioReceiver receiver(owner.Handle(), kPort, 42, [&] { return std::make_unique<RecordingPlayer>(played); });
    receiver.SetAddress("127.0.0.37"); // nobody listens there
    ASSERT_TRUE(receiver.Start());
    // This waits for whichever message comes first, so a CONNECTED would fail the checks below
    // instead of being passed over.
    ASSERT_TRUE(PumpUntil([&] { return !owner.Messages().empty(); }));
    receiver.Stop();
    Drain();
    ASSERT_EQ(owner.Messages().size(), 1u);
    EXPECT_EQ(owner.Messages()[0].nMessage, WM_AUDIO_RECEIVER_CLOSED);
    EXPECT_EQ(owner.Messages()[0].wParam, 42u);
    EXPECT_EQ(played.starts.load(), 0);
}

TEST(CAudioReceiverTest, StopEndsAQuietLinkHoldsThePlayerAndCanStartAgain)
{
    TwoWayConfig config;
    config.connectBack = false;
    SimTwoWayPeer peer; // sends nothing after the hello
    ASSERT_TRUE(peer.Start("127.0.0.38", config)) << peer.ErrorText();
    OwnerWindow owner;
    RecordingPlayer::State played;
    CAudioReceiver receiver(owner.Handle(), kPort, 3, [&] { return std::make_unique<RecordingPlayer>(played); });
    receiver.SetAddress("127.0.0.38");
    // One receiver object serves both rounds while the counters run on, so each count must equal
    // the round number: 1, then 2.
    for (int round = 1; round <= 2; ++round)
    {
        ASSERT_TRUE(receiver.Start());
        ASSERT_TRUE(PumpUntil([&] { return owner.Count(WM_AUDIO_RECEIVER_CONNECTED) == std::size_t(round); }));
        receiver.Stop();
        EXPECT_FALSE(receiver.IsRunning());
        EXPECT_EQ(played.holds.load(), round);
        ASSERT_TRUE(PumpUntil([&] { return owner.Count(WM_AUDIO_RECEIVER_CLOSED) == std::size_t(round); }));
    }
    // Two served entries show that the second Start made a new connection, and both must have
    // ended.
    ASSERT_TRUE(peer.WaitUntil(
        [](const TwoWayLog& log) { return log.served.size() == 2 && log.served[0].ended && log.served[1].ended; },
        kBoundMs));
}
} // namespace
