// CAudioPlay with the real audio codec stand-in, registered with regsvr32, in front of a
// DirectSound that lives in memory: units go in as mu-law and the test reads the PCM that
// the refill passes put into the play buffer.
#include "CAudioPlay.h"

#include "AllocationCounter.h"
#include "CodecRegistration.h"
#include "FakeDirectSound.h"
#include "G711MuLaw.h"
#include "ScriptedMessageBoxes.h"

#include "AfxGlobals.h"
#include "CYRBDemux.h"
#include "StreamRecordBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// {5E0C3A91-7D7B-4C8E-9C55-1F0A2B3C4D5E}: registered nowhere.
const GUID kUnregisteredClass = {0x5e0c3a91, 0x7d7b, 0x4c8e, {0x9c, 0x55, 0x1f, 0x0a, 0x2b, 0x3c, 0x4d, 0x5e}};

// Where a unit sits in the block that holds it, as in a received packet.
const DWORD kUnitOffset = 12;

// Sample i is the sine at i / dRate seconds, so the tone starts at zero; 1000 Hz at 8000 samples a
// second takes 8 samples a cycle. The cast cuts fractions toward zero.
std::vector<std::int16_t> Tone(int nSamples, double dHertz, double dRate, int nAmplitude)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < nSamples; ++i)
        samples.push_back(static_cast<std::int16_t>(nAmplitude * std::sin(2 * 3.14159265358979 * dHertz * i / dRate)));
    return samples;
}

// Mu-law takes one byte a sample, so the unit has as many bytes as the tone has samples: 400
// samples make 400 bytes, which decode to 800 bytes of PCM.
std::vector<BYTE> MuLaw(const std::vector<std::int16_t>& samples)
{
    std::vector<BYTE> codes(samples.size());
    G711::EncodeMuLaw(samples.data(), samples.size(), codes.data());
    return codes;
}

// A heap block holding the unit kUnitOffset bytes in, as the stream hands it over.
BYTE* NewBlock(const std::vector<BYTE>& unit)
{
    // Allocated with new[] because the player takes the block over and frees it; a caller must not
    // delete it after PlayPacket.
    BYTE* pBlock = new BYTE[kUnitOffset + unit.size()];
    // Filler ahead of the unit: a player that decoded from the start of the block instead of from
    // the unit pointer would turn these bytes into audio and miss the expected samples.
    std::memset(pBlock, 0xA5, kUnitOffset);
    std::copy(unit.begin(), unit.end(), pBlock + kUnitOffset);
    return pBlock;
}

// PCM lies low byte first: the bytes 0x34, 0x12 read as 0x1234. Both bytes must lie inside memory,
// as the offset isn't wrapped round the end.
std::int16_t SampleAt(const std::vector<BYTE>& memory, size_t nOffset)
{
    return static_cast<std::int16_t>(memory[nOffset] | (memory[nOffset + 1] << 8));
}

// Holds one player and the in-memory DirectSound it opens. A test makes the player with
// MakePlayer, calls Init, feeds units with Play and runs refill passes with TickAt on its own
// thread, so what is in the buffer doesn't depend on timing unless the test calls Start.
class CAudioPlayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CodecRegistration::Register()); }
    // The prefix is left as the suite found it: a later test may need the codec missing.
    static void TearDownTestSuite() { CodecRegistration::Unregister(); }

    // COM has to be up on this thread before Init, which creates the decoder from a class
    // identifier.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        m_source.m_pDirectSound = &m_directSound;
    }

    void TearDown() override
    {
        // The player goes first: it may still hold a decoder, a COM object that has to be released
        // before CoUninitialize.
        m_player.reset();
        ::CoUninitialize();
    }

    // Replaces the player of an earlier call, so a reference returned before is dead afterwards.
    // The factory is set here, ahead of Init, because Init is what opens DirectSound. With
    // bClockLink false the player gets no clock to write to.
    CAudioPlay& MakePlayer(CAudioPlay::Form form = CAudioPlay::FormSession, bool bClockLink = true)
    {
        m_player = std::make_unique<CAudioPlay>(nullptr, 0, bClockLink ? &m_link : nullptr, form);
        m_player->GetRender().SetDirectSoundFactory(&FakeDirectSoundSource::Create, &m_source);
        return *m_player;
    }

    // The newest play buffer, as the test that calls Init twice shows. It exists only after an
    // Init that got as far as making one.
    FakeDirectSoundBuffer& Buffer() { return *m_directSound.Secondary(); }

    // Runs one refill pass by hand with the cursor where the test wants it. The callback gets the
    // renderer as an integer, the way a timer passes its context.
    void TickAt(DWORD dwPlay)
    {
        Buffer().SetPlayCursor(dwPlay);
        CAudioRender::OnRefillTimer(reinterpret_cast<DWORD_PTR>(&m_player->GetRender()));
    }

    // Hands the block over together with a pointer to the unit inside it: the first is what gets
    // freed, the second what gets decoded.
    void Play(const std::vector<BYTE>& unit, DWORD dwTimestamp)
    {
        BYTE* pBlock = NewBlock(unit);
        m_player->PlayPacket(pBlock, pBlock + kUnitOffset, static_cast<DWORD>(unit.size()), dwTimestamp);
    }

    // Counts message boxes; the tests expect none, since the player is to report and not to show.
    TestSupport::ScriptedMessageBoxes m_boxes;
    FakeDirectSound m_directSound;
    FakeDirectSoundSource m_source;
    // Written by the renderer through m_link when a block has been copied in full.
    LONG m_lClock = 0;
    // Must not be 0 for the clock to run: the renderer's own tests show that a 0 here leaves the
    // clock untouched.
    int m_nBufTime = 4;
    AudioClockLink m_link = {&m_lClock, &m_nBufTime};
    // Declared last and so destroyed first, while the DirectSound, the clock and the link it
    // points to still exist.
    std::unique_ptr<CAudioPlay> m_player;
};
} // namespace

// Init tries the class it was given and, when that can't be created, the codec class.
// GetCodecClass goes on returning the class asked for, so a later comparison with the stream's
// class still matches.
TEST_F(CAudioPlayTest, AClassThatIsNotRegisteredFallsBackToTheCodecClass)
{
    CAudioPlay& player = MakePlayer();
    ASSERT_TRUE(player.Init(kUnregisteredClass, 8000, 1));
    EXPECT_NE(player.GetDecoder(), nullptr);
    EXPECT_TRUE(IsEqualGUID(player.GetCodecClass(), kUnregisteredClass)) << "the class asked for is kept";
    EXPECT_FALSE(player.IsClosed());
    EXPECT_EQ(m_boxes.Count(), 0u) << "no message on the way to the fallback";
    EXPECT_EQ(player.GetRender().GetState(), CAudioRender::StateReady) << "ready, not playing";
    EXPECT_FALSE(Buffer().IsPlaying());
}

TEST_F(CAudioPlayTest, TheStreamsRateAndChannelsMakeTheOutputFormat)
{
    // What the stream announces and the rate the play buffer must get for it.
    struct Case
    {
        WORD wRate;
        WORD wChannels;
        DWORD nPlayedRate;
    };
    const Case cases[] = {
        {11020, 1, 11025}, // announced 11020 plays at 11025
        {11025, 1, 11025},
        {8000, 1, 8000},
        {22050, 2, 22050},
        {48000, 2, 48000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wRate);
        // A new player for each row, so Buffer() is the one made for this row's format.
        CAudioPlay& player = MakePlayer();
        ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, c.wRate, c.wChannels));
        EXPECT_EQ(Buffer().Format().nSamplesPerSec, c.nPlayedRate);
        EXPECT_EQ(Buffer().Format().nChannels, c.wChannels);
        EXPECT_EQ(Buffer().Format().wBitsPerSample, 16);
        // Two bytes a sample: 22050 Hz stereo gives 2 * 2 * 22050 = 88200 bytes a second and a
        // buffer of 176400.
        EXPECT_EQ(player.GetBytesPerSecond(), c.wChannels * 2u * c.nPlayedRate);
        EXPECT_EQ(player.GetRender().GetBufferSize(), 2 * c.wChannels * 2u * c.nPlayedRate) << "two seconds";
        EXPECT_EQ(Buffer().Desc().dwFlags & DSBCAPS_GLOBALFOCUS, static_cast<DWORD>(DSBCAPS_GLOBALFOCUS));
    }
}

// Follows one unit from mu-law to the play buffer: 400 codes are 50 ms at 8000 Hz and become 800
// bytes, which one pass copies whole to the write position.
TEST_F(CAudioPlayTest, AMuLawToneComesOutAsItsPcm)
{
    CAudioPlay& player = MakePlayer();
    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    const std::vector<std::int16_t> tone = Tone(400, 1000, 8000, 12000);
    Play(MuLaw(tone), 1234);
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 1);

    // Taken before the pass, because it is where the pass will put the first sample, just after
    // the lead-in of silence.
    const DWORD dwStart = player.GetRender().GetWritePosition();
    TickAt(0);
    EXPECT_EQ(player.GetRender().GetWritePosition(), dwStart + 800) << "16-bit samples, one a byte of mu-law";
    const std::vector<BYTE> memory = Buffer().Memory();
    for (size_t i = 0; i < tone.size(); ++i)
    {
        const int nError = std::abs(SampleAt(memory, dwStart + 2 * i) - tone[i]);
        // Mu-law steps grow with loudness, and so does the error allowed: (0 + 132) / 32 = 4 near
        // silence, (12000 + 132) / 32 = 379 at the peak.
        ASSERT_LE(nError, (std::abs(tone[i]) + 132) / 32) << "sample " << i << " of " << tone[i];
    }
    // The clock: the unit's time less the 2400 bytes (150 ms) ahead of the cursor.
    EXPECT_EQ(m_lClock, 1234 - 150);
}

// Compares the number of live heap allocations before and after each way a unit can end: played
// out of the queue by a flush, empty, without data, refused by the decoder, given after Close, or
// given to a player that was never initialised. The block has to be freed in each of them.
TEST_F(CAudioPlayTest, EveryBlockGivenIsFreed)
{
    CAudioPlay& player = MakePlayer();
    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    const std::vector<BYTE> unit = MuLaw(Tone(160, 440, 8000, 9000));
    // The queue keeps up to 32 spare list nodes: have them made before counting.
    for (int i = 0; i < 40; ++i)
        Play(unit, i);
    player.Flush();

    // Taken after the flush, so the spare nodes are already in the count and queueing ten blocks
    // takes its nodes from them.
    const long long nBefore = AllocationCounter::Live();
    for (int i = 0; i < 10; ++i)
        Play(unit, 20 * i);
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 10);
    Play({}, 0); // an empty unit decodes to nothing
    // A block without a unit pointer: nothing can be decoded, but the block was handed over and
    // must still be freed.
    BYTE* pNoData = NewBlock(unit);
    player.PlayPacket(pNoData, nullptr, 160, 0);
    player.PlayPacket(nullptr, unit.data(), 160, 0); // no block: decoded, nothing to free
    // Ten units plus the one that came without a block; the empty unit and the one without data
    // added nothing.
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 11);
    player.Flush();
    EXPECT_EQ(AllocationCounter::Live(), nBefore) << "every block and every PCM copy freed";

    // A unit the decoder refuses.
    player.GetDecoder()->Close();
    Play(unit, 0);
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 0);
    EXPECT_EQ(AllocationCounter::Live(), nBefore);

    // After Close (which gives the queue's spare nodes back too), and on a player that never
    // had a decoder.
    player.Close();
    const long long nClosed = AllocationCounter::Live();
    // nBefore included the spare nodes, so giving them back brings the count below it by exactly
    // kSpareLimit.
    EXPECT_EQ(nClosed, nBefore - CKeList::kSpareLimit);
    Play(unit, 0);
    EXPECT_EQ(AllocationCounter::Live(), nClosed);
    {
        CAudioPlay neverInitialised(nullptr, 0, nullptr);
        // Counted with the player already built, so that whatever its constructor allocated
        // doesn't hide a leaked block.
        const long long nWithPlayer = AllocationCounter::Live();
        BYTE* pBlock = NewBlock(unit);
        neverInitialised.PlayPacket(pBlock, pBlock + kUnitOffset, 160, 0);
        EXPECT_EQ(AllocationCounter::Live(), nWithPlayer);
    }
}

// 100000 mu-law codes would decode to 200000 bytes, more than the fixed PCM buffer of 176400
// holds. The rest of the unit is lost instead of overrunning that buffer.
TEST_F(CAudioPlayTest, StreamsAbove44100HzStereoAreCutToThePcmBuffer)
{
    CAudioPlay& player = MakePlayer();
    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 48000, 2));
    ASSERT_EQ(player.GetBytesPerSecond(), 192000u);
    const std::vector<BYTE> unit(100000, 0x9C); // one second and a bit of 48 kHz stereo mu-law
    const DWORD dwStart = player.GetRender().GetWritePosition();
    Play(unit, 0);
    // One pass is enough: the buffer has 384000 bytes with 9600 of lead-in, and 95 % of the free
    // 374400 is 355680, more than the 176400 queued.
    TickAt(0);
    EXPECT_EQ(player.GetRender().GetWritePosition(), dwStart + CAudioPlay::kPcmBufferSize)
        << "the decoder was given room for 176400 bytes, not a second of the stream";
    // The codes are all the same, so the first sample shows whether they were decoded as mu-law.
    EXPECT_EQ(SampleAt(Buffer().Memory(), dwStart), G711::LinearFromMuLaw(0x9C));
}

// Hold stops the renderer and remembers that it did; Resume plays on only if that mark is set, and
// Start clears it.
TEST_F(CAudioPlayTest, HoldTwiceHoldsOnceAndResumeWithoutHoldDoesNothing)
{
    CAudioPlay& player = MakePlayer();
    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    player.Resume();
    EXPECT_EQ(Buffer().PlayCalls(), 0) << "nothing to resume";
    EXPECT_FALSE(player.IsHeld());

    ASSERT_TRUE(player.Start());
    EXPECT_TRUE(Buffer().IsPlaying());
    player.Hold();
    EXPECT_TRUE(player.IsHeld());
    EXPECT_FALSE(Buffer().IsPlaying());
    EXPECT_EQ(player.GetRender().GetState(), CAudioRender::StateReady);
    const std::vector<BYTE> memory = Buffer().Memory();
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](BYTE b) { return b == 0; })) << "held output is silence";

    // Stopping puts the write position back to 0. This pass moves it away from there, so that a
    // second stop would show.
    TickAt(0); // moves the write position on
    const DWORD dwWrite = player.GetRender().GetWritePosition();
    ASSERT_NE(dwWrite, 0u);
    player.Hold();
    EXPECT_EQ(player.GetRender().GetWritePosition(), dwWrite) << "a second hold stops nothing";

    player.Resume();
    EXPECT_FALSE(player.IsHeld());
    EXPECT_TRUE(Buffer().IsPlaying());
    EXPECT_EQ(player.GetRender().GetState(), CAudioRender::StatePlaying);
    player.Hold();
    player.Start();
    EXPECT_FALSE(player.IsHeld()) << "Start ends the hold too";
    EXPECT_TRUE(Buffer().IsPlaying());
}

// Close releases the decoder and the output but leaves the object usable: units are dropped until
// another Init builds both anew.
TEST_F(CAudioPlayTest, UnitsAfterCloseAreIgnoredUntilTheNextInit)
{
    CAudioPlay& player = MakePlayer();
    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    player.Close();
    EXPECT_TRUE(player.IsClosed());
    EXPECT_EQ(player.GetDecoder(), nullptr);
    EXPECT_EQ(player.GetRender().GetState(), CAudioRender::StateNoBuffer);
    EXPECT_EQ(m_directSound.RefCount(), 0) << "DirectSound released";
    Play(MuLaw(Tone(80, 500, 8000, 5000)), 0);
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 0);
    player.Close(); // closing twice is harmless

    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    EXPECT_FALSE(player.IsClosed());
    Play(MuLaw(Tone(80, 500, 8000, 5000)), 0);
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 1);
    EXPECT_EQ(m_directSound.RefCount(), 1);
}

// The second Init runs without a Close in between, so Init itself has to let go of what the first
// one made.
TEST_F(CAudioPlayTest, InitAgainReplacesDecoderAndOutput)
{
    CAudioPlay& player = MakePlayer();
    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    Play(MuLaw(Tone(80, 500, 8000, 5000)), 0);
    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 16000, 1));
    EXPECT_EQ(m_directSound.SecondaryCount(), 2);
    // The fake source hands out the same object each time, so a reference kept from the first Init
    // would make this 2.
    EXPECT_EQ(m_directSound.RefCount(), 1) << "the first DirectSound object was released";
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 0) << "the old stream's audio is dropped";
    EXPECT_EQ(Buffer().Format().nSamplesPerSec, 16000u);
}

// Output can fail at two stages, when DirectSound is created and when its play buffer is made.
// Either way Init fails and no decoder is left, so later units are ignored.
TEST_F(CAudioPlayTest, NoDirectSoundMeansNoDecoderAndNoMessage)
{
    CAudioPlay& player = MakePlayer();
    m_source.m_hrCreate = DSERR_NODRIVER;
    EXPECT_FALSE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    EXPECT_EQ(player.GetDecoder(), nullptr);

    // Creation has to work again, or the second Init would stop at the first stage and never ask
    // for a play buffer.
    m_source.m_hrCreate = DS_OK;
    m_directSound.m_hrSecondaryBuffer = DSERR_OUTOFMEMORY;
    EXPECT_FALSE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    EXPECT_EQ(player.GetDecoder(), nullptr);
    EXPECT_EQ(m_boxes.Count(), 0u);
    Play(MuLaw(Tone(80, 500, 8000, 5000)), 0);
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 0);
}

// The second Mute must not take -10000 for the volume to go back to; one Unmute then restores
// -700.
TEST_F(CAudioPlayTest, MuteAndUnmuteGoToTheRenderer)
{
    CAudioPlay& player = MakePlayer();
    ASSERT_TRUE(player.Init(CLSID_AudioCodecClass, 8000, 1));
    player.GetRender().SetVolume(-700);
    player.Mute();
    EXPECT_EQ(Buffer().Volume(), -10000);
    player.Mute();
    player.Unmute();
    EXPECT_EQ(Buffer().Volume(), -700);
}

// Unlike the session form, this one replaces the requested class from the outset, so GetCodecClass
// reports the codec class and not the one passed in.
TEST_F(CAudioPlayTest, TheTwoWayFormAlwaysMakesTheCodecClassAndKeepsNoClock)
{
    CAudioPlay& player = MakePlayer(CAudioPlay::FormTwoWay, false);
    ASSERT_TRUE(player.Init(kUnregisteredClass, 8000, 1));
    EXPECT_TRUE(IsEqualGUID(player.GetCodecClass(), CLSID_AudioCodecClass));

    const std::vector<BYTE> unit = MuLaw(Tone(240, 300, 8000, 7000));
    const std::vector<BYTE> copy = unit;
    // The form of PlayPacket without a block: the data belongs to the caller, which is why the
    // unit may live in a vector.
    player.PlayPacket(unit.data(), static_cast<DWORD>(unit.size()), 0);
    EXPECT_EQ(unit, copy) << "the caller keeps its buffer";
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 1);
    ASSERT_TRUE(player.Start());
    // Stops the timer before the pass by hand. The unit may already have been copied by then; the
    // count is 0 after TickAt in both cases.
    player.Hold();
    TickAt(0);
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 0);
    EXPECT_EQ(m_lClock, 0) << "no clock link, no clock";
}

// Where the player reports a codec failure: what it was told, on which thread.
class RecordedFaults : public IAudioFaultReport
{
public:
    // One report, with the thread it came in on, so a test can tell that Init reported directly
    // and not from another thread.
    struct Fault
    {
        std::string text;
        UINT nType;
        DWORD dwThread;
    };

    void ReportAudioFault(LPCTSTR pszText, UINT nType) override
    {
        // Copies the text, so the record doesn't depend on how long the caller's string lives; a
        // null text is kept as an empty one.
        m_faults.push_back({pszText != nullptr ? pszText : "", nType, ::GetCurrentThreadId()});
    }

    std::vector<Fault> m_faults;
};

// Both classes missing: the text each form reports, on the thread that initialised the
// player, to the report its owner set; the player raises no box itself. The codec is
// registered again at the end, however the test ends.
TEST_F(CAudioPlayTest, WithoutTheCodecTheLoadingFailureIsShown)
{
    // Must come before Unregister: a failed ASSERT returns from the test at once, and from then on
    // only destructors run.
    struct Reregister
    {
        ~Reregister() { EXPECT_TRUE(CodecRegistration::Register()); }
    } reregister;
    ASSERT_TRUE(CodecRegistration::Unregister());

    struct Case
    {
        CAudioPlay::Form form;
        const char* pszText;
    };
    const Case cases[] = {
        {CAudioPlay::FormSession, "Audio Decoder Loading Failure"},
        {CAudioPlay::FormTwoWay, "Two-way Audio :: Audio Decoder Loading Failure"},
    };
    RecordedFaults report;
    // Grows by one for each case and is compared with the total, so a second report from one Init
    // fails the test as surely as a missing one.
    size_t nFaults = 0;
    for (const Case& c : cases)
    {
        CAudioPlay& player = MakePlayer(c.form);
        player.SetFaultReport(&report);
        EXPECT_FALSE(player.Init(kUnregisteredClass, 8000, 1));
        EXPECT_EQ(player.GetDecoder(), nullptr);
        // The decoder is made before the output, so a missing codec never gets as far as a play
        // buffer.
        EXPECT_EQ(m_directSound.SecondaryCount(), 0) << "no output without a decoder";
        ASSERT_EQ(report.m_faults.size(), ++nFaults);
        EXPECT_EQ(report.m_faults.back().text, c.pszText);
        EXPECT_EQ(report.m_faults.back().nType & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        EXPECT_EQ(report.m_faults.back().dwThread, ::GetCurrentThreadId());
        EXPECT_EQ(m_boxes.Count(), 0u) << "the player's owner raises the box, not the player";
        Play(MuLaw(Tone(80, 500, 8000, 5000)), 0); // ignored, and freed
    }
}

// A frame sink that keeps nothing: these streams carry audio only.
class NoFrames : public IDemuxFrameSink
{
public:
    // The record is the sink's to free once it has been appended.
    void Append(PacketBuffer* pRecord) override { PacketBuffer::Delete(pRecord); }
};

TEST_F(CAudioPlayTest, TheStreamFrontEndAnnouncesTheCodecAndHandsItsUnits)
{
    // The stream names the codec by the class identifier it carries; the front end makes
    // the player from it and hands over every audio unit with its block.
    using namespace StreamTest;
    // Passed to the demultiplexer without an Init: the audio description in the stream header has
    // to bring that about.
    CAudioPlay& player = MakePlayer();
    NoFrames frames;
    CYRBDemux demux;
    SessionRecord session;
    session.server = "127.0.9.1";
    DWORD dwVideoClock = 0;
    DWORD dwAudioClock = 0;
    ASSERT_TRUE(demux.Open(&frames, &player, session, 0, "", 0, &dwVideoClock, &dwAudioClock));
    AudioFields audio;
    // The rate field counts in tens: 800 stands for 8000 Hz, hence the 16000 bytes a second
    // expected below for 16-bit mono.
    audio.rateDiv10 = 800;
    const Bytes block = Concat({StreamHeader(), VideoInfo(), AudioInfo(audio)});
    Bytes header = Concat({FileHeader(DWORD(block.size())), block});
    // The header bytes stay in the vector, so no block is passed along for anyone to free.
    EXPECT_EQ(demux.ProcessPacket(header.data(), UINT(header.size()), nullptr, nullptr), 1);
    ASSERT_TRUE(player.IsInitialised());
    EXPECT_TRUE(player.IsInitialisedWith(AudioClassId().data()));
    EXPECT_EQ(player.GetBytesPerSecond(), 16000u);

    const std::vector<BYTE> tone = MuLaw(Tone(160, 440, 8000, 9000));
    // The queue keeps up to 32 spare list nodes: have them made before counting.
    for (int i = 0; i < 40; ++i)
        Play(tone, i);
    player.Flush();
    const long long nBefore = AllocationCounter::Live();
    for (DWORD i = 0; i < 5; ++i)
    {
        DataFields unit;
        unit.streamNumber = audio.streamNumber;
        unit.timeStamp = 20 * i;
        unit.payload = tone;
        const Bytes record = DataRecord(unit);
        // A new block for each record, passed both as the data and as the block to free. It isn't
        // deleted here; the allocation count after the flush shows that the player did it.
        BYTE* pBlock = new BYTE[record.size()];
        std::copy(record.begin(), record.end(), pBlock);
        EXPECT_EQ(demux.ProcessPacket(pBlock, UINT(record.size()), pBlock, nullptr), -2);
    }
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 5);
    // The time stamp of the last of the five units, 20 * 4.
    EXPECT_EQ(dwAudioClock, 80u);

    // The same class again changes nothing; the player keeps its queue.
    EXPECT_EQ(demux.ProcessPacket(header.data(), UINT(header.size()), nullptr, nullptr), 1);
    // A header repeated in mid-stream must not run Init again, which would drop the five queued
    // units.
    EXPECT_EQ(player.GetRender().GetQueuedBlockCount(), 5);
    player.Flush();
    EXPECT_EQ(AllocationCounter::Live(), nBefore) << "every unit's block and PCM freed";
    demux.Close();
}
