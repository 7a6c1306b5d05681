#pragma once
// IViewJoystick: what the main view hands the joystick thread's window while it runs: the
// selected channel's control-capability word (0: the joystick is ignored) and the four
// button functions, each stored whole so that the joystick thread reads them without a lock.

#include <windows.h>

class IViewJoystick
{
public:
    virtual ~IViewJoystick() = default;

    virtual void SetChannelCaps(DWORD dwCaps) = 0;
    // "JOYSTICK_BUTTON1" .. "JOYSTICK_BUTTON4".
    virtual void SetButtonFunctions(const int functions[4]) = 0;
};
