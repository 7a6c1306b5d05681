#pragma once
// How the menu library sets and removes its window-procedure hook, in a table that tests
// replace (a hook that cannot be set).

#include <windows.h>

struct MenuHookSystem
{
    HHOOK (*setWindowsHookEx)(int idHook, HOOKPROC pfnHook, HINSTANCE hModule, DWORD dwThreadId);
    BOOL (*unhookWindowsHookEx)(HHOOK hHook);
};

// The table in use: the system's own unless a test set another.
const MenuHookSystem& MenuHooks();
// Puts pTable in use (NULL: the system's own) and returns the table it replaces. The table
// must outlive its use; call on the menus' thread.
const MenuHookSystem* SetMenuHookSystem(const MenuHookSystem* pTable);
