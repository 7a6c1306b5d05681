#pragma once
// What the owner-drawn menus ask of the system, in one table that tests replace: the version,
// the system parameters (drop shadow, flat menus, high contrast), colours, metrics, what a
// device says of its colours, and the tick count. Everything else of the menus is plain GDI.

#include <windows.h>

struct ImageMenuSystem
{
    DWORD (*getVersion)();
    BOOL (*getVersionEx)(OSVERSIONINFOA* pInfo);
    BOOL (*systemParametersInfo)(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
    DWORD (*getSysColor)(int nIndex);
    int (*getSystemMetrics)(int nIndex);
    // GetDeviceCaps(hDC, NUMCOLORS): -1 on a device with more than 256 colours.
    int (*getNumColors)(HDC hDC);
    COLORREF (*getNearestColor)(HDC hDC, COLORREF cr);
    DWORD (*getTickCount)();
};

// The table in use: the system's own unless a test set another.
const ImageMenuSystem& MenuSystem();
// The system's own answers.
const ImageMenuSystem& RealMenuSystem();
// Puts pTable in use (NULL: the system's own) and returns the table it replaces. The table
// must outlive its use; call on the menus' thread.
const ImageMenuSystem* SetMenuSystem(const ImageMenuSystem* pTable);
