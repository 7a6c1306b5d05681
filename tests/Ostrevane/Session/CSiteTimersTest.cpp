// The site's one-second tick (command-error hold, flow hold-back, keep-alive), the blanking
// on a refused command, SetAudio with the audio start rule and ToggleRealTime, against a
// recording host; the ticks are injected.
#include "SiteTimerFakes.h"

#include "CSiteCommands.h"
#include "ControlCodes.h"
#include "PacketBuffer.h"
#include "SessionFakes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using SessionTest::Request;
using SessionTest::SiteUnderTest;
using SessionTest::SoundLog;
using Calls = std::vector<std::string>;

// The tests stand in for the one-second timer by calling CSiteTimers::OnSecondTick on a table of
// sites, then read what a recording host was asked to do. WiredSite goes one step further and puts
// real commands behind the host, so the bytes reaching a fake source can be compared. The audio
// and real-time tests call the timers directly, with no ticks, and compare the host's calls in
// order. The tick count is one global shared by all sites, so tests that tick set it to 0 first.
constexpr DWORD kModeLive = 1;
constexpr DWORD kModePlayback = 2;
constexpr DWORD kModeLocalFile = 4;

// Sixteen sites, as pane 0's tick sees them.
class SiteTickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A count left by an earlier test would move the tick on which the keep-alive goes out.
        g_dwSiteTickCount = 0;
        for (auto& site : sites)
            site = std::make_unique<SiteUnderTest>(sound);
        // The table only borrows these pointers; the sites array owns the objects and keeps them
        // for the whole test.
        for (int i = 0; i < CSiteTimers::kSites; ++i)
            table[i] = &sites[i]->timers;
    }

    void Tick(int nTicks)
    {
        // One call serves the whole table, so nTicks is seconds passed for every site at once, not
        // per site.
        for (int i = 0; i < nTicks; ++i)
            CSiteTimers::OnSecondTick(table);
    }

    // Each site is constructed with this log, so it is declared before them and destroyed after
    // them.
    SoundLog sound;
    std::array<std::unique_ptr<SiteUnderTest>, CSiteTimers::kSites> sites;
    CSiteTimers* table[CSiteTimers::kSites] = {};
};

struct TickCase
{
    const char* name;
    DWORD dwMode;
    LONG bConnected;
    LONG bPaused;
    LONG bSeeking;
    // The keep-alive is counted at one moment, tick 240, while the flow checks add up one per
    // tick, hence 1 against 240 for a running site.
    int nKeepAlivesAt240;
    int nFlowChecksIn240;
};

const TickCase kTickCases[] = {
    {"live", kModeLive, 1, 0, 0, 1, 240},
    {"playback", kModePlayback, 1, 0, 0, 1, 240},
    // A local file has no link to keep alive; its flow is still checked.
    {"local file", kModeLocalFile, 1, 0, 0, 0, 240},
    {"not connected", kModeLive, 0, 0, 0, 0, 0},
    // A paused link is kept alive too; its flow is left alone.
    {"paused", kModeLive, 1, 1, 0, 1, 0},
    {"seeking", kModePlayback, 1, 0, 1, 1, 0},
};

TEST_F(SiteTickTest, KeepAliveGoesOutAtTick240OnlyOverLinksAndFlowIsCheckedOnRunningSites)
{
    const int nCases = static_cast<int>(sizeof(kTickCases) / sizeof(kTickCases[0]));
    for (int i = 0; i < nCases; ++i)
    {
        // Row i of the table sets up site i, so all the cases run side by side through the same
        // ticks.
        sites[i]->flags.dwMode = kTickCases[i].dwMode;
        sites[i]->flags.bConnected = kTickCases[i].bConnected;
        sites[i]->flags.bPaused = kTickCases[i].bPaused;
        sites[i]->flags.bSeeking = kTickCases[i].bSeeking;
    }
    // The tick has to step over a null entry. The last slot is free for this, since the cases fill
    // only the first ones.
    table[CSiteTimers::kSites - 1] = nullptr;   // a pane without a site

    // One tick short of the period, nothing may have gone out yet.
    Tick(239);
    for (int i = 0; i < nCases; ++i)
        EXPECT_EQ(sites[i]->host.nKeepAlives, 0) << kTickCases[i].name;
    Tick(1);
    // The count goes back to 0 on the tick that sends, so the next keep-alive is due a full 240
    // ticks later, as the second round checks by expecting double the number.
    EXPECT_EQ(g_dwSiteTickCount, 0u);
    for (int i = 0; i < nCases; ++i)
    {
        EXPECT_EQ(sites[i]->host.nKeepAlives, kTickCases[i].nKeepAlivesAt240) << kTickCases[i].name;
        EXPECT_EQ(sites[i]->host.nFlowChecks, kTickCases[i].nFlowChecksIn240) << kTickCases[i].name;
    }
    Tick(240);
    for (int i = 0; i < nCases; ++i)
        EXPECT_EQ(sites[i]->host.nKeepAlives, 2 * kTickCases[i].nKeepAlivesAt240) << kTickCases[i].name;
}

// The timers over the site's real commands and a fake source: what goes on the wire.
class CommandsTimerHost : public SessionTest::FakeTimerHost
{
public:
    explicit CommandsTimerHost(CSiteCommands& commands) : m_commands(commands) {}
    void ApplyFlowControl() override
    {
        // The base class still counts the call, so the recorded numbers stay usable while the real
        // command is sent as well.
        FakeTimerHost::ApplyFlowControl();
        m_commands.ApplyFlowControl();
    }
    void SendKeepAlive() override
    {
        FakeTimerHost::SendKeepAlive();
        m_commands.SendKeepAlive();
    }

private:
    CSiteCommands& m_commands;
};

// Later members are built from earlier ones: commands from the protocol, queue, demux, flags and
// host, then timerHost from commands, then timers from timerHost. Changing the order of
// declaration would hand out objects not yet constructed.
struct WiredSite
{
    explicit WiredSite(DWORD dwMode)
    {
        flags.dwMode = dwMode;
        flags.bConnected = 1;
        // With 300 as the threshold, 301 queued units are just enough to be held back, and the
        // release comes below 150.
        frames.SetFlowThreshold(300);
        commands.SetSource(&source);
        commands.SetSessionArguments(0, 20240105, 120000, 0, "Gate");
        commands.ResetForOpen();
    }
    // The destructor body runs before the members go, so units still queued after a failed ASSERT
    // are dropped while everything around the queue still exists.
    ~WiredSite() { frames.Empty(); }

    CYRBProtocol protocol;
    CFrameQueue frames;
    CYRBDemux demux;
    SiteFlags flags;
    SessionTest::RecordingCommandHost commandHost;
    SessionTest::FakeStreamSource source;
    CSiteCommands commands{protocol, frames, demux, flags, commandHost};
    CRecorderInfo recorderInfo;
    CommandsTimerHost timerHost{commands};
    SoundLog sound;
    CSiteTimers timers{flags, recorderInfo, timerHost, sound};
};


TEST(SiteTickOnTheWire, KeepAliveBytesAtTick240NoneForALocalFileAndTheHoldBackFromTheTick)
{
    g_dwSiteTickCount = 0;
    WiredSite live(kModeLive);
    WiredSite file(kModeLocalFile);
    // Only two entries are given; the rest of the array is null, and the tick passes over them.
    CSiteTimers* table[CSiteTimers::kSites] = {&live.timers, &file.timers};

    for (int i = 0; i < 239; ++i)
        CSiteTimers::OnSecondTick(table);
    // The flow check has run on each of these ticks too, and with an empty queue it sends nothing.
    EXPECT_TRUE(live.source.Sent().empty());
    CSiteTimers::OnSecondTick(table);
    std::vector<SessionTest::SentRequest> sent = live.source.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, Request(ControlRequestKeepAlive));
    EXPECT_TRUE(file.source.Sent().empty());

    // A queue past the threshold is held back by the next tick, and let go below half.
    for (int i = 0; i < 301; ++i)
    {
        // The byte wraps after 255, which does not matter, since only the number of units counts
        // against the threshold.
        const BYTE byUnit = BYTE(i);
        live.frames.Append(PacketBuffer::CreateCopy(&byUnit, 1, DWORD(i)));
    }
    CSiteTimers::OnSecondTick(table);
    sent = live.source.Sent();
    // Exactly one request more than before: the hold is sent as Pause with 0, and the release
    // further down as Pause with 1.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, Request(ControlRequestPause, {0}));
    // Emptying takes the queue from 301 to 0, well below half the threshold, so the next tick must
    // let the stream go.
    live.frames.Empty();
    CSiteTimers::OnSecondTick(table);
    sent = live.source.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].bytes, Request(ControlRequestPause, {1}));
}

// The record a refused command blanks: channel words of channels 0 and 3 and the mask.
void FillRecord(CRecorderInfo& info, BOOL bChannelWords, BOOL bStateMask)
{
    // Words and mask are filled independently, so a test can leave either one out and see that
    // only the filled part is announced.
    if (bChannelWords)
    {
        RecorderDescription description;
        // Four channels make index 3 the last one, so the blanking is checked at both ends of the
        // list.
        description.nChannelCount = 4;
        description.dwChannelFirstWord[0] = 0x11111111;
        description.dwChannelSecondWord[0] = 0x22222222;
        description.dwChannelFirstWord[3] = 0x33;
        info.CopyDescription(description);
    }
    if (bStateMask)
        info.SetStateMask(0x0000A005);
}

struct HoldCase
{
    BOOL bChannelWords;
    BOOL bStateMask;
    // In the table, 52 goes with filled channel words and 61 with a filled mask; a part that was
    // empty is not announced.
    std::vector<WPARAM> notifies;   // on the refusal, and again on the restore
};

// Deriving from the fixture as well gives each row its own sixteen fresh sites and a tick count of
// 0.
class CommandErrorHold : public SiteTickTest, public ::testing::WithParamInterface<HoldCase>
{
};

TEST_P(CommandErrorHold, BlanksTheRecordAndTheTenthTickRestoresIt)
{
    const HoldCase& c = GetParam();
    SiteUnderTest& site = *sites[0];
    site.flags.dwMode = kModeLive;
    site.flags.bConnected = 1;
    FillRecord(site.recorderInfo, c.bChannelWords, c.bStateMask);

    // The refusal saves the record, blanks it and announces it at once, without waiting for a
    // tick.
    site.timers.OnCommandError();
    EXPECT_TRUE(site.flags.bCommandErrorHold);
    EXPECT_EQ(site.host.notifies, c.notifies);
    EXPECT_EQ(site.recorderInfo.GetChannelWords()[0].dwFirst, 0u);
    EXPECT_EQ(site.recorderInfo.GetChannelWords()[0].dwSecond, 0u);
    EXPECT_EQ(site.recorderInfo.GetChannelWords()[3].dwFirst, 0u);
    EXPECT_EQ(site.recorderInfo.GetStateMask(), 0u);

    // Cleared so that the list compared after the tenth tick holds only what the restore itself
    // announced.
    site.host.notifies.clear();
    Tick(9);
    EXPECT_TRUE(site.flags.bCommandErrorHold);
    EXPECT_TRUE(site.host.notifies.empty());
    EXPECT_EQ(site.recorderInfo.GetStateMask(), 0u);

    Tick(1);
    EXPECT_FALSE(site.flags.bCommandErrorHold);
    EXPECT_EQ(site.host.notifies, c.notifies);
    // A row that never filled the words gets 0 back, not a value from another source.
    EXPECT_EQ(site.recorderInfo.GetChannelWords()[0].dwFirst, c.bChannelWords ? 0x11111111u : 0u);
    EXPECT_EQ(site.recorderInfo.GetChannelWords()[0].dwSecond, c.bChannelWords ? 0x22222222u : 0u);
    EXPECT_EQ(site.recorderInfo.GetChannelWords()[3].dwFirst, c.bChannelWords ? 0x33u : 0u);
    EXPECT_EQ(site.recorderInfo.GetStateMask(), c.bStateMask ? 0x0000A005u : 0u);

    site.host.notifies.clear();
    // Twenty ticks are two further hold lengths, enough to show that the restore happens once and
    // does not repeat.
    Tick(20);
    EXPECT_TRUE(site.host.notifies.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CommandErrorHold,
                         ::testing::Values(HoldCase{TRUE, TRUE, {52, 61}}, HoldCase{TRUE, FALSE, {52}},
                                           HoldCase{FALSE, TRUE, {61}},
                                           // Nothing to blank: the hold still ends, so camera
                                           // commands are not refused for the rest of the session.
                                           HoldCase{FALSE, FALSE, {}}));

TEST_F(SiteTickTest, ARefusalInsideTheHoldRestartsItAndKeepsTheFirstCopy)
{
    SiteUnderTest& site = *sites[2];
    site.flags.dwMode = kModeLive;
    site.flags.bConnected = 1;
    FillRecord(site.recorderInfo, TRUE, TRUE);

    site.timers.OnCommandError();
    Tick(6);
    site.timers.OnCommandError();   // the record is blank now: saving it again would lose it
    // Fifteen ticks have now passed since the first refusal but only nine since the second, so the
    // hold is still on. Without the restart it would have ended four ticks after the second
    // refusal.
    Tick(9);
    EXPECT_TRUE(site.flags.bCommandErrorHold);
    EXPECT_EQ(site.recorderInfo.GetStateMask(), 0u);
    Tick(1);
    EXPECT_FALSE(site.flags.bCommandErrorHold);
    EXPECT_EQ(site.recorderInfo.GetChannelWords()[0].dwFirst, 0x11111111u);
    EXPECT_EQ(site.recorderInfo.GetStateMask(), 0x0000A005u);
}

TEST_F(SiteTickTest, APausedSiteHoldsItsCountAndAStopEndsTheHold)
{
    SiteUnderTest& site = *sites[1];
    site.flags.dwMode = kModeLive;
    site.flags.bConnected = 1;
    FillRecord(site.recorderInfo, TRUE, TRUE);
    site.timers.OnCommandError();
    Tick(5);
    site.flags.bPaused = 1;
    // The thirty paused ticks are not counted: the count stays at 5, and five more after the pause
    // bring it to the tenth.
    Tick(30);
    EXPECT_TRUE(site.flags.bCommandErrorHold);
    EXPECT_EQ(site.timers.GetCommandErrorTicks(), 5u);
    site.flags.bPaused = 0;
    Tick(5);
    EXPECT_FALSE(site.flags.bCommandErrorHold);

    site.timers.OnCommandError();
    // The stop ends the hold by itself; no tick runs between the refusal and the check.
    site.timers.OnSessionStop(FALSE);
    EXPECT_FALSE(site.flags.bCommandErrorHold);
}

// One site with its audio player, its stream shown and carrying audio, pump mode 13.
class SiteAudioTest : public ::testing::Test
{
protected:
    SiteAudioTest() : site(sound)
    {
        site.flags.bStreamShown = 1;
        site.flags.bConnected = 1;
    }

    void StartAudio()
    {
        site.timers.StartAudioIfDue();
        // A failed ASSERT leaves only this helper, not the test that called it. The clearing below
        // removes the start's own calls, so that a test compares just what it caused itself.
        ASSERT_TRUE(site.timers.IsAudioStarted());
        site.host.calls.clear();
        site.host.nInvalidates = 0;
    }

    SoundLog sound;
    SiteUnderTest site;
};

struct AudioCase
{
    const char* name;
    int nValue;
    BOOL bStarted;
    int bDisableAudio;
    Calls calls;
    BOOL bMuted;
    // This differs from nValue when the call was ignored, and the test uses that to tell whether a
    // repaint is expected.
    int nStoredValue;
    int nVolume; // what the view's slider shows
};

class SetAudioCases : public SiteAudioTest, public ::testing::WithParamInterface<AudioCase>
{
};

TEST_P(SetAudioCases, RoutesTheValue)
{
    const AudioCase& c = GetParam();
    if (c.bStarted)
        StartAudio();
    // The option is set after the start, because a site with audio disabled would not start at all
    // and the started rows could not be set up.
    site.host.options.bDisableAudio = c.bDisableAudio;

    site.timers.SetAudio(c.nValue);
    EXPECT_EQ(site.host.calls, c.calls) << c.name;
    EXPECT_EQ(site.timers.IsMuted(), c.bMuted) << c.name;
    EXPECT_EQ(site.timers.GetAudioValue(), c.nStoredValue) << c.name;
    EXPECT_EQ(site.timers.GetVolume(), c.nVolume) << c.name;
    // An accepted value repaints once, even if it is only kept for later; an ignored one, such as
    // 5000 with audio disabled, does not repaint.
    EXPECT_EQ(site.host.nInvalidates, c.nStoredValue == c.nValue ? 1 : 0) << c.name;
}

// The player's volume is the value minus 10000, so 10000 gives 0, 9999 gives -1 and 0 gives
// -10000. The value -1 is no level but the mute, and shows as 0 on the slider. The volume is set
// before the unmute, so the sound does not come back at an old level.
INSTANTIATE_TEST_SUITE_P(
    Table, SetAudioCases,
    ::testing::Values(AudioCase{"mute", -1, TRUE, 0, {"Mute"}, TRUE, -1, 0},
                      AudioCase{"silence", 0, TRUE, 0, {"Volume -10000", "Unmute"}, FALSE, 0, 0},
                      AudioCase{"one below full", 9999, TRUE, 0, {"Volume -1", "Unmute"}, FALSE, 9999, 9999},
                      AudioCase{"full", 10000, TRUE, 0, {"Volume 0", "Unmute"}, FALSE, 10000, 10000},
                      // Audio not started yet: kept for the start, nothing routed.
                      AudioCase{"kept", 5000, FALSE, 0, {}, FALSE, 5000, 5000},
                      AudioCase{"kept mute", -1, FALSE, 0, {}, TRUE, -1, 0},
                      // "DisableAudio" ignores levels but not the mute.
                      AudioCase{"disabled level", 5000, TRUE, 1, {}, FALSE, 10000, 10000},
                      AudioCase{"disabled mute", -1, TRUE, 1, {"Mute"}, TRUE, -1, 0}));

TEST_F(SiteAudioTest, ASiteWithoutPlayerOrWithASilentShownStreamIsLeftAlone)
{
    site.host.bHasPlayer = FALSE;
    // Without a player the call changes nothing: the stored value stays full although the slider
    // reads 0.
    site.timers.SetAudio(-1);
    EXPECT_FALSE(site.timers.IsMuted());
    EXPECT_EQ(site.timers.GetAudioValue(), CSiteTimers::kAudioFull);
    EXPECT_EQ(site.timers.GetVolume(), 0) << "no player: the slider shows nothing";

    site.host.bHasPlayer = TRUE;
    site.host.bStreamHasAudio = FALSE;
    // Both the mute and a level are dropped here, because the stream is already shown and known to
    // carry no audio.
    site.timers.SetAudio(-1);
    site.timers.SetAudio(3000);
    EXPECT_FALSE(site.timers.IsMuted());
    EXPECT_EQ(site.timers.GetAudioValue(), CSiteTimers::kAudioFull);
    EXPECT_EQ(site.host.nInvalidates, 0);

    // Before the stream is shown the value is kept whatever the stream turns out to carry.
    site.flags.bStreamShown = 0;
    site.timers.SetAudio(2500);
    EXPECT_EQ(site.timers.GetAudioValue(), 2500);
}

struct StartCase
{
    const char* name;
    LONG bShown;
    BOOL bStreamHasAudio;
    int bDisableAudio;
    DWORD dwPumpMode;
    LONG bPaused;
    BOOL bStarts;
};

class AudioStartRule : public SiteAudioTest, public ::testing::WithParamInterface<StartCase>
{
};

// The first row meets all the conditions and each other row breaks just one of them, so a
// condition lost from the rule fails its own row.
TEST_P(AudioStartRule, StartsOnlyWhenEveryConditionHolds)
{
    const StartCase& c = GetParam();
    site.flags.bStreamShown = c.bShown;
    site.flags.bPaused = c.bPaused;
    site.host.bStreamHasAudio = c.bStreamHasAudio;
    site.host.options.bDisableAudio = c.bDisableAudio;
    site.host.dwPumpMode = c.dwPumpMode;
    // Audio is not started yet, so this value is at most stored. In the row that starts, it is
    // applied after StartAudio as 7000 - 10000 = -3000.
    site.timers.SetAudio(7000);
    site.host.calls.clear();

    site.timers.StartAudioIfDue();
    EXPECT_EQ(site.timers.IsAudioStarted(), c.bStarts) << c.name;
    const Calls expected = c.bStarts ? Calls{"StartAudio", "Volume -3000", "Unmute"} : Calls{};
    EXPECT_EQ(site.host.calls, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, AudioStartRule,
                         ::testing::Values(StartCase{"due", 1, TRUE, 0, 13, 0, TRUE},
                                           StartCase{"not shown", 0, TRUE, 0, 13, 0, FALSE},
                                           StartCase{"no audio", 1, FALSE, 0, 13, 0, FALSE},
                                           StartCase{"disabled", 1, TRUE, 1, 13, 0, FALSE},
                                           StartCase{"scanning", 1, TRUE, 0, 15, 0, FALSE},
                                           StartCase{"stepped", 1, TRUE, 0, 17, 0, FALSE},
                                           StartCase{"paused", 1, TRUE, 0, 13, 1, FALSE}));

TEST_F(SiteAudioTest, AMutedSiteStartsMutedAndStartsOncePerSession)
{
    site.timers.SetAudio(-1);
    site.timers.StartAudioIfDue();
    // The second call must find the audio already started; a repeat would show up as further
    // entries in the list.
    site.timers.StartAudioIfDue();
    EXPECT_EQ(site.host.calls, (Calls{"StartAudio", "Mute"}));

    site.timers.OnSessionStop(FALSE);
    // Stop and open clear the started state but keep the user's -1, so the next session starts
    // muted as well.
    site.timers.OnSessionOpen();
    EXPECT_FALSE(site.timers.IsAudioStarted());
    site.host.calls.clear();
    site.timers.StartAudioIfDue();
    EXPECT_EQ(site.host.calls, (Calls{"StartAudio", "Mute"}));
}

TEST_F(SiteAudioTest, AStreamThatGainsOrLosesAudioStartsItsQueuesAfresh)
{
    site.timers.OnStreamAudioChanged();
    // The comparison also fixes the order: old frames and queued sound go first, and the pacing is
    // reset after them.
    EXPECT_EQ(site.host.calls, (Calls{"EmptyFrameQueue", "Flush", "ResetPacing"}));
}

struct RealTimeCase
{
    const char* name;
    DWORD dwPumpMode;
    BOOL bHasDecoder;
    int bDisableAudio;
    // Also the first pacing word expected, since the toggle reports the resulting state even where
    // it stays off.
    BOOL bRealTimeAfterOne;
    Calls onCalls;
    Calls offCalls;
};

class RealTime : public SiteAudioTest, public ::testing::WithParamInterface<RealTimeCase>
{
};

TEST_P(RealTime, TogglesOnlyInPumpMode13)
{
    const RealTimeCase& c = GetParam();
    site.host.dwPumpMode = c.dwPumpMode;
    site.host.bHasDecoder = c.bHasDecoder;
    site.host.options.bDisableAudio = c.bDisableAudio;

    // Turning it on drops queued frames and decoder data before the pacing is reset. Resume
    // follows only with a decoder and with audio enabled, and the same two conditions decide
    // whether turning it off sends Hold.
    site.timers.ToggleRealTime();
    EXPECT_EQ(site.timers.IsRealTime(), c.bRealTimeAfterOne) << c.name;
    EXPECT_EQ(site.host.calls, c.onCalls) << c.name;
    EXPECT_EQ(site.host.pacingRealTime, (std::vector<BOOL>{c.bRealTimeAfterOne})) << c.name;
    site.host.calls.clear();
    site.timers.ToggleRealTime();
    EXPECT_FALSE(site.timers.IsRealTime()) << c.name;
    EXPECT_EQ(site.host.calls, c.offCalls) << c.name;
    // Each toggle adds one entry, so in the other pump modes the list is FALSE twice although
    // nothing else was called.
    EXPECT_EQ(site.host.pacingRealTime, (std::vector<BOOL>{c.bRealTimeAfterOne, FALSE})) << c.name;
}

// A dial-up sensor session clears the display in any pump mode, the pacing word with it,
// and leaves the stream alone.
TEST_F(SiteAudioTest, ClearingTheRealTimeDisplayTurnsThePacingWordOffInAnyPumpMode)
{
    site.timers.ToggleRealTime();
    ASSERT_TRUE(site.timers.IsRealTime());
    site.host.calls.clear();
    // The mode changes only after the toggle, because real time cannot be switched on outside mode
    // 13.
    site.host.dwPumpMode = PUMP_SCAN;

    site.timers.ClearRealTime();
    EXPECT_FALSE(site.timers.IsRealTime());
    EXPECT_EQ(site.host.pacingRealTime, (std::vector<BOOL>{TRUE, FALSE}));
    EXPECT_TRUE(site.host.calls.empty()) << "the stream is left as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealTime,
    ::testing::Values(
        RealTimeCase{"play", 13, TRUE, 0, TRUE, {"EmptyFrameQueue", "ClearDecoderBuffer", "ResetPacing", "Resume"}, {"Hold"}},
        RealTimeCase{"no decoder", 13, FALSE, 0, TRUE, {"EmptyFrameQueue", "ClearDecoderBuffer", "ResetPacing"}, {}},
        RealTimeCase{"audio disabled", 13, TRUE, 1, TRUE, {"EmptyFrameQueue", "ClearDecoderBuffer", "ResetPacing"}, {}},
        RealTimeCase{"reverse play", 14, TRUE, 0, FALSE, {}, {}},
        RealTimeCase{"scan", 15, TRUE, 0, FALSE, {}, {}},
        RealTimeCase{"stepped", 17, TRUE, 0, FALSE, {}, {}}));

} // namespace
