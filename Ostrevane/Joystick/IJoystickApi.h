#pragma once
// IJoystickApi: the multimedia joystick calls the joystick thread makes, in one narrow
// interface: CWinmmJoystickApi in the program, a scripted one in the tests.

#include <windows.h>

#include <mmsystem.h>

class IJoystickApi
{
public:
    virtual ~IJoystickApi() = default;

    virtual UINT GetNumDevs() = 0;
    virtual MMRESULT GetPosEx(UINT uJoyId, JOYINFOEX* pInfo) = 0;
    virtual MMRESULT SetThreshold(UINT uJoyId, UINT uThreshold) = 0;
    // Joystick messages to hWnd every uPeriod ms (every period, not only on changes, when
    // bChanged is FALSE).
    virtual MMRESULT SetCapture(HWND hWnd, UINT uJoyId, UINT uPeriod, BOOL bChanged) = 0;
    virtual MMRESULT ReleaseCapture(UINT uJoyId) = 0;
};
