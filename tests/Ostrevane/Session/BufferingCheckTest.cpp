// The buffering check: which sessions are shown at once, and when a live stream has queued
// enough stream time (half of "BufTime") to be shown.
#include "BufferingCheck.h"
#include "SessionRecord.h"

#include <gtest/gtest.h>

namespace {

BufferingInput LiveInput()
{
    BufferingInput input;
    input.dwMode = SESSION_LIVE;
    input.strConnectionAddress = "127.0.0.5";
    input.bHaveOptions = TRUE;
    input.dwBufTimeSeconds = 4;
    return input;
}

struct ImmediateCase
{
    const char* name;
    DWORD dwMode;
    BOOL bDialUp;
    const char* pszAddress;
    BufferingVerdict expected;
};

class BufferingImmediate : public ::testing::TestWithParam<ImmediateCase>
{
};

TEST_P(BufferingImmediate, NothingQueuedYet)
{
    const ImmediateCase& c = GetParam();
    BufferingInput input = LiveInput();
    input.dwMode = c.dwMode;
    input.bDialUp = c.bDialUp;
    input.strConnectionAddress = c.pszAddress;
    EXPECT_EQ(CheckReceiveTimeout(input), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BufferingImmediate,
    ::testing::Values(
        ImmediateCase{"playback", SESSION_PLAYBACK, FALSE, "127.0.0.5", BufferingVerdict::ShowAtOnce},
        ImmediateCase{"local file", SESSION_LOCAL_FILE, FALSE, "C:\\a.yrb", BufferingVerdict::ShowAtOnce},
        ImmediateCase{"dial-up session", SESSION_LIVE, TRUE, "192.168.250.1", BufferingVerdict::ShowAtOnce},
        ImmediateCase{"dial-up link address", SESSION_LIVE, FALSE, "192.168.250.2", BufferingVerdict::ShowAtOnce},
        // A LAN recorder whose address merely starts like the link's.
        ImmediateCase{"LAN look-alike", SESSION_LIVE, FALSE, "192.168.250.20", BufferingVerdict::Wait},
        ImmediateCase{"live on the LAN", SESSION_LIVE, FALSE, "127.0.0.5", BufferingVerdict::Wait},
        // The variant of playback that records buffers like live.
        ImmediateCase{"recording playback", SESSION_PLAYBACK_RECORD, FALSE, "127.0.0.5", BufferingVerdict::Wait}));

TEST(BufferingCheck, ShownOrWithoutOptionsNeedsNothingMore)
{
    BufferingInput input = LiveInput();
    input.bShown = TRUE;
    EXPECT_EQ(CheckReceiveTimeout(input), BufferingVerdict::AlreadyShown);
    input = LiveInput();
    input.bHaveOptions = FALSE;
    EXPECT_EQ(CheckReceiveTimeout(input), BufferingVerdict::AlreadyShown);
}

struct QueuedCase
{
    BOOL bLastAudio;
    DWORD dwFirstVideo, dwNewestVideo, dwFirstAudio, dwNewestAudio;
    DWORD dwBufTime;
    BufferingVerdict expected;
};

class BufferingQueued : public ::testing::TestWithParam<QueuedCase>
{
};

TEST_P(BufferingQueued, HalfOfBufTimeOfStream)
{
    const QueuedCase& c = GetParam();
    BufferingInput input = LiveInput();
    input.bLastUnitAudio = c.bLastAudio;
    input.dwFirstVideoTime = c.dwFirstVideo;
    input.dwNewestVideoTime = c.dwNewestVideo;
    input.dwFirstAudioTime = c.dwFirstAudio;
    input.dwNewestAudioTime = c.dwNewestAudio;
    input.dwBufTimeSeconds = c.dwBufTime;
    EXPECT_EQ(CheckReceiveTimeout(input), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BufferingQueued,
    ::testing::Values(
        // BufTime 4: 2000 ms of video must be exceeded.
        QueuedCase{FALSE, 50000, 52000, 0, 0, 4, BufferingVerdict::Wait},
        QueuedCase{FALSE, 50000, 52001, 0, 0, 4, BufferingVerdict::Buffered},
        // The audio times count when the last unit was audio, whatever the video says.
        QueuedCase{TRUE, 50000, 59000, 1000, 2500, 4, BufferingVerdict::Wait},
        QueuedCase{TRUE, 50000, 50000, 1000, 3001, 4, BufferingVerdict::Buffered},
        // Stream times that wrap past 2^32 still measure the queued span.
        QueuedCase{FALSE, 0xFFFFF000u, 0x00000800u, 0, 0, 4, BufferingVerdict::Buffered},
        QueuedCase{FALSE, 0xFFFFFC00u, 0x00000100u, 0, 0, 4, BufferingVerdict::Wait},
        // BufTime 0 shows the stream once a second unit moved on.
        QueuedCase{FALSE, 10, 10, 0, 0, 0, BufferingVerdict::Wait},
        QueuedCase{FALSE, 10, 11, 0, 0, 0, BufferingVerdict::Buffered},
        // A huge BufTime does not overflow into a small threshold.
        QueuedCase{FALSE, 0, 0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu, BufferingVerdict::Wait}));

// A recorder that sends strictly in real time: units arrive 40 ms apart in stream time.
// The stream is shown at the unit that makes the queued span exceed half of BufTime, not
// never (as comparing the newest unit with a running clock would do).
TEST(BufferingCheck, RealTimeStreamIsShownAfterHalfBufTime)
{
    BufferingInput input = LiveInput();
    input.dwBufTimeSeconds = 2;
    input.dwFirstVideoTime = 123456;
    int nUnits = 0;
    for (DWORD dwTime = input.dwFirstVideoTime;; dwTime += 40)
    {
        ++nUnits;
        input.dwNewestVideoTime = dwTime;
        if (IsShowVerdict(CheckReceiveTimeout(input)))
            break;
        ASSERT_LT(nUnits, 1000);
    }
    // 1000 ms must be exceeded: 1040 ms after the first unit, the 27th unit.
    EXPECT_EQ(nUnits, 27);
    EXPECT_EQ(QueuedStreamTime(input), 1040u);
}

}  // namespace
