#pragma once
// ControlBarState: what the main view's control bar reads before it refreshes its buttons:
// the selected pane's site as a plain record, and the view-wide switches. The view fills
// it; the bar's rules (ControlBarRules) turn it into enable, latch and show changes.

#include "FrameworkBase.h"

// The selected pane's site.
struct SelectedSiteState
{
    static constexpr int kMaxScanSpeed = 8;   // the speed slider's top in the scan modes

    BOOL bConnected = FALSE;     // its open request went out
    BOOL bDialling = FALSE;      // dialling a dial-up link
    BOOL bDialUpLinked = FALSE;  // busy with a dial-up link
    int nMode = 0;               // session mode: 1 live, 2 and 5 playback, 3 remote copy, 4 local file
    BOOL bPaused = FALSE;
    int nPlayMode = 13;          // pump mode: 13, 14 play, 15, 16 scan, 17 stepping
    BOOL bRealTime = FALSE;      // the site's real-time display
    int nSpeed = 0;              // the speed slider's position in normal play
    int nScanSpeed = 0;          // its position in the scan modes (0..kMaxScanSpeed)
    DWORD dwEndPosition = 0;     // the recording's last position (the go-to-end seek); 0 unknown
    DWORD dwPosition = 0;        // the playback position (ms), shown by the position slider
    BOOL bPositionHeld = FALSE;  // a seek is under way: the slider stays where it was put
    DWORD dwChannelMask = 0;     // bit n: the live recorder has channel n + 1
    BOOL bReceivesAudio = FALSE; // audio arrives with the stream
    // The pane's display switches: server, time, status and channel captions.
    BOOL bCaptions[4] = {FALSE, FALSE, FALSE, FALSE};

    // Connected, dialling or busy with a dial-up link.
    BOOL IsInUse() const { return bConnected || bDialling || bDialUpLinked; }
};

// Everything the button refresh depends on.
struct ControlBarState
{
    SelectedSiteState site;
    BOOL bPanorama = FALSE;           // option "Panorama"
    BOOL bUsingGroupButtons = FALSE;  // option "UsingGroupBtn"
    int nGroupCount = 0;              // groups in the view's list
    BOOL bAnyPaneInUse = FALSE;       // some pane is connected, dialling or dial-up busy

    // What decides whether a button would do anything when pressed.
    int nScreenMode = 0;              // the windowed layout (1, 4, 9, 16); 0 not known yet
    int nChannelHalf = 0;             // channel buttons shown: 0 all sixteen, 1 the first eight, 2 the last eight
    BOOL bPanTiltPanel = FALSE;       // the pan/tilt panel exists
    BOOL bOverlayPanel = FALSE;       // the overlay panel exists and this user may show it
    BOOL bEventList = FALSE;          // the event list exists
    BOOL bTwoWayAudio = FALSE;        // the two-way audio button would start a program now
};
