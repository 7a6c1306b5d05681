#pragma once
// The messages of a client site: those it posts to its own hidden window (owner messages of
// its workers and of itself) and those it posts to the view. The stream source's owner
// messages are in CStreamSource.h, the statistics window's close in IStatDlgOwner.h, the
// pane's notification in VideoPaneTypes.h.

#include "FrameworkBase.h"
#include "ViewMessages.h"

// To the site's own window.
const UINT WM_SITE_RECONNECT = WM_USER + 0x32;     // wParam 0, lParam result bits (bit 0: end the session)
const UINT WM_SITE_STREAM_EVENT = WM_USER + 0x33;  // wParam SITE_EVENT_QUEUED, lParam 0
const UINT WM_SITE_ALARM_SOUND = WM_USER + 0x34;   // wParam loop, lParam play

// WM_SITE_STREAM_EVENT's wParam: events of the site's worker threads wait in its queue
// (CSiteEventQueue); one message is posted when the queue stops being empty.
const WPARAM SITE_EVENT_QUEUED = 1090;

// To the view: WM_OPEN_SESSION, WM_SITE_BUTTONS, WM_SITE_REFRESH, WM_SITE_FILELIST, with
// every other message the view takes, in ViewMessages.h.

// WM_SITE_NOTIFY codes (lParam the pane index unless said otherwise).
const WPARAM SITE_NOTIFY_STREAM_RESTARTED = 51;
const WPARAM SITE_NOTIFY_CHANNEL_INFO = 52;
const WPARAM SITE_NOTIFY_SEEK_DONE = 54;           // lParam the pump mode
const WPARAM SITE_NOTIFY_CAMERA_EVENT = 55;        // lParam the channel index
const WPARAM SITE_NOTIFY_ALARM_ON = 57;
const WPARAM SITE_NOTIFY_ALARM_OFF = 58;
const WPARAM SITE_NOTIFY_CHANNEL_SETTINGS = 59;
const WPARAM SITE_NOTIFY_RECORDER_READY = 60;
const WPARAM SITE_NOTIFY_OUTPUT_STATES = 61;

// The site's window timers.
const UINT_PTR SITE_TIMER_TICK = 100;              // one second, pane 0 only
const UINT_PTR SITE_TIMER_ALARM_END = 101;
const UINT_PTR SITE_TIMER_RECONNECT = 102;
