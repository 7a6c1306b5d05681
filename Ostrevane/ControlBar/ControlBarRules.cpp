/*
 * Works out what the control bar's buttons and sliders should look like from a snapshot of the
 * selected site and the view, without touching a window or keeping state between calls. Each rule
 * returns a plan holding Keep, On or Off per control, and plans are laid over one another so that
 * the later one wins. A refresh runs through the mode rules, the transport latch and the channel
 * or group buttons, and ends with the rule that turns off buttons with nothing to do; changing
 * that order changes the result. The slider tick, the full-screen switch and the pane commands are
 * worked out separately.
 */
#include "ControlBarRules.h"

namespace ControlBarRules
{
namespace
{
constexpr int kStill = 1100;
constexpr int kPrint = 1102;
constexpr int kZoom = 1103;
constexpr int kOpen = 1106;
constexpr int kClosePane = 1107;
constexpr int kPlay = 1111;
constexpr int kPause = 1112;
constexpr int kReversePlay = 1113;
constexpr int kSlowPlay = 1114;
constexpr int kTransportLast = 1119;
constexpr int kPositionBack = 1120;
constexpr int kPositionForward = 1121;
constexpr int kChannelsLow = 1139;
constexpr int kChannelsHigh = 1140;
constexpr int kPositionSlider = 1141;
constexpr int kSpeedSlider = 1142;
constexpr int kFullScreen = 1244;
constexpr int kExtraCommand = 1296;
constexpr int kTwoWayAudio = 1297;
constexpr int kCorrowent = 1298;
constexpr int kVolumeSlider = 1299;
constexpr int kChannelLast = kChannelFirst + kChannelCount - 1;
constexpr int kCloseAll = 1346;
constexpr int kVintobreck = 1342;
constexpr int kShowPanTilt = 1104;
constexpr int kHidePanels = 1105;
// Same id as kTransportLast, so the transport ranges 1113-1119 set this button too, and
// ActingChange afterwards only decides whether that stands.
constexpr int kGoToEnd = 1119;
constexpr int kNextPage = 1130;
constexpr int kOverlayPanel = 1273;
constexpr int kEventList = 1345;
// The layout buttons 1332-1341 and the pane counts they ask for.
constexpr int kLayoutFirst = 1332;
// Indexed by the button id less 1332, so the order must follow the ids: 1336 is entry 4 and asks
// for 9 panes, 1339 is entry 7 and asks for 16.
constexpr int kLayoutCounts[] = {1, 3, 4, 6, 9, 12, 15, 16, 18, 24};
// Ten entries give 1341. The next id, 1342, is already kVintobreck, so a longer table would run
// into it.
constexpr int kLayoutLast = kLayoutFirst + static_cast<int>(sizeof(kLayoutCounts) / sizeof(kLayoutCounts[0])) - 1;
constexpr int kMostPanes = 16;

constexpr int kModeLive = 1;
constexpr int kModePlayback = 2;
constexpr int kModeCopy = 3;
constexpr int kModeFile = 4;
constexpr int kModeRecordingPlayback = 5;
constexpr int kPumpPlay = 13;
constexpr int kPumpStep = 17;

bool IsStill(const SelectedSiteState& site)
{
    // Pausing counts whatever the pump mode, and stepping counts even when the pause flag is
    // clear.
    return site.bPaused || site.nPlayMode == kPumpStep;
}
} // namespace

// ---- ButtonPlan ----------------------------------------------------------------------------------

void ButtonPlan::Set(Changes& changes, int nFirst, int nLast, bool bOn)
{
    // A range whose last id lies below its first changes nothing; the group buttons rely on this
    // when there are no groups.
    for (int nId = nFirst; nId <= nLast; ++nId)
    {
        // Ids outside the form's range are skipped, which keeps the array index in bounds.
        if (InRange(nId))
            changes[nId - kFirstControl] = bOn ? Change::On : Change::Off;
    }
}

void ButtonPlan::Enable(int nId, bool bEnable)
{
    Set(m_enable, nId, nId, bEnable);
}

void ButtonPlan::EnableRange(int nFirst, int nLast, bool bEnable)
{
    Set(m_enable, nFirst, nLast, bEnable);
}

void ButtonPlan::Show(int nId, bool bShow)
{
    Set(m_show, nId, nId, bShow);
}

void ButtonPlan::ShowRange(int nFirst, int nLast, bool bShow)
{
    Set(m_show, nFirst, nLast, bShow);
}

Change ButtonPlan::EnableOf(int nId) const
{
    return InRange(nId) ? m_enable[nId - kFirstControl] : Change::Keep;
}

Change ButtonPlan::ShowOf(int nId) const
{
    return InRange(nId) ? m_show[nId - kFirstControl] : Change::Keep;
}

void ButtonPlan::Then(const ButtonPlan& other)
{
    // Enable and show changes are merged separately, and a Keep in other leaves the entry here as
    // it was. The call order therefore matters: a.Then(b) and b.Then(a) differ wherever both hold
    // a change.
    for (size_t i = 0; i < m_enable.size(); ++i)
    {
        if (other.m_enable[i] != Change::Keep)
            m_enable[i] = other.m_enable[i];
        if (other.m_show[i] != Change::Keep)
            m_show[i] = other.m_show[i];
    }
}

// ---- the transport latch -----------------------------------------------------------------------

int TransportIndex(const SelectedSiteState& site)
{
    // Tested before the pump mode, so a paused site in mode 13 gives 0 and not 1. It also catches
    // mode 17, so index 5 never comes out of the subtraction below.
    if (IsStill(site))
        return 0;
    // Pump mode 14 gives index 2, which kTransportButtons maps to 1113.
    const int nIndex = site.nPlayMode - 12;
    return (nIndex >= 0 && nIndex < kTransportIndexCount) ? nIndex : -1;
}

ButtonPlan TransportLatchPlan(int nIndex, BOOL bPanorama)
{
    ButtonPlan plan;
    // The empty plan is all Keep, so merging it leaves the earlier phases untouched.
    if (nIndex < 0 || nIndex >= kTransportIndexCount || nIndex == kNoLatchIndex)
        return plan;
    // With Panorama the three buttons 1100-1102 keep whatever the refresh gave them.
    if (!bPanorama)
        plan.EnableRange(kStill, kPrint, nIndex == 0);
    // The latch plan is merged after the mode rules, so these two end up off even where modes 2
    // and 4 enabled the whole range 1113-1119.
    plan.Enable(kReversePlay, false);
    plan.Enable(kSlowPlay, false);
    return plan;
}

// ---- the button refresh --------------------------------------------------------------------------

ButtonRefresh PlanButtonRefresh(const ControlBarState& state)
{
    ButtonRefresh refresh;
    ButtonPlan& plan = refresh.controls;
    const SelectedSiteState& site = state.site;

    if (site.bConnected)
    {
        plan.Enable(kOpen, false);
        plan.Enable(kClosePane, true);
        // The selected pane is in use: there is something to close.
        plan.Enable(kCloseAll, true);
        plan.Enable(kFullScreen, true);
        // This only turns the buttons on. For a site that is running, the latch plan turns them
        // off later through its non-zero index.
        if (IsStill(site) && !state.bPanorama)
            plan.EnableRange(kStill, kPrint, true);

        if (site.nMode != kModeCopy)
        {
            plan.Enable(kPlay, true);
            plan.Enable(kPause, true);
            if (!state.bPanorama)
                plan.Enable(kZoom, true);
        }
        else
        {
            plan.Enable(kPlay, false);
            plan.Enable(kPause, false);
            plan.Enable(kZoom, false);
        }

        switch (site.nMode)
        {
        case kModeLive:
            plan.EnableRange(kReversePlay, kTransportLast, false);
            plan.Enable(kSpeedSlider, false);
            plan.EnableRange(kPositionBack, kPositionForward, false);
            plan.Enable(kPositionSlider, false);
            plan.Enable(kVolumeSlider, false);
            plan.Enable(kExtraCommand, false);
            plan.Enable(kChannelsLow, true);
            plan.Enable(kChannelsHigh, true);
            plan.Enable(kTwoWayAudio, true);
            break;
        case kModePlayback:
        case kModeFile:
            plan.EnableRange(kReversePlay, kTransportLast, true);
            // In real time the speed slider is off; TickSliderPlan applies its own test to it
            // while the pump mode is 13.
            plan.Enable(kSpeedSlider, !site.bRealTime);
            plan.EnableRange(kPositionBack, kPositionForward, true);
            plan.Enable(kPositionSlider, true);
            // Off at the refresh; TickSliderPlan can turn it on again for a site that receives
            // audio and shows real time.
            plan.Enable(kVolumeSlider, false);
            plan.EnableRange(kChannelFirst, kChannelLast, false);
            plan.Enable(kChannelsLow, false);
            plan.Enable(kChannelsHigh, false);
            break;
        case kModeCopy:
            plan.EnableRange(kReversePlay, kTransportLast, false);
            plan.Enable(kSpeedSlider, false);
            plan.EnableRange(kPositionBack, kPositionForward, false);
            plan.Enable(kPositionSlider, false);
            plan.Enable(kVolumeSlider, false);
            plan.Enable(kExtraCommand, false);
            plan.EnableRange(kChannelFirst, kChannelLast, false);
            plan.Enable(kChannelsLow, false);
            plan.Enable(kChannelsHigh, false);
            break;
        case kModeRecordingPlayback:
            plan.EnableRange(kReversePlay, kTransportLast, false);
            plan.Enable(kSpeedSlider, !site.bRealTime);
            plan.EnableRange(kPositionBack, kPositionForward, false);
            plan.Enable(kPositionSlider, false);
            plan.Enable(kVolumeSlider, false);
            plan.Enable(kExtraCommand, false);
            plan.EnableRange(kChannelFirst, kChannelLast, false);
            plan.Enable(kChannelsLow, false);
            plan.Enable(kChannelsHigh, false);
            break;
        default:
            break;
        }

        // In copy mode the index stays -1, so FinalPlan's latch phase changes nothing there.
        if (site.nMode != kModeCopy)
            refresh.nLatchIndex = TransportIndex(site);
    }
    else
    {
        // While a call is being dialled the open button goes off and the close button on; an idle
        // pane has them the other way round.
        plan.Enable(kOpen, !site.bDialling);
        plan.Enable(kClosePane, site.bDialling != FALSE);
        // Other panes may be in use although the selected one is not connected, so this follows
        // the whole view.
        plan.Enable(kCloseAll, state.bAnyPaneInUse != FALSE);
        plan.EnableRange(kPlay, kPause, false);
        plan.EnableRange(kReversePlay, kTransportLast, false);
        plan.Enable(kSpeedSlider, false);
        plan.EnableRange(kStill, kPrint, false);
        plan.Enable(kZoom, false);
        plan.Enable(kExtraCommand, false);
        plan.EnableRange(kPositionBack, kPositionForward, false);
        plan.Enable(kPositionSlider, false);
        plan.Enable(kVolumeSlider, false);
        plan.Enable(kFullScreen, false);
    }

    // The channel or group buttons.
    ButtonPlan& channels = refresh.channels;
    if (state.bUsingGroupButtons)
    {
        // Held within 0 to 16 so the range below stays on the channel buttons: 20 groups become
        // 16, and a negative count becomes 0.
        const int nGroups = state.nGroupCount < 0 ? 0 : (state.nGroupCount > kChannelCount ? kChannelCount : state.nGroupCount);
        // All sixteen go off first and the leading ones on again. Three groups leave 1300-1302 on
        // and 1303-1315 off; none gives the empty range 1300 to 1299.
        channels.EnableRange(kChannelFirst, kChannelLast, false);
        channels.EnableRange(kChannelFirst, kChannelFirst + nGroups - 1, true);
        channels.Enable(kChannelsLow, true);
        channels.Enable(kChannelsHigh, true);
        refresh.bGroupButtons = true;
        refresh.nGroupButtons = nGroups;
    }
    else
    {
        // A live connected site's recorder channels; every other case none.
        const bool bLive = site.bConnected && site.nMode == kModeLive;
        // Bit i belongs to button 1300 + i, so a mask of 5 turns on 1300 and 1302. The other
        // buttons get an explicit Off rather than Keep, so no button is left on from the site
        // selected before.
        for (int i = 0; i < kChannelCount; ++i)
            channels.Enable(kChannelFirst + i, bLive && (site.dwChannelMask & (1u << i)) != 0);
        // For a connected site the arrows keep what the mode switch above decided, since this plan
        // is merged last.
        if (!site.bConnected)
        {
            channels.Enable(kChannelsLow, false);
            channels.Enable(kChannelsHigh, false);
        }
    }
    return refresh;
}

ButtonPlan FinalPlan(const ButtonRefresh& refresh, BOOL bPanorama)
{
    ButtonPlan plan = refresh.controls;
    // The index -1 adds nothing here. The channel plan follows because it holds the final word on
    // 1300-1315 and, with group buttons, on the two arrows.
    plan.Then(TransportLatchPlan(refresh.nLatchIndex, bPanorama));
    plan.Then(refresh.channels);
    return plan;
}

Change ActingChange(int nId, const ControlBarState& state)
{
    const auto OnIf = [](BOOL bOn) { return bOn ? Change::On : Change::Off; };
    if (nId >= kLayoutFirst && nId <= kLayoutLast)
    {
        const int nCount = kLayoutCounts[nId - kLayoutFirst];
        // Only 1, 4, 9 and 16 panes are laid out; the other six buttons are off whatever the
        // state.
        if (nCount != 1 && nCount != 4 && nCount != 9 && nCount != kMostPanes)
            return Change::Off;
        // Choosing the layout shown pages on; sixteen panes have no other page.
        if (nCount == kMostPanes && state.nScreenMode == 0)
            return Change::Keep;
        // The 1, 4 and 9 buttons are on even for the layout now shown. The 16 button is on while 9
        // panes show and off while 16 do.
        return OnIf(nCount != kMostPanes || state.nScreenMode != kMostPanes);
    }
    switch (nId)
    {
    case kStill:
    case kReversePlay:
    case kSlowPlay:
    case kPositionBack:
    case kPositionForward:
    case kCorrowent:
    case kVintobreck:
        return Change::Off;
    case kGoToEnd:
        // Never turns the button on: with a known end the result of the refresh stands, so a live
        // site still has it off.
        return (state.site.bConnected && state.site.dwEndPosition != 0) ? Change::Keep : Change::Off;
    case kNextPage:
        return state.nScreenMode == 0 ? Change::Keep : OnIf(state.nScreenMode != kMostPanes);
    case kChannelsLow:
        // With half 0 all sixteen buttons show and neither arrow is changed here.
        return state.nChannelHalf == 1 ? Change::Off : Change::Keep;
    case kChannelsHigh:
        return state.nChannelHalf == 2 ? Change::Off : Change::Keep;
    case kShowPanTilt:
        return OnIf(state.bPanTiltPanel);
    case kHidePanels:
        // One existing panel of either kind is enough to give this button something to hide.
        return OnIf(state.bPanTiltPanel || state.bOverlayPanel);
    case kOverlayPanel:
        return OnIf(state.bOverlayPanel);
    case kEventList:
        return OnIf(state.bEventList);
    case kTwoWayAudio:
        return OnIf(state.bTwoWayAudio);
    default:
        return Change::Keep;
    }
}

ButtonPlan ActingPlan(const ControlBarState& state)
{
    ButtonPlan plan;
    for (int nId = kFirstControl; nId <= kLastControl; ++nId)
    {
        const Change change = ActingChange(nId, state);
        // Keep is skipped, because Enable can only record On or Off and would overwrite the
        // refresh's result.
        if (change != Change::Keep)
            plan.Enable(nId, change == Change::On);
    }
    return plan;
}

ButtonPlan BarPlan(const ButtonRefresh& refresh, const ControlBarState& state)
{
    ButtonPlan plan = FinalPlan(refresh, state.bPanorama);
    // Merged last so that it overrules the refresh: the still button, enabled for a paused site,
    // ends up off.
    plan.Then(ActingPlan(state));
    return plan;
}

ButtonPlan TickSliderPlan(const SelectedSiteState& site, BOOL bPanorama)
{
    ButtonPlan plan;
    if (!site.bConnected)
        return plan;
    // A first answer for every connected site; the lines below may replace it within the same
    // plan. In playback with pump mode 15 the volume slider ends up off and the speed slider is
    // left alone.
    plan.Enable(kVolumeSlider, site.bReceivesAudio && site.bRealTime && !bPanorama);
    if (site.nMode == kModePlayback || site.nMode == kModeFile)
    {
        if (site.nPlayMode != kPumpPlay)
            plan.Enable(kVolumeSlider, false);
        else
            plan.Enable(kSpeedSlider, !(site.bRealTime && !bPanorama));
    }
    return plan;
}

int NextCaptionStyle(int nStyle)
{
    // The last preset and any value outside the presets both restart at 100, so the step below
    // never passes 104.
    if (nStyle < kCaptionStyleFirst || nStyle >= kCaptionStyleLast)
        return kCaptionStyleFirst;
    return nStyle + 1;
}

// ---- full screen -----------------------------------------------------------------------------

ButtonPlan EnterFullScreenPlan()
{
    ButtonPlan plan;
    // 1100, 1113, 1114, 1120 and 1121 appear in neither full-screen plan, so their visibility does
    // not change.
    plan.ShowRange(1101, 1112, false);
    plan.ShowRange(1115, 1119, false);
    plan.Show(1130, false);
    plan.ShowRange(1139, 1142, false);
    plan.Show(1244, false);
    plan.Show(1273, false);
    plan.ShowRange(1296, 1299, false);
    plan.ShowRange(kChannelFirst, kChannelLast, false);
    plan.ShowRange(1332, 1342, false);
    plan.Show(1345, false);
    plan.Show(1346, false);
    plan.Show(1349, false);
    // Enabled although it has just been hidden; showing and enabling are separate changes.
    plan.Enable(1345, true);
    return plan;
}

ButtonPlan LeaveFullScreenPlan(BOOL bCorrowentPresent)
{
    ButtonPlan plan;
    // These three are enabled without looking at the site or the view, so a BarPlan applied later
    // can still turn them off.
    for (int nId : {1139, 1140, 1345})
    {
        plan.Show(nId, true);
        plan.Enable(nId, true);
    }
    plan.ShowRange(1101, 1112, true);
    plan.ShowRange(1115, 1119, true);
    plan.Show(1130, true);
    plan.Show(1141, true);
    plan.Show(1142, true);
    plan.Show(1244, true);
    plan.Show(1273, true);
    plan.Show(kTwoWayAudio, true);
    plan.Show(kVolumeSlider, true);
    plan.ShowRange(kChannelFirst, kChannelLast, true);
    plan.Show(kCloseAll, true);
    plan.Show(1349, true);
    // Not the mirror of entering: 1333 and 1338, the 3 and 15 pane buttons, are left out here and
    // hidden below.
    for (int nId : {1332, 1334, 1335, 1336, 1337, 1339, 1340, 1341})
        plan.Show(nId, true);
    for (int nId : {1333, 1338, kExtraCommand, kCorrowent, 1342})
        plan.Show(nId, false);
    plan.Enable(kExtraCommand, false);
    // When the program is present the enable state is left as it is; the button is hidden either
    // way.
    if (!bCorrowentPresent)
        plan.Enable(kCorrowent, false);
    return plan;
}

// ---- the pane commands -----------------------------------------------------------------------

CommandState PaneCommandState(UINT nId, const SelectedSiteState& site, BOOL bAnyPaneInUse)
{
    CommandState state;
    // Set for the cases below and taken back in the default branch, so an unknown command reports
    // itself as not handled.
    state.bHandled = true;
    const bool bConnectedOrDialling = site.bConnected || site.bDialling;
    switch (nId)
    {
    case 32780:
        // Also true for a pane merely busy with a dial-up link, which the caption commands below
        // do not accept.
        state.bEnable = site.IsInUse() != FALSE;
        break;
    case 32812:
        state.bEnable = bAnyPaneInUse != FALSE;
        break;
    case 32789:
    case 32790:
    case 32791:
    case 32792:
        state.bEnable = bConnectedOrDialling;
        // The four ids must stay consecutive and in the order of bCaptions: 32791 reads entry 2.
        state.nCheck = site.bCaptions[nId - 32789] ? 1 : 0;
        break;
    case 32794:
        state.bEnable = bConnectedOrDialling;
        break;
    case 32795:
        // Needs a clear pause flag where 32796 needs it set, so the two are never enabled
        // together. While stepping without a pause both are off.
        state.bEnable = site.bConnected && site.nMode != kModeCopy && !site.bPaused && site.nPlayMode != kPumpStep;
        break;
    case 32796:
        state.bEnable = site.bConnected && site.bPaused;
        break;
    default:
        state.bHandled = false;
        break;
    }
    return state;
}
} // namespace ControlBarRules
