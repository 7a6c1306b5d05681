#pragma once
// IControlBarHost: what the main view's control bar needs of the view: the selected pane's
// site (its state, its commands), the view's options, groups, panels and panes, and the
// way out. The view implements it; the bar's tests use a recording host.

#include "CString.h"
#include "ControlBarState.h"

struct OptionSettings;

class IControlBarHost
{
public:
    virtual ~IControlBarHost() = default;

    // ---- the selected pane's site -----------------------------------------------------------
    virtual SelectedSiteState GetSelectedSite() = 0;
    // CClientSite::SendCommand on the selected pane's site: 0 when it is not connected.
    virtual int SendSelectedSiteCommand(int nCommand, INT_PTR nArgument) = 0;
    // The pane's audio level (the volume slider's maximum less its position).
    virtual void SetSelectedAudioLevel(int nLevel) = 0;
    // The site's skip number and drop counter (the speed slider's position).
    virtual void SetSelectedSkipNumber(UINT nSkip) = 0;
    // The recorder's name of a channel (0-based) of the selected live site; empty when none.
    virtual CString GetChannelName(int nChannel) = 0;

    // ---- the view -----------------------------------------------------------------------------
    virtual const OptionSettings& GetOptions() = 0;
    // Non-zero when the logged-on user holds right nRight.
    virtual BOOL HasRight(int nRight) = 0;
    // Some pane is connected, dialling or busy with a dial-up link.
    virtual BOOL IsAnyPaneInUse() = 0;
    // The view's groups: how many, and the refresh of the sixteen buttons as group buttons
    // (the view's group button handler owns it: names, latches and tips by group number).
    virtual int GetGroupCount() = 0;
    virtual void RefreshGroupButtons() = 0;
    // The windowed layout shown (1, 4, 9 or 16 panes).
    virtual int GetScreenMode() = 0;
    // Whether a panel exists to be shown: 1 the pan/tilt panel, 2 the overlay panel (for a
    // user who may show it).
    virtual BOOL HasPanel(int nPanel) = 0;
    // Whether the event list exists.
    virtual BOOL HasEventList() = 0;
    // Whether the two-way audio button would start a program for the selected pane now.
    virtual BOOL CanStartTwoWayAudio() = 0;

    // ---- panels and panes ---------------------------------------------------------------------
    // 0 no panel, 1 the pan/tilt panel, 2 the overlay panel (the other one hidden).
    virtual void ShowPanel(int nPanel) = 0;
    // Fills the panels and the joystick window with the selected channel's capabilities, or
    // clears them.
    virtual void FillPanels(BOOL bFill) = 0;
    // Hands the caption preset (100 all captions .. 104 none) to every pane with a video window.
    virtual void ApplyCaptionStyle(int nStyle) = 0;
    // The next page of panes.
    virtual void NextPage() = 0;
    // The selected pane: CloseSession(1), then StopSession(final 0, hang up 1, discard the
    // picture unless "ShowLastFrame").
    virtual void CloseSelectedPane() = 0;
    // Every pane in use gets CloseSession(1); all sixteen get StopSession as above.
    virtual void CloseAllPanes() = 0;
    // The zoom-mode flag of the application's image set.
    virtual void SetZoomMode(BOOL bOn) = 0;
    virtual void RepaintView() = 0;
    // Kills the group touring timers (104, 105).
    virtual void KillTouringTimers() = 0;

    // ---- leaving ------------------------------------------------------------------------------
    // Hangs up every site that holds a dial-up link.
    virtual void HangUpDialUpSites() = 0;
    // Posts WM_CLOSE to the main window.
    virtual void CloseMainWindow() = 0;
};
