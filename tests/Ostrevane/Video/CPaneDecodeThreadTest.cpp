// The decode thread part alone: a clip decoded through it reaches a recording host (the
// pane's side) in order, on the decode thread; what the host makes of each picture is
// counted and handed on; a stop keeps or drops the hand-over; a refused start is reported
// at the end.

#include "PaneTestSupport.h"

#include "CPaneDecodeThread.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace PaneTest {
namespace {

// The pane's side of the decode thread, recorded: the calls other than pictures in order,
// pictures counted with the threads they came on.
class RecordingHost : public IPaneDecodeHost
{
public:
    DecodedPictureFate fate = DecodedPictureFate::Shown;

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls;
    }
    int Presented() const { return m_nPresented.load(); }
    // TRUE when every picture came on the thread that opened the decoder, and that is not
    // the thread that started it.
    bool PicturesOnTheDecodeThread() const
    {
        return m_dwOpeningThread != 0 && m_dwOpeningThread != m_dwStartingThread && !m_bOtherPictureThread;
    }

    void OnStreamStarting(BOOL bHandsOn) override
    {
        m_dwStartingThread = ::GetCurrentThreadId();
        Note("starting " + std::to_string(bHandsOn));
    }
    void OnStreamStopping(BOOL bDropHandOver) override { Note("stopping " + std::to_string(bDropHandOver)); }
    void OnStreamEnded(BOOL bKeepLastPicture, BOOL bDecoderFailed) override
    {
        Note("ended " + std::to_string(bKeepLastPicture) + " " + std::to_string(bDecoderFailed));
    }
    PICTUREINFO OnDecoderOpening() override
    {
        m_dwOpeningThread = ::GetCurrentThreadId();
        Note("opening");
        return PICTUREINFO{};
    }
    void OnDecoderReady(const PICTUREINFO& info, const PICTUREINFO& /*previous*/) override
    {
        Note("ready " + std::to_string(info.wWidth) + "x" + std::to_string(info.wHeight));
    }
    DecodedPictureFate PresentDecoded(YuvPlanes* pPlanes, int /*nFrameNumber*/, PICTUREINFO* pHandedInfo) override
    {
        if (::GetCurrentThreadId() != m_dwOpeningThread || pPlanes == nullptr || pPlanes->pY == nullptr)
            m_bOtherPictureThread = true;
        pHandedInfo->wWidth = 320;
        pHandedInfo->wHeight = 240;
        ++m_nPresented;
        return fate;
    }
    void KeepDroppedPlanes(const YuvPlanes* /*pPlanes*/) override { Note("kept"); }
    void ForgetPlanes(BOOL /*bFeedEnded*/) override {}

private:
    void Note(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back(call);
    }

    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::atomic<int> m_nPresented{0};
    std::atomic<DWORD> m_dwStartingThread{0};
    std::atomic<DWORD> m_dwOpeningThread{0};
    std::atomic<bool> m_bOtherPictureThread{false};
};

// The part with a picture side that the host above stands for.
class DecodeThreadUnderTest : public CPaneDecodeThread
{
public:
    DecodeThreadUnderTest(IPaneDecodeHost& host, CPaneCaptionControl& captions)
        : CPaneDecodeThread(host, captions)
    {}
    ~DecodeThreadUnderTest() override
    {
        StopDecode(FALSE);
        WaitDecodeEnd(FALSE);
    }
    void ResetPicture() override {}
    void PresentFrame(YuvPlanes*, PICTUREINFO*, CString, DWORD) override {}
};

class CountingHook : public IPictureHook
{
public:
    void HandOnPicture(YuvPlanes* pPlanes, PICTUREINFO* pInfo, const CString& /*strTimeText*/,
                       DWORD /*dwFrameNumber*/) override
    {
        if (pPlanes != nullptr && pInfo != nullptr && pInfo->wWidth == 320 && pInfo->wHeight == 240)
            ++nHanded;
    }
    std::atomic<int> nHanded{0};
};

// A feed that waits as the site's does: it serves the clip, then waits for data that does
// not come, and its wait ends only when its reads are cancelled (or, for a test that fails,
// at a bound). It does not look at the pane.
class StarvedFeed : public IPaneFeed
{
public:
    explicit StarvedFeed(Bytes clip)
        : m_clip(std::move(clip))
    {}
    ~StarvedFeed() override
    {
        ::CloseHandle(m_hCancelled);
        ::CloseHandle(m_hWaiting);
    }
    StarvedFeed(const StarvedFeed&) = delete;
    StarvedFeed& operator=(const StarvedFeed&) = delete;

    int ReadStream(BYTE* pBuffer, int nCapacity, DWORD* pdwEndOfFrame) override
    {
        if (pdwEndOfFrame != nullptr)
            *pdwEndOfFrame = 0;
        if (m_nOffset < m_clip.size())
        {
            const std::size_t nCount =
                std::min<std::size_t>(m_clip.size() - m_nOffset, static_cast<std::size_t>(nCapacity));
            std::memcpy(pBuffer, m_clip.data() + m_nOffset, nCount);
            m_nOffset += nCount;
            return static_cast<int>(nCount);
        }
        ::SetEvent(m_hWaiting);
        if (::WaitForSingleObject(m_hCancelled, kBoundMs) != WAIT_OBJECT_0)
            ++m_nWaitsUnended;
        return 0;
    }
    void CancelReads() override { ::SetEvent(m_hCancelled); }
    void AllowReads() override
    {
        ::ResetEvent(m_hCancelled);
        ::ResetEvent(m_hWaiting);
        m_nOffset = 0;
    }

    const BYTE* Start() const { return m_clip.data(); }
    // TRUE once a read waits for more data.
    bool Waits() { return ::WaitForSingleObject(m_hWaiting, kBoundMs) == WAIT_OBJECT_0; }
    // Waits that only the bound ended: the reader was told to stop and its read never heard.
    int WaitsUnended() const { return m_nWaitsUnended.load(); }

    static constexpr DWORD kBoundMs = 20000;

private:
    Bytes m_clip;
    std::size_t m_nOffset = 0;
    HANDLE m_hCancelled = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_hWaiting = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> m_nWaitsUnended{0};
};

// Captions with no picture of their own to number.
class PlainCaptions : public CPaneCaptionControl
{
public:
    int GetFrameNumber() override { return 0; }
};

class PaneDecodeThreadTest : public VideoPaneTest
{
protected:
    BOOL StartClip(CPaneDecodeThread& decoding, ClipFeeder& feeder, IPictureHook* pHook)
    {
        return decoding.StartDecode(TRUE, TRUE, CLSID_Mpeg2VDecoder, feeder.Start(), &feeder, pHook);
    }
    bool WaitIdle(CPaneDecodeThread& decoding)
    {
        return PumpUntil([&] { return decoding.GetDecodeState() == DECODE_IDLE; });
    }

    RecordingHost m_host;
    PlainCaptions m_captions;
};

TEST_F(PaneDecodeThreadTest, EachFateOfAPictureIsCountedOrHandedOn)
{
    struct Case
    {
        DecodedPictureFate fate;
        bool bHook;
        int nShown; // of the clip's pictures: 1 all, 0 none
        int nDropped;
        int nHanded;
    };
    const Case cases[] = {
        {DecodedPictureFate::Shown, false, 1, 0, 0},
        {DecodedPictureFate::Dropped, false, 0, 1, 0},
        {DecodedPictureFate::HandOn, true, 1, 0, 1},
        // A hook gone meanwhile: a picture to hand on is dropped.
        {DecodedPictureFate::HandOn, false, 0, 1, 0},
    };
    const Bytes clip = LoadClip(kClipFlat);
    const int nPictures = CountPictures(clip);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.fate) * 10 + (c.bHook ? 1 : 0));
        RecordingHost host;
        host.fate = c.fate;
        CountingHook hook;
        ClipFeeder feeder(clip);
        DecodeThreadUnderTest decoding(host, m_captions);
        ASSERT_TRUE(StartClip(decoding, feeder, c.bHook ? &hook : nullptr));
        ASSERT_TRUE(WaitIdle(decoding));
        const PaneStageTotals totals = decoding.GetStageTotals();
        EXPECT_EQ(host.Presented(), nPictures);
        EXPECT_TRUE(host.PicturesOnTheDecodeThread());
        EXPECT_EQ(totals.picturesDecoded, nPictures);
        EXPECT_EQ(totals.picturesShown, c.nShown * nPictures);
        EXPECT_EQ(totals.picturesDropped, c.nDropped * nPictures);
        EXPECT_EQ(hook.nHanded.load(), c.nHanded * nPictures);
    }
}

TEST_F(PaneDecodeThreadTest, AStreamReachesTheHostInOrder)
{
    const Bytes clip = LoadClip(kClipFlat);
    ClipFeeder feeder(clip);
    DecodeThreadUnderTest decoding(m_host, m_captions);
    ASSERT_TRUE(StartClip(decoding, feeder, nullptr));
    EXPECT_EQ(decoding.GetDecodePriority(), THREAD_PRIORITY_NORMAL);
    ASSERT_TRUE(WaitIdle(decoding));
    decoding.StopDecode(TRUE);
    decoding.WaitDecodeEnd(TRUE);
    EXPECT_EQ(decoding.GetDecodePriority(), THREAD_PRIORITY_ERROR_RETURN) << "the thread was joined";
    const std::vector<std::string> expected = {"starting 0", "opening", "ready 320x240", "stopping 0", "ended 1 0"};
    EXPECT_EQ(m_host.Calls(), expected);
    EXPECT_EQ(CPaneDecodeThread::GetLiveDecodeThreads(), 0);
}

// StopDecode drops the hook and the hand-over copy unless asked to keep it with no hook set.
TEST_F(PaneDecodeThreadTest, AStopDropsTheHandOverUnlessKeptWithoutAHook)
{
    struct Case
    {
        BOOL bKeepExtraBuffer;
        bool bHook;
        const char* stopping;
    };
    const Case cases[] = {
        {FALSE, false, "stopping 1"},
        {TRUE, false, "stopping 0"},
        {FALSE, true, "stopping 1"},
        {TRUE, true, "stopping 1"},
    };
    const Bytes clip = LoadClip(kClipFlat);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bKeepExtraBuffer) + (c.bHook ? " hook" : " no hook"));
        RecordingHost host;
        CountingHook hook;
        ClipFeeder feeder(clip);
        DecodeThreadUnderTest decoding(host, m_captions);
        ASSERT_TRUE(StartClip(decoding, feeder, c.bHook ? &hook : nullptr));
        ASSERT_TRUE(WaitIdle(decoding));
        decoding.StopDecode(c.bKeepExtraBuffer);
        decoding.WaitDecodeEnd(TRUE);
        const std::vector<std::string> calls = host.Calls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), c.bHook ? "starting 1" : "starting 0");
        EXPECT_EQ(calls[calls.size() - 2], c.stopping);
    }
}

// Start bytes without a sequence header: the decoder refuses at once; the end says so, and
// nothing of a stream reached the host.
TEST_F(PaneDecodeThreadTest, ARefusedStartIsReportedAtTheEnd)
{
    const BYTE zeros[128] = {};
    ClipFeeder feeder(LoadClip(kClipFlat));
    DecodeThreadUnderTest decoding(m_host, m_captions);
    EXPECT_FALSE(decoding.StartDecode(TRUE, TRUE, CLSID_Mpeg2VDecoder, zeros, &feeder, nullptr));
    EXPECT_TRUE(decoding.IsStopping());
    decoding.WaitDecodeEnd(TRUE);
    const std::vector<std::string> expected = {"starting 0", "opening", "ended 1 1"};
    EXPECT_EQ(m_host.Calls(), expected);
    EXPECT_EQ(m_host.Presented(), 0);
}

// A decode thread waiting in its feed for data that does not come (the site's data thread,
// which would bring it, is the one starting or stopping the pane): told to stop, its read is
// cancelled and it ends at once, so a stop's wait returns and a new start runs.
TEST_F(PaneDecodeThreadTest, AThreadWaitingInItsFeedEndsWhenToldToStop)
{
    struct Case
    {
        const char* pszHow;
        bool bStartAgain; // a new start over the running thread, or a stop and its wait
    };
    const Case cases[] = {{"a new start", true}, {"a stop and its wait", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszHow);
        RecordingHost host;
        StarvedFeed feed(LoadClip(kClipFlat));
        DecodeThreadUnderTest decoding(host, m_captions);
        ASSERT_TRUE(decoding.StartDecode(TRUE, TRUE, CLSID_Mpeg2VDecoder, feed.Start(), &feed, nullptr));
        ASSERT_TRUE(feed.Waits()) << "the clip read, the thread waits for more";
        if (c.bStartAgain)
        {
            EXPECT_TRUE(decoding.StartDecode(TRUE, TRUE, CLSID_Mpeg2VDecoder, feed.Start(), &feed, nullptr))
                << "the earlier thread did not end";
            ASSERT_TRUE(feed.Waits()) << "the new thread reads the clip";
            EXPECT_EQ(CPaneDecodeThread::GetLiveDecodeThreads(), 1);
        }
        decoding.StopDecode(FALSE);
        decoding.WaitDecodeEnd(FALSE);
        EXPECT_EQ(feed.WaitsUnended(), 0) << "a read went on waiting after its thread was told to stop";
        EXPECT_EQ(CPaneDecodeThread::GetLiveDecodeThreads(), 0);
        EXPECT_GT(host.Presented(), 0);
    }
}

} // namespace
} // namespace PaneTest
