#pragma once
// The low-level keyboard hook of exclusive full screen: while one pane fills the screen
// through DirectDraw, the Windows keys, Ctrl+Esc, Alt+Esc, Alt+F4 and Alt+Tab are
// swallowed (key down and key up alike), and Ctrl+Alt+Del posts WM_CTRL_ALT_DEL to the
// view so that it leaves full screen (that key itself passes). Installed on the main
// thread, which runs it; it only reads key states and posts.
//
//     CFullScreenKeyboardHook hook;
//     hook.Install(viewHwnd, hInstance);   // a second Install keeps the first hook
//     ...
//     hook.Remove();

#include "ViewMessages.h"

#include <windows.h>

// The window WM_CTRL_ALT_DEL goes to; set by Install before the hook goes in.
extern HWND g_HookTargetWnd;

enum HookDecision
{
    HOOK_PASS,           // to the next hook
    HOOK_SWALLOW,        // returns 1: nobody sees the key
    HOOK_LEAVE_SCREEN,   // posts WM_CTRL_ALT_DEL, then passes
};

// What the hook does with one event: nCode, the message (WM_KEYDOWN ...), the virtual key
// and whether Ctrl and Alt are held.
HookDecision DecideKeyboardHook(int nCode, WPARAM nMessage, DWORD dwVirtualKey, BOOL bCtrl, BOOL bAlt);

// The hook procedure (WH_KEYBOARD_LL).
LRESULT CALLBACK FullScreenKeyboardHook(int nCode, WPARAM wParam, LPARAM lParam);

class CFullScreenKeyboardHook
{
public:
    CFullScreenKeyboardHook() = default;
    ~CFullScreenKeyboardHook() { Remove(); }

    CFullScreenKeyboardHook(const CFullScreenKeyboardHook&) = delete;
    CFullScreenKeyboardHook& operator=(const CFullScreenKeyboardHook&) = delete;

    // Makes hTarget the hook's target and installs the hook, once: TRUE when a hook is in
    // place afterwards.
    BOOL Install(HWND hTarget, HINSTANCE hInstance);
    // Removes the hook when one is installed.
    void Remove();
    HHOOK GetHandle() const { return m_hHook; }
    BOOL IsInstalled() const { return m_hHook != NULL; }

private:
    HHOOK m_hHook = NULL;
};
