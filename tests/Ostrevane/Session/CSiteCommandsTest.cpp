// The site's commands over a fake stream source: the exact bytes and tolerated flag each
// command queues in each state (or that it queues nothing), pause and flow hold-back, seek
// tolerance and the refused channel switch.
#include "CSiteCommands.h"
#include "SessionFakes.h"

#include "ControlCodes.h"
#include "PacketBuffer.h"
#include "SessionRecord.h"
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace SessionTest;

namespace {

// Gives each test a real command object over real queue, protocol and flags, with only the host
// and the stream source faked. A test sets flags, calls a command, then reads three results: the
// requests the source recorded, the host's log and status, and the flags themselves. The commands
// object takes references to the members above it, so it must stay declared after them: it is then
// built last and destroyed first.
struct SiteUnderTest
{
    CYRBProtocol protocol;
    CFrameQueue frames;
    CYRBDemux demux;
    SiteFlags flags;
    RecordingCommandHost host;
    FakeStreamSource source;
    CSiteCommands commands{protocol, frames, demux, flags, host};

    // Leaves the site as if a live session on channel 2 were already open. Tests that need another
    // state change the flags afterwards, and the 2 is the channel byte seen later in the camera
    // payloads and in the live open request.
    SiteUnderTest()
    {
        flags.dwMode = SESSION_LIVE;
        flags.bConnected = 1;
        commands.SetSource(&source);
        commands.SetSessionArguments(2, 20240105, 120000, 0, "Gate");
        commands.ResetForOpen();
    }

    // Tests may end with units still queued, so they are dropped here while the queue still
    // exists.
    ~SiteUnderTest() { frames.Empty(); }

    // Appends one-byte units, so the queue's length equals the number of units asked for. Byte and
    // tag restart at 0 on each call, and the byte wraps after 255; the tests here count units and
    // do not look at their content.
    void Queue(int nUnits)
    {
        for (int i = 0; i < nUnits; ++i)
        {
            const BYTE byUnit = BYTE(i);
            frames.Append(PacketBuffer::CreateCopy(&byUnit, 1, DWORD(i)));
        }
    }
    // The four-byte buffer holds a whole one-byte unit, so each successful take removes exactly
    // one unit. A failed take ends this helper at once and marks the test failed, but the calling
    // test runs on.
    void Drain(int nUnits)
    {
        BYTE buffer[4];
        CFrameQueue::ReadResult read;
        for (int i = 0; i < nUnits; ++i)
            ASSERT_TRUE(frames.Take(buffer, sizeof buffer, read));
    }
};

// One command in one state.
struct CommandCase
{
    const char* name;
    int nId;
    // Pointer-sized because some commands carry an address instead of a number.
    INT_PTR nArgument;
    DWORD dwMode;
    BOOL bCommandErrorHold;
    BOOL bCameraControl;
    DWORD dwPosition;
    // In sending order; an empty list means the command must queue nothing.
    std::vector<SentRequest> expected;
};

// Builds an expected request through the same Request helper for each row, so the table holds just
// the payload bytes that follow the code.
SentRequest Sent(DWORD dwCode, std::vector<BYTE> payload, DWORD dwTolerated)
{
    return SentRequest{Request(dwCode, std::move(payload)), dwTolerated};
}

// Every row runs on a site of its own, so no row depends on what an earlier one left behind.
class SiteCommandBytes : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(SiteCommandBytes, QueuesExactlyTheseRequests)
{
    const CommandCase& c = GetParam();
    SiteUnderTest site;
    site.flags.dwMode = c.dwMode;
    site.flags.bCommandErrorHold = c.bCommandErrorHold;
    site.flags.bCameraControl = c.bCameraControl;
    site.commands.SetPosition(c.dwPosition);

    // The result is 1 even in the rows that send nothing. It tells that the site was connected and
    // took the command, not that a request went out.
    EXPECT_EQ(site.commands.SendCommand(c.nId, c.nArgument), 1) << c.name;
    const std::vector<SentRequest> sent = site.source.Sent();
    // Must stop the test on a mismatch, because the loop below indexes the expected list by the
    // number of requests sent.
    ASSERT_EQ(sent.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(sent[i].bytes, c.expected[i].bytes) << c.name << " request " << i;
        EXPECT_EQ(sent[i].dwTolerated, c.expected[i].dwTolerated) << c.name << " request " << i;
    }
}

// Short names for the two session modes, to keep a table row on one line.
const DWORD L = SESSION_LIVE;
const DWORD P = SESSION_PLAYBACK;

// Numbers go out high byte first: 2001 is sent as 07 D1 and position 5000 as 13 88. Seeks are
// tested on both sides of the tolerance: from 1000, a target of 2001 is 1001 away and is sent,
// while 2000 is exactly 1000 away and is not. The last byte of play and scan is 1 forwards and 0
// backwards. The error hold stops the camera commands, but device 3 and the outputs still go out.
// Command 38 takes the low byte of each argument word, so 0x00AB00CD gives CD AB, and a second
// request follows.
INSTANTIATE_TEST_SUITE_P(
    Table, SiteCommandBytes,
    ::testing::Values(
        CommandCase{"pause", 10, 0, L, FALSE, TRUE, 0, {Sent(ControlRequestPause, {0}, 0)}},
        CommandCase{"channel switch", 11, 4, L, FALSE, TRUE, 0, {Sent(ControlRequestChannelByte, {4}, 0)}},
        CommandCase{"same channel", 11, 2, L, FALSE, TRUE, 0, {}},
        CommandCase{"channel out of range", 11, 300, L, FALSE, TRUE, 0, {}},
        CommandCase{"seek far", 12, 2001, P, FALSE, TRUE, 1000, {Sent(ControlRequestSeek, {0, 0, 0x07, 0xD1}, 0)}},
        CommandCase{"seek back far", 12, 0, P, FALSE, TRUE, 1001, {Sent(ControlRequestSeek, {0, 0, 0, 0}, 0)}},
        CommandCase{"seek within 1000", 12, 2000, P, FALSE, TRUE, 1000, {}},
        CommandCase{"seek back within 1000", 12, 0, P, FALSE, TRUE, 1000, {}},
        CommandCase{"play", 13, 0, P, FALSE, TRUE, 5000, {Sent(ControlRequestVodPlay, {0, 0, 0x13, 0x88, 1}, 0)}},
        CommandCase{"play back", 14, 0, P, FALSE, TRUE, 5000, {Sent(ControlRequestVodPlay, {0, 0, 0x13, 0x88, 0}, 0)}},
        CommandCase{"scan", 15, 0, P, FALSE, TRUE, 5000, {Sent(ControlRequestVodScan, {0, 0, 0x13, 0x88, 1}, 0)}},
        CommandCase{"scan back", 16, 0, P, FALSE, TRUE, 5000, {Sent(ControlRequestVodScan, {0, 0, 0x13, 0x88, 0}, 0)}},
        CommandCase{"step while playing", 17, 0, P, FALSE, TRUE, 0, {}},
        CommandCase{"nothing", 20, 0, L, FALSE, TRUE, 0, {}},
        CommandCase{"nothing either", 29, 0, L, FALSE, TRUE, 0, {}},
        CommandCase{"camera 1", 30, 0x15, L, FALSE, TRUE, 0, {Sent(ControlRequestCamera1, {2, 0x15}, 1)}},
        CommandCase{"camera 7", 31, 0x7F000011, L, FALSE, TRUE, 0, {Sent(ControlRequestCamera7, {2, 0x11, 0x7F}, 1)}},
        CommandCase{"camera 5", 32, 0x7F000011, L, FALSE, TRUE, 0,
                    {Sent(ControlRequestCamera5, {2, 0x11, 0x00, 0x7F}, 1)}},
        CommandCase{"camera in the hold", 30, 0x15, L, TRUE, TRUE, 0, {}},
        CommandCase{"camera 7 in the hold", 31, 1, L, TRUE, TRUE, 0, {}},
        CommandCase{"camera 5 in the hold", 32, 1, L, TRUE, TRUE, 0, {}},
        CommandCase{"camera without camera control", 30, 0x15, L, FALSE, FALSE, 0, {}},
        CommandCase{"device 3", 35, 0, L, FALSE, TRUE, 0, {Sent(ControlRequestDevice3, {2, 0}, 1)}},
        CommandCase{"device 3 in the hold", 35, 0, L, TRUE, FALSE, 0, {Sent(ControlRequestDevice3, {2, 0}, 1)}},
        CommandCase{"output 1", 36, 5, L, TRUE, TRUE, 0, {Sent(ControlRequestAuxOutput, {1, 5}, 1)}},
        CommandCase{"output 2", 37, 6, L, FALSE, TRUE, 0, {Sent(ControlRequestAuxOutput, {2, 6}, 1)}},
        CommandCase{"outputs", 38, 0x00AB00CD, L, TRUE, TRUE, 0,
                    {Sent(ControlRequestAuxOutput2, {0xCD, 0xAB}, 1), Sent(ControlRequestDevice1, {}, 0)}}));

// An unconnected site answers 0 where a connected one answers 1, and it must not touch the pane or
// the status either, hence the check on the empty log. The argument 4 would be a valid switch away
// from channel 2, so the silence of command 11 comes from the missing connection and not from the
// channel.
TEST(SiteCommands, NothingBeforeTheOpenRequest)
{
    for (int nId : {10, 11, 12, 13, 17, 30, 36, 38})
    {
        SiteUnderTest site;
        site.flags.bConnected = 0;
        EXPECT_EQ(site.commands.SendCommand(nId, 4), 0) << nId;
        EXPECT_TRUE(site.source.Sent().empty()) << nId;
        EXPECT_TRUE(site.host.log.empty()) << nId;
    }
}

// Commands 33 and 34 carry a pointer: 33 sends the block it points at, 34 four bytes with
// the channel in front, on a copy (the caller's bytes stay as they were).
TEST(SiteCommands, PointerArguments)
{
    SiteUnderTest site;
    // The tail has to follow the head directly in memory, because the command gets just the one
    // address and reads on past the head. The head's 3 is the number of tail bytes; in the request
    // it takes two bytes, high byte first, so 7, 8, 3 becomes 7, 8, 0, 3 before A1 A2 A3.
    struct
    {
        CameraValueParams head;
        BYTE tail[3];
    } block = {{7, 8, 3}, {0xA1, 0xA2, 0xA3}};
    EXPECT_EQ(site.commands.SendCommand(33, reinterpret_cast<INT_PTR>(&block)), 1);
    // The leading 0xEE is a marker: the request must carry channel 2 in its place, while the array
    // itself still holds 0xEE at the end.
    BYTE four[4] = {0xEE, 1, 2, 3};
    EXPECT_EQ(site.commands.SendCommand(34, reinterpret_cast<INT_PTR>(four)), 1);
    // The hold separates the two commands: 34 still goes out and 33 does not. With the null
    // argument sending nothing, five calls leave three requests, although each call returns 1.
    site.flags.bCommandErrorHold = TRUE;
    EXPECT_EQ(site.commands.SendCommand(34, reinterpret_cast<INT_PTR>(four)), 1);
    EXPECT_EQ(site.commands.SendCommand(33, reinterpret_cast<INT_PTR>(&block)), 1);  // refused in the hold
    EXPECT_EQ(site.commands.SendCommand(34, 0), 1);                                   // no bytes: nothing

    const std::vector<SentRequest> sent = site.source.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, Request(ControlRequestCamera6, {7, 8, 0, 3, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(sent[1].bytes, Request(ControlRequestCamera2, {2, 1, 2, 3}));
    EXPECT_EQ(sent[2].bytes, sent[1].bytes);
    EXPECT_EQ(sent[0].dwTolerated, 1u);
    EXPECT_EQ(sent[1].dwTolerated, 1u);
    EXPECT_EQ(four[0], 0xEE);
}

// Both the protected and the watched state refuse the switch. Refusal is still a handled command,
// so the result is 1, but no request leaves and the channel stays 2.
TEST(SiteCommands, RefusedChannelShowsTheBoxAndKeepsTheChannel)
{
    // Installed before the first command so that the boxes are recorded here and the test does not
    // wait for somebody to close them.
    TestSupport::ScriptedMessageBoxes boxes;
    SiteUnderTest site;
    site.host.restrictions[5] = WATCH_STATE_PROTECTED;
    site.host.restrictions[6] = WATCH_STATE_WATCH;
    EXPECT_EQ(site.commands.SendCommand(11, 5), 1);
    EXPECT_EQ(site.commands.SendCommand(11, 6), 1);
    EXPECT_EQ(site.commands.GetChannel(), 2);
    EXPECT_TRUE(site.source.Sent().empty());
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "Requested channel is protect-mode or watch-mode channel. \n Not allowed to monitor.");
}

// The same command pauses and resumes, depending on the paused flag. Pausing sends payload 0,
// keeps the three queued units and clears the shown flag; resuming sends payload 1 and empties the
// queue, since old live pictures would put the view behind.
TEST(SiteCommands, PauseAndResumeInLive)
{
    SiteUnderTest site;
    site.flags.bStreamShown = 1;
    site.Queue(3);
    ASSERT_EQ(site.commands.SendCommand(10, 0), 1);
    EXPECT_TRUE(site.flags.bPaused);
    EXPECT_FALSE(site.flags.bStreamShown);
    EXPECT_EQ(site.host.strStatus, "Pause");
    EXPECT_TRUE(site.host.Logged("status:Pause|78"));
    EXPECT_TRUE(site.host.Logged("pane:pause"));
    EXPECT_TRUE(site.host.Logged("audio:hold"));
    EXPECT_EQ(site.frames.Length(), 3);

    ASSERT_EQ(site.commands.SendCommand(10, 0), 1);
    EXPECT_FALSE(site.flags.bPaused);
    EXPECT_EQ(site.host.strStatus, "Live");
    EXPECT_TRUE(site.host.Logged("pane:run"));
    EXPECT_EQ(site.frames.Length(), 0);  // live resumes with what comes now
    EXPECT_TRUE(site.commands.GetResumeHint());

    // Two calls must give exactly two requests: the hold first, then the release.
    const std::vector<SentRequest> sent = site.source.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, Request(ControlRequestPause, {0}));
    EXPECT_EQ(sent[1].bytes, Request(ControlRequestPause, {1}));
}

// Counterpart of the live case: recorded units that arrive during the pause are still wanted, so
// resuming must leave both in the queue. Emptying it here would skip part of the recording.
TEST(SiteCommands, ResumeInPlaybackKeepsTheQueue)
{
    SiteUnderTest site;
    site.flags.dwMode = SESSION_PLAYBACK;
    site.commands.TogglePause();
    site.Queue(2);
    site.commands.TogglePause();
    EXPECT_EQ(site.host.strStatus, "Playback");
    EXPECT_EQ(site.frames.Length(), 2);
}

// Flow hold-back: above the threshold hold (payload 0), below half of it release (1), and
// nothing in between or while paused.
struct FlowCase
{
    UINT nThreshold;
};

// Runs once for each of the queue's two thresholds, so the limits are tested relative to the
// threshold and not as fixed numbers.
class SiteFlowControl : public ::testing::TestWithParam<FlowCase>
{
};

// The gap between the two limits keeps the site from switching on every unit. With a threshold of
// 90, for example, 90 units do nothing, the 91st causes the hold, taking 46 leaves 45 and still
// does nothing, and one more leaves 44 and releases.
TEST_P(SiteFlowControl, HoldsAboveAndReleasesBelowHalf)
{
    const UINT nThreshold = GetParam().nThreshold;
    SiteUnderTest site;
    site.frames.SetFlowThreshold(nThreshold);

    site.Queue(int(nThreshold));
    site.commands.ApplyFlowControl();
    EXPECT_TRUE(site.source.Sent().empty()) << "at the threshold";
    site.Queue(1);
    site.commands.ApplyFlowControl();
    site.commands.ApplyFlowControl();  // still above: no second hold
    ASSERT_EQ(site.source.Sent().size(), 1u);
    EXPECT_EQ(site.source.Sent()[0].bytes, Request(ControlRequestPause, {0}));

    // Threshold plus one units are queued at this point, so this count leaves threshold / 2,
    // rounded down for an odd threshold.
    site.Drain(int(nThreshold + 1 - nThreshold / 2));  // exactly half left
    site.commands.ApplyFlowControl();
    EXPECT_EQ(site.source.Sent().size(), 1u) << "at half the threshold";
    site.Drain(1);
    site.commands.ApplyFlowControl();
    ASSERT_EQ(site.source.Sent().size(), 2u);
    EXPECT_EQ(site.source.Sent()[1].bytes, Request(ControlRequestPause, {1}));
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SiteFlowControl,
                         ::testing::Values(FlowCase{CFrameQueue::kNetworkFlowThreshold},
                                           FlowCase{CFrameQueue::kLocalFileFlowThreshold}));

// The hold and the user's pause use the same request, so a release sent by flow control would
// restart a stream the user had paused. The queue goes well above 90 and then down to 0, which
// would cause both requests if the site were running.
TEST(SiteCommands, NoFlowControlWhilePaused)
{
    SiteUnderTest site;
    site.frames.SetFlowThreshold(90);
    site.commands.TogglePause();
    // Removes the request of the pause itself, so whatever is left at the end came from flow
    // control.
    site.source.Clear();
    site.Queue(200);
    site.commands.ApplyFlowControl();
    site.Drain(200);
    site.commands.ApplyFlowControl();
    EXPECT_TRUE(site.source.Sent().empty());
}

// A seek in pump mode 13 empties the queue, shows "Buffering ..." and is not repeated until
// the site is ready again; a second seek while one runs sends nothing.
TEST(SiteCommands, SeekRunsOnceUntilReady)
{
    // Each target is far more than 1000 from the one before, so a seek that sends nothing is held
    // back by the running seek or the missing readiness, not by the tolerance.
    SiteUnderTest site;
    site.flags.dwMode = SESSION_PLAYBACK;
    site.Queue(4);
    site.commands.SendCommand(12, 50000);
    EXPECT_EQ(site.frames.Length(), 0);
    EXPECT_EQ(site.host.strStatus, "Buffering ...");
    EXPECT_TRUE(site.flags.bSeeking);
    EXPECT_EQ(site.commands.GetSeekTarget(), 50000u);
    site.commands.SendCommand(12, 90000);
    EXPECT_EQ(site.source.Sent().size(), 1u);

    // Ending the seek is not enough. The clear flag and the ready mark are separate conditions,
    // and the next seek needs both; SetReadyForSeek stands for the first unit shown after the
    // reply.
    site.flags.bSeeking = 0;  // the seek reply came
    site.commands.SendCommand(12, 90000);
    EXPECT_EQ(site.source.Sent().size(), 1u) << "not ready before a unit was shown";
    site.commands.SetReadyForSeek();
    site.commands.SendCommand(12, 90000);
    EXPECT_EQ(site.source.Sent().size(), 2u);
}

// A seek from a pause resumes the pane and leaves a step pending.
TEST(SiteCommands, SeekFromPauseLeavesAStep)
{
    // The user was looking at a still picture, so the seek has to run the stream to reach the new
    // place and then stop on one picture there. The pending step carries that intention past the
    // seek.
    SiteUnderTest site;
    site.flags.dwMode = SESSION_PLAYBACK;
    site.commands.TogglePause();
    site.commands.SendCommand(12, 50000);
    EXPECT_FALSE(site.flags.bPaused);
    EXPECT_TRUE(site.commands.IsStepPending());
    EXPECT_TRUE(site.host.Logged("pane:run"));
    EXPECT_TRUE(site.host.Logged("pane:clear"));

    // The seek's end runs the step once: one picture, held in pump mode 17.
    const auto steps = [&] { return std::count(site.host.log.begin(), site.host.log.end(), "pane:step"); };
    // Compared with a count taken here, so that steps logged by the seek itself would not disturb
    // the result.
    const auto nStepsBefore = steps();
    site.commands.RunPendingStep();
    EXPECT_FALSE(site.commands.IsStepPending());
    EXPECT_EQ(site.commands.GetPumpMode(), PUMP_STEPPED);
    EXPECT_EQ(steps(), nStepsBefore + 1);
    // The first run used up the mark, so calling again must be harmless.
    site.commands.RunPendingStep();
    EXPECT_EQ(steps(), nStepsBefore + 1) << "nothing pending, nothing stepped";
}

// The open requests: bytes, and the state they leave.
TEST(SiteCommands, OpenRequests)
{
    // Starts before the connection, still dialling, because sending the open request is what sets
    // the connected flag and ends the dialling state.
    SiteUnderTest site;
    site.flags.bConnected = 0;
    site.flags.bDialling = TRUE;
    site.commands.SendOpenLive(FALSE);
    EXPECT_TRUE(site.flags.bConnected);
    EXPECT_FALSE(site.flags.bDialling);
    EXPECT_EQ(site.host.strStatus, "Buffering ...");

    site.flags.dwMode = SESSION_REMOTE_COPY;
    // The start time given here is replaced by SetPlaybackStart below, and the playback request
    // must carry the later value.
    site.commands.SetSessionArguments(0, 20240105, 0xFFFFFFFF, 0, "Gate");
    site.commands.SendFileList("");
    EXPECT_EQ(site.host.strStatus, "Retrieving File List...");
    site.commands.SetPlaybackStart(123005, 1);
    site.commands.SendOpenPlayback();

    // The date 20240105 goes out as 01 34 D6 E9 in both requests that carry it. In the playback
    // request the 4 before the name is its length, and the start time 123005 becomes 00 01 E0 7D,
    // followed by the 1 passed with it.
    const std::vector<SentRequest> sent = site.source.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, Request(ControlRequestOpenLive, {2}));
    EXPECT_EQ(sent[1].bytes, Request(ControlRequestFileList, {0, 1, 0, 0, 0x01, 0x34, 0xD6, 0xE9}));
    EXPECT_EQ(sent[2].bytes, Request(ControlRequestOpenPlayback, {0, 4, 'G', 'a', 't', 'e', 0x01, 0x34, 0xD6, 0xE9, 0x00,
                                                                  0x01, 0xE0, 0x7D, 1, 0, 0}));
}

// The restriction is copied into the watch state and decides what the pane says. A restricted
// channel gets a notice and no "Buffering ..." status, as no picture is to be expected; a normal
// one still raises a notice, but with empty text.
TEST(SiteCommands, LiveOpenOnARestrictedChannel)
{
    struct
    {
        DWORD dwRestriction;
        DWORD dwWatchState;
        const char* pszNotice;
        const char* pszStatus;
    } cases[] = {{WATCH_STATE_WATCH, WATCH_STATE_WATCH, "notice:Watch Mode|7", ""},
                 {WATCH_STATE_PROTECTED, WATCH_STATE_PROTECTED, "notice:Protected Mode|7", ""},
                 {WATCH_STATE_NORMAL, WATCH_STATE_NORMAL, "notice:|7", "Buffering ..."}};
    for (const auto& c : cases)
    {
        SiteUnderTest site;
        site.host.restrictions[2] = c.dwRestriction;
        site.commands.SendOpenLive(FALSE);
        EXPECT_EQ(site.flags.dwWatchState, c.dwWatchState);
        EXPECT_TRUE(site.host.Logged(c.pszNotice)) << c.pszNotice;
        EXPECT_EQ(site.host.strStatus, c.pszStatus);
    }
    // With "ApproximateChannel" the first usable, unrestricted channel stands in.
    SiteUnderTest site;
    // Channel 2 is protected and channel 0 unusable, so the search from 0 must settle on 1. The
    // request has to name that channel too, not the one first asked for.
    site.host.restrictions[2] = WATCH_STATE_PROTECTED;
    site.host.usable[0] = FALSE;
    site.commands.SendOpenLive(TRUE);
    EXPECT_EQ(site.commands.GetChannel(), 1);
    EXPECT_EQ(site.flags.dwWatchState, WATCH_STATE_NORMAL);
    EXPECT_EQ(site.source.Sent().back().bytes, Request(ControlRequestOpenLive, {1}));
}

// Five calls, two requests: the second recorder-ready is refused, a local file needs no
// keep-alive, and a closing site refuses a start although it is still connected. The return value
// tells whether the request was sent.
TEST(SiteCommands, OnceOnlyAndClosingRules)
{
    SiteUnderTest site;
    EXPECT_TRUE(site.commands.SendRecorderReadyOnce());
    EXPECT_FALSE(site.commands.SendRecorderReadyOnce());
    site.flags.dwMode = SESSION_LOCAL_FILE;
    EXPECT_FALSE(site.commands.SendKeepAlive());
    site.flags.dwMode = SESSION_LIVE;
    EXPECT_TRUE(site.commands.SendKeepAlive());
    site.flags.bClosing = 1;
    EXPECT_FALSE(site.commands.SendStart());
    const std::vector<SentRequest> sent = site.source.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, Request(ControlRequestRecorderReady, {}));
    EXPECT_EQ(sent[1].bytes, Request(ControlRequestKeepAlive, {}));
}

// Single step: from play the pane steps once and the pump mode becomes 17; from a pause a
// step is marked, play resumes and the pane steps twice.
TEST(SiteCommands, SingleStep)
{
    // Stepping from play works on the pane alone, so the source must stay empty however many steps
    // follow.
    SiteUnderTest site;
    site.flags.dwMode = SESSION_PLAYBACK;
    site.commands.SendCommand(17, 0);
    EXPECT_EQ(site.commands.GetPumpMode(), PUMP_STEPPED);
    EXPECT_EQ(std::count(site.host.log.begin(), site.host.log.end(), "pane:step"), 1);
    EXPECT_TRUE(site.source.Sent().empty());
    // Held in pump mode 17, each further step shows one more picture and sends nothing.
    site.commands.SendCommand(17, 0);
    site.commands.SendCommand(17, 0);
    EXPECT_EQ(site.commands.GetPumpMode(), PUMP_STEPPED);
    EXPECT_EQ(std::count(site.host.log.begin(), site.host.log.end(), "pane:step"), 3);
    EXPECT_TRUE(site.source.Sent().empty());

    // A second site, so its step count starts from zero. Clearing the source drops the pause
    // request, which leaves just the play request: position 0, forwards. The step stays pending
    // and the pump mode is play, unlike the step from play above.
    SiteUnderTest paused;
    paused.flags.dwMode = SESSION_PLAYBACK;
    paused.commands.TogglePause();
    paused.source.Clear();
    paused.commands.SendCommand(17, 0);
    EXPECT_TRUE(paused.commands.IsStepPending());
    EXPECT_EQ(paused.commands.GetPumpMode(), PUMP_PLAY);
    EXPECT_EQ(std::count(paused.host.log.begin(), paused.host.log.end(), "pane:step"), 2);
    ASSERT_EQ(paused.source.Sent().size(), 1u);
    EXPECT_EQ(paused.source.Sent()[0].bytes, Request(ControlRequestVodPlay, {0, 0, 0, 0, 1}));
}

}  // namespace
