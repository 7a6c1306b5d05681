#pragma once
// SiteFlags: the state words of one site's session that its parts share (commands,
// packets, timers). Written on the main thread unless said otherwise; the stream threads
// read them.

#include "FrameworkBase.h"

// Open kinds beside a SessionRecord.
const DWORD OPEN_KIND_PLAIN = 0;
const DWORD OPEN_KIND_GROUP = 6;
const DWORD OPEN_KIND_ALL_PANES = 7;      // one session over all panes, every text fanned out
const DWORD OPEN_KIND_ALL_PANES_QUIET = 8;

// Watch state word.
const DWORD WATCH_STATE_NORMAL = 0;
const DWORD WATCH_STATE_WATCH = 1;
const DWORD WATCH_STATE_PROTECTED = 2;

// Pump modes.
const DWORD PUMP_PLAY = 13;
const DWORD PUMP_PLAY_BACK = 14;
const DWORD PUMP_SCAN = 15;
const DWORD PUMP_SCAN_BACK = 16;
const DWORD PUMP_STEPPED = 17;

// Which panes a status text goes to beside the site's own.
enum class FanOut
{
    None,
    AllPanesKind7,     // open kind 7 only
    AllPanesKind7Or8,  // open kinds 7 and 8
};

struct SiteFlags
{
    DWORD dwMode = 0;                      // SessionMode
    DWORD dwOpenKind = OPEN_KIND_PLAIN;
    volatile LONG bConnected = 0;          // the open request went out (or the file started)
    volatile LONG bClosing = 0;
    BOOL bDialling = FALSE;                // a link is being opened
    volatile LONG bPaused = 0;
    volatile LONG bStreamShown = 0;
    volatile LONG bSeeking = 0;
    DWORD dwWatchState = WATCH_STATE_NORMAL;
    BOOL bCameraControl = TRUE;            // 0 for open kind 8
    BOOL bCommandErrorHold = FALSE;        // a tolerated command was refused lately
};
