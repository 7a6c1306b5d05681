// The capture through the fake wave-in driver: what is encoded, what is sent and when, with
// the registered codec stand-in, a scripted encoder and no codec at all.

#include "CAudioCapture.h"

#include "CAudioListener.h"
#include "FakeWaveIn.h"
#include "ScriptedMessageBoxes.h"
#include "TestData.h"
#include "TwoWayTestSupport.h"

#include <memory>

using namespace TwoWayTest;
using RecorderSim::SimBytes;
using RecorderSim::SimTwoWayPeer;
using RecorderSim::TwoWayConfig;
using RecorderSim::TwoWayLog;

namespace
{
const std::size_t kClipBuffers = 8; // the clip is eight capture buffers long

// Reads the file anew on each call, so the driver and the expected frames get separate copies of
// the same samples.
std::vector<BYTE> Clip()
{
    const std::string bytes = TestSupport::ReadDataFile("Skellandrio/sweep-8k-s16le.pcm");
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// An encoder that reports what it is told and remembers what it was given.
class ScriptedEncoder : public IAudioEncoder
{
public:
    HRESULT hrInitialize = S_OK;
    // The length Encode claims to have written. It may exceed the output area, which is how a
    // misbehaving encoder is played.
    DWORD dwReportedLength = 0;
    int nEncodes = 0;
    int nCloses = 0;
    DWORD dwLastSamples = 0;
    DWORD dwLastCapacity = 0;
    AudioEncoderConfig config = {};
    // Starts at 1 for the test's own reference. Release only counts down and deletes nothing, so
    // the tests can read the count afterwards.
    LONG nReferences = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // Only the two known interface ids are answered, each with a reference added for the
        // caller. Any other id gets a null pointer with the error, as COM requires.
        if (riid == IID_IUnknown || riid == IID_IAudioEncoder)
        {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++nReferences); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--nReferences); } // lives on the test's stack
    HRESULT STDMETHODCALLTYPE Initialize(AudioEncoderConfig* pConfig) override
    {
        // Copied, because the test looks at the configuration after the capture that passed it has
        // been destroyed.
        config = *pConfig;
        return hrInitialize;
    }
    HRESULT STDMETHODCALLTYPE Encode(AudioEncodeIo* pIo) override
    {
        ++nEncodes;
        dwLastSamples = pIo->dwInputSamples;
        dwLastCapacity = pIo->dwOutputCapacity;
        // The fill stops at the capacity while the length reported below does not. With 12201
        // reported and room for 12200, 12200 bytes are written and 12201 are claimed, so the
        // capture's own check is tested without writing past its buffer.
        std::fill(pIo->pOutput, pIo->pOutput + std::min(dwReportedLength, pIo->dwOutputCapacity), BYTE(0x5A));
        pIo->dwOutputLength = dwReportedLength;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearBuffer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close() override
    {
        ++nCloses;
        return S_OK;
    }
};

AudioEncoderFactory Use(ScriptedEncoder& encoder)
{
    return [&encoder](IAudioEncoder** ppEncoder) {
        // The pointer handed out carries its own reference, as a newly created COM object would,
        // and the capture is expected to release it.
        encoder.AddRef();
        *ppEncoder = &encoder;
        return S_OK;
    };
}

TEST(CAudioCaptureTest, TheClipReachesALoopbackPeerAsTheSimulatorsOwnMuLaw)
{
    FetchedListener program("127.0.0.81", "127.0.0.82");
    ASSERT_TRUE(program.Ready());
    CAudioListener& listener = program.listener;
    Fetcher& fetcher = *program.fetcher;

    // Declared outside the block below so that it outlives the capture and can be asked afterwards
    // whether the device was closed.
    FakeWaveIn driver(Clip());
    TestSupport::ScriptedMessageBoxes boxes;
    {
        CAudioCapture capture(&listener, FakeWaveIn::Api());
        ASSERT_EQ(capture.Start(), 1);
        EXPECT_TRUE(capture.HasEncoder());
        EXPECT_EQ(driver.Format().nSamplesPerSec, 8000u);
        EXPECT_EQ(driver.Format().wBitsPerSample, 16);
        EXPECT_EQ(driver.Format().nChannels, 1);
        Drain();
        EXPECT_EQ(driver.Delivered(), 0u); // prepared, not recording
        ASSERT_TRUE(capture.StartCapture());
        Drain(); // every buffer the driver returns is encoded and sent on this thread
        EXPECT_EQ(driver.Delivered(), kClipBuffers);
        capture.Stop();
        Drain();
    }
    EXPECT_FALSE(driver.IsOpen());
    EXPECT_EQ(boxes.Count(), 0u);

    TwoWayConfig config;
    config.pcmClip = Clip();
    // The simulator encodes the same clip by itself, which gives the capture's output something
    // independent to be compared with.
    const std::vector<SimBytes> expected = SimTwoWayPeer::SourceFrames(config, kClipBuffers);
    // The frames cross a socket, so their arrival has to be waited for even though sending ended
    // with the last Drain.
    ASSERT_TRUE(fetcher.WaitForFrames(kClipBuffers));
    const std::vector<SimBytes> frames = fetcher.Frames();
    // The wait is for the expected number of frames; this check also catches one too many.
    ASSERT_EQ(frames.size(), kClipBuffers);
    for (std::size_t n = 0; n < kClipBuffers; ++n)
    {
        // Mu-law takes one byte per sample, so 1920 bytes are 1920 samples, or 240 ms at 8000
        // samples a second.
        EXPECT_EQ(frames[n].size(), 1920u);
        EXPECT_EQ(frames[n], expected[n]) << "frame " << n;
    }
}

class CaptureFixture : public ::testing::Test
{
protected:
    // The capture keeps company with the sink and the driver, so the members are declared in this
    // order: C++ destroys them in reverse, and the capture goes first while the others still
    // exist.
    CaptureFixture() : m_driver(Clip()), m_capture(&m_sink, FakeWaveIn::Api()) {}

    TestSupport::ScriptedMessageBoxes m_boxes;
    RecordingSink m_sink;
    FakeWaveIn m_driver;
    CAudioCapture m_capture;
};

TEST_F(CaptureFixture, BuffersReturnedAfterStopAreNotProcessed)
{
    ASSERT_EQ(m_capture.Start(), 1);
    ASSERT_TRUE(m_capture.StartCapture());
    Drain();
    ASSERT_EQ(m_sink.frames.size(), kClipBuffers);
    EXPECT_EQ(m_driver.Held(), 2u); // the clip is used up: the driver keeps both buffers

    m_capture.Stop(); // the driver posts both back, unrecorded
    // The driver has let go of both buffers, but their return messages are still waiting. The
    // Drain below delivers them, and the frame count must not move.
    EXPECT_EQ(m_driver.Held(), 0u);
    Drain();
    EXPECT_EQ(m_sink.frames.size(), kClipBuffers);
    EXPECT_FALSE(m_capture.IsStarted());
}

TEST_F(CaptureFixture, AfterStopAndStartAnUnrecordedBufferGoesOutAsSilence)
{
    ASSERT_EQ(m_capture.Start(), 1);
    ASSERT_TRUE(m_capture.StartCapture());
    Drain();
    ASSERT_EQ(m_sink.frames.size(), kClipBuffers);

    // Recording stops and starts again before the driver's returns were seen: the buffers
    // were refilled with silence and queued again, so what comes back is silence.
    m_capture.Stop();
    // There must be no Drain between the Stop and this call. It would deliver the returned buffers
    // while the capture is stopped, which is the case of the test before.
    ASSERT_TRUE(m_capture.StartCapture());
    Drain();
    const SimBytes silence(1920, 0xFF); // mu-law of 0
    // Two more frames, one for each of the two buffers the driver held when the clip ran out.
    ASSERT_EQ(m_sink.frames.size(), kClipBuffers + 2);
    EXPECT_EQ(m_sink.frames[kClipBuffers], silence);
    EXPECT_EQ(m_sink.frames[kClipBuffers + 1], silence);

    // And a buffer the driver returns unrecorded later on, too.
    ASSERT_TRUE(m_driver.ReturnOneUnrecorded());
    Drain();
    ASSERT_EQ(m_sink.frames.size(), kClipBuffers + 3);
    EXPECT_EQ(m_sink.frames.back(), silence);
}

// A length the encoder claims and its outcome. The unnamed namespace keeps this type apart from
// the LengthCase in AudioWireTest.cpp.
struct LengthCase
{
    DWORD dwReported;
    std::size_t nSent; // frames that reach the sink
};

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CaptureLengthTest : public CaptureFixture, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(CaptureLengthTest, OnlyOutputBetweenOneByteAndTheOutputAreaIsSent)
{
    ScriptedEncoder encoder;
    encoder.dwReportedLength = GetParam().dwReported;
    // The factory has to be in place before Start, which is where the encoder is made.
    m_capture.SetEncoderFactory(Use(encoder));
    ASSERT_EQ(m_capture.Start(), 1);
    ASSERT_TRUE(m_capture.StartCapture());
    Drain();

    // Encode runs for all eight buffers even when each output is discarded, so one bad length does
    // not stop the capture.
    EXPECT_EQ(encoder.nEncodes, int(kClipBuffers));
    EXPECT_EQ(encoder.dwLastSamples, 1920u);
    EXPECT_EQ(encoder.dwLastCapacity, 12200u);
    ASSERT_EQ(m_sink.frames.size(), GetParam().nSent);
    for (const SimBytes& frame : m_sink.frames)
        EXPECT_EQ(frame, SimBytes(GetParam().dwReported, 0x5A));
    EXPECT_EQ(m_boxes.Count(), 0u);
}

// Both ends of the range 1 to 12200 and their outer neighbours. 0xFFFFFFFF is -1 when read as a
// signed 32-bit integer, which would slip under a plain upper bound.
INSTANTIATE_TEST_SUITE_P(Lengths, CaptureLengthTest,
                         ::testing::Values(LengthCase{0, 0}, LengthCase{1, kClipBuffers},
                                           LengthCase{12200, kClipBuffers}, LengthCase{12201, 0},
                                           LengthCase{0xFFFFFFFFu, 0}));

TEST_F(CaptureFixture, TheEncoderGetsItsFortyByteConfigurationAndIsClosedAtTheEnd)
{
    ScriptedEncoder encoder;
    {
        CAudioCapture capture(&m_sink, FakeWaveIn::Api());
        capture.SetEncoderFactory(Use(encoder));
        ASSERT_EQ(capture.Start(), 1);
        // One reference is the test's, the other the capture's.
        EXPECT_EQ(encoder.nReferences, 2);
    }
    // Read after the capture is gone, from the encoder's own copy.
    EXPECT_EQ(encoder.config.dwSize, 40u);
    EXPECT_EQ(encoder.config.wFlag4, 1);
    EXPECT_EQ(encoder.config.dwSampleRate, 8000u);
    EXPECT_EQ(encoder.config.wBitsPerSample, 16);
    EXPECT_FLOAT_EQ(encoder.config.fSetting, 6.3f);
    EXPECT_EQ(encoder.config.wFlag20 + encoder.config.wFlag22 + encoder.config.wFlag24, 3);
    EXPECT_EQ(encoder.config.dwFlag28, 1u);
    // Exactly one Close, although the test never called Stop: destroying the capture is enough to
    // end the encoder.
    EXPECT_EQ(encoder.nCloses, 1);
    EXPECT_EQ(encoder.nReferences, 1); // released
}

TEST_F(CaptureFixture, ARefusedInitialisationIsReportedAndNothingIsSent)
{
    ScriptedEncoder encoder;
    encoder.hrInitialize = E_FAIL;
    m_capture.SetEncoderFactory(Use(encoder));
    // Start still returns 1. A failed encoder shows in HasEncoder and in the message box, not in
    // this result.
    ASSERT_EQ(m_capture.Start(), 1);
    EXPECT_FALSE(m_capture.HasEncoder());
    // The reference taken by the factory is given back at once after the refusal, not kept until
    // the capture ends.
    EXPECT_EQ(encoder.nReferences, 1);
    ASSERT_TRUE(m_capture.StartCapture());
    Drain();
    EXPECT_EQ(m_driver.Delivered(), kClipBuffers); // recorded, and discarded
    EXPECT_TRUE(m_sink.frames.empty());
    EXPECT_EQ(encoder.nEncodes, 0);
    ASSERT_EQ(m_boxes.Count(), 1u);
    // The text is compared character by character, so the spelling here has to match the
    // program's.
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Encoder initializtion failure !!!");
}

TEST_F(CaptureFixture, ADeviceThatDoesNotOpenMeansNoRecordingAndNoMessage)
{
    m_driver.FailOpen();
    // Start reports success even though the device cannot be opened, so the failure has to be read
    // from OpenCapture, IsOpen and StartCapture.
    ASSERT_EQ(m_capture.Start(), 1);
    EXPECT_EQ(m_capture.OpenCapture(), 0);
    EXPECT_FALSE(m_capture.IsOpen());
    EXPECT_FALSE(m_capture.StartCapture());
    Drain();
    EXPECT_TRUE(m_sink.frames.empty());
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST(CAudioCaptureCodecTest, WithTheCodecUnregisteredTheLoadFailureIsReportedAndNothingIsSent)
{
    ASSERT_TRUE(CodecRegistration::Unregister());
    // Registers the codec again when the test ends, even if an ASSERT leaves early, since the clip
    // test above relies on a registered codec. Being declared before the capture, it is destroyed
    // after it.
    struct Reregister
    {
        ~Reregister() { CodecRegistration::Register(); }
    } reregister;
    TestSupport::ScriptedMessageBoxes boxes;
    RecordingSink sink;
    FakeWaveIn driver(Clip());
    // No encoder factory is set, so the capture takes its default way to the codec, which is what
    // must fail here.
    CAudioCapture capture(&sink, FakeWaveIn::Api());
    ASSERT_EQ(capture.Start(), 1);
    EXPECT_FALSE(capture.HasEncoder());
    ASSERT_TRUE(capture.StartCapture());
    Drain();
    // Recording goes on without an encoder: all eight buffers are delivered, and none reaches the
    // sink.
    EXPECT_EQ(driver.Delivered(), kClipBuffers);
    EXPECT_TRUE(sink.frames.empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Encoder DLL loading failure");
}
} // namespace
