// CAudioRender against a DirectSound that lives in memory: the test moves the play cursor
// and runs the refill passes itself (CAudioRender::OnRefillTimer), then reads what was
// written where.
#include "CAudioRender.h"

#include "AllocationCounter.h"
#include "FakeDirectSound.h"

#include "CEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Only an upper limit for waits on another thread; a test that passes goes on as soon as the event
// is set.
const DWORD kWaitMs = 5000;

// 8000 Hz mono 16-bit in a 2000 ms buffer: 16000 bytes a second, 32000 in the buffer; a
// lead-in of 1600 (50 ms), a low-water mark of 2400 (75 ms), a jump limit of 4800 (150 ms).
const DWORD kRate = 8000;
const DWORD kSize = 32000;
// 32000 * 50 / 1000 = 1600 bytes. This and the two marks below are shares of the buffer's size, so
// they shrink with a shorter buffer.
const DWORD kLeadIn = 1600;
// 50 * 32000 * 3 / 2000 = 2400 bytes, one and a half times the lead-in.
const DWORD kLowWater = 2400;
// Three times the 1600 bytes above.
const DWORD kJumpLimit = 4800;

// n bytes of PCM that tell where they came from: byte i of block b is (b * 37 + i) & 0xFF,
// never 0 (silence) and never the fake's untouched byte.
std::vector<BYTE> Pcm(DWORD n, int nBlock = 1)
{
    // The block number shifts the pattern, so bytes from two blocks differ at the same index and a
    // wrong order or a gap shows up in a comparison.
    std::vector<BYTE> bytes(n);
    for (DWORD i = 0; i < n; ++i)
    {
        BYTE b = static_cast<BYTE>((nBlock * 37 + i) & 0xFF);
        // In block 1, byte 219 would be 37 + 219 = 256, which is 0 in a byte; it becomes 1, so
        // that no PCM byte passes for silence or for memory never written.
        if (b == 0 || b == FakeDirectSoundBuffer::kUntouched)
            b = 1;
        bytes[i] = b;
    }
    return bytes;
}

// The bytes of memory from dwOffset on, dwLength of them, round the end.
std::vector<BYTE> Span(const std::vector<BYTE>& memory, DWORD dwOffset, DWORD dwLength)
{
    // Reads the way a looping buffer plays: from offset 31000 in 32000 bytes, 2000 bytes are 31000
    // to 31999 and then 0 to 999.
    std::vector<BYTE> bytes;
    for (DWORD i = 0; i < dwLength; ++i)
        bytes.push_back(memory[(dwOffset + i) % memory.size()]);
    return bytes;
}

// True for an empty vector as well, so a caller has to know that the span it passes has bytes in
// it.
bool AllAre(const std::vector<BYTE>& bytes, BYTE value)
{
    for (BYTE b : bytes)
    {
        if (b != value)
            return false;
    }
    return true;
}

// Holds a renderer that hasn't been opened yet and the in-memory DirectSound behind it. Most tests
// call Open, Queue some PCM and run passes with TickAt, so each pass happens on the test's thread
// at a known cursor; the timer runs only after StartPlay or Restart.
class CAudioRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_source.m_pDirectSound = &m_directSound;
        // The factory has to be set before OpenDirectSound, which asks it for the DirectSound
        // object.
        m_render = std::make_unique<CAudioRender>();
        m_render->SetDirectSoundFactory(&FakeDirectSoundSource::Create, &m_source);
    }

    // Leaves the renderer ready but not playing, with its write position after the lead-in. A
    // failed ASSERT in here ends only this helper, not the test that called it.
    void Open(DWORD nRate = kRate, WORD nChannels = 1, WORD wBits = 16, DWORD dwDurationMs = 2000)
    {
        ASSERT_EQ(m_render->OpenDirectSound(NULL, nRate, nChannels, wBits), CAudioRender::OpenSucceeded);
        ASSERT_TRUE(m_render->CreateBuffer(dwDurationMs, TRUE));
        ASSERT_NE(m_directSound.Secondary(), nullptr);
    }

    // The play buffer made last, also when another renderer on the same fake made it; tests with
    // renderers of their own rely on that.
    FakeDirectSoundBuffer& Buffer() { return *m_directSound.Secondary(); }

    // One refill pass with the play cursor at dwPlay.
    void TickAt(DWORD dwPlay)
    {
        Buffer().SetPlayCursor(dwPlay);
        // Drops the record of earlier writes, so Writes() afterwards tells what this one pass did.
        Buffer().ClearWrites();
        CAudioRender::OnRefillTimer(reinterpret_cast<DWORD_PTR>(m_render.get()));
    }

    void Queue(const std::vector<BYTE>& bytes, DWORD dwTimestamp = 0)
    {
        // The renderer copies the bytes, so a temporary vector may be queued and destroyed at
        // once.
        ASSERT_TRUE(m_render->QueueBlock(bytes.data(), static_cast<DWORD>(bytes.size()), dwTimestamp));
    }

    FakeDirectSound m_directSound;
    FakeDirectSoundSource m_source;
    // Last member, destroyed first: its destructor still has to stop and release buffers that
    // belong to the fake above.
    std::unique_ptr<CAudioRender> m_render;
};
} // namespace

// ---- opening DirectSound ------------------------------------------------------------------

TEST_F(CAudioRenderTest, OpenSetsPriorityLevelAndGivesThePrimaryBufferTheFormat)
{
    // Any value will do for a handle here, as the fake only records what it is given.
    const HWND hWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    ASSERT_EQ(m_render->OpenDirectSound(hWindow, 22050, 2, 16), CAudioRender::OpenSucceeded);
    EXPECT_EQ(m_directSound.CooperativeWindow(), hWindow);
    EXPECT_EQ(m_directSound.CooperativeLevel(), static_cast<DWORD>(DSSCL_PRIORITY));
    EXPECT_EQ(m_directSound.CompactCalls(), 1);

    const WAVEFORMATEX& format = m_render->GetFormat();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    // Two channels of 16 bits make a frame of 2 * 16 / 8 = 4 bytes, and 22050 frames a second make
    // 88200 bytes.
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.nAvgBytesPerSec, 88200u);
    EXPECT_EQ(format.cbSize, 0);

    FakeDirectSoundBuffer* pPrimary = m_directSound.Primary();
    ASSERT_NE(pPrimary, nullptr);
    EXPECT_EQ(pPrimary->Desc().dwSize, sizeof(DSBUFFERDESC1));
    EXPECT_EQ(pPrimary->Desc().dwFlags, static_cast<DWORD>(DSBCAPS_PRIMARYBUFFER));
    // DirectSound wants a size of 0 for the primary buffer, whose memory belongs to the device.
    EXPECT_EQ(pPrimary->Desc().dwBufferBytes, 0u);
    ASSERT_TRUE(pPrimary->HasFormat()) << "SetFormat was called";
    EXPECT_EQ(pPrimary->Format().nSamplesPerSec, 22050u);
    EXPECT_EQ(pPrimary->Format().nBlockAlign, 4);
    // The primary buffer is needed just long enough to set its format.
    EXPECT_EQ(pPrimary->RefCount(), 0) << "the primary buffer is released at once";
    EXPECT_EQ(m_directSound.RefCount(), 1) << "the renderer keeps the object";

    // Open already: nothing changes.
    EXPECT_EQ(m_render->OpenDirectSound(NULL, 8000, 1, 16), CAudioRender::OpenSucceeded);
    EXPECT_EQ(m_source.m_nCreateCalls, 1);
    // The second call succeeds without looking at its arguments: the format stays 22050 Hz and not
    // 8000. To change the format, the renderer has to be closed first.
    EXPECT_EQ(m_render->GetFormat().nSamplesPerSec, 22050u);
}

// DirectSound sets its cooperative level for a window, so a renderer opened without one has to
// find a handle itself.
TEST_F(CAudioRenderTest, NoWindowMeansTheForegroundWindowElseTheDesktop)
{
    // Other programs on the desktop may take the foreground while this runs: the window
    // chosen must be the foreground window of just before or just after the open.
    auto expected = [](HWND hForeground) { return hForeground != NULL ? hForeground : ::GetDesktopWindow(); };
    const HWND hBefore = ::GetForegroundWindow();
    ASSERT_EQ(m_render->OpenDirectSound(NULL, 8000, 1, 16), CAudioRender::OpenSucceeded);
    const HWND hAfter = ::GetForegroundWindow();
    const HWND hChosen = m_directSound.CooperativeWindow();
    // Either reading is accepted, each with the desktop standing in when there was no foreground
    // window at that moment.
    EXPECT_TRUE(hChosen == expected(hBefore) || hChosen == expected(hAfter))
        << hChosen << " chosen; foreground " << hBefore << " before, " << hAfter << " after";
    EXPECT_NE(m_directSound.CooperativeWindow(), static_cast<HWND>(NULL));
}

TEST_F(CAudioRenderTest, OpenReportsWhyDirectSoundCouldNotBeMade)
{
    // A result of the DirectSound factory and the code OpenDirectSound must turn it into; errors
    // without a code of their own become OpenFailed.
    struct Case
    {
        HRESULT hrCreate;
        int nExpected;
    };
    const Case cases[] = {
        {DSERR_NODRIVER, CAudioRender::OpenNoDriver},     {DSERR_ALLOCATED, CAudioRender::OpenAllocated},
        {E_INVALIDARG, CAudioRender::OpenInvalidParam},   {E_OUTOFMEMORY, CAudioRender::OpenOutOfMemory},
        {E_FAIL, CAudioRender::OpenFailed},               {DSERR_GENERIC, CAudioRender::OpenFailed},
        {DSERR_UNSUPPORTED, CAudioRender::OpenFailed},
    };
    for (const Case& c : cases)
    {
        // A failed open leaves the renderer unopened, so the same one can be tried again with the
        // next error.
        m_source.m_hrCreate = c.hrCreate;
        EXPECT_EQ(m_render->OpenDirectSound(NULL, 8000, 1, 16), c.nExpected) << std::hex << c.hrCreate;
    }
    // The values themselves are fixed here, so reordering the enumeration fails the test.
    EXPECT_EQ(CAudioRender::OpenNoDriver, 1);
    EXPECT_EQ(CAudioRender::OpenAllocated, 2);
    EXPECT_EQ(CAudioRender::OpenFailed, 3);
    EXPECT_EQ(CAudioRender::OpenInvalidParam, 4);
    EXPECT_EQ(CAudioRender::OpenOutOfMemory, 5);
    EXPECT_FALSE(m_render->CreateBuffer(2000, TRUE)) << "no DirectSound, no buffer";
}

TEST_F(CAudioRenderTest, ARefusedSetUpReleasesTheObject)
{
    // The object exists by now, and the set-up fails on it; the renderer has to give its reference
    // back or the count would stay at 1.
    m_directSound.m_hrCooperativeLevel = DSERR_INVALIDPARAM;
    EXPECT_EQ(m_render->OpenDirectSound(NULL, 8000, 1, 16), CAudioRender::OpenSetupFailed);
    EXPECT_EQ(m_directSound.RefCount(), 0);

    m_directSound.m_hrCooperativeLevel = DS_OK;
    // The cooperative level works again, so this try gets one stage further and fails at the
    // primary buffer.
    m_directSound.m_hrPrimaryBuffer = DSERR_OUTOFMEMORY;
    EXPECT_EQ(m_render->OpenDirectSound(NULL, 8000, 1, 16), CAudioRender::OpenSetupFailed);
    EXPECT_EQ(m_directSound.RefCount(), 0);

    m_directSound.m_hrPrimaryBuffer = DS_OK;
    EXPECT_EQ(m_render->OpenDirectSound(NULL, 8000, 1, 16), CAudioRender::OpenSucceeded) << "a later try opens";
}

// ---- the play buffer ------------------------------------------------------------------------

TEST_F(CAudioRenderTest, BufferSizeIsAtLeastHalfASecondOfWholeFrames)
{
    // Format and duration asked for, and the size in bytes that must result: at least 500 ms, then
    // cut down to whole frames.
    struct Case
    {
        DWORD nRate;
        WORD nChannels;
        WORD wBits;
        DWORD dwDurationMs;
        DWORD dwExpectedSize;
    };
    // 501 ms at 16000 bytes a second is 8016 bytes. At 11025 Hz stereo half a second is 22050
    // bytes, cut to 22048, the next lower multiple of the 4-byte frame.
    const Case cases[] = {
        {8000, 1, 16, 2000, 32000},
        {8000, 1, 16, 300, 8000},     // 300 ms asked: half a second made
        {8000, 1, 16, 500, 8000},
        {8000, 1, 16, 501, 8016},
        {8000, 1, 16, 0, 8000},
        {11025, 1, 16, 500, 11024},   // 11025 bytes would split a sample
        {11025, 2, 16, 500, 22048},   // and 22050 a stereo frame
        {44100, 2, 16, 2000, 352800},
        {8000, 1, 8, 333, 4000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nRate << " Hz x" << c.nChannels << " " << c.wBits << " bits, "
                                        << c.dwDurationMs << " ms");
        // A renderer of its own for each row, because an open one keeps its first format.
        CAudioRender render;
        render.SetDirectSoundFactory(&FakeDirectSoundSource::Create, &m_source);
        ASSERT_EQ(render.OpenDirectSound(NULL, c.nRate, c.nChannels, c.wBits), CAudioRender::OpenSucceeded);
        ASSERT_TRUE(render.CreateBuffer(c.dwDurationMs, FALSE));
        EXPECT_EQ(render.GetBufferSize(), c.dwExpectedSize);
        EXPECT_EQ(Buffer().Desc().dwBufferBytes, c.dwExpectedSize);
        EXPECT_EQ(render.GetBufferSize() % render.GetFormat().nBlockAlign, 0u);
        // The marks follow the buffer's size: 8000 bytes give a period of 400 and a jump limit of
        // 1200, where 32000 give 1600 and 4800.
        const DWORD dwPeriodBytes = c.dwExpectedSize * 50 / 1000;
        // Multiplied out before the one division: 8016 bytes give 601. Cutting the period to 400
        // first and taking one and a half of it would give 600.
        EXPECT_EQ(render.GetLowWaterMark(), 50 * c.dwExpectedSize * 3 / 2000) << "75 ms, cut to a byte";
        EXPECT_EQ(render.GetJumpLimit(), dwPeriodBytes * 3);
    }
}

TEST_F(CAudioRenderTest, CreateBufferMakesALoopingBufferWithALeadInOfSilence)
{
    // Has no effect later: the buffer made by Open starts at volume 0, not at -300.
    m_render->SetVolume(-300); // no buffer yet: nothing to set
    Open();
    const DSBUFFERDESC desc = Buffer().Desc();
    EXPECT_EQ(desc.dwSize, sizeof(DSBUFFERDESC1));
    // The sum of DSBCAPS_CTRLVOLUME (0x80), DSBCAPS_GLOBALFOCUS (0x8000) and
    // DSBCAPS_GETCURRENTPOSITION2 (0x10000). The renderer made without global focus further down
    // lacks the 0x8000.
    EXPECT_EQ(desc.dwFlags, 0x18080u) << "volume, current position and global focus";
    EXPECT_EQ(desc.dwBufferBytes, kSize);
    ASSERT_TRUE(Buffer().HasFormat());
    EXPECT_EQ(Buffer().Format().nSamplesPerSec, kRate);
    EXPECT_EQ(Buffer().Format().nAvgBytesPerSec, 16000u);

    EXPECT_EQ(m_render->GetState(), CAudioRender::StateReady);
    EXPECT_EQ(m_render->GetLowWaterMark(), kLowWater);
    EXPECT_EQ(m_render->GetJumpLimit(), kJumpLimit);
    EXPECT_EQ(m_render->GetWritePosition(), kLeadIn);
    EXPECT_EQ(m_render->GetLastPlayPosition(), 0u);
    EXPECT_GE(Buffer().SetPositionCalls(), 1);
    const std::vector<BYTE> memory = Buffer().Memory();
    EXPECT_TRUE(AllAre(Span(memory, 0, kLeadIn), 0x00)) << "the lead-in is silence";
    // Past the lead-in nothing has been written yet; that is left to the refill passes and to
    // StopPlay.
    EXPECT_TRUE(AllAre(Span(memory, kLeadIn, kSize - kLeadIn), FakeDirectSoundBuffer::kUntouched));
    // Each lock has been matched by an unlock.
    EXPECT_EQ(Buffer().UnlockedLocks(), 0);
    EXPECT_EQ(Buffer().Volume(), 0) << "the saved volume (none yet) is applied";
    EXPECT_EQ(Buffer().SetVolumeCalls(), 1);

    CAudioRender withoutFocus;
    withoutFocus.SetDirectSoundFactory(&FakeDirectSoundSource::Create, &m_source);
    ASSERT_EQ(withoutFocus.OpenDirectSound(NULL, kRate, 1, 16), CAudioRender::OpenSucceeded);
    ASSERT_TRUE(withoutFocus.CreateBuffer(2000, FALSE));
    EXPECT_EQ(Buffer().Desc().dwFlags, 0x10080u);
}

TEST_F(CAudioRenderTest, ARefusedBufferLeavesNoBuffer)
{
    m_directSound.m_hrSecondaryBuffer = DSERR_OUTOFMEMORY;
    // Opening makes only the primary buffer, so it succeeds although play buffers are refused; the
    // failure shows in CreateBuffer.
    ASSERT_EQ(m_render->OpenDirectSound(NULL, kRate, 1, 16), CAudioRender::OpenSucceeded);
    EXPECT_FALSE(m_render->CreateBuffer(2000, TRUE));
    EXPECT_EQ(m_render->GetState(), CAudioRender::StateNoBuffer);
    // Without a buffer both ways of starting to play refuse instead of touching a null buffer.
    EXPECT_FALSE(m_render->StartPlay());
    EXPECT_FALSE(m_render->Restart());
}

// 8-bit PCM is unsigned with its middle at 0x80; filling with 0 would drive the output to its
// lowest value and be heard as a click.
TEST_F(CAudioRenderTest, EightBitSilenceIsTheMiddleValue)
{
    Open(kRate, 1, 8, 2000);
    // One byte a sample halves the buffer to 16000 bytes, and with it the lead-in to 800 and the
    // low-water mark to 1200.
    EXPECT_TRUE(AllAre(Span(Buffer().Memory(), 0, 800), 0x80));
    TickAt(0);
    EXPECT_TRUE(AllAre(Span(Buffer().Memory(), 800, 1200), 0x80)) << "the low-water silence too";
}

// ---- refill passes --------------------------------------------------------------------------

TEST_F(CAudioRenderTest, QueuedPcmGoesInAtTheWritePosition)
{
    Open();
    const std::vector<BYTE> pcm = Pcm(3000);
    Queue(pcm, 500);
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 1);
    TickAt(0);
    EXPECT_EQ(Span(Buffer().Memory(), kLeadIn, 3000), pcm);
    EXPECT_EQ(m_render->GetWritePosition(), kLeadIn + 3000);
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 0) << "a finished block leaves the queue";
    EXPECT_EQ(Buffer().UnlockedLocks(), 0);
}

// The queue stays empty throughout, so whatever a pass writes is silence. The bytes ahead are the
// write position less the cursor, and the comparison with the low-water mark includes equality.
TEST_F(CAudioRenderTest, SilenceGoesInOnlyWhenLittleIsLeftAhead)
{
    Open();
    struct Step
    {
        DWORD dwPlay;
        DWORD dwSilence; // written at the write position, 0 for nothing
    };
    const Step steps[] = {
        {0, kLowWater},     // 1600 ahead: at most the low-water mark, silence of that length
        {0, 0},             // 4000 ahead: nothing
        {1600, kLowWater},  // 2400 ahead: just the low-water mark
        {2000, 0},          // 4400 ahead
        {4100, kLowWater},  // 2300 ahead
    };
    // The position the test expects, moved on with each silence: 1600, 4000, 6400 and finally
    // 8800. The cursor moves by 2100 at most, so no step counts as a jump.
    DWORD dwWrite = kLeadIn;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.dwPlay);
        TickAt(step.dwPlay);
        // A copy of this pass's writes alone, since TickAt clears the record first.
        const std::vector<FakeDirectSoundBuffer::Write> writes = Buffer().Writes();
        if (step.dwSilence == 0)
        {
            EXPECT_TRUE(writes.empty());
        }
        else
        {
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].dwOffset, dwWrite);
            EXPECT_EQ(writes[0].dwLength, step.dwSilence);
            EXPECT_TRUE(AllAre(Span(Buffer().Memory(), dwWrite, step.dwSilence), 0x00));
            dwWrite += step.dwSilence;
        }
        EXPECT_EQ(m_render->GetWritePosition(), dwWrite);
        EXPECT_EQ(m_render->GetLastPlayPosition(), step.dwPlay);
    }
}

// A pass fills at most 95 % of the free bytes and keeps its place in the block, so a long block
// goes in piece by piece with no byte lost or repeated.
TEST_F(CAudioRenderTest, ABlockLargerThanTheSpaceIsCopiedOverSeveralPassesAndRoundTheEnd)
{
    Open();
    const std::vector<BYTE> big = Pcm(40000, 2);
    Queue(big);
    // Free 30400 bytes: 95 % of them, 28880, go in.
    TickAt(0);
    EXPECT_EQ(m_render->GetWritePosition(), kLeadIn + 28880);
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 1) << "the block stays until all of it is copied";
    // The cursor moved 1600: free 3120, 2964 go in, across the end of the buffer.
    TickAt(1600);
    // 1600 + 28880 + 2964 = 33444, which is 1444 after going round the end of 32000.
    const DWORD dwWrite = (kLeadIn + 28880 + 2964) % kSize;
    EXPECT_EQ(m_render->GetWritePosition(), dwWrite);
    const std::vector<FakeDirectSoundBuffer::Write> writes = Buffer().Writes();
    // Going round the end takes one lock with two parts, which the fake records as a single write.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].dwOffset, kLeadIn + 28880);
    EXPECT_EQ(Span(Buffer().Memory(), kLeadIn, 28880 + 2964),
              std::vector<BYTE>(big.begin(), big.begin() + 28880 + 2964))
        << "the bytes follow on round the end";
}

TEST_F(CAudioRenderTest, OnePassTakesAsManyShortBlocksAsThereIsRoomFor)
{
    // Blocks of 20 ms at 50 ms a pass: one block a pass would fall further behind each time.
    Open();
    std::vector<BYTE> expected;
    for (DWORD i = 0; i < 5; ++i)
    {
        // A different pattern for each block, so a swapped or missing block changes the bytes
        // compared.
        const std::vector<BYTE> pcm = Pcm(640, int(i + 1));
        expected.insert(expected.end(), pcm.begin(), pcm.end());
        Queue(pcm, 100 + 20 * i);
    }
    const std::vector<BYTE> big = Pcm(40000, 9);
    Queue(big);
    TickAt(0);
    // Free 30400 bytes: 95 % of them, 28880, go in: the five short blocks and the start of
    // the long one, which stays queued.
    EXPECT_EQ(m_render->GetWritePosition(), kLeadIn + 28880);
    EXPECT_EQ(Span(Buffer().Memory(), kLeadIn, 5 * 640), expected);
    // The five short blocks take 3200 of the 28880 bytes, which leaves 25680 for the start of the
    // long one.
    EXPECT_EQ(Span(Buffer().Memory(), kLeadIn + 5 * 640, 28880 - 5 * 640),
              std::vector<BYTE>(big.begin(), big.begin() + 28880 - 5 * 640));
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 1);
    EXPECT_EQ(Buffer().UnlockedLocks(), 0);
}

// A cursor that moved more than the limit between two passes means that the pass came late. The
// write position is still ahead of the cursor here, so the pass just notes the new cursor and
// leaves audio and queue alone.
TEST_F(CAudioRenderTest, NothingIsWrittenOnAJumpAboveTheLimit)
{
    Open();
    Queue(Pcm(40000, 3));
    TickAt(0);
    const DWORD dwWrite = m_render->GetWritePosition();
    // A second block, so the count of 2 after the jump shows that neither was touched.
    Queue(Pcm(100, 4));
    const std::vector<BYTE> before = Buffer().Memory();

    TickAt(kJumpLimit + 2);
    EXPECT_TRUE(Buffer().Writes().empty());
    EXPECT_EQ(Buffer().Memory(), before);
    EXPECT_EQ(m_render->GetWritePosition(), dwWrite);
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 2);
    EXPECT_EQ(m_render->GetLastPlayPosition(), kJumpLimit + 2) << "the new position is taken";

    // The next tick measures from there and goes on writing.
    TickAt(kJumpLimit + 2 + 1600);
    EXPECT_FALSE(Buffer().Writes().empty());
    EXPECT_NE(m_render->GetWritePosition(), dwWrite);

    // A move of exactly the limit is no jump.
    const DWORD dwPlay = kJumpLimit + 2 + 1600 + kJumpLimit;
    TickAt(dwPlay);
    EXPECT_FALSE(Buffer().Writes().empty());
}

// Differs from the test before in that the cursor has overtaken the write position. Writing on at
// 4000 would put the audio behind the cursor, to be heard a whole round later, so the pass starts
// again at the cursor with a lead-in.
TEST_F(CAudioRenderTest, AJumpPastTheWrittenAudioReseatsTheWritePositionWithSilence)
{
    Open();
    TickAt(0); // silence up to 4000
    ASSERT_EQ(m_render->GetWritePosition(), kLeadIn + kLowWater);
    const std::vector<BYTE> pcm = Pcm(1000, 5);
    Queue(pcm, 7000);

    // A late tick: the cursor went from 0 to 9600, past everything written.
    TickAt(9600);
    const std::vector<FakeDirectSoundBuffer::Write> writes = Buffer().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].dwOffset, 9600u);
    EXPECT_EQ(writes[0].dwLength, kLeadIn);
    EXPECT_TRUE(AllAre(Span(Buffer().Memory(), 9600, kLeadIn), 0x00));
    // 9600 + 1600 = 11200, where the queued block goes on the next pass.
    EXPECT_EQ(m_render->GetWritePosition(), 9600 + kLeadIn);
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 1) << "no audio on the late tick";

    // The next tick plays on right after the cursor instead of a lap later.
    TickAt(9900);
    EXPECT_EQ(Span(Buffer().Memory(), 9600 + kLeadIn, 1000), pcm);
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 0);
}

// A pass that can't learn the cursor must not guess one: the last known position stays 0 although
// the cursor stands at 800, and the block waits.
TEST_F(CAudioRenderTest, AFailedPositionQueryWritesNothing)
{
    Open();
    Queue(Pcm(100));
    Buffer().SetPositionResult(DSERR_PRIOLEVELNEEDED);
    TickAt(800);
    EXPECT_TRUE(Buffer().Writes().empty());
    EXPECT_EQ(m_render->GetLastPlayPosition(), 0u);
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 1);
}

// When the lock reports a lost buffer, the pass restores it and gives up its bytes. The place in
// the block has moved on by then, the write position has not.
TEST_F(CAudioRenderTest, ALostBufferIsRestoredAndTheBytesOfThatPassDropped)
{
    Open();
    Queue(Pcm(40000, 6));
    Buffer().LoseNextLocks(1);
    TickAt(0);
    EXPECT_EQ(Buffer().RestoreCalls(), 1);
    EXPECT_TRUE(Buffer().Writes().empty());
    EXPECT_EQ(m_render->GetWritePosition(), kLeadIn);
    // The next pass goes on with the block after the dropped bytes.
    TickAt(0);
    const std::vector<BYTE> big = Pcm(40000, 6);
    // The first pass had taken 28880 bytes, 95 % of the 30400 free. The second writes what follows
    // them to the same spot, right after the lead-in.
    EXPECT_EQ(Span(Buffer().Memory(), kLeadIn, 100), std::vector<BYTE>(big.begin() + 28880, big.begin() + 28980));
}

// DirectSound plays frames, so a write that began or ended inside one would swap channels or
// halves of samples from there on. Odd cursors and odd block lengths try to bring that about.
TEST_F(CAudioRenderTest, EveryWriteIsWholeSampleFrames)
{
    struct Format
    {
        DWORD nRate;
        WORD nChannels;
        WORD wBits;
    };
    // Frames of 4, 2, 4 and 1 bytes; the last accepts any offset and shows that odd lengths as
    // such are fine.
    const Format formats[] = {{11025, 2, 16}, {11025, 1, 16}, {22050, 2, 16}, {8000, 1, 8}};
    // Cursors that fall between frames, and blocks of odd lengths.
    const DWORD cursors[] = {0, 1001, 3003, 5557, 7777, 9999, 12345, 15001, 17003, 19999, 21001, 3};
    // Seven lengths taken in turn, two a pass, so blocks and cursors keep meeting in new pairs.
    // Some are shorter than a frame.
    const DWORD lengths[] = {1003, 2, 4097, 7, 10001, 333, 1};
    for (const Format& f : formats)
    {
        SCOPED_TRACE(testing::Message() << f.nRate << " Hz x" << f.nChannels << " " << f.wBits << " bits");
        CAudioRender render;
        render.SetDirectSoundFactory(&FakeDirectSoundSource::Create, &m_source);
        ASSERT_EQ(render.OpenDirectSound(NULL, f.nRate, f.nChannels, f.wBits), CAudioRender::OpenSucceeded);
        ASSERT_TRUE(render.CreateBuffer(500, TRUE));
        const DWORD dwAlign = render.GetFormat().nBlockAlign;
        const DWORD dwSize = render.GetBufferSize();
        int nBlock = 0;
        for (DWORD dwCursor : cursors)
        {
            for (int i = 0; i < 2; ++i, ++nBlock)
            {
                const std::vector<BYTE> pcm = Pcm(lengths[nBlock % 7], nBlock);
                render.QueueBlock(pcm.data(), static_cast<DWORD>(pcm.size()), 0);
            }
            // The list of cursors suits the larger buffers; the 8-bit one has just 4000 bytes, so
            // they are brought into range.
            Buffer().SetPlayCursor(dwCursor % dwSize);
            // Called directly and not through TickAt, which would clear the writes; the loop below
            // checks those of all twelve passes.
            CAudioRender::OnRefillTimer(reinterpret_cast<DWORD_PTR>(&render));
            EXPECT_EQ(render.GetWritePosition() % dwAlign, 0u) << "cursor " << dwCursor;
        }
        for (const FakeDirectSoundBuffer::Write& write : Buffer().Writes())
        {
            EXPECT_EQ(write.dwOffset % dwAlign, 0u);
            EXPECT_EQ(write.dwLength % dwAlign, 0u);
        }
        // Keeps the loop above from passing because there was nothing to check.
        EXPECT_GT(Buffer().Writes().size(), 10u);
    }
}

TEST_F(CAudioRenderTest, AnOddTailOfABlockIsDropped)
{
    Open(11025, 2, 16, 2000); // frames of 4 bytes
    const std::vector<BYTE> pcm = Pcm(1003);
    Queue(pcm);
    const DWORD dwStart = m_render->GetWritePosition();
    TickAt(0);
    // 1003 bytes are 250 frames of 4 and 3 bytes over; those 3 aren't carried into the next block.
    EXPECT_EQ(m_render->GetWritePosition(), dwStart + 1000);
    EXPECT_EQ(Span(Buffer().Memory(), dwStart, 1000), std::vector<BYTE>(pcm.begin(), pcm.begin() + 1000));

    const std::vector<BYTE> crumbs = Pcm(3);
    // Queue asserts success: the block is accepted and yet not queued, so a caller can't take
    // success for something waiting to play.
    Queue(crumbs);
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 0) << "less than a frame is nothing to play";
}

// ---- the session clock ----------------------------------------------------------------------

TEST_F(CAudioRenderTest, AFinishedBlockSetsTheClockToItsTimeLessWhatIsBuffered)
{
    // One way of linking the clock and the value it must have after the pass; -1 is the start
    // value and means never written.
    struct Case
    {
        const char* pszName;
        bool bLinked;
        int nBufTime;
        LONG lExpected;
    };
    // The block goes in at 1600..4000: 4000 bytes ahead of the cursor at 0, 250 ms.
    const Case cases[] = {
        {"linked", true, 4, 10000 - 250},
        {"BufTime 0", true, 0, -1},
        {"no clock link", false, 4, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        LONG lClock = -1;
        int nBufTime = c.nBufTime;
        // The renderer reads and writes through these pointers, so both variables are declared
        // before it and outlive it.
        AudioClockLink link = {&lClock, &nBufTime};
        CAudioRender render;
        render.SetDirectSoundFactory(&FakeDirectSoundSource::Create, &m_source);
        render.SetClockLink(c.bLinked ? &link : NULL);
        ASSERT_EQ(render.OpenDirectSound(NULL, kRate, 1, 16), CAudioRender::OpenSucceeded);
        ASSERT_TRUE(render.CreateBuffer(2000, TRUE));
        const std::vector<BYTE> pcm = Pcm(2400);
        render.QueueBlock(pcm.data(), 2400, 10000);
        Buffer().SetPlayCursor(0);
        CAudioRender::OnRefillTimer(reinterpret_cast<DWORD_PTR>(&render));
        EXPECT_EQ(render.GetQueuedBlockCount(), 0);
        EXPECT_EQ(lClock, c.lExpected);
    }
}

// The clock is set when the last byte of a block goes in, not while parts of it do. The cursor
// moves by 4000 a pass, below the jump limit, so each pass is free to copy.
TEST_F(CAudioRenderTest, OnlyAFinishedBlockMovesTheClock)
{
    LONG lClock = 0;
    int nBufTime = 4;
    AudioClockLink link = {&lClock, &nBufTime};
    m_render->SetClockLink(&link);
    Open();
    Queue(Pcm(40000), 90000);
    TickAt(0);
    EXPECT_EQ(lClock, 0) << "partly copied";
    // The rest, 11120 bytes, goes in once the cursor has moved 4000 and then 4000 more.
    TickAt(4000);
    TickAt(8000);
    TickAt(12000);
    ASSERT_EQ(m_render->GetQueuedBlockCount(), 0);
    // kSize is added before the subtraction because the values are unsigned. The write position is
    // (1600 + 40000) % 32000 = 9600, so 9600 + 32000 - 12000 = 29600 bytes are ahead, which is
    // 1850 ms, and the clock reads 88150.
    const DWORD dwBuffered = (m_render->GetWritePosition() + kSize - 12000) % kSize;
    EXPECT_EQ(lClock, static_cast<LONG>(90000 - dwBuffered * 1000 / 16000));
}

// ---- stopping, restarting, closing ------------------------------------------------------------

TEST_F(CAudioRenderTest, StopPlayDropsThePartlyPlayedBlockButKeepsTheWaitingOnes)
{
    Open();
    Queue(Pcm(40000, 1));
    const std::vector<BYTE> second = Pcm(2000, 2);
    Queue(second);
    Queue(Pcm(2000, 3));
    TickAt(0);
    ASSERT_EQ(m_render->GetQueuedBlockCount(), 3);

    m_render->StopPlay();
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 2);
    EXPECT_EQ(m_render->GetQueuedBytes(), 4000u);
    // Back at the start of the buffer with no lead-in yet; the next pass adds one before any
    // audio.
    EXPECT_EQ(m_render->GetWritePosition(), 0u);
    EXPECT_EQ(m_render->GetState(), CAudioRender::StateReady);

    // Playing on starts with the second block, right after a lead-in at the cursor; the
    // third follows it in the same pass.
    TickAt(0);
    EXPECT_EQ(Span(Buffer().Memory(), kLeadIn, 2000), second);
    EXPECT_EQ(Span(Buffer().Memory(), kLeadIn + 2000, 2000), Pcm(2000, 3));
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 0);
}

// ---- the queue's bound -----------------------------------------------------------------------

TEST_F(CAudioRenderTest, TheQueueKeepsAMinuteOfSoundDroppingTheOldestWaitingBlocks)
{
    // A renderer that plays nothing while its stream goes on (its refill gone, or held)
    // keeps the newest minute: 60 x 16000 bytes here.
    Open();
    // 60 * 16000 = 960000 bytes.
    const DWORD kLimit = CAudioRender::kQueueLimitSeconds * 16000;
    const DWORD kSecond = 16000;

    // Block 1 is being played (partly copied) when the queue overflows: it stays, and the
    // oldest waiting blocks go.
    Queue(Pcm(40000, 1));
    TickAt(0);
    ASSERT_EQ(m_render->GetWritePosition(), kLeadIn + 28880) << "block 1 is partly copied";
    for (int nBlock = 2; nBlock <= 61; ++nBlock)
        Queue(Pcm(kSecond, nBlock));
    // 40000 + 60 seconds is 40000 over: blocks 2, 3 and 4 go (48000).
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 1 + 57);
    // Block 1 counts with all its 40000 bytes although 28880 of them are already in the buffer:
    // 40000 + 912000 = 952000, within the bound.
    EXPECT_EQ(m_render->GetQueuedBytes(), 40000u + 57u * kSecond);
    EXPECT_LE(m_render->GetQueuedBytes(), kLimit);

    // Playing on: the rest of block 1, then block 5, then block 6.
    std::vector<BYTE> played = Span(Buffer().Memory(), kLeadIn, 28880);
    DWORD dwCursor = 0;
    // Reads what each pass added straight after it, between the old and the new write position,
    // and joins it into one run of sound.
    while (played.size() < 40000 + 2 * kSecond)
    {
        const DWORD dwFrom = m_render->GetWritePosition();
        dwCursor = (dwCursor + 4000) % kSize;
        TickAt(dwCursor);
        const DWORD dwTo = m_render->GetWritePosition();
        // The unsigned sum keeps the length right when the write position has gone round the end
        // and dwTo is below dwFrom.
        const std::vector<BYTE> more = Span(Buffer().Memory(), dwFrom, (dwTo + kSize - dwFrom) % kSize);
        // Without this a pass that adds nothing would keep the loop going for ever.
        ASSERT_FALSE(more.empty());
        played.insert(played.end(), more.begin(), more.end());
    }
    std::vector<BYTE> expected = Pcm(40000, 1);
    for (int nBlock : {5, 6})
    {
        const std::vector<BYTE> block = Pcm(kSecond, nBlock);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    // The last pass may have copied more than the 72000 bytes compared.
    played.resize(expected.size());
    EXPECT_EQ(played, expected);

    // Within the bound nothing is dropped, and a flush leaves nothing counted.
    const int nQueued = m_render->GetQueuedBlockCount();
    // Blocks have been played since the overflow, so there is room for one more second and none is
    // dropped for it.
    Queue(Pcm(kSecond, 62));
    EXPECT_EQ(m_render->GetQueuedBlockCount(), nQueued + 1);
    m_render->Flush();
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 0);
    EXPECT_EQ(m_render->GetQueuedBytes(), 0u);
}

// The bound is met by dropping older waiting blocks, never the newest. A single block of 962000
// bytes therefore stays, until a second one arrives and the first becomes the older one.
TEST_F(CAudioRenderTest, ABlockLongerThanTheBoundIsStillPlayed)
{
    Open();
    const DWORD kOverMinute = CAudioRender::kQueueLimitSeconds * 16000 + 2000;
    Queue(Pcm(kOverMinute, 1));
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 1) << "the block just queued is never dropped";
    Queue(Pcm(2000, 2));
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 1) << "the older one goes";
    TickAt(0);
    EXPECT_EQ(Span(Buffer().Memory(), kLeadIn, 2000), Pcm(2000, 2));
}

TEST_F(CAudioRenderTest, StartPlayPlaysLoopingAndRefillsOnTheTimer)
{
    Open();
    CEvent refilled(FALSE, TRUE);
    // Atomic because the passes now run on the timer's thread while the test reads the count.
    std::atomic<int> nPasses{0};
    // Set before StartPlay, so passes are counted from the first one on. The hook runs when a pass
    // asks for the cursor.
    Buffer().SetPositionHook([&] {
        if (++nPasses == 4)
            refilled.SetEvent();
    });
    ASSERT_TRUE(m_render->StartPlay());
    EXPECT_EQ(m_render->GetState(), CAudioRender::StatePlaying);
    EXPECT_TRUE(Buffer().IsPlaying());
    EXPECT_EQ(Buffer().PlayFlags(), static_cast<DWORD>(DSBPLAY_LOOPING));
    EXPECT_TRUE(m_render->IsTimerRunning());
    EXPECT_EQ(::WaitForSingleObject(refilled, kWaitMs), WAIT_OBJECT_0) << "the timer runs refill passes";

    // Moves the cursor off 0, so the positions read after the stop show that it was put back.
    Buffer().SetPlayCursor(5000);
    m_render->StopPlay();
    EXPECT_FALSE(m_render->IsTimerRunning());
    EXPECT_EQ(m_render->GetState(), CAudioRender::StateReady);
    EXPECT_FALSE(Buffer().IsPlaying());
    EXPECT_EQ(Buffer().StopCalls(), 1);
    EXPECT_EQ(m_render->GetWritePosition(), 0u);
    EXPECT_EQ(m_render->GetLastPlayPosition(), 0u);
    const std::vector<BYTE> memory = Buffer().Memory();
    EXPECT_TRUE(AllAre(memory, 0x00)) << "the whole buffer is silence";
    // No pass may come from the timer after StopPlay has returned, so the count holds still until
    // the pass by hand adds one.
    const int nPassesAfterStop = nPasses;
    TickAt(0); // by hand: the timer does not run any more
    EXPECT_EQ(nPasses, nPassesAfterStop + 1);
}

TEST_F(CAudioRenderTest, StartPlayRestoresALostBufferAndFailsOnOtherErrors)
{
    Open();
    // A lost buffer is worth another try: one failed Play, a Restore and a second Play make two
    // calls.
    Buffer().FailNextPlays(1, DSERR_BUFFERLOST);
    EXPECT_TRUE(m_render->StartPlay());
    EXPECT_EQ(Buffer().RestoreCalls(), 1);
    EXPECT_EQ(Buffer().PlayCalls(), 2);
    m_render->StopPlay();

    // Any other error is final: the renderer must not stay half started, with a timer refilling a
    // buffer that doesn't play.
    Buffer().FailNextPlays(1, DSERR_PRIOLEVELNEEDED);
    EXPECT_FALSE(m_render->StartPlay());
    EXPECT_FALSE(m_render->IsTimerRunning());
    EXPECT_EQ(m_render->GetState(), CAudioRender::StateReady);

    CAudioRender noBuffer;
    EXPECT_FALSE(noBuffer.StartPlay());
    noBuffer.StopPlay(); // nothing to stop
    EXPECT_EQ(noBuffer.GetState(), CAudioRender::StateNoBuffer);
}

// Restart runs a first pass itself, so queued audio is in place before the timer's first tick.
TEST_F(CAudioRenderTest, RestartPlaysFromTheStartAfterALeadIn)
{
    Open();
    ASSERT_TRUE(m_render->StartPlay());
    m_render->StopPlay();
    const std::vector<BYTE> pcm = Pcm(500);
    Queue(pcm);
    // Forgets the silence the stop wrote, so the first write recorded is Restart's lead-in.
    Buffer().ClearWrites();
    ASSERT_TRUE(m_render->Restart());
    EXPECT_EQ(m_render->GetState(), CAudioRender::StatePlaying);
    EXPECT_TRUE(Buffer().IsPlaying());
    m_render->StopPlay(); // keep the timer from moving on
    // Restart's own pass put the block right after the lead-in.
    const std::vector<FakeDirectSoundBuffer::Write> writes = Buffer().Writes();
    // Two at least, because the timer may have run a pass and the stop writes its silence too; the
    // first two come from Restart in any case.
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0].dwOffset, 0u);
    EXPECT_EQ(writes[0].dwLength, kLeadIn);
    EXPECT_EQ(writes[1].dwOffset, kLeadIn);
    EXPECT_EQ(writes[1].dwLength, 500u);
}

// StopPlay must not return while a refill is still at work, or a caller that then releases the
// buffer would pull it from under the timer's thread. The test holds one pass in its hook and
// watches StopPlay wait.
TEST_F(CAudioRenderTest, StopPlayWaitsForARefillInFlight)
{
    Open();
    CEvent entered(FALSE, TRUE);
    CEvent release(FALSE, TRUE);
    std::atomic<bool> bHeld{false};
    std::atomic<bool> bLeft{false};
    ASSERT_TRUE(m_render->StartPlay());
    Buffer().SetPositionHook([&] {
        // Holds the first pass that gets here and lets later ones through, so just one refill is
        // in flight.
        if (!bHeld.exchange(true))
        {
            entered.SetEvent();
            ::WaitForSingleObject(release, kWaitMs);
            // Set while the pass is still inside the hook, so a StopPlay that really waited must
            // find it true.
            bLeft = true;
        }
    });
    ASSERT_EQ(::WaitForSingleObject(entered, kWaitMs), WAIT_OBJECT_0);

    CEvent stopped(FALSE, TRUE);
    std::atomic<bool> bLeftWhenStopped{false};
    // On a thread of its own, since the test's thread has to stay free to release the refill it is
    // waiting for.
    std::thread stopper([&] {
        m_render->StopPlay();
        // Read as soon as StopPlay returns; reading it later from the test's thread could find it
        // true without any waiting.
        bLeftWhenStopped = bLeft.load();
        stopped.SetEvent();
    });
    // The timeout is the expected result: the refill is held, so StopPlay must still be waiting
    // after 200 ms.
    EXPECT_EQ(::WaitForSingleObject(stopped, 200), static_cast<DWORD>(WAIT_TIMEOUT))
        << "StopPlay returned while a refill was running";
    release.SetEvent();
    EXPECT_EQ(::WaitForSingleObject(stopped, kWaitMs), WAIT_OBJECT_0);
    stopper.join();
    EXPECT_TRUE(bLeftWhenStopped);
    EXPECT_FALSE(m_render->IsTimerRunning());
}

// Repeated so that Close and the destructor meet the timer at different moments. Even rounds close
// first and then delete, odd rounds leave the closing to the destructor.
TEST_F(CAudioRenderTest, ClosingAndDeletingWhilePlayingIsSafe)
{
    for (int i = 0; i < 20; ++i)
    {
        auto pRender = std::make_unique<CAudioRender>();
        pRender->SetDirectSoundFactory(&FakeDirectSoundSource::Create, &m_source);
        ASSERT_EQ(pRender->OpenDirectSound(NULL, kRate, 1, 16), CAudioRender::OpenSucceeded);
        ASSERT_TRUE(pRender->CreateBuffer(500, TRUE));
        for (int n = 0; n < 5; ++n)
        {
            const BYTE bytes[64] = {1, 2, 3};
            pRender->QueueBlock(bytes, sizeof bytes, n);
        }
        // Starts each round 400 bytes further on in the 8000-byte buffer, so the passes don't all
        // begin alike.
        Buffer().SetPlayCursor(static_cast<DWORD>(i * 400 % 8000));
        ASSERT_TRUE(pRender->StartPlay());
        if (i % 2 == 0)
            pRender->Close();
        pRender.reset(); // the destructor closes the others
        // The fake keeps its buffer object after the last release, which is why the count can
        // still be read.
        EXPECT_EQ(Buffer().RefCount(), 0);
    }
    EXPECT_EQ(m_directSound.RefCount(), 0);
}

TEST_F(CAudioRenderTest, CloseFreesEveryBlockAndReleasesDirectSound)
{
    Open();
    std::vector<std::vector<BYTE>> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(Pcm(1200, i)); // more than one pass takes
    // Counted after the test's own blocks were made, so these are in both counts and only the
    // renderer's allocations can make a difference.
    const long long nBefore = AllocationCounter::Live();
    // The list keeps up to 32 spare nodes while it runs: a flush leaves them.
    for (const std::vector<BYTE>& block : blocks)
        Queue(block);
    m_render->Flush();
    // Forty nodes came free and the list kept its limit of them; the blocks and their bytes are
    // gone.
    EXPECT_EQ(AllocationCounter::Live(), nBefore + CKeList::kSpareLimit);
    Buffer().ClearWrites();

    for (const std::vector<BYTE>& block : blocks)
        Queue(block);
    TickAt(0); // the first blocks go into the buffer
    // Muted on purpose: Close has to clear that as well, or the next buffer would start out as
    // muted.
    m_render->Mute();
    EXPECT_GT(AllocationCounter::Live(), nBefore);
    m_render->Close();
    EXPECT_EQ(AllocationCounter::Live(), nBefore) << "every block, its bytes, and every node, the spares too";
    EXPECT_EQ(m_render->GetQueuedBlockCount(), 0);
    EXPECT_EQ(m_render->GetState(), CAudioRender::StateNoBuffer);
    EXPECT_TRUE(m_render->IsVolumeOn());
    EXPECT_FALSE(m_render->IsTimerRunning());
    EXPECT_EQ(Buffer().RefCount(), 0);
    EXPECT_EQ(m_directSound.RefCount(), 0);
    m_render->Close(); // closing twice is harmless
}

// ---- volume ------------------------------------------------------------------------------

TEST_F(CAudioRenderTest, MutingTwiceAndUnmutingOnceRestoresTheVolumeBeforeTheFirstMute)
{
    Open();
    m_render->SetVolume(-1200);
    EXPECT_EQ(Buffer().Volume(), -1200);
    m_render->Mute();
    EXPECT_EQ(Buffer().Volume(), -10000);
    EXPECT_FALSE(m_render->IsVolumeOn());
    EXPECT_EQ(m_render->GetSavedVolume(), -1200);
    m_render->Mute();
    EXPECT_EQ(m_render->GetSavedVolume(), -1200) << "the second mute does not save the muted volume";
    m_render->Unmute();
    EXPECT_EQ(Buffer().Volume(), -1200);
    EXPECT_TRUE(m_render->IsVolumeOn());
    // Compared as a count because setting the same volume again wouldn't show in Volume().
    const int nCalls = Buffer().SetVolumeCalls();
    m_render->Unmute();
    EXPECT_EQ(Buffer().SetVolumeCalls(), nCalls) << "unmuting an unmuted buffer does nothing";
}

// A volume set while muted reaches the buffer at once but isn't remembered: Unmute goes back to
// -500, the volume from before the mute, and the -2500 is lost.
TEST_F(CAudioRenderTest, SetVolumeWhileMutedLeavesTheSavedVolume)
{
    Open();
    m_render->SetVolume(-500);
    m_render->Mute();
    m_render->SetVolume(-2500);
    EXPECT_EQ(Buffer().Volume(), -2500);
    EXPECT_EQ(m_render->GetSavedVolume(), -500);
    m_render->Unmute();
    EXPECT_EQ(Buffer().Volume(), -500);
}

// With no buffer there is no volume to save, and the lowest one, -10000, is stored instead. Mute
// and Unmute still switch the flag.
TEST_F(CAudioRenderTest, MutingWithoutABufferSavesTheLowestVolume)
{
    m_render->Mute();
    EXPECT_FALSE(m_render->IsVolumeOn());
    EXPECT_EQ(m_render->GetSavedVolume(), -10000);
    m_render->Unmute();
    EXPECT_TRUE(m_render->IsVolumeOn());
}
