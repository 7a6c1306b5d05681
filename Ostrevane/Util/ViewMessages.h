#pragma once
// Every window message that reaches the main view (from the sites, the panes, the keyboard
// hook, the joystick thread and the view itself), the event thread's messages, and the
// view's timers: one header, one kind of constant. It sits below every sender.

#include <windows.h>

// ---- to the view, from the sites ---------------------------------------------------------
inline constexpr UINT WM_OPEN_SESSION = WM_USER + 0x1E;   // wParam pane index, lParam const SessionRecord*
inline constexpr UINT WM_SITE_BUTTONS = WM_USER + 60;     // wParam 1 + const SessionRecord*, or 0 + pane index
inline constexpr UINT WM_SITE_REFRESH = WM_USER + 63;     // wParam 0, lParam pane index
inline constexpr UINT WM_SITE_FILELIST = WM_USER + 64;    // wParam 0, lParam 0

// ---- to the view (the panes' parent), from the panes --------------------------------------
inline constexpr UINT WM_SITE_NOTIFY = 0xBD0;      // wParam code, lParam pane index
inline constexpr UINT WM_PANE_OPEN_FILE = 0xBD1;   // wParam pane index, lParam the dropped path (LPCTSTR), sent

// ---- to the view, from itself and its workers ----------------------------------------------
inline constexpr UINT WM_COMMAND_LINE_SESSIONS = 0x7ED;
inline constexpr UINT WM_HOTKEY_CONNECT = 0xBD2;
inline constexpr UINT WM_SENSOR_EVENT = WM_USER + 101;       // CSensorEventQueue holds the events
inline constexpr UINT WM_GROUP_TOURING_STEP = WM_USER + 100;
inline constexpr UINT WM_CTRL_ALT_DEL = 0xBD3;     // from the full-screen keyboard hook; wParam 0, lParam 0
inline constexpr UINT WM_JOYSTICK_PTZ = 0x1788;    // from the joystick thread: wParam code, lParam value

// ---- thread messages of the event thread (WM_THREAD_QUIT also ends the joystick thread) ----
inline constexpr UINT WM_EVT_HIDE = 0x13A0;
inline constexpr UINT WM_EVT_SHOW = 0x13A1;        // wParam 1 show, 0 hide
inline constexpr UINT WM_THREAD_QUIT = 0x13A2;
inline constexpr UINT WM_EVT_SAVELOG = 0x13A4;     // the daily log file was rolled over

// The view's window timers.
enum ViewTimerId : UINT_PTR
{
    VIEW_TIMER_TICK = 100,         // one second: focus, volume, clock, log roll-over
    VIEW_TIMER_DATE = 101,
    VIEW_TIMER_TIME_SYNC = 103,
    VIEW_TIMER_TOUR_STOP = 104,
    VIEW_TIMER_TOUR_NEXT = 105,
    VIEW_TIMER_COMPANIONS = 106,
};
