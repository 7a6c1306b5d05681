/*
 * Sends the menus' questions to the system through a table of function pointers that can be
 * exchanged. Thin wrappers over the Win32 calls fill the constant default table; MenuSystem
 * returns whichever table the global pointer names, and SetMenuSystem changes that pointer.
 */
#include "ImageMenuSystem.h"

namespace {

DWORD RealGetVersion()
{
    return ::GetVersion();
}

BOOL RealGetVersionEx(OSVERSIONINFOA* pInfo)
{
    return ::GetVersionExA(pInfo);
}

BOOL RealSystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni)
{
    return ::SystemParametersInfoA(uiAction, uiParam, pvParam, fWinIni);
}

DWORD RealGetSysColor(int nIndex)
{
    return ::GetSysColor(nIndex);
}

int RealGetSystemMetrics(int nIndex)
{
    return ::GetSystemMetrics(nIndex);
}

int RealGetNumColors(HDC hDC)
{
    return ::GetDeviceCaps(hDC, NUMCOLORS);
}

COLORREF RealGetNearestColor(HDC hDC, COLORREF cr)
{
    return ::GetNearestColor(hDC, cr);
}

DWORD RealGetTickCount()
{
    return ::GetTickCount();
}

// The entries are matched by position, so they must keep the member order of ImageMenuSystem.
// RealGetVersion and RealGetTickCount have the same type, and swapping them would still compile.
const ImageMenuSystem kRealSystem = {
    RealGetVersion,       RealGetVersionEx, RealSystemParametersInfo, RealGetSysColor,
    RealGetSystemMetrics, RealGetNumColors, RealGetNearestColor,      RealGetTickCount,
};

// The menus live on one thread (their owner windows'); the table is that thread's to change.
const ImageMenuSystem* g_pMenuSystem = &kRealSystem;

} // namespace

const ImageMenuSystem& MenuSystem()
{
    return *g_pMenuSystem;
}

const ImageMenuSystem& RealMenuSystem()
{
    return kRealSystem;
}

const ImageMenuSystem* SetMenuSystem(const ImageMenuSystem* pTable)
{
    const ImageMenuSystem* pOld = g_pMenuSystem;
    // The pointer is never NULL, which lets MenuSystem dereference it unchecked. Passing the
    // returned table back in restores the earlier state.
    g_pMenuSystem = pTable != NULL ? pTable : &kRealSystem;
    return pOld;
}
