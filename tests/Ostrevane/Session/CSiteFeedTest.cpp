// The decode thread's read callbacks: reads cut by the capacity, the start-up gate, pause,
// and a close while the decode thread waits (the read returns 0).
#include "CSiteFeed.h"

#include "PacketBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

class RecordingFeedHost : public ISiteFeedHost
{
public:
    void OnUnitTaken(DWORD dwTag) override { tags.push_back(dwTag); }
    void LowerDecodePriority() override { ++nLowered; }
    BOOL PacesPlayback() override { return FALSE; }

    std::vector<DWORD> tags;
    std::atomic<int> nLowered{0};
};

struct FeedUnderTest
{
    CFrameQueue frames;
    SiteFlags flags;
    RecordingFeedHost host;
    CSiteFeed feed{frames, flags, host};

    FeedUnderTest() { frames.Rearm(); }

    void Queue(const char* pszBytes, DWORD dwTag)
    {
        frames.Append(PacketBuffer::CreateCopy(pszBytes, DWORD(strlen(pszBytes)), dwTag));
        frames.FrameAvailable().SetEvent();
    }
};

// Runs a read on a thread of its own (the decode thread); Join waits for it, bounded.
class DecodeThread
{
public:
    DecodeThread(CSiteFeed& feed, BOOL bLive) : m_thread([this, &feed, bLive] {
        BYTE buffer[64];
        DWORD dwEnd = 0;
        m_nResult = bLive ? feed.FeedLive(buffer, sizeof buffer, &dwEnd) : feed.FeedPlayback(buffer, sizeof buffer, &dwEnd);
        ::SetEvent(m_hDone);
    })
    {
    }
    ~DecodeThread()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::CloseHandle(m_hDone);
    }
    // TRUE when the read returned within the bound.
    bool Finished(DWORD dwBoundMs) { return ::WaitForSingleObject(m_hDone, dwBoundMs) == WAIT_OBJECT_0; }
    // TRUE while the read has not returned (checked without waiting).
    bool Running() { return ::WaitForSingleObject(m_hDone, 0) == WAIT_TIMEOUT; }
    int Result() const { return m_nResult; }

private:
    HANDLE m_hDone = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    std::atomic<int> m_nResult{-1};
    std::thread m_thread;
};

TEST(SiteFeed, SmallCapacityReadsAUnitInPieces)
{
    FeedUnderTest site;
    site.flags.bStreamShown = 1;
    site.Queue("abcdefg", 40);
    site.Queue("xy", 80);
    BYTE buffer[3];
    DWORD dwEnd = 7;
    std::string read;
    std::vector<DWORD> ends;
    for (int i = 0; i < 4; ++i)
    {
        const int n = site.feed.FeedLive(buffer, sizeof buffer, &dwEnd);
        ASSERT_GT(n, 0);
        read.append(reinterpret_cast<char*>(buffer), size_t(n));
        ends.push_back(dwEnd);
    }
    EXPECT_EQ(read, "abcdefgxy");
    EXPECT_EQ(ends, (std::vector<DWORD>{0, 0, 1, 1}));
    EXPECT_EQ(site.host.tags, (std::vector<DWORD>{40, 80}));
}

TEST(SiteFeed, EmptyUnitsAreSkipped)
{
    FeedUnderTest site;
    site.flags.bStreamShown = 1;
    site.frames.Append(PacketBuffer::CreateCopy("", 0, 1));
    site.Queue("ab", 2);
    BYTE buffer[8];
    DWORD dwEnd = 0;
    EXPECT_EQ(site.feed.FeedPlayback(buffer, sizeof buffer, &dwEnd), 2);
    EXPECT_EQ(dwEnd, 1u);
}

TEST(SiteFeed, CloseWhileWaitingReturnsZero)
{
    for (BOOL bLive : {TRUE, FALSE})
    {
        FeedUnderTest site;
        site.flags.bStreamShown = 1;
        DecodeThread decode(site.feed, bLive);
        EXPECT_FALSE(decode.Finished(200)) << "nothing queued: the read waits";
        site.flags.bClosing = 1;
        site.frames.ReleaseWaiters();
        ASSERT_TRUE(decode.Finished(20000));
        EXPECT_EQ(decode.Result(), 0);
    }
}

// Before the stream is shown the live read waits for the started gate, unless decoding has
// just started (its first reads must not block).
TEST(SiteFeed, LiveReadWaitsForTheStartedGate)
{
    FeedUnderTest site;
    site.Queue("unit", 10);
    {
        DecodeThread decode(site.feed, TRUE);
        EXPECT_FALSE(decode.Finished(200));
        site.frames.Started().SetEvent();
        site.frames.FrameAvailable().SetEvent();
        ASSERT_TRUE(decode.Finished(20000));
        EXPECT_EQ(decode.Result(), 4);
    }
    site.frames.Started().ResetEvent();
    site.Queue("more", 11);
    site.feed.SetStartupRead(TRUE);
    BYTE buffer[8];
    EXPECT_EQ(site.feed.FeedLive(buffer, sizeof buffer, nullptr), 4);
    EXPECT_FALSE(site.feed.IsStartupRead()) << "cleared after the first complete unit";
}

TEST(SiteFeed, PausedPlaybackWaitsForResume)
{
    FeedUnderTest site;
    site.flags.bPaused = 1;
    site.Queue("unit", 10);
    DecodeThread decode(site.feed, FALSE);
    EXPECT_FALSE(decode.Finished(200));
    site.flags.bPaused = 0;
    site.frames.Resume().SetEvent();
    ASSERT_TRUE(decode.Finished(20000));
    EXPECT_EQ(decode.Result(), 4);
    EXPECT_GE(site.host.nLowered.load(), 1);
}

// A format change stops the feed and then waits for the decode thread's end; a pane that
// tells its decode thread to stop (a start that ends the one still running) cancels its
// reads and may wait for it too. Either way a read waiting in any of its waits (a paused
// playback's resume, a unit, the live start gate) must return 0, with no queue release and
// no resume.
TEST(SiteFeed, StopFeedingOrCancelledReadsEndEveryWait)
{
    struct Case
    {
        const char* pszWait;
        BOOL bLive;
        LONG bPaused;
        LONG bShown;
        bool bUnitQueued;
    };
    const Case cases[] = {
        {"paused playback waiting for resume", FALSE, 1, 1, true},
        {"playback waiting for a unit", FALSE, 0, 1, false},
        {"live waiting for a unit", TRUE, 0, 1, false},
        {"live waiting at the start gate", TRUE, 0, 0, true},
    };
    struct Ending
    {
        const char* pszHow;
        void (*stop)(CSiteFeed&);
        void (*resume)(CSiteFeed&);
    };
    const Ending endings[] = {
        {"the site stops feeding", [](CSiteFeed& feed) { feed.StopFeeding(TRUE); },
         [](CSiteFeed& feed) { feed.StopFeeding(FALSE); }},
        {"the pane cancels its reads", [](CSiteFeed& feed) { feed.CancelReads(); },
         [](CSiteFeed& feed) { feed.AllowReads(); }},
    };
    for (const Ending& ending : endings)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.pszWait) + ", " + ending.pszHow);
            FeedUnderTest site;
            site.flags.bPaused = c.bPaused;
            site.flags.bStreamShown = c.bShown;
            if (c.bUnitQueued)
            {
                site.Queue("unit", 10);
                site.frames.FrameAvailable().ResetEvent();
            }
            DecodeThread decode(site.feed, c.bLive);
            EXPECT_FALSE(decode.Finished(300)) << "the read waits";
            ending.stop(site.feed);
            const bool bEnded = decode.Finished(20000);
            EXPECT_TRUE(bEnded) << "the read still waits after the feed stopped";
            if (!bEnded)
                site.frames.ReleaseWaiters();  // lets the thread end so the test can go on
            ASSERT_TRUE(decode.Finished(20000));
            EXPECT_EQ(decode.Result(), 0);
            // Fed again, the next read takes what is queued.
            ending.resume(site.feed);
            site.flags.bPaused = 0;
            site.flags.bStreamShown = 1;
            site.Queue("next", 11);
            BYTE buffer[16];
            EXPECT_GT(site.feed.ReadStream(buffer, sizeof buffer, nullptr), 0);
        }
}

TEST(SiteFeed, StoppedFeedingReturnsZeroAtOnce)
{
    FeedUnderTest site;
    site.flags.bStreamShown = 1;
    site.Queue("unit", 10);
    site.feed.StopFeeding(TRUE);
    BYTE buffer[8];
    EXPECT_EQ(site.feed.FeedLive(buffer, sizeof buffer, nullptr), 0);
    site.feed.SetLive(FALSE);
    EXPECT_EQ(site.feed.ReadStream(buffer, sizeof buffer, nullptr), 0);
    site.feed.StopFeeding(FALSE);
    EXPECT_EQ(site.feed.ReadStream(buffer, sizeof buffer, nullptr), 4);
}

// Cancelled reads and a stopped feed are two switches: the site's restart of its feed does
// not let a cancelled reader go on, nor the pane's allowing reads a stopped feed.
TEST(SiteFeed, CancelledReadsAndAStoppedFeedAreEachUndoneByTheirOwner)
{
    FeedUnderTest site;
    site.flags.bStreamShown = 1;
    site.Queue("unit", 10);
    BYTE buffer[8];
    site.feed.CancelReads();
    site.feed.StopFeeding(FALSE);
    EXPECT_EQ(site.feed.ReadStream(buffer, sizeof buffer, nullptr), 0) << "still cancelled";
    site.feed.StopFeeding(TRUE);
    site.feed.AllowReads();
    EXPECT_EQ(site.feed.ReadStream(buffer, sizeof buffer, nullptr), 0) << "still stopped";
    site.feed.StopFeeding(FALSE);
    EXPECT_EQ(site.feed.ReadStream(buffer, sizeof buffer, nullptr), 4);
}

}  // namespace
