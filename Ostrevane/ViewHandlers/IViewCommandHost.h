#pragma once
// IViewCommandHost: the main view as its command and notification handlers see it: the
// layouts and the selected pane, the full-screen state, the control bar's buttons and the
// few view-wide operations the handlers start. The view implements it; tests fake it.
//
// Main thread only.

#include "CString.h"

#include "ViewMessages.h"

#include <windows.h>

class IViewCommandHost
{
public:
    virtual ~IViewCommandHost() = default;

    // ---- panes and layouts --------------------------------------------------------------------
    virtual int GetSelectedPane() const = 0;
    // Makes the pane the selected one and draws its frame as selected.
    virtual void SelectPane(int nPane) = 0;
    // Draws a pane's selection frame (on) or its plain frame (off), nothing else.
    virtual void DrawPaneFrame(int nPane, BOOL bSelected) = 0;
    // The windowed layout (panes shown; also counts that are not laid out).
    virtual int GetScreenMode() const = 0;
    virtual void SetScreenMode(int nMode, int nPane, BOOL bKeep) = 0;
    // The full-screen display (1, 4, 9 or 16 panes; other counts change nothing).
    virtual void ShowFullScreen(int nMode, int nPane) = 0;

    // ---- full-screen state --------------------------------------------------------------------
    virtual BOOL IsFullScreen() const = 0;
    virtual void SetFullScreen(BOOL bOn) = 0;
    // The layout the full-screen display shows (set by ShowFullScreen and by entering).
    virtual int GetFullScreenLayout() const = 0;
    virtual void SetFullScreenLayout(int nMode) = 0;
    // The pane index the view keeps for full screen.
    virtual int GetFullScreenPane() const = 0;
    // The client area, 1024 x 768, painted black at once.
    virtual void FillBlack() = 0;
    // Takes the keys back from full screen: the keyboard hook on Windows NT, the
    // "screen saver runs" flag elsewhere.
    virtual void ReleaseFullScreenKeys() = 0;
    // The main window to (0, 0), 1024 x 768.
    virtual void PlaceMainWindow() = 0;
    // Invalidates the view, or (bWholeScreen) every window on the screen.
    virtual void Invalidate(BOOL bWholeScreen) = 0;
    // The event list's window topmost (no move, size or activation).
    virtual void RaiseEventList() = 0;

    // ---- control bar --------------------------------------------------------------------------
    virtual void EnableButton(UINT nId, BOOL bEnable) = 0;
    virtual void LatchButton(UINT nId, BOOL bLatched) = 0;
    virtual void SetButtonTip(UINT nId, const CString& strTip) = 0;
    // The channel buttons of the selected pane (their texts, states and tips).
    virtual void RefreshChannelButtons() = 0;
    // The whole control bar for the selected pane.
    virtual void UpdateButtons() = 0;
    // Latches one transport button (index 0: pause).
    virtual void SetTransportLatch(int nIndex) = 0;
    // The view's own slider positions.
    virtual int GetSliderPos(UINT nId) const = 0;
    virtual int GetSliderMax(UINT nId) const = 0;
    virtual void SetSliderPos(UINT nId, int nPos) = 0;
    virtual void SetSliderRange(UINT nId, int nMax) = 0;
    virtual void EnableSlider(UINT nId, BOOL bEnable) = 0;

    // ---- panels -------------------------------------------------------------------------------
    // 0 none, 1 pan/tilt, 2 overlay.
    virtual void ShowPanel(int nPanel) = 0;
    // The pan/tilt, auxiliary-output and overlay panels and the joystick's capabilities from
    // the selected site's current channel; bPanTiltOnly: the pan/tilt panel and joystick only.
    virtual void RefreshPanels(BOOL bPanTiltOnly) = 0;
    // The auxiliary-output panel from the selected site's output states.
    virtual void RefreshAuxPanel() = 0;
    // The overlay panel's three state values from the current channel (when it is shown).
    virtual void RefreshOverlayPanel() = 0;
    // The panels cleared (no channel).
    virtual void ClearPanels() = 0;
    // The playback-control reset with a value.
    virtual void ResetPlaybackControls(int nValue) = 0;

    // ---- view-wide operations -----------------------------------------------------------------
    // Command 32812: every session closed.
    virtual void CloseAllSessions() = 0;
    // Command 32780: the selected pane closed.
    virtual void CloseSelectedPane() = 0;
    // File > Open.
    virtual void OnFileOpen() = 0;
    // Button 1109: the application ends.
    virtual void ExitApplication() = 0;
    // The zoom mode of the application's image set.
    virtual BOOL IsZoomMode() const = 0;
    virtual void SetZoomMode(BOOL bOn) = 0;
    // The alarm-click flag of the sensor handling.
    virtual void SetAlarmClick(BOOL bOn) = 0;
    // The view's timers.
    virtual void KillTimer(UINT_PTR nId) = 0;
    // Group touring stops: its two timers (104, 105) killed.
    virtual void StopTouring()
    {
        KillTimer(VIEW_TIMER_TOUR_STOP);
        KillTimer(VIEW_TIMER_TOUR_NEXT);
    }
};
