// The video pane's decode thread with a test feeder: playing, keeping and clearing the last
// picture, failed starts, pausing and stepping, races with the site's threads, pacing.

#include "PaneTestSupport.h"

#include "AllocationCounter.h"
#include "CSingleLock.h"
#include "VideoDecoder.h"

#include <algorithm>
#include <iterator>

#include <thread>

namespace PaneTest {
namespace {

class PaneDecodeTest : public VideoPaneTest
{
};

TEST_F(PaneDecodeTest, PlaysTheClipThroughAndCountsEveryPicture)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240));
    const int nPictures = CountPictures(LoadClip(kClip320x240));
    ASSERT_GT(nPictures, 1);
    ASSERT_TRUE(Start(*pPane, feeder));
    EXPECT_EQ(pPane->GetPictureInfo().wWidth, 320);
    ASSERT_TRUE(WaitForDecodeEnd(*pPane));
    EXPECT_EQ(m_nFrames, nPictures);
    EXPECT_EQ(pPane->GetFrameNumber(), nPictures - 1);
    pPane->StopDecode(TRUE);
    pPane->WaitDecodeEnd(TRUE);
    EXPECT_TRUE(pPane->HasConvertedPicture()) << "the last picture stays";
    EXPECT_EQ(CVideoWnd::GetLiveDecodeThreads(), 0);
}

// A second stream keeps the last picture until its first picture when it has the same
// size; another size clears it as the decoder starts.
TEST_F(PaneDecodeTest, SecondStreamKeepsTheLastPictureOnlyAtTheSameSize)
{
    struct Case
    {
        const char* pszSecond;
        bool bKept;
    };
    for (const Case& c : {Case{kClip320x240, true}, Case{kClip320x176, false}})
    {
        auto pPane = MakePane(0, 10, 10, 320, 240);
        ClipFeeder first(LoadClip(kClip320x240));
        ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(*pPane, first));
        ASSERT_TRUE(pPane->HasConvertedPicture());

        ClipFeeder second(LoadClip(c.pszSecond));
        second.Hold();
        ASSERT_TRUE(Start(*pPane, second)) << c.pszSecond;
        ASSERT_EQ(::WaitForSingleObject(second.HeldEvent(), 20000), WAIT_OBJECT_0);
        EXPECT_EQ(pPane->HasConvertedPicture() != FALSE, c.bKept) << c.pszSecond;
        second.Release();
        ASSERT_TRUE(WaitForDecodeEnd(*pPane));
        EXPECT_TRUE(pPane->HasConvertedPicture()) << "the new stream's pictures show";
        pPane->StopDecode(FALSE);
        pPane->WaitDecodeEnd(FALSE);
    }
}

TEST_F(PaneDecodeTest, UnregisteredClassGivesUpAfterAboutFourSeconds)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240));
    // {6D2C1F5A-0B1E-4C7A-9E55-2F4B1D0C9A31}: registered nowhere.
    const GUID clsidNowhere = {0x6D2C1F5A, 0x0B1E, 0x4C7A, {0x9E, 0x55, 0x2F, 0x4B, 0x1D, 0x0C, 0x9A, 0x31}};
    const DWORD dwStart = ::GetTickCount();
    EXPECT_FALSE(pPane->StartDecode(TRUE, TRUE, clsidNowhere, feeder.Start(), &feeder, nullptr));
    EXPECT_GE(::GetTickCount() - dwStart, 3900u) << "StartDecode waits for the decoder's start";
    EXPECT_TRUE(pPane->IsStopping());
    EXPECT_EQ(pPane->GetDecodeState(), DECODE_IDLE);
    pPane->WaitDecodeEnd(FALSE);
    EXPECT_EQ(CVideoWnd::GetLiveDecodeThreads(), 0) << "the thread given up on was joined";
}

TEST_F(PaneDecodeTest, StartBytesWithoutSequenceHeaderFailAtOnceAndClearThePicture)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder good(LoadClip(kClip320x240));
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(*pPane, good));
    ASSERT_TRUE(pPane->HasConvertedPicture());

    Bytes noHeader(4096, 0x55);
    ClipFeeder bad(noHeader);
    const DWORD dwStart = ::GetTickCount();
    EXPECT_FALSE(Start(*pPane, bad));
    EXPECT_LT(::GetTickCount() - dwStart, 3900u) << "a refused Initialize does not wait for the time-out";
    pPane->WaitDecodeEnd(TRUE);
    EXPECT_FALSE(pPane->HasConvertedPicture()) << "a failed decoder clears the picture even when asked to keep it";
    EXPECT_EQ(CVideoWnd::GetLiveDecodeThreads(), 0);
}

TEST_F(PaneDecodeTest, StepFrameReleasesOnePicturePerCallAndStopRunsToTheEnd)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    const Bytes clip = LoadClip(kClip320x240);
    const int nPictures = CountPictures(clip);
    ClipFeeder feeder(clip);
    feeder.Hold();
    ASSERT_TRUE(Start(*pPane, feeder));
    ASSERT_EQ(pPane->GetDecodeState(), DECODE_RUNNING);
    pPane->StepFrame();
    EXPECT_TRUE(pPane->IsPaused()) << "a step on a running pane pauses it";
    feeder.Release();
    for (LONG n = 1; n <= 3; ++n)
    {
        pPane->StepFrame();
        ASSERT_TRUE(PumpUntil([&] { return m_nFrames >= n; })) << "step " << n;
        EXPECT_EQ(m_nFrames, n) << "one picture per step";
        EXPECT_TRUE(pPane->IsPaused());
    }
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);
    EXPECT_EQ(pPane->GetDecodeState(), DECODE_IDLE);

    // Stopped while paused with the feed still running: the thread runs on to its end.
    ClipFeeder whole(clip);
    m_nFrames = 0;
    ASSERT_TRUE(Start(*pPane, whole));
    ASSERT_TRUE(PumpUntil([&] { return whole.Reads() > 0; })) << "decoding has begun";
    pPane->PauseResume(TRUE);
    whole.WatchPane(nullptr);   // this feed does not end on the stop
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);
    EXPECT_EQ(m_nFrames, nPictures) << "every picture of the feed was shown";
    EXPECT_EQ(pPane->GetDecodeState(), DECODE_IDLE);
}

// The decoder frees its picture buffers before BeginDecode returns, so the pane forgets the
// planes of its last picture as the feed ends: a repaint on the main thread in that moment
// (a layout change re-converts them) would read freed memory. The clip has no sequence end
// code of its own, so its last picture comes out after the feed's end, as a live stream's
// does; the test takes the pane lock the moment that picture is counted, which holds the
// decode thread between the decoder's close and its own clean-up.
TEST_F(PaneDecodeTest, PlanesOfTheLastPictureAreForgottenBeforeTheDecoderFreesThem)
{
    Bytes clip = LoadClip(kClip720x576);
    const BYTE kSequenceEnd[] = {0x00, 0x00, 0x01, 0xB7};
    ASSERT_GT(clip.size(), sizeof kSequenceEnd);
    ASSERT_TRUE(std::equal(std::end(kSequenceEnd) - 4, std::end(kSequenceEnd), clip.end() - 4));
    clip.resize(clip.size() - 4);
    const int nPictures = CountPictures(clip);
    ASSERT_GT(nPictures, 2);
    auto pPane = MakePane(0, 10, 10, 360, 288);
    for (int nRun = 0; nRun < 5; ++nRun)
    {
        m_nFrames = 0;
        ClipFeeder feeder(clip);
        ASSERT_TRUE(Start(*pPane, feeder)) << "run " << nRun;
        const DWORD dwStart = ::GetTickCount();
        while (::InterlockedCompareExchange(&m_nFrames, 0, 0) < nPictures && ::GetTickCount() - dwStart < 20000)
            ::SwitchToThread();
        {
            CSingleLock lock(&pPane->PictureLock(), TRUE);
            ASSERT_EQ(m_nFrames, nPictures) << "run " << nRun;
            EXPECT_FALSE(pPane->HasLastPlanes()) << "run " << nRun << ": planes kept past the feed's end";
            EXPECT_TRUE(pPane->HasConvertedPicture()) << "run " << nRun;
        }
        ASSERT_TRUE(WaitForDecodeEnd(*pPane));
        pPane->StopDecode(TRUE);
        pPane->WaitDecodeEnd(TRUE);
        // The next layout repaints from the picture the pane converted itself.
        pPane->MoveVideo(10, 10, nRun % 2 == 0 ? 180 : 360, nRun % 2 == 0 ? 144 : 288, TRUE);
        PumpPaint(pPane->GetSafeHwnd());
        EXPECT_TRUE(pPane->HasConvertedPicture()) << "run " << nRun << ": the last picture stays";
    }
}

// The site sets the decode thread's priority through the pane (a seek raises it, a paused
// playback lowers it); a stop raises it so that the thread ends soon.
TEST_F(PaneDecodeTest, DecodePriorityReachesTheDecodeThread)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    pPane->SetDecodePriority(THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(pPane->GetDecodePriority(), THREAD_PRIORITY_ERROR_RETURN) << "no thread, nothing set";
    ClipFeeder feeder(LoadClip(kClip320x240));
    feeder.Hold();
    ASSERT_TRUE(Start(*pPane, feeder));
    ASSERT_EQ(::WaitForSingleObject(feeder.HeldEvent(), 20000), WAIT_OBJECT_0);
    EXPECT_EQ(pPane->GetDecodePriority(), THREAD_PRIORITY_NORMAL) << "a decode thread starts at normal priority";
    for (int nPriority : {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL,
                          THREAD_PRIORITY_NORMAL})
    {
        pPane->SetDecodePriority(nPriority);
        EXPECT_EQ(pPane->GetDecodePriority(), nPriority);
    }
    pPane->StopDecode(FALSE);
    EXPECT_EQ(pPane->GetDecodePriority(), THREAD_PRIORITY_HIGHEST);
    pPane->WaitDecodeEnd(FALSE);
    EXPECT_EQ(pPane->GetDecodePriority(), THREAD_PRIORITY_ERROR_RETURN);
}

// Each pane converts and draws under its own lock: one held elsewhere holds up no other.
TEST_F(PaneDecodeTest, APaneWhoseLockIsHeldDoesNotHoldUpAnother)
{
    auto pA = MakePane(0, 10, 10, 320, 240);
    auto pB = MakePane(1, 340, 10, 320, 240);
    const Bytes clip = LoadClip(kClip320x240);
    ClipFeeder feeder(clip);
    CSingleLock held(&pA->PictureLock(), TRUE);
    ASSERT_TRUE(Start(*pB, feeder));
    ASSERT_TRUE(WaitForDecodeEnd(*pB)) << "B waited for A's lock";
    EXPECT_EQ(m_nFrames, CountPictures(clip));
    EXPECT_EQ(pB->GetStageTotals().picturesShown, CountPictures(clip));
    pB->StopDecode(TRUE);
    pB->WaitDecodeEnd(TRUE);
}

// A decode thread stuck in its feed (this feeder does not look at the pane's stop) keeps
// the pane: a new start is refused after a bounded wait, and no second thread decodes.
TEST_F(PaneDecodeTest, StartOverAStuckDecodeThreadGivesUpWithoutASecondThread)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    const Bytes clip = LoadClip(kClip320x240);
    ClipFeeder stuck(clip);
    stuck.Hold();
    ASSERT_TRUE(pPane->StartDecode(TRUE, TRUE, CLSID_Mpeg2VDecoder, stuck.Start(), &stuck, nullptr));
    ASSERT_EQ(::WaitForSingleObject(stuck.HeldEvent(), 20000), WAIT_OBJECT_0);
    pPane->StopDecode(FALSE);

    ClipFeeder next(clip);
    EXPECT_FALSE(Start(*pPane, next)) << "started beside a running decode thread";
    EXPECT_EQ(CVideoWnd::GetLiveDecodeThreads(), 1);
    EXPECT_EQ(next.Reads(), 0);

    // Once the old thread has ended the pane starts again and plays the stream through.
    stuck.End();
    m_nFrames = 0;
    ASSERT_TRUE(Start(*pPane, next));
    ASSERT_TRUE(WaitForDecodeEnd(*pPane));
    EXPECT_EQ(m_nFrames, CountPictures(clip));
    pPane->StopDecode(TRUE);
    pPane->WaitDecodeEnd(TRUE);
    EXPECT_EQ(CVideoWnd::GetLiveDecodeThreads(), 0);
}

TEST_F(PaneDecodeTest, StartStopCyclesRaceTheBufferClearsAndLeaveNothing)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder warmUp(LoadClip(kClip320x240));
    ASSERT_TRUE(Start(*pPane, warmUp));
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);
    const long long nLiveBefore = AllocationCounter::Live();

    std::atomic<bool> bDone{false};
    std::atomic<int> nClears{0};
    std::thread clearer([&] {
        while (!bDone.load())
        {
            pPane->ClearDecoderBuffer();
            ++nClears;
        }
    });
    int nStarted = 0;
    for (int i = 0; i < 200; ++i)
    {
        ClipFeeder feeder(LoadClip(kClip320x240), true);
        nStarted += Start(*pPane, feeder) ? 1 : 0;
        pPane->StopDecode(i % 2 == 0);
        pPane->WaitDecodeEnd(i % 3 == 0);
    }
    bDone = true;
    clearer.join();
    EXPECT_EQ(nStarted, 200);
    EXPECT_GT(nClears.load(), 0);
    EXPECT_EQ(CVideoWnd::GetLiveDecodeThreads(), 0);
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);
    EXPECT_EQ(AllocationCounter::Live(), nLiveBefore) << "a cycle left an allocation";
}

// The site's data thread starts, stops and waits while the main thread runs the window.
TEST_F(PaneDecodeTest, SiteThreadStartsStopsAndWaits)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240), true);
    std::atomic<bool> bDone{false};
    BOOL bStarted = FALSE;
    std::thread site([&] {
        bStarted = Start(*pPane, feeder);
        if (bStarted)
        {
            while (::InterlockedCompareExchange(&m_nFrames, 0, 0) < 3 && !bDone.load())
                ::WaitForSingleObject(feeder.HeldEvent(), 5);
        }
        pPane->StopDecode(TRUE);
        pPane->WaitDecodeEnd(TRUE);
        bDone = true;
    });
    const bool bEnded = PumpUntil([&] { return bDone.load(); });
    bDone = true;
    site.join();
    ASSERT_TRUE(bEnded);
    EXPECT_TRUE(bStarted);
    EXPECT_GE(m_nFrames, 3);
    EXPECT_TRUE(pPane->HasConvertedPicture());
    EXPECT_EQ(pPane->GetDecodeState(), DECODE_IDLE);
    EXPECT_EQ(CVideoWnd::GetLiveDecodeThreads(), 0);
}

TEST_F(PaneDecodeTest, LastPaneDestroyedMidDecodeStopsItsThreadFirst)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    ClipFeeder feeder(LoadClip(kClip320x240), true);
    ASSERT_TRUE(Start(*pPane, feeder));
    ASSERT_TRUE(PumpUntil([&] { return m_nFrames >= 5; }));
    pPane.reset();
    EXPECT_EQ(CVideoWnd::GetInstanceCount(), 0);
    EXPECT_EQ(CVideoWnd::GetLiveDecodeThreads(), 0);
}

// Pacing against a site clock the test moves.
class PanePacingTest : public VideoPaneTest
{
protected:
    void SetUp() override
    {
        VideoPaneTest::SetUp();
        m_pPane = MakePane(0, 10, 10, 320, 240);
        // BufTime 3 s: T1 1000 ms, T2 2000 ms; the stream time 1500 ms ahead makes no adjustment.
        m_nLatest = static_cast<LONG>(kTimeBase + 1500);
        m_pPane->SetPacingSources(VideoPacingSources{&m_nClock, &m_nPacing, &m_nLatest, &m_nBufTime});
        m_pPane->SetTimeText("10: 00: 00 AM", kTimeBase);
    }
    void TearDown() override
    {
        m_pPane.reset();
        VideoPaneTest::TearDown();
    }

    static const DWORD kTimeBase = 100000;
    std::unique_ptr<CVideoWnd> m_pPane;
    volatile LONG m_nClock = 0;
    volatile LONG m_nPacing = 1;
    volatile LONG m_nLatest = 0;
    int m_nBufTime = 3;
};

TEST_F(PanePacingTest, EarlyPicturesWaitForTheClockAfterTheFirst)
{
    const Bytes clip = LoadClip(kClip320x240);
    ClipFeeder feeder(clip);
    m_nClock = static_cast<LONG>(kTimeBase - 300);
    ASSERT_TRUE(Start(*m_pPane, feeder));
    ASSERT_TRUE(PumpUntil([&] { return m_pPane->GetPaceWaitCount() >= 5; }));
    EXPECT_EQ(m_nFrames, 1) << "the first picture shows at once, the next waits";
    EXPECT_EQ(m_pPane->GetLastClockAdjustment(), 0);
    m_nClock = static_cast<LONG>(kTimeBase);
    ASSERT_TRUE(WaitForDecodeEnd(*m_pPane));
    EXPECT_EQ(m_nFrames, CountPictures(clip));
    m_pPane->StopDecode(FALSE);
    m_pPane->WaitDecodeEnd(FALSE);
}

TEST_F(PanePacingTest, LatePicturesAreDroppedUnlessShowLate)
{
    const Bytes clip = LoadClip(kClip320x240);
    for (BOOL bShowLate : {FALSE, TRUE})
    {
        m_nFrames = 0;
        m_nClock = static_cast<LONG>(kTimeBase + 300);
        m_pPane->SetShowLatePictures(bShowLate);
        ClipFeeder feeder(clip);
        ASSERT_TRUE(Start(*m_pPane, feeder));
        ASSERT_TRUE(WaitForDecodeEnd(*m_pPane));
        EXPECT_EQ(m_nFrames, bShowLate ? CountPictures(clip) : 1) << "show late " << bShowLate;
        m_pPane->StopDecode(FALSE);
        m_pPane->WaitDecodeEnd(FALSE);
    }
}

TEST_F(PanePacingTest, ClockAdjustmentFollowsTheStreamLead)
{
    struct Case
    {
        LONG nLead;     // latest stream time - time base
        int nAdjustment;
    };
    // T1 = 1000, T2 = 2000.
    for (const Case& c : {Case{0, -2}, Case{499, -2}, Case{500, -1}, Case{999, -1}, Case{1000, 0}, Case{2000, 0},
                          Case{2001, 1}, Case{-1, 1}})
    {
        m_nFrames = 0;
        m_nPacing = 0;
        m_nLatest = static_cast<LONG>(kTimeBase) + c.nLead;
        m_nClock = 5000;
        ClipFeeder feeder(LoadClip(kClip320x240));
        ASSERT_TRUE(Start(*m_pPane, feeder));
        ASSERT_TRUE(WaitForDecodeEnd(*m_pPane));
        EXPECT_EQ(m_pPane->GetLastClockAdjustment(), c.nAdjustment) << "lead " << c.nLead;
        EXPECT_EQ(m_nClock, 5000 + c.nAdjustment * m_nFrames) << "lead " << c.nLead;
        m_pPane->StopDecode(FALSE);
        m_pPane->WaitDecodeEnd(FALSE);
    }
}

} // namespace
} // namespace PaneTest
