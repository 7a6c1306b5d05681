/*
 * Tests the full-screen keyboard hook from the inside out: first the bare decision for a key, then
 * installing and removing, then real typed keys, and last events passed straight to the hook
 * procedure. Where the hook is installed, a KeyObserver is built before it, because Windows calls
 * the newest low-level hook first and the observer must see only what the view's hook lets
 * through. The observer's window also receives the requests to leave full screen.
 */
#include "FullScreenKeyboardHook.h"

#include "KeyObserver.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

using ViewTests::KeyObserver;

TEST(FullScreenKeyboardHook, DecidesPerKeyAndModifier)
{
    // Neighbouring rows differ in little, to pin each rule: Del leaves the screen with Ctrl and
    // Alt together but passes with either alone. The last two rows repeat the left Windows key,
    // swallowed in the first row, with only the hook code or the message changed, so that change
    // alone accounts for the pass.
    const struct
    {
        const char* name;
        int nCode;
        WPARAM nMessage;
        DWORD dwKey;
        BOOL bCtrl;
        BOOL bAlt;
        HookDecision decision;
    } cases[] = {
        {"left Windows key", HC_ACTION, WM_KEYDOWN, VK_LWIN, FALSE, FALSE, HOOK_SWALLOW},
        {"right Windows key up", HC_ACTION, WM_KEYUP, VK_RWIN, FALSE, FALSE, HOOK_SWALLOW},
        {"Ctrl+Esc", HC_ACTION, WM_KEYDOWN, VK_ESCAPE, TRUE, FALSE, HOOK_SWALLOW},
        {"Alt+Esc", HC_ACTION, WM_SYSKEYDOWN, VK_ESCAPE, FALSE, TRUE, HOOK_SWALLOW},
        {"Alt+F4", HC_ACTION, WM_SYSKEYDOWN, VK_F4, FALSE, TRUE, HOOK_SWALLOW},
        {"Alt+Tab", HC_ACTION, WM_SYSKEYDOWN, VK_TAB, FALSE, TRUE, HOOK_SWALLOW},
        {"Alt+Tab key up", HC_ACTION, WM_SYSKEYUP, VK_TAB, FALSE, TRUE, HOOK_SWALLOW},
        {"Ctrl+Alt+Del", HC_ACTION, WM_KEYDOWN, VK_DELETE, TRUE, TRUE, HOOK_LEAVE_SCREEN},
        {"Ctrl+Del", HC_ACTION, WM_KEYDOWN, VK_DELETE, TRUE, FALSE, HOOK_PASS},
        {"Alt+Del", HC_ACTION, WM_SYSKEYDOWN, VK_DELETE, FALSE, TRUE, HOOK_PASS},
        {"Esc alone", HC_ACTION, WM_KEYDOWN, VK_ESCAPE, FALSE, FALSE, HOOK_PASS},
        {"Shift alone", HC_ACTION, WM_KEYDOWN, VK_SHIFT, FALSE, FALSE, HOOK_PASS},
        {"Tab alone", HC_ACTION, WM_KEYDOWN, VK_TAB, FALSE, FALSE, HOOK_PASS},
        {"F4 with Ctrl", HC_ACTION, WM_KEYDOWN, VK_F4, TRUE, FALSE, HOOK_PASS},
        {"not an action", 3, WM_KEYDOWN, VK_LWIN, FALSE, FALSE, HOOK_PASS},
        {"not a key message", HC_ACTION, WM_CHAR, VK_LWIN, FALSE, FALSE, HOOK_PASS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.decision, DecideKeyboardHook(c.nCode, c.nMessage, c.dwKey, c.bCtrl, c.bAlt)) << c.name;
}

TEST(FullScreenKeyboardHook, InstallsOnceAndRemoves)
{
    KeyObserver window;
    ASSERT_TRUE(window.IsReady());
    CFullScreenKeyboardHook hook;
    ASSERT_TRUE(hook.Install(window.m_hWnd, ::GetModuleHandleA(NULL)));
    const HHOOK hFirst = hook.GetHandle();
    // A second Install reports success but must keep the first handle; a second hook would leave
    // one that Remove does not know of.
    EXPECT_TRUE(hook.Install(window.m_hWnd, ::GetModuleHandleA(NULL)));
    EXPECT_EQ(hFirst, hook.GetHandle());
    // A hook procedure is given no object or context pointer, so its target window is held in a
    // global.
    EXPECT_EQ(window.m_hWnd, g_HookTargetWnd);
    hook.Remove();
    EXPECT_FALSE(hook.IsInstalled());
    // Removing a hook that is not installed must do no harm.
    hook.Remove();
    EXPECT_FALSE(hook.IsInstalled());
}

TEST(FullScreenKeyboardHook, SwallowsSystemKeysTypedWithSendInput)
{
    KeyObserver window;
    ASSERT_TRUE(window.IsReady());
    // Without the view's hook, Tab with Alt held gets through: what the hook must stop.
    ASSERT_TRUE(window.Type({VK_MENU, VK_TAB}));
    EXPECT_TRUE(window.Saw(VK_TAB));

    CFullScreenKeyboardHook hook;
    ASSERT_TRUE(hook.Install(window.m_hWnd, ::GetModuleHandleA(NULL)));
    // In each list the last key is the one that must not get through; what becomes of the
    // modifiers before it is not checked.
    const std::vector<std::vector<WORD>> swallowed = {
        {VK_MENU, VK_TAB}, {VK_MENU, VK_ESCAPE}, {VK_MENU, VK_F4}, {VK_CONTROL, VK_ESCAPE}, {VK_LWIN}, {VK_RWIN}};
    for (const auto& keys : swallowed)
    {
        ASSERT_TRUE(window.Type(keys));
        EXPECT_FALSE(window.Saw(keys.back())) << "key " << keys.back();
        // The marker proves that the observer was working, so the missing key was really swallowed
        // and not merely unseen.
        EXPECT_TRUE(window.Saw(VK_F7));
    }
    // Shift and Shift+Esc pass.
    ASSERT_TRUE(window.Type({VK_SHIFT, VK_ESCAPE}));
    EXPECT_TRUE(window.Saw(VK_SHIFT));
    EXPECT_TRUE(window.Saw(VK_ESCAPE));
    // Type sets the counter to zero each time, so this speaks for Shift+Esc, the last keys typed.
    EXPECT_EQ(0, window.m_nLeaveRequests);
}

namespace
{
// One event handed to the hook procedure as the system hands it.
LRESULT Hook(WPARAM nMessage, DWORD dwKey)
{
    // Only the key code is filled in; the scan code, flags and time are zero. A result of 1 means
    // the key is swallowed, 0 that it goes on.
    KBDLLHOOKSTRUCT key{};
    key.vkCode = dwKey;
    return FullScreenKeyboardHook(HC_ACTION, nMessage, reinterpret_cast<LPARAM>(&key));
}

// Takes the leave requests waiting for hWnd.
int TakeLeaveRequests(HWND hWnd)
{
    int nRequests = 0;
    MSG msg;
    // The filter takes this one message and leaves the rest queued. Requests removed here are not
    // dispatched, so they do not reach the observer's own counter.
    while (::PeekMessageA(&msg, hWnd, WM_CTRL_ALT_DEL, WM_CTRL_ALT_DEL, PM_REMOVE))
        ++nRequests;
    return nRequests;
}
}

TEST(FullScreenKeyboardHook, CtrlAltDelAsksTheViewToLeaveFullScreen)
{
    KeyObserver window;
    ASSERT_TRUE(window.IsReady());
    CFullScreenKeyboardHook hook;
    ASSERT_TRUE(hook.Install(window.m_hWnd, ::GetModuleHandleA(NULL)));
    // Empties the queue so that the count below starts from zero.
    TakeLeaveRequests(window.m_hWnd);

    // Ctrl and Alt go down (left keys, as a keyboard reports them), then Del: one request
    // when Del goes down, none when it comes up; Del itself passes.
    EXPECT_EQ(0, Hook(WM_KEYDOWN, VK_LCONTROL));
    EXPECT_EQ(0, Hook(WM_SYSKEYDOWN, VK_LMENU));
    EXPECT_EQ(0, Hook(WM_SYSKEYDOWN, VK_DELETE));
    EXPECT_EQ(0, Hook(WM_SYSKEYUP, VK_DELETE));
    EXPECT_EQ(1, TakeLeaveRequests(window.m_hWnd));
    // While Alt is still held, Tab is swallowed.
    EXPECT_EQ(1, Hook(WM_SYSKEYDOWN, VK_TAB));
    // Both modifiers must come up again before the next part. No key is really held here, so the
    // hook knows of Ctrl and Alt only through these events.
    EXPECT_EQ(0, Hook(WM_KEYUP, VK_LMENU));
    EXPECT_EQ(0, Hook(WM_KEYUP, VK_LCONTROL));

    // Del alone, or with only Ctrl held, asks nothing.
    EXPECT_EQ(0, Hook(WM_KEYDOWN, VK_DELETE));
    EXPECT_EQ(0, Hook(WM_KEYDOWN, VK_RCONTROL));
    EXPECT_EQ(0, Hook(WM_KEYDOWN, VK_DELETE));
    EXPECT_EQ(0, Hook(WM_KEYUP, VK_RCONTROL));
    EXPECT_EQ(0, TakeLeaveRequests(window.m_hWnd));
}
