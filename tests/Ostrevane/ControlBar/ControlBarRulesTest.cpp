// The control bar's rules as tables: the button refresh over the selected site (mode x
// connected, paused, stepping, real time, Panorama, group buttons), the transport latch,
// the caption cycle, the pane commands' enable and check states, full screen and the
// tick's sliders.

#include "ControlBarRules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace ControlBarRules;

// Shorthand for the tables below. Keep is a verdict of its own: the plan leaves the control as it
// was, so an expected Keep fails as soon as a rule starts to switch that control.
constexpr Change On = Change::On;
constexpr Change Off = Change::Off;
constexpr Change Keep = Change::Keep;

const char* Name(Change change)
{
    return change == On ? "on" : (change == Off ? "off" : "unchanged");
}

// A connected site with the other fields at their defaults. Pump mode 13 without a pause is what
// TransportIndex turns into latch 1, so cases that leave it out start from there.
SelectedSiteState Site(int nMode, int nPlayMode = 13)
{
    SelectedSiteState site;
    site.bConnected = TRUE;
    site.nMode = nMode;
    site.nPlayMode = nPlayMode;
    return site;
}

// The site is copied in, so a case sets its site's fields before calling this; later changes to
// the local site would not reach the state.
ControlBarState State(const SelectedSiteState& site)
{
    ControlBarState state;
    state.site = site;
    return state;
}

using Expect = std::vector<std::pair<int, Change>>;

// Both ends count: 1113 to 1119 adds seven entries. Entries are appended, not replaced, so an ID
// already listed with another value would make the case fail.
void ExpectRange(Expect& expect, int nFirst, int nLast, Change change)
{
    for (int nId = nFirst; nId <= nLast; ++nId)
        expect.emplace_back(nId, change);
}

// A case checks the IDs in expect and no others; a control left out is not asserted. nLatch is the
// index into the transport buttons, with -1 for no button latched.
struct RefreshCase
{
    std::string name;
    ControlBarState state;
    int nLatch;
    Expect expect;
};

std::vector<RefreshCase> RefreshCases()
{
    std::vector<RefreshCase> cases;

    {   // Nothing open: only Open and (with another pane busy) Close All.
        RefreshCase c{"idle", ControlBarState(), -1, {}};
        c.expect = {{1106, On}, {1107, Off}, {1346, Off}, {1111, Off}, {1112, Off}, {1142, Off}, {1103, Off},
                    {1296, Off}, {1120, Off}, {1121, Off}, {1141, Off}, {1299, Off}, {1244, Off}, {1139, Off},
                    {1140, Off}, {1297, Keep}};
        ExpectRange(c.expect, 1113, 1119, Off);
        ExpectRange(c.expect, 1100, 1102, Off);
        ExpectRange(c.expect, 1300, 1315, Off);
        cases.push_back(c);
    }
    {
        SelectedSiteState site;
        site.bDialling = TRUE;
        ControlBarState state = State(site);
        // With no site connected, this flag is what brings 1346 on: the idle case has it off. The
        // live case leaves the flag alone and still expects 1346 on, since a connected site is
        // enough by itself.
        state.bAnyPaneInUse = TRUE;
        cases.push_back({"dialling", state, -1, {{1106, Off}, {1107, On}, {1346, On}, {1111, Off}, {1244, Off}}});
    }
    {   // Busy with a dial-up link but not dialling: Open again, no Close.
        SelectedSiteState site;
        site.bDialUpLinked = TRUE;
        ControlBarState state = State(site);
        state.bAnyPaneInUse = TRUE;
        cases.push_back({"dial-up link held", state, -1, {{1106, On}, {1107, Off}, {1346, On}}});
    }
    {   // Live: channel buttons of the recorder's channels, no transport, two-way audio.
        SelectedSiteState site = Site(1);
        // Bits 0 and 2 are set, so 1300 and 1302 come on while 1301 and 1303-1315 go off: bit n
        // belongs to button 1300 + n.
        site.dwChannelMask = 0x5;
        RefreshCase c{"live", State(site), 1, {}};
        c.expect = {{1106, Off}, {1107, On}, {1244, On}, {1111, On}, {1112, On}, {1103, On}, {1142, Off},
                    {1141, Off}, {1120, Off}, {1121, Off}, {1299, Off}, {1296, Off}, {1139, On}, {1140, On},
                    {1297, On}, {1300, On}, {1301, Off}, {1302, On}, {1346, On}};
        ExpectRange(c.expect, 1113, 1119, Off);
        ExpectRange(c.expect, 1100, 1102, Off);
        ExpectRange(c.expect, 1303, 1315, Off);
        cases.push_back(c);
    }
    {   // Live, paused, Panorama: the picture buttons stay as they are, no zoom change.
        SelectedSiteState site = Site(1);
        site.bPaused = TRUE;
        ControlBarState state = State(site);
        // The pause gives latch 0, which would switch 1100-1102 on as in the next case. Panorama
        // turns that into Keep, and 1103 with it, while 1113 and 1114 still go off.
        state.bPanorama = TRUE;
        cases.push_back({"live paused Panorama", state, 0,
                         {{1100, Keep}, {1101, Keep}, {1102, Keep}, {1103, Keep}, {1113, Off}, {1114, Off}, {1111, On}}});
    }
    {
        SelectedSiteState site = Site(1);
        site.bPaused = TRUE;
        cases.push_back({"live paused", State(site), 0, {{1100, On}, {1101, On}, {1102, On}, {1103, On}}});
    }
    {   // Remote playback, playing: transport, position and speed; 1113 and 1114 go off with
        // the latch; channel buttons off; 1296 and 1297 unchanged.
        RefreshCase c{"playback playing", State(Site(2)), 1, {}};
        c.expect = {{1111, On}, {1112, On}, {1113, Off}, {1114, Off}, {1142, On}, {1141, On}, {1120, On},
                    {1121, On}, {1299, Off}, {1296, Keep}, {1297, Keep}, {1139, Off}, {1140, Off}};
        // The range starts at 1115 because the latch has already taken 1113 and 1114 off, whatever
        // the transport rule gives them.
        ExpectRange(c.expect, 1115, 1119, On);
        ExpectRange(c.expect, 1100, 1102, Off);
        ExpectRange(c.expect, 1300, 1315, Off);
        cases.push_back(c);
    }
    {
        SelectedSiteState site = Site(4);
        // The pause moves the latch to 0 and so brings on 1100-1102, yet speed (1142) and 1117
        // stay available.
        site.bPaused = TRUE;
        cases.push_back({"local file paused", State(site), 0, {{1100, On}, {1101, On}, {1102, On}, {1142, On}, {1117, On}}});
    }
    {
        SelectedSiteState site = Site(4);
        // Real time takes the speed slider 1142 away but leaves the position slider 1141 and 1119
        // on. The paused case above, without real time, keeps 1142 on.
        site.bRealTime = TRUE;
        cases.push_back({"local file real time", State(site), 1, {{1142, Off}, {1141, On}, {1119, On}}});
    }
    // Pump mode 17 yields latch 0 although bPaused is not set, so stepping counts as a still and
    // gets the picture buttons.
    cases.push_back({"playback stepping", State(Site(2, 17)), 0, {{1100, On}, {1101, On}, {1102, On}}});
    // Pump mode 16 yields latch 4, which is button 1116 in kTransportButtons. The picture has no
    // still, so 1100 goes off.
    cases.push_back({"playback scanning back", State(Site(2, 16)), 4, {{1100, Off}, {1116, On}, {1113, Off}}});
    {   // Remote copy: nothing of the transport, no latch.
        SelectedSiteState site = Site(3);
        // In mode 2 a pause means latch 0, but mode 3 latches nothing. 1100 is on all the same,
        // and since the latch plan for -1 leaves it alone, that has to come from the refresh
        // itself.
        site.bPaused = TRUE;
        RefreshCase c{"remote copy", State(site), -1, {}};
        c.expect = {{1111, Off}, {1112, Off}, {1103, Off}, {1142, Off}, {1141, Off}, {1120, Off}, {1121, Off},
                    {1296, Off}, {1139, Off}, {1140, Off}, {1107, On}, {1100, On}};
        ExpectRange(c.expect, 1113, 1119, Off);
        cases.push_back(c);
    }
    {
        SelectedSiteState site = Site(5);
        // The latch is worked out even where the transport is disabled: 1113-1119 are off here and
        // the index is still 1.
        site.bRealTime = TRUE;
        RefreshCase c{"recording playback real time", State(site), 1, {{1142, Off}, {1141, Off}, {1120, Off}, {1296, Off}}};
        ExpectRange(c.expect, 1113, 1119, Off);
        cases.push_back(c);
    }
    // Pump mode 15 gives latch 3, which is button 1117, and 1117 itself is expected off: being
    // latched does not enable a button. Without real time, 1142 is on again.
    cases.push_back({"recording playback scanning", State(Site(5, 15)), 3, {{1142, On}, {1117, Off}, {1111, On}}});
    {   // Group buttons: the first three groups' buttons, both half switches.
        ControlBarState state = State(Site(2));
        // With group buttons in use, 1300-1315 stand for groups instead of channels. Three groups
        // give 1300-1302 on, where plain playback has the whole range off.
        state.bUsingGroupButtons = TRUE;
        state.nGroupCount = 3;
        RefreshCase c{"playback with three groups", state, 1, {{1139, On}, {1140, On}}};
        ExpectRange(c.expect, 1300, 1302, On);
        ExpectRange(c.expect, 1303, 1315, Off);
        cases.push_back(c);
    }
    {
        ControlBarState state;
        // No site is connected, so the group buttons do not depend on one. Forty groups are cut to
        // the sixteen buttons there are, 1300-1315, while 1111 stays off.
        state.bUsingGroupButtons = TRUE;
        state.nGroupCount = 40;
        RefreshCase c{"idle with forty groups", state, -1, {{1139, On}, {1140, On}, {1111, Off}}};
        ExpectRange(c.expect, 1300, 1315, On);
        cases.push_back(c);
    }
    return cases;
}

// Runs each case through both stages: PlanButtonRefresh yields the latch and the refresh, then
// FinalPlan yields the enable states the table describes. SCOPED_TRACE puts the case's name into a
// failure.
TEST(ControlBarRules, ButtonRefreshFollowsTheMatrix)
{
    for (const RefreshCase& c : RefreshCases())
    {
        SCOPED_TRACE(c.name);
        const ButtonRefresh refresh = PlanButtonRefresh(c.state);
        EXPECT_EQ(c.nLatch, refresh.nLatchIndex);
        // The expectations hold for the final plan, not the bare refresh. Panorama is passed again
        // because it decides whether the latch may touch the picture buttons.
        const ButtonPlan final = FinalPlan(refresh, c.state.bPanorama);
        for (const auto& [nId, change] : c.expect)
            EXPECT_EQ(change, final.EnableOf(nId)) << "control " << nId << " should be " << Name(change)
                                                   << ", is " << Name(final.EnableOf(nId));
    }
}

// The count is clamped at both ends: 17 gives 16, and -3 gives 0 rather than a negative number of
// buttons.
TEST(ControlBarRules, GroupButtonsCountAtMostSixteen)
{
    const struct
    {
        int nGroups;
        int nButtons;
    } cases[] = {{0, 0}, {1, 1}, {16, 16}, {17, 16}, {-3, 0}};
    for (const auto& c : cases)
    {
        ControlBarState state;
        state.bUsingGroupButtons = TRUE;
        state.nGroupCount = c.nGroups;
        const ButtonRefresh refresh = PlanButtonRefresh(state);
        // The flag follows bUsingGroupButtons and not the count, so it stays set with no groups at
        // all.
        EXPECT_TRUE(refresh.bGroupButtons);
        EXPECT_EQ(c.nButtons, refresh.nGroupButtons) << c.nGroups << " groups";
    }
}

// A pause outranks the pump mode: 16 alone gives 4, but 16 with bPaused gives 0, the same index as
// stepping (17).
TEST(ControlBarRules, TransportIndexOfASite)
{
    const struct
    {
        int nPlayMode;
        BOOL bPaused;
        int nIndex;
    } cases[] = {
        {13, FALSE, 1}, {14, FALSE, 2}, {15, FALSE, 3}, {16, FALSE, 4}, {17, FALSE, 0},
        {13, TRUE, 0},  {16, TRUE, 0},  {18, FALSE, 6},
        // A pump mode the site never takes latches nothing (no button outside the seven).
        {0, FALSE, -1}, {11, FALSE, -1}, {19, FALSE, -1}, {-40, FALSE, -1},
    };
    for (const auto& c : cases)
    {
        SelectedSiteState site = Site(2, c.nPlayMode);
        site.bPaused = c.bPaused;
        EXPECT_EQ(c.nIndex, TransportIndex(site)) << "pump mode " << c.nPlayMode << " paused " << c.bPaused;
    }
}

// Index 0 is the still and turns 1100-1102 on; 1, 4 and 6 turn them off. Panorama replaces either
// result with Keep but does not spare 1113 and 1114. Index 5, and values outside 0-6 such as -1, 7
// and 100, change nothing.
TEST(ControlBarRules, TransportLatchEnablesThePictureButtonsOnlyForAStill)
{
    const struct
    {
        int nIndex;
        BOOL bPanorama;
        Change picture;   // 1100-1102
        Change reverse;   // 1113, 1114
    } cases[] = {
        {0, FALSE, On, Off},   {1, FALSE, Off, Off},  {4, FALSE, Off, Off}, {6, FALSE, Off, Off},
        {0, TRUE, Keep, Off},  {3, TRUE, Keep, Off},
        {5, FALSE, Keep, Keep}, {-1, FALSE, Keep, Keep}, {7, FALSE, Keep, Keep}, {100, TRUE, Keep, Keep},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("index " + std::to_string(c.nIndex) + (c.bPanorama ? " with Panorama" : ""));
        const ButtonPlan plan = TransportLatchPlan(c.nIndex, c.bPanorama);
        for (int nId = 1100; nId <= 1102; ++nId)
            EXPECT_EQ(c.picture, plan.EnableOf(nId)) << nId;
        EXPECT_EQ(c.reverse, plan.EnableOf(1113));
        EXPECT_EQ(c.reverse, plan.EnableOf(1114));
        // The latch leaves 1111 to the refresh, so enabling it here would override the mode's own
        // rule.
        EXPECT_EQ(Keep, plan.EnableOf(1111));
    }
}

TEST(ControlBarRules, TransportButtonsAreTheSevenOfTheLatch)
{
    // The order is the contract, since TransportIndex returns a position in this array: index 4
    // must find 1116. The IDs do not run in ascending order. The loop indexes both arrays, so this
    // list has to keep pace with kTransportIndexCount.
    const int expected[] = {1112, 1111, 1113, 1117, 1116, 1115, 1114};
    for (int i = 0; i < kTransportIndexCount; ++i)
        EXPECT_EQ(expected[i], kTransportButtons[i]) << "index " << i;
}

TEST(ControlBarRules, CaptionStyleCycles)
{
    int nStyle = kCaptionStyleFirst;
    std::vector<int> seen;
    // Six steps are one more than the five styles 100-104, so the run shows the wrap from 104 to
    // 100 and the step after it.
    for (int i = 0; i < 6; ++i)
    {
        nStyle = NextCaptionStyle(nStyle);
        seen.push_back(nStyle);
    }
    EXPECT_EQ((std::vector<int>{101, 102, 103, 104, 100, 101}), seen);
    // Values outside the cycle, below or above it, restart at the first style instead of counting
    // on from there.
    EXPECT_EQ(100, NextCaptionStyle(0));
    EXPECT_EQ(100, NextCaptionStyle(105));
}

TEST(ControlBarRules, PaneCommandsEnableAndCheck)
{
    SelectedSiteState idle;
    SelectedSiteState dialling;
    dialling.bDialling = TRUE;
    SelectedSiteState linked;
    linked.bDialUpLinked = TRUE;
    SelectedSiteState live = Site(1);
    // Captions 0 and 2 are on and 1 is not, so 32789 and 32791 expect a check and 32790 between
    // them none: the caption index is the command ID less 32789.
    live.bCaptions[0] = TRUE;
    live.bCaptions[2] = TRUE;
    SelectedSiteState paused = Site(2);
    paused.bPaused = TRUE;
    SelectedSiteState stepping = Site(2, 17);
    SelectedSiteState copy = Site(3);

    const struct
    {
        const char* name;
        UINT nId;
        // A reference, so the sites declared above must outlive the table.
        const SelectedSiteState& site;
        BOOL bAnyInUse;
        bool bEnable;
        // 1 is checked, 0 is unchecked, and -1 means the command sets no check at all. A caption
        // command reports 0 even when it is disabled, as with the linked-only site.
        int nCheck;
    } cases[] = {
        {"close idle", 32780, idle, TRUE, false, -1},
        {"close dialling", 32780, dialling, TRUE, true, -1},
        {"close linked", 32780, linked, TRUE, true, -1},
        {"close all, none busy", 32812, live, FALSE, false, -1},
        {"close all, one busy", 32812, idle, TRUE, true, -1},
        {"server caption on", 32789, live, TRUE, true, 1},
        {"time caption off", 32790, live, TRUE, true, 0},
        {"status caption on", 32791, live, TRUE, true, 1},
        {"channel caption, dialling", 32792, dialling, TRUE, true, 0},
        {"channel caption, linked only", 32792, linked, TRUE, false, 0},
        {"all captions idle", 32794, idle, FALSE, false, -1},
        {"pause live", 32795, live, TRUE, true, -1},
        {"pause paused", 32795, paused, TRUE, false, -1},
        {"pause stepping", 32795, stepping, TRUE, false, -1},
        {"pause copy", 32795, copy, TRUE, false, -1},
        {"resume paused", 32796, paused, TRUE, true, -1},
        {"resume playing", 32796, live, TRUE, false, -1},
    };
    for (const auto& c : cases)
    {
        const CommandState state = PaneCommandState(c.nId, c.site, c.bAnyInUse);
        EXPECT_TRUE(state.bHandled) << c.name;
        EXPECT_EQ(c.bEnable, state.bEnable) << c.name;
        EXPECT_EQ(c.nCheck, state.nCheck) << c.name;
    }
    // An ID that is not a pane command comes back unhandled, which tells the caller to ignore the
    // other fields.
    EXPECT_FALSE(PaneCommandState(32784, live, TRUE).bHandled);
}

TEST(ControlBarRules, FullScreenHidesTheBarAndLeavingBringsItBack)
{
    const ButtonPlan enter = EnterFullScreenPlan();
    for (int nId : {1101, 1112, 1115, 1119, 1130, 1139, 1142, 1244, 1273, 1296, 1299, 1300, 1315, 1332, 1342, 1345,
                    1346, 1349})
        EXPECT_EQ(Off, enter.ShowOf(nId)) << nId;
    for (int nId : {1100, 1113, 1114, 1120, 1121, 1350})
        EXPECT_EQ(Keep, enter.ShowOf(nId)) << nId;
    // 1345 is hidden on entering and yet must be enabled.
    EXPECT_EQ(On, enter.EnableOf(1345));

    // The flag makes a difference in the last check alone; the other expectations hold for both
    // values.
    for (BOOL bCorrowent : {TRUE, FALSE})
    {
        const ButtonPlan leave = LeaveFullScreenPlan(bCorrowent);
        for (int nId : {1101, 1112, 1115, 1119, 1130, 1141, 1142, 1244, 1273, 1297, 1299, 1300, 1315, 1346, 1349,
                        1332, 1334, 1335, 1336, 1337, 1339, 1340, 1341})
            EXPECT_EQ(On, leave.ShowOf(nId)) << nId;
        for (int nId : {1139, 1140, 1345})
        {
            EXPECT_EQ(On, leave.ShowOf(nId)) << nId;
            EXPECT_EQ(On, leave.EnableOf(nId)) << nId;
        }
        // Leaving is not the mirror image of entering: 1296 and 1342 were hidden on the way in and
        // stay hidden on the way out.
        for (int nId : {1333, 1338, 1296, 1298, 1342})
            EXPECT_EQ(Off, leave.ShowOf(nId)) << nId;
        EXPECT_EQ(Off, leave.EnableOf(1296));
        EXPECT_EQ(bCorrowent ? Keep : Off, leave.EnableOf(1298));
    }
}

// Volume is 1299 and speed is 1142. Volume needs audio, real time and no Panorama, and in modes 2
// and 4 also pump mode 13. In those modes at pump mode 13, speed is the opposite of volume; in
// live view and while scanning it is left alone.
TEST(ControlBarRules, TickSlidersFollowAudioRealTimeAndPlayMode)
{
    const struct
    {
        const char* name;
        int nMode;
        int nPlayMode;
        BOOL bAudio;
        BOOL bRealTime;
        BOOL bPanorama;
        Change volume;
        Change speed;
    } cases[] = {
        {"live with audio in real time", 1, 13, TRUE, TRUE, FALSE, On, Keep},
        {"live without audio", 1, 13, FALSE, TRUE, FALSE, Off, Keep},
        {"live with audio, Panorama", 1, 13, TRUE, TRUE, TRUE, Off, Keep},
        {"playback playing in real time", 2, 13, TRUE, TRUE, FALSE, On, Off},
        {"playback playing, Panorama", 2, 13, TRUE, TRUE, TRUE, Off, On},
        {"file scanning", 4, 15, TRUE, TRUE, FALSE, Off, Keep},
        {"file playing, not real time", 4, 13, TRUE, FALSE, FALSE, Off, On},
    };
    for (const auto& c : cases)
    {
        SelectedSiteState site = Site(c.nMode, c.nPlayMode);
        site.bReceivesAudio = c.bAudio;
        site.bRealTime = c.bRealTime;
        const ButtonPlan plan = TickSliderPlan(site, c.bPanorama);
        EXPECT_EQ(c.volume, plan.EnableOf(1299)) << c.name;
        EXPECT_EQ(c.speed, plan.EnableOf(1142)) << c.name;
    }
    // Audio alone is not enough: with no site connected, the tick leaves the volume slider as it
    // is.
    SelectedSiteState idle;
    idle.bReceivesAudio = TRUE;
    EXPECT_EQ(Keep, TickSliderPlan(idle, FALSE).EnableOf(1299));
}

// What the bar's state makes of a control whatever the other rules say: Off where pressing
// it would do nothing, On where the facts alone decide, Keep elsewhere.
TEST(ControlBarRules, AButtonThatWouldDoNothingIsOff)
{
    ControlBarState facts;   // nine panes, channels 1-8 shown, panels, event list, two-way
    facts.nScreenMode = 9;
    facts.nChannelHalf = 1;
    facts.bPanTiltPanel = TRUE;
    facts.bOverlayPanel = TRUE;
    facts.bEventList = TRUE;
    facts.bTwoWayAudio = TRUE;
    // Each state is a copy of an earlier one with a few fields changed, so a field added to facts
    // reaches all of them unless it is reset here.
    ControlBarState none = facts;   // no panels, no event list, no two-way program, 16 panes
    none.nScreenMode = 16;
    none.nChannelHalf = 2;
    none.bPanTiltPanel = FALSE;
    none.bOverlayPanel = FALSE;
    none.bEventList = FALSE;
    none.bTwoWayAudio = FALSE;
    ControlBarState overlayOnly = none;
    overlayOnly.bOverlayPanel = TRUE;
    // 0 means all sixteen channels are shown, so neither half switch is redundant. With 1 the
    // first-half switch 1139 would do nothing and goes off; with 2 it is 1140.
    ControlBarState allChannels = facts;
    allChannels.nChannelHalf = 0;
    // An unknown layout gives Keep for the paging buttons 1339 and 1130, not Off, because nothing
    // yet shows that there is nothing to page.
    ControlBarState unknownLayout = facts;
    unknownLayout.nScreenMode = 0;
    ControlBarState endKnown = facts;
    endKnown.site = Site(4);
    // A known end lifts 1119 from Off to Keep, not to On: the mode rules still decide whether it
    // is available.
    endKnown.site.dwEndPosition = 5000;

    const struct
    {
        const char* name;
        const ControlBarState& state;
        std::vector<std::pair<int, Change>> expect;
    } cases[] = {
        {"no action of their own", facts,
         {{1100, Off}, {1113, Off}, {1114, Off}, {1120, Off}, {1121, Off}, {1298, Off}, {1342, Off}}},
        {"layouts with nine panes", facts,
         {{1332, On}, {1333, Off}, {1334, On}, {1335, Off}, {1336, On}, {1337, Off}, {1338, Off}, {1339, On},
          {1340, Off}, {1341, Off}, {1130, On}}},
        {"sixteen panes: nothing to page", none, {{1339, Off}, {1130, Off}, {1332, On}, {1336, On}}},
        {"layout not known yet", unknownLayout, {{1339, Keep}, {1130, Keep}, {1334, On}, {1333, Off}}},
        {"first half shown", facts, {{1139, Off}, {1140, Keep}}},
        {"second half shown", none, {{1139, Keep}, {1140, Off}}},
        {"all sixteen shown", allChannels, {{1139, Keep}, {1140, Keep}}},
        {"what is there", facts, {{1104, On}, {1105, On}, {1273, On}, {1345, On}, {1297, On}}},
        {"what is not there", none, {{1104, Off}, {1105, Off}, {1273, Off}, {1345, Off}, {1297, Off}}},
        {"only the overlay panel", overlayOnly, {{1104, Off}, {1105, On}, {1273, On}}},
        {"end not known", facts, {{1119, Off}}},
        {"end known", endKnown, {{1119, Keep}}},
        {"the rules decide the rest", none,
         {{1101, Keep}, {1106, Keep}, {1111, Keep}, {1115, Keep}, {1300, Keep}, {1346, Keep}, {1349, Keep}, {1350, Keep}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ButtonPlan plan = ActingPlan(c.state);
        for (const auto& [nId, change] : c.expect)
        {
            // The single-control rule and the whole plan must agree, so both are checked against
            // the same expectation.
            EXPECT_EQ(change, ActingChange(nId, c.state)) << "control " << nId;
            EXPECT_EQ(change, plan.EnableOf(nId)) << "control " << nId;
        }
    }
}

// The bar's plan: the rules' refresh, then what would do nothing goes off: a paused local
// file with its end known offers snapshot, print, go-to-end, but neither still nor steps.
TEST(ControlBarRules, BarPlanEndsWithTheActingButtons)
{
    ControlBarState state = State(Site(4));
    state.site.bPaused = TRUE;
    // Without an end position the acting rules would force 1119 off, although the refresh allows
    // it for a paused file.
    state.site.dwEndPosition = 60000;
    state.nScreenMode = 4;
    state.nChannelHalf = 1;
    // An Off from the acting rules beats the refresh, and a Keep lets it through. The pause makes
    // 1100-1102 on; 1100 is then forced off while 1101 and 1102 survive. 1297 is Keep in the
    // refresh and ends up off because bTwoWayAudio is not set.
    const ButtonPlan plan = BarPlan(PlanButtonRefresh(state), state);
    for (const auto& [nId, change] : Expect{{1100, Off}, {1101, On}, {1102, On}, {1113, Off}, {1114, Off}, {1115, On},
                                            {1119, On}, {1120, Off}, {1121, Off}, {1141, On}, {1346, On}, {1297, Off},
                                            {1104, Off}, {1334, On}, {1337, Off}})
        EXPECT_EQ(change, plan.EnableOf(nId)) << "control " << nId;
}

TEST(ControlBarRules, PlansIgnoreIdsOutsideTheForm)
{
    ButtonPlan plan;
    plan.Enable(1099, true);
    plan.Show(1351, false);
    // A range that runs past the last ID is cut, not rejected: 1350 must still be enabled, and the
    // IDs up to 1400 are dropped. Asking for an ID outside the form gives Keep.
    plan.EnableRange(1349, 1400, true);
    EXPECT_EQ(Keep, plan.EnableOf(1099));
    EXPECT_EQ(Keep, plan.ShowOf(1351));
    EXPECT_EQ(On, plan.EnableOf(1350));
}
} // namespace
