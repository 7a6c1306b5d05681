/*
 * Forwards each joystick call straight to the winmm function of the same purpose and hands its
 * result back unchanged, so callers see the multimedia error codes and nothing is remembered
 * between calls.
 */
#include "CWinmmJoystickApi.h"

UINT CWinmmJoystickApi::GetNumDevs()
{
    return ::joyGetNumDevs();
}

MMRESULT CWinmmJoystickApi::GetPosEx(UINT uJoyId, JOYINFOEX* pInfo)
{
    return ::joyGetPosEx(uJoyId, pInfo);
}

MMRESULT CWinmmJoystickApi::SetThreshold(UINT uJoyId, UINT uThreshold)
{
    return ::joySetThreshold(uJoyId, uThreshold);
}

MMRESULT CWinmmJoystickApi::SetCapture(HWND hWnd, UINT uJoyId, UINT uPeriod, BOOL bChanged)
{
    return ::joySetCapture(hWnd, uJoyId, uPeriod, bChanged);
}

MMRESULT CWinmmJoystickApi::ReleaseCapture(UINT uJoyId)
{
    return ::joyReleaseCapture(uJoyId);
}
