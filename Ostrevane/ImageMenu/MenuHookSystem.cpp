#include "MenuHookSystem.h"

namespace {

HHOOK RealSetWindowsHookEx(int idHook, HOOKPROC pfnHook, HINSTANCE hModule, DWORD dwThreadId)
{
    return ::SetWindowsHookExA(idHook, pfnHook, hModule, dwThreadId);
}

BOOL RealUnhookWindowsHookEx(HHOOK hHook)
{
    return ::UnhookWindowsHookEx(hHook);
}

const MenuHookSystem kRealHooks = {RealSetWindowsHookEx, RealUnhookWindowsHookEx};

// The menus live on one thread; the table is that thread's to change.
const MenuHookSystem* g_pMenuHooks = &kRealHooks;

} // namespace

const MenuHookSystem& MenuHooks()
{
    return *g_pMenuHooks;
}

const MenuHookSystem* SetMenuHookSystem(const MenuHookSystem* pTable)
{
    const MenuHookSystem* pOld = g_pMenuHooks;
    g_pMenuHooks = pTable != NULL ? pTable : &kRealHooks;
    return pOld;
}
