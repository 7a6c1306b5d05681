#pragma once
// Messages and timers of the main view and of the workers it drives.

#include <windows.h>

// Thread messages of the event thread (WM_THREAD_QUIT also ends the joystick thread).
#define WM_EVT_HIDE 0x13A0
#define WM_EVT_SHOW 0x13A1       // wParam 1 show, 0 hide
#define WM_THREAD_QUIT 0x13A2
#define WM_EVT_SAVELOG 0x13A4    // the daily log file was rolled over

// Window messages of the view.
#define WM_GROUP_TOURING_STEP (WM_USER + 100)
#define WM_CTRL_ALT_DEL 0xBD3    // from the full-screen keyboard hook; wParam 0, lParam 0
const UINT WM_JOYSTICK_PTZ = 0x1788;   // from the joystick thread: wParam code, lParam value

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
