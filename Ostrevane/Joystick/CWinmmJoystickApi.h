/*
 * Gives the joystick thread its device access; the class holds no state, so pairing each capture
 * with a release is the caller's duty.
 */
#pragma once
// CWinmmJoystickApi: IJoystickApi over winmm's joystick functions.

#include "IJoystickApi.h"

class CWinmmJoystickApi : public IJoystickApi
{
public:
    UINT GetNumDevs() override;
    MMRESULT GetPosEx(UINT uJoyId, JOYINFOEX* pInfo) override;
    MMRESULT SetThreshold(UINT uJoyId, UINT uThreshold) override;
    MMRESULT SetCapture(HWND hWnd, UINT uJoyId, UINT uPeriod, BOOL bChanged) override;
    MMRESULT ReleaseCapture(UINT uJoyId) override;
};
