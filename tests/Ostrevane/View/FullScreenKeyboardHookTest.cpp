#include "FullScreenKeyboardHook.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FullScreenKeyboardHook, DecidesPerKeyAndModifier)
{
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

namespace
{
// Watches what gets past the view's hook: a low-level hook of its own, installed before the
// view's and so called after it, notes every key that goes down; the marker key (F7, which
// nothing swallows) tells that all typed before it has been through both hooks. Its window
// is the view's stand-in and counts the leave requests. Nothing here depends on which
// window has the keyboard focus.
class KeyObserver
{
public:
    KeyObserver()
    {
        s_pThis = this;
        m_hMarker = ::CreateEventA(NULL, FALSE, FALSE, NULL);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &KeyObserver::Proc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "OstrevaneHookTestWindow";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowExA(0, wc.lpszClassName, "Hook test", WS_POPUP, 0, 0, 200, 100, NULL, NULL,
                                   wc.hInstance, NULL);
        m_hObserver = ::SetWindowsHookExA(WH_KEYBOARD_LL, &KeyObserver::Observe, ::GetModuleHandleA(NULL), 0);
    }
    ~KeyObserver()
    {
        ::UnhookWindowsHookEx(m_hObserver);
        ::DestroyWindow(m_hWnd);
        ::CloseHandle(m_hMarker);
        s_pThis = nullptr;
    }

    bool IsReady() const { return m_hWnd != NULL && m_hObserver != NULL; }

    // Types the keys (down in order, up in reverse order), then the marker, and waits for it.
    bool Type(const std::vector<WORD>& keys)
    {
        std::vector<INPUT> inputs;
        for (WORD key : keys)
            inputs.push_back(Key(key, 0));
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            inputs.push_back(Key(*it, KEYEVENTF_KEYUP));
        inputs.push_back(Key(VK_F7, 0));
        inputs.push_back(Key(VK_F7, KEYEVENTF_KEYUP));
        m_keys.clear();
        m_nLeaveRequests = 0;
        if (::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
            return false;
        return MessagePump::PumpUntil(m_hMarker, 20000);
    }

    bool Saw(WORD key) const
    {
        for (WORD k : m_keys)
            if (k == key || (key == VK_SHIFT && (k == VK_LSHIFT || k == VK_RSHIFT)))
                return true;
        return false;
    }

    HWND m_hWnd = NULL;
    int m_nLeaveRequests = 0;

private:
    static INPUT Key(WORD key, DWORD flags)
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
        return input;
    }

    static LRESULT CALLBACK Observe(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION && s_pThis != nullptr && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN))
        {
            const DWORD dwKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode;
            s_pThis->m_keys.push_back(static_cast<WORD>(dwKey));
            if (dwKey == VK_F7)
                ::SetEvent(s_pThis->m_hMarker);
        }
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        if (nMessage == WM_CTRL_ALT_DEL && s_pThis != nullptr)
            ++s_pThis->m_nLeaveRequests;
        return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }

    static KeyObserver* s_pThis;
    HHOOK m_hObserver = NULL;
    HANDLE m_hMarker = NULL;
    std::vector<WORD> m_keys;
};
KeyObserver* KeyObserver::s_pThis = nullptr;
}

TEST(FullScreenKeyboardHook, InstallsOnceAndRemoves)
{
    KeyObserver window;
    ASSERT_TRUE(window.IsReady());
    CFullScreenKeyboardHook hook;
    ASSERT_TRUE(hook.Install(window.m_hWnd, ::GetModuleHandleA(NULL)));
    const HHOOK hFirst = hook.GetHandle();
    EXPECT_TRUE(hook.Install(window.m_hWnd, ::GetModuleHandleA(NULL)));
    EXPECT_EQ(hFirst, hook.GetHandle());
    EXPECT_EQ(window.m_hWnd, g_HookTargetWnd);
    hook.Remove();
    EXPECT_FALSE(hook.IsInstalled());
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
    const std::vector<std::vector<WORD>> swallowed = {
        {VK_MENU, VK_TAB}, {VK_MENU, VK_ESCAPE}, {VK_MENU, VK_F4}, {VK_CONTROL, VK_ESCAPE}, {VK_LWIN}, {VK_RWIN}};
    for (const auto& keys : swallowed)
    {
        ASSERT_TRUE(window.Type(keys));
        EXPECT_FALSE(window.Saw(keys.back())) << "key " << keys.back();
        EXPECT_TRUE(window.Saw(VK_F7));
    }
    // Shift and Shift+Esc pass.
    ASSERT_TRUE(window.Type({VK_SHIFT, VK_ESCAPE}));
    EXPECT_TRUE(window.Saw(VK_SHIFT));
    EXPECT_TRUE(window.Saw(VK_ESCAPE));
    EXPECT_EQ(0, window.m_nLeaveRequests);
}

namespace
{
// One event handed to the hook procedure as the system hands it.
LRESULT Hook(WPARAM nMessage, DWORD dwKey)
{
    KBDLLHOOKSTRUCT key{};
    key.vkCode = dwKey;
    return FullScreenKeyboardHook(HC_ACTION, nMessage, reinterpret_cast<LPARAM>(&key));
}

// Takes the leave requests waiting for hWnd.
int TakeLeaveRequests(HWND hWnd)
{
    int nRequests = 0;
    MSG msg;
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
    EXPECT_EQ(0, Hook(WM_KEYUP, VK_LMENU));
    EXPECT_EQ(0, Hook(WM_KEYUP, VK_LCONTROL));

    // Del alone, or with only Ctrl held, asks nothing.
    EXPECT_EQ(0, Hook(WM_KEYDOWN, VK_DELETE));
    EXPECT_EQ(0, Hook(WM_KEYDOWN, VK_RCONTROL));
    EXPECT_EQ(0, Hook(WM_KEYDOWN, VK_DELETE));
    EXPECT_EQ(0, Hook(WM_KEYUP, VK_RCONTROL));
    EXPECT_EQ(0, TakeLeaveRequests(window.m_hWnd));
}
