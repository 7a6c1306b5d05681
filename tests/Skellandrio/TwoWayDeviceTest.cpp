// The real devices under Wine (the ALSA null device: not paced, so buffers are counted,
// never timed): the microphone's buffers reach a peer as frames, and the two-way player
// plays a recorder's frames; both close cleanly.

#include "CAudioCapture.h"
#include "CAudioListener.h"
#include "CAudioReceiver.h"
#include "CTwoWayAudioPlayer.h"
#include "ScriptedMessageBoxes.h"
#include "TwoWayTestSupport.h"

#include <memory>

using namespace TwoWayTest;
using RecorderSim::SimBytes;
using RecorderSim::SimTwoWayPeer;
using RecorderSim::TwoWayConfig;
using RecorderSim::TwoWayLog;

namespace
{
TEST(TwoWayDeviceTest, TheRealWaveInDeviceSendsItsBuffersAsFramesAndClosesCleanly)
{
    FetchedListener program("127.0.0.91", "127.0.0.92");
    ASSERT_TRUE(program.Ready());
    CAudioListener& listener = program.listener;
    Fetcher& fetcher = *program.fetcher;

    // Counts what the capture hands on to the listener.
    struct CountingSink : public IAudioFrameSink
    {
        explicit CountingSink(IAudioFrameSink& next) : rNext(next) {}
        int QueueFrame(const BYTE* pData, int nLength) override
        {
            ++nFrames;
            return rNext.QueueFrame(pData, nLength);
        }
        IAudioFrameSink& rNext;
        std::size_t nFrames = 0;
    } counting(listener);
    TestSupport::ScriptedMessageBoxes boxes;
    auto capture = std::make_unique<CAudioCapture>(&counting);
    ASSERT_EQ(capture->Start(), 1);
    ASSERT_TRUE(capture->HasEncoder());
    ASSERT_TRUE(capture->IsOpen()) << "wave-in did not open (is the ALSA null device set up?)";
    ASSERT_TRUE(capture->StartCapture());
    ASSERT_TRUE(PumpUntil([&] { return fetcher.Frames().size() >= 6; }));
    capture->Stop();
    EXPECT_FALSE(capture->IsStarted());
    Drain();
    const std::size_t nAtStop = counting.nFrames;
    capture->Close();
    EXPECT_FALSE(capture->IsOpen());
    capture.reset();
    Drain();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(counting.nFrames, nAtStop); // nothing after Stop

    // Every frame handed on reached the peer, each a whole 240 ms buffer.
    listener.Stop();
    ASSERT_TRUE(fetcher.WaitForEnd());
    const std::vector<SimBytes> frames = fetcher.Frames();
    EXPECT_EQ(frames.size(), nAtStop);
    for (const SimBytes& frame : frames)
        EXPECT_EQ(frame.size(), 1920u);
}

TEST(TwoWayDeviceTest, TheTwoWayPlayerPlaysTheRecordersFramesAndClosesCleanly)
{
    TwoWayConfig config;
    config.connectBack = false;
    config.frameIntervalMs = 0;
    config.frameCount = 12;
    SimTwoWayPeer recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.93", config)) << recorder.ErrorText();

    // The real player, watched on its way: frames counted as they go in.
    struct CountingPlayer : public IAudioFramePlayer
    {
        explicit CountingPlayer(HWND hOwner, std::atomic<int>& played, std::atomic<bool>& ready)
            : real(hOwner), nPlayed(played)
        {
            ready = !real.Player().IsClosed();
        }
        void Start() override { real.Start(); }
        void Hold() override { real.Hold(); }
        void PlayFrame(const BYTE* pData, DWORD dwLength) override
        {
            real.PlayFrame(pData, dwLength);
            ++nPlayed;
        }
        CTwoWayAudioPlayer real;
        std::atomic<int>& nPlayed;
    };
    TestSupport::ScriptedMessageBoxes boxes;
    OwnerWindow owner;
    std::atomic<int> nPlayed{0};
    std::atomic<bool> bReady{false};
    auto receiver = std::make_unique<CAudioReceiver>(owner.Handle(), 7021, 5, [&] {
        return std::make_unique<CountingPlayer>(owner.Handle(), nPlayed, bReady);
    });
    receiver->SetAddress("127.0.0.93");
    ASSERT_TRUE(receiver->Start());
    EXPECT_TRUE(bReady.load()) << "the two-way player did not initialise";
    ASSERT_TRUE(PumpUntil([&] { return nPlayed.load() == 12; }));
    receiver->Stop();
    ASSERT_TRUE(PumpUntil([&] { return owner.Count(WM_AUDIO_RECEIVER_CLOSED) == 1; }));
    receiver.reset();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(owner.Messages().front().nMessage, WM_AUDIO_RECEIVER_CONNECTED);
    ASSERT_TRUE(recorder.WaitUntil([](const TwoWayLog& log) { return log.served[0].ended; }, kBoundMs));
}
} // namespace
