#pragma once
// What a recorder session and its video pane exchange: the pacing sources a site lends its
// pane, and the pane messages to the view. (The feed and the picture hook are IPaneFeed and
// IPictureHook.)

#include <windows.h>

#include "CString.h"
#include "VideoDecoder.h"
#include "ViewMessages.h"

// Borrowed from the owning site for the pane's life (each may be null: no pacing).
struct VideoPacingSources
{
    volatile LONG* pPlaybackClock;          // the site's playback clock, ms (a u32; the pane adds to it)
    const volatile LONG* pPacing;           // pacing is on while non-zero
    const volatile LONG* pLatestStreamTime; // the latest received stream time, ms (a u32)
    const int* pBufTime;                    // the "BufTime" option, seconds (thresholds T1, T2)
};

// Messages to the parent window (the view), WM_SITE_NOTIFY and WM_PANE_OPEN_FILE, are in
// ViewMessages.h; the pane's notification codes follow.
const WPARAM SITE_NOTIFY_PANE_SELECTED = 50;
const WPARAM SITE_NOTIFY_FULL_SCREEN = 56;

// The pane's own message: a picture handed over from another pane waits for its window.
const UINT WM_PANE_HANDED_PICTURE = WM_APP + 0x145;

// Session modes the pane draws differently.
const int PANE_MODE_PLAYBACK = 2;
const int PANE_MODE_REMOTE_COPY = 3;
const int PANE_MODE_PLAYBACK_RECORD = 5;

// Caption levels.
const int CAPTION_LEVEL_ALL = 100;
const int CAPTION_LEVEL_NO_STATUS = 101;
const int CAPTION_LEVEL_NAMES = 102;
const int CAPTION_LEVEL_SERVER = 103;
const int CAPTION_LEVEL_NONE = 104;

// Decode states.
const int DECODE_IDLE = 0;
const int DECODE_RUNNING = 1;
const int DECODE_PAUSED = 2;
