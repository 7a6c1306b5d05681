#pragma once
// CJoyStickWnd: the joystick thread's hidden window ("JoyStick Polling Window"), which the
// joystick capture sends its messages to. Each stick, throttle and button-release message
// becomes a site command (TranslateJoystickMessage) sent to the main view as
// WM_JOYSTICK_PTZ (wParam command, lParam argument); the send waits until the view's thread
// has handled it, at most 10 s. Every message then gets the default processing.
//
// The capability word and the four button functions are written by the main thread and read
// here, each as one 32-bit value.

#include "CWnd.h"

#include <atomic>

class CJoyStickWnd : public CWnd
{
public:
    CJoyStickWnd();

    // The view that receives WM_JOYSTICK_PTZ (set before the window runs).
    void SetTarget(HWND hTarget) { m_hTarget = hTarget; }
    HWND GetTarget() const { return m_hTarget; }
    // The selected channel's control-capability word; 0 ignores the joystick.
    void SetChannelCaps(DWORD dwCaps) { m_dwChannelCaps.store(dwCaps); }
    DWORD GetChannelCaps() const { return m_dwChannelCaps.load(); }
    void SetButtonFunctions(const int functions[4]);
    // The four functions packed as PackButtonFunctions makes them.
    DWORD GetButtonFunctions() const { return m_dwButtonFunctions.load(); }

    // The top-level window without style or parent, on the calling thread.
    BOOL CreatePollingWindow();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND m_hTarget = NULL;
    std::atomic<DWORD> m_dwChannelCaps{0};
    std::atomic<DWORD> m_dwButtonFunctions;
};
