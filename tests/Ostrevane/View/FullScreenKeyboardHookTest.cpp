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
// A window that notes the keys and the leave request it gets, and signals when the marker
// key (F7, which nothing swallows) arrives: everything typed before it has been through the
// hook by then.
class KeyWindow
{
public:
    KeyWindow()
    {
        m_hMarker = ::CreateEventA(NULL, FALSE, FALSE, NULL);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &KeyWindow::Proc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "OstrevaneHookTestWindow";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Hook test", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                   NULL, NULL, wc.hInstance, NULL);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
    }
    ~KeyWindow()
    {
        ::DestroyWindow(m_hWnd);
        ::CloseHandle(m_hMarker);
    }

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
        ::SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
        if (::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
            return false;
        return MessagePump::PumpUntil(m_hMarker, 20000);
    }

    bool Saw(WORD key) const
    {
        for (WORD k : m_keys)
            if (k == key)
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

    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        KeyWindow* pThis = reinterpret_cast<KeyWindow*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (pThis != NULL)
        {
            if (nMessage == WM_KEYDOWN || nMessage == WM_SYSKEYDOWN)
            {
                pThis->m_keys.push_back(static_cast<WORD>(wParam));
                if (wParam == VK_F7)
                    ::SetEvent(pThis->m_hMarker);
            }
            if (nMessage == WM_CTRL_ALT_DEL)
                ++pThis->m_nLeaveRequests;
            if (nMessage == WM_SYSKEYDOWN || nMessage == WM_SYSKEYUP || nMessage == WM_SYSCHAR)
                return 0;   // no system menu, no close
        }
        return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }

    HANDLE m_hMarker = NULL;
    std::vector<WORD> m_keys;
};
}

TEST(FullScreenKeyboardHook, InstallsOnceAndRemoves)
{
    KeyWindow window;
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
    KeyWindow window;
    // Without the hook the window gets Tab with Alt held: what the hook must stop.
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

TEST(FullScreenKeyboardHook, CtrlAltDelAsksTheViewToLeaveFullScreen)
{
    KeyWindow window;
    CFullScreenKeyboardHook hook;
    ASSERT_TRUE(hook.Install(window.m_hWnd, ::GetModuleHandleA(NULL)));
    ASSERT_TRUE(window.Type({VK_CONTROL, VK_MENU, VK_DELETE}));
    EXPECT_EQ(1, window.m_nLeaveRequests);
    EXPECT_TRUE(window.Saw(VK_DELETE));   // the key itself passes

    hook.Remove();
    ASSERT_TRUE(window.Type({VK_CONTROL, VK_MENU, VK_DELETE}));
    EXPECT_EQ(0, window.m_nLeaveRequests);
}
