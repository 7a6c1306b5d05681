/*
 * Turns one joystick message into at most one site command, using only the arguments and no shared
 * state. A move message goes through HeldFunction and StickCode, a throttle message through
 * ThrottleCode, and both end in Motion, which makes code 0 an empty command. A button release is
 * resolved in TranslateJoystickMessage itself. The button functions arrive as one word, built by
 * PackButtonFunctions and read back a byte at a time by UnpackButtonFunction.
 */
#include "JoystickTranslation.h"

namespace {
const DWORD kLowLimit = 0x5000;    // left / up at or below
const DWORD kHighLimit = 0xB000;   // right / down at or above
const DWORD kThrottleLow = 31768;  // zoom out at or below (above 0)
const DWORD kThrottleHigh = 33768; // zoom in at or above
const int kButtonCount = 4;

bool IsPreset(int nFunction)
{
    return nFunction >= JOY_BUTTON_PRESET_FIRST && nFunction <= JOY_BUTTON_PRESET_LAST;
}

// The function of the lowest button down, or JOY_BUTTON_NONE when none is.
int HeldFunction(DWORD dwButtons, DWORD dwPacked)
{
    // Ascending order makes the lowest button win: with buttons 1 and 3 down (0x5) button 1's
    // function is returned, even when that is JOY_BUTTON_NONE.
    for (int n = 0; n < kButtonCount; ++n)
        if (dwButtons & (1u << n))
            return UnpackButtonFunction(dwPacked, n);
    return JOY_BUTTON_NONE;
}

int PanTiltCode(bool bLeft, bool bRight, bool bUp, bool bDown)
{
    // The vertical direction is tested first so that a diagonal becomes one combined code: up and
    // left together give 4, not 3 or 1.
    if (bUp)
        return bLeft ? JOY_MOTION_UP_LEFT : bRight ? JOY_MOTION_UP_RIGHT : JOY_MOTION_UP;
    if (bDown)
        return bLeft ? JOY_MOTION_DOWN_LEFT : bRight ? JOY_MOTION_DOWN_RIGHT : JOY_MOTION_DOWN;
    return bLeft ? JOY_MOTION_LEFT : bRight ? JOY_MOTION_RIGHT : JOY_MOTION_NONE;
}

int StickCode(DWORD dwPosition, int nHeld)
{
    const DWORD x = dwPosition & 0xFFFF;
    const DWORD y = (dwPosition >> 16) & 0xFFFF;
    const bool bLeft = x <= kLowLimit;
    const bool bRight = x >= kHighLimit;
    const bool bUp = y <= kLowLimit;
    const bool bDown = y >= kHighLimit;
    int nFirst = 0;
    switch (nHeld)
    {
        case JOY_BUTTON_HOLD:
            return JOY_MOTION_NONE;
        case JOY_BUTTON_ZOOM:
            nFirst = JOY_MOTION_ZOOM_IN;
            break;
        case JOY_BUTTON_FOCUS:
            nFirst = JOY_MOTION_FOCUS_NEAR;
            break;
        case JOY_BUTTON_IRIS:
            nFirst = JOY_MOTION_IRIS_OPEN;
            break;
        default:
            if (IsPreset(nHeld))
                return JOY_MOTION_NONE;
            return PanTiltCode(bLeft, bRight, bUp, bDown);
    }
    // Up or left wins over down or right: with a zoom button held, x 0xC000 and y 0x4000 still
    // give 9.
    if (bUp || bLeft)
        return nFirst;
    // Relies on each pair being adjacent in JoystickMotion, as 11 and 12 are for focus.
    if (bDown || bRight)
        return nFirst + 1;
    return JOY_MOTION_NONE;
}

int ThrottleCode(DWORD dwPosition)
{
    if ((dwPosition >> 16) != 0)
        return JOY_MOTION_NONE;
    const DWORD z = dwPosition & 0xFFFF;
    // A z of 0 gives nothing, and 31769 to 33767 is the dead band around the centre.
    if (z > 0 && z <= kThrottleLow)
        return JOY_MOTION_ZOOM_OUT;
    if (z >= kThrottleHigh)
        return JOY_MOTION_ZOOM_IN;
    return JOY_MOTION_NONE;
}

JoystickCommand Motion(int nCode)
{
    JoystickCommand command;
    if (nCode != JOY_MOTION_NONE)
    {
        command.nCommand = JoystickCommands::kMotion;
        command.nArgument = nCode;
    }
    return command;
}
} // namespace

DWORD PackButtonFunctions(const int functions[4])
{
    DWORD dwPacked = 0;
    for (int n = 0; n < kButtonCount; ++n)
    {
        // A value out of range is stored as 0xFF, which unpacks to JOY_BUTTON_NONE: {1, 2, 4, -1}
        // packs to 0xFF040201.
        const int nFunction = functions[n] >= 0 && functions[n] <= JOY_BUTTON_PRESET_LAST ? functions[n] : 0xFF;
        dwPacked |= DWORD(nFunction & 0xFF) << (8 * n);
    }
    return dwPacked;
}

int UnpackButtonFunction(DWORD dwPacked, int nButton)
{
    if (nButton < 0 || nButton >= kButtonCount)
        return JOY_BUTTON_NONE;
    const int nFunction = static_cast<int>((dwPacked >> (8 * nButton)) & 0xFF);
    return nFunction <= JOY_BUTTON_PRESET_LAST ? nFunction : JOY_BUTTON_NONE;
}

JoystickCommand TranslateJoystickMessage(UINT nMessage, DWORD dwButtons, DWORD dwPosition, DWORD dwPackedFunctions,
                                         DWORD dwChannelCaps)
{
    if (dwChannelCaps == 0)
        return JoystickCommand();
    switch (nMessage)
    {
        case JoystickMessages::kJoy1Move:
        case JoystickMessages::kJoy2Move:
            return Motion(StickCode(dwPosition, HeldFunction(dwButtons, dwPackedFunctions)));
        case JoystickMessages::kJoy1ZMove:
        case JoystickMessages::kJoy2ZMove:
            // A held preset button keeps the throttle quiet: its code is no site command.
            if (IsPreset(HeldFunction(dwButtons, dwPackedFunctions)))
                return JoystickCommand();
            return Motion(ThrottleCode(dwPosition));
        case JoystickMessages::kJoy1ButtonUp:
        case JoystickMessages::kJoy2ButtonUp:
            for (int n = 0; n < kButtonCount; ++n)
            {
                const bool bChanged = (dwButtons & (0x100u << n)) != 0;
                const bool bDown = (dwButtons & (1u << n)) != 0;
                if (!bChanged || bDown)
                    continue;
                // The first released button decides alone: without a preset function it yields the
                // empty command, and higher buttons are not looked at.
                const int nFunction = UnpackButtonFunction(dwPackedFunctions, n);
                JoystickCommand command;
                if (IsPreset(nFunction))
                {
                    command.nCommand = JoystickCommands::kPreset;
                    command.nArgument = nFunction - JOY_BUTTON_PRESET_FIRST;
                }
                return command;
            }
            return JoystickCommand();
        default:
            return JoystickCommand();
    }
}
