#pragma once
// A watcher of the keys that get past the full-screen keyboard hook (see below).

#include "MessagePump.h"
#include "ViewMessages.h"

#include <windows.h>

#include <vector>

namespace ViewTests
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
inline KeyObserver* KeyObserver::s_pThis = nullptr;
}
