/*
 * Lets a test wait for messages posted to a window and then compare them in order of arrival. The
 * window procedure appends each message of the watched range to a list and sets an event. The wait
 * methods check the list first, then pump messages until that event or the time limit, and check
 * again. Messages are dispatched only while the creating thread pumps, so the object has to be
 * used on that thread.
 */
#pragma once
// A hidden window that records the owner messages a stream source posts
// (WM_CONNECT_RESULT, WM_CONNECTION_CLOSED, WM_COMMAND_ERROR), for tests of the links.

#include "CStreamSource.h"
#include "MessagePump.h"

#include <windows.h>

#include <ostream>
#include <vector>

namespace LinkTest
{
const DWORD kBoundMs = 5000;

struct OwnerMessage
{
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const OwnerMessage& other) const
    {
        return nMessage == other.nMessage && wParam == other.wParam && lParam == other.lParam;
    }
};

// Gives failure output in the form {0x401, 0x2, -1}: message and wParam in hexadecimal, lParam in
// decimal.
inline std::ostream& operator<<(std::ostream& out, const OwnerMessage& message)
{
    return out << "{0x" << std::hex << message.nMessage << ", 0x" << message.wParam << ", " << std::dec
               << message.lParam << "}";
}

class OwnerWindow
{
public:
    OwnerWindow()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &OwnerWindow::Proc;
        windowClass.hInstance = ::GetModuleHandleA(NULL);
        windowClass.lpszClassName = kClassName;
        ::RegisterClassA(&windowClass);
        // Auto-reset and not set at first. Several messages may leave just one signal, so the
        // waits go by the list and not by the number of wake-ups.
        m_hArrived = ::CreateEventA(NULL, FALSE, FALSE, NULL);
        m_hWnd = ::CreateWindowExA(0, kClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL,
                                   ::GetModuleHandleA(NULL), NULL);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~OwnerWindow()
    {
        ::DestroyWindow(m_hWnd);
        ::CloseHandle(m_hArrived);
    }
    // The window's user data holds this object's address, and the destructor releases both
    // handles, so a copy would break both.
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    HWND Handle() const { return m_hWnd; }
    const std::vector<OwnerMessage>& Messages() const { return m_messages; }

    // Pumps until count messages arrived; false after the bound.
    bool WaitFor(size_t count)
    {
        const DWORD dwStart = ::GetTickCount();
        while (m_messages.size() < count)
        {
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
            // 0x00000100 it gives 512 ms.
            const DWORD dwElapsed = ::GetTickCount() - dwStart;
            if (dwElapsed >= kBoundMs || !MessagePump::PumpUntil(m_hArrived, kBoundMs - dwElapsed))
                return m_messages.size() >= count;
        }
        return true;
    }
    // Dispatches whatever is already queued.
    void Drain()
    {
        MSG msg;
        // The filter takes messages of this window only; those of the thread's other windows stay
        // queued.
        while (::PeekMessageA(&msg, m_hWnd, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }
    // Pumps until WM_CONNECT_RESULT came for the link; its result bits, or -1 after the bound.
    LPARAM WaitForLink(DWORD dwLink)
    {
        // The whole list is searched before any pumping, so a result recorded earlier is returned
        // at once, and the oldest one for the link wins.
        const DWORD dwStart = ::GetTickCount();
        for (;;)
        {
            for (const OwnerMessage& message : m_messages)
            {
                if (message.nMessage == WM_CONNECT_RESULT && message.wParam == dwLink)
                    return message.lParam;
            }
            const DWORD dwElapsed = ::GetTickCount() - dwStart;
            if (dwElapsed >= kBoundMs || !MessagePump::PumpUntil(m_hArrived, kBoundMs - dwElapsed))
                return -1;
        }
    }
    bool Has(size_t nIndex, UINT nMessage, WPARAM wParam, LPARAM lParam) const
    {
        return nIndex < m_messages.size() && m_messages[nIndex] == OwnerMessage{nMessage, wParam, lParam};
    }

private:
    static constexpr const char* kClassName = "LinkTestOwnerWindow";

    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        // The object pointer is stored only after the window is created. Creation messages fall
        // outside this range and never reach it.
        if (nMessage >= WM_CONNECT_RESULT && nMessage <= WM_COMMAND_ERROR)
        {
            auto* pThis = reinterpret_cast<OwnerWindow*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
            pThis->m_messages.push_back({nMessage, wParam, lParam});
            ::SetEvent(pThis->m_hArrived);
            return 0;
        }
        return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }

    HWND m_hWnd;
    HANDLE m_hArrived;
    std::vector<OwnerMessage> m_messages;
};
} // namespace LinkTest
