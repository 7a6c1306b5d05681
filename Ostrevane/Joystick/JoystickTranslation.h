#pragma once
// How one joystick message becomes a site command for the selected pane: stick position,
// throttle and the four buttons, with the function each button was given ("JOYSTICK_BUTTON1"
// .. "JOYSTICK_BUTTON4") and the selected channel's control-capability word (0: the joystick
// is ignored). Portable: the message numbers are the multimedia joystick's own.
//
// Stick (MM_JOY1MOVE, MM_JOY2MOVE; x low word, y high word of lParam): left at x <= 0x5000,
// right at x >= 0xB000, up at y <= 0x5000, down at y >= 0xB000. The held button is the
// lowest of buttons 1-4 down in wParam. No held button, or one whose function is not 0-11:
// pan and tilt, command 30 with codes 1-8. Function 1, 2, 3: zoom (9, 10), focus (11, 12),
// iris (13, 14), the first code up or left, the second down or right. Function 0 or a preset
// (4-11): nothing.
// Throttle (MM_JOY1ZMOVE, MM_JOY2ZMOVE; z low word, only with a zero high word): command 30
// with 10 at 0 < z <= 31768, 9 at z >= 33768; nothing while a preset button is held.
// Button released (MM_JOY1BUTTONUP, MM_JOY2BUTTONUP): the lowest button whose change bit is
// set and whose down bit is clear; a preset function f gives command 31 with f - 4.

#include "FrameworkBase.h"

namespace JoystickMessages {
const UINT kJoy1Move = 0x3A0;
const UINT kJoy2Move = 0x3A1;
const UINT kJoy1ZMove = 0x3A2;
const UINT kJoy2ZMove = 0x3A3;
const UINT kJoy1ButtonUp = 0x3B7;
const UINT kJoy2ButtonUp = 0x3B8;
} // namespace JoystickMessages

namespace JoystickCommands {
const int kMotion = 30; // argument: the motion code
const int kPreset = 31; // argument: the preset (0-7)
} // namespace JoystickCommands

// The motion codes of command 30.
enum JoystickMotion
{
    JOY_MOTION_NONE = 0,
    JOY_MOTION_LEFT = 1,
    JOY_MOTION_RIGHT = 2,
    JOY_MOTION_UP = 3,
    JOY_MOTION_UP_LEFT = 4,
    JOY_MOTION_UP_RIGHT = 5,
    JOY_MOTION_DOWN = 6,
    JOY_MOTION_DOWN_LEFT = 7,
    JOY_MOTION_DOWN_RIGHT = 8,
    JOY_MOTION_ZOOM_IN = 9,
    JOY_MOTION_ZOOM_OUT = 10,
    JOY_MOTION_FOCUS_NEAR = 11,
    JOY_MOTION_FOCUS_FAR = 12,
    JOY_MOTION_IRIS_OPEN = 13,
    JOY_MOTION_IRIS_CLOSE = 14,
};

// What a button does while held or when released (its option value).
enum JoystickButtonFunction
{
    JOY_BUTTON_HOLD = 0, // while held the stick sends nothing
    JOY_BUTTON_ZOOM = 1,
    JOY_BUTTON_FOCUS = 2,
    JOY_BUTTON_IRIS = 3,
    JOY_BUTTON_PRESET_FIRST = 4, // 4..11: preset 0..7 on release
    JOY_BUTTON_PRESET_LAST = 11,
    JOY_BUTTON_NONE = -1, // any other value: as if no button were held
};

struct JoystickCommand
{
    int nCommand = 0; // 0: nothing to send
    int nArgument = 0;

    bool IsEmpty() const { return nCommand == 0; }
};

// The four button functions packed into one word, a byte each (button 1 lowest), values
// outside 0..11 as JOY_BUTTON_NONE, so that one thread can store them whole for another.
DWORD PackButtonFunctions(const int functions[4]);
// Button nButton's (0..3) function from a packed word.
int UnpackButtonFunction(DWORD dwPacked, int nButton);

// The command for one message, or an empty one.
JoystickCommand TranslateJoystickMessage(UINT nMessage, DWORD dwButtons, DWORD dwPosition, DWORD dwPackedFunctions,
                                         DWORD dwChannelCaps);
