#include "FullScreenKeyboardHook.h"

HWND g_HookTargetWnd = NULL;

namespace
{
// Ctrl and Alt as the hook saw them go down and up. The thread's key state and even the
// asynchronous one may lag behind the event being hooked (the system updates them after
// the hooks of the modifier's own event ran), so the hook keeps its own record as well.
BOOL g_bCtrlSeen = FALSE;
BOOL g_bAltSeen = FALSE;

void NoteModifier(DWORD dwVirtualKey, WPARAM nMessage)
{
    const BOOL bDown = nMessage == WM_KEYDOWN || nMessage == WM_SYSKEYDOWN;
    if (dwVirtualKey == VK_CONTROL || dwVirtualKey == VK_LCONTROL || dwVirtualKey == VK_RCONTROL)
        g_bCtrlSeen = bDown;
    else if (dwVirtualKey == VK_MENU || dwVirtualKey == VK_LMENU || dwVirtualKey == VK_RMENU)
        g_bAltSeen = bDown;
}

BOOL IsHeld(int nVirtualKey)
{
    return (::GetKeyState(nVirtualKey) & 0x8000) != 0 || (::GetAsyncKeyState(nVirtualKey) & 0x8000) != 0;
}
}

HookDecision DecideKeyboardHook(int nCode, WPARAM nMessage, DWORD dwVirtualKey, BOOL bCtrl, BOOL bAlt)
{
    if (nCode != HC_ACTION)
        return HOOK_PASS;
    if (nMessage != WM_KEYDOWN && nMessage != WM_KEYUP && nMessage != WM_SYSKEYDOWN && nMessage != WM_SYSKEYUP)
        return HOOK_PASS;
    if (dwVirtualKey == VK_LWIN || dwVirtualKey == VK_RWIN)
        return HOOK_SWALLOW;
    if (bCtrl && dwVirtualKey == VK_ESCAPE)
        return HOOK_SWALLOW;
    if (bAlt && (dwVirtualKey == VK_ESCAPE || dwVirtualKey == VK_F4 || dwVirtualKey == VK_TAB))
        return HOOK_SWALLOW;
    if (bCtrl && bAlt && dwVirtualKey == VK_DELETE)
        return HOOK_LEAVE_SCREEN;
    return HOOK_PASS;
}

LRESULT CALLBACK FullScreenKeyboardHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION)
    {
        const KBDLLHOOKSTRUCT* pKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        NoteModifier(pKey->vkCode, wParam);
        const BOOL bCtrl = g_bCtrlSeen || IsHeld(VK_CONTROL);
        const BOOL bAlt = g_bAltSeen || IsHeld(VK_MENU) || (pKey->flags & LLKHF_ALTDOWN) != 0;
        switch (DecideKeyboardHook(nCode, wParam, pKey->vkCode, bCtrl, bAlt))
        {
        case HOOK_SWALLOW:
            return 1;
        case HOOK_LEAVE_SCREEN:
            // Only on the key going down: one request per press.
            if ((wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN) && g_HookTargetWnd != NULL)
                ::PostMessage(g_HookTargetWnd, WM_CTRL_ALT_DEL, 0, 0);
            break;
        case HOOK_PASS:
            break;
        }
    }
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}

BOOL CFullScreenKeyboardHook::Install(HWND hTarget, HINSTANCE hInstance)
{
    g_HookTargetWnd = hTarget;
    if (m_hHook == NULL)
    {
        g_bCtrlSeen = FALSE;
        g_bAltSeen = FALSE;
        m_hHook = ::SetWindowsHookExA(WH_KEYBOARD_LL, FullScreenKeyboardHook, hInstance, 0);
    }
    return m_hHook != NULL;
}

void CFullScreenKeyboardHook::Remove()
{
    if (m_hHook != NULL)
    {
        ::UnhookWindowsHookEx(m_hHook);
        m_hHook = NULL;
    }
}
