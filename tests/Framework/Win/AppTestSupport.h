#pragma once
// Helpers of the application and thread tests: pumping the calling thread's queue through a
// thread object until a marker message comes by, simple windows, and cleaning up what an
// application leaves in the process (its name, the test registry keys).

#include "AfxGlobals.h"
#include "CWinThread.h"
#include "CWnd.h"

#include <string>

namespace AppTestSupport {

// wParam of the WM_NULL marker posted by PumpUntilMarker.
const WPARAM kMarker = 0x5EA1;
const DWORD kBoundMs = 10000;

// Posts a WM_NULL marker to hWnd and pumps with thread.PumpMessage until the marker has been
// handled: everything posted before it has then gone through the thread's pump. false when
// the marker never came (or WM_QUIT came first).
inline bool PumpUntilMarker(CWinThread& thread, HWND hWnd)
{
    if (!::PostMessageA(hWnd, WM_NULL, kMarker, 0))
        return false;
    for (int i = 0; i < 10000; ++i) {
        if (!thread.PumpMessage())
            return false;
        const MSG& msg = thread.m_msgCur;
        if (msg.hwnd == hWnd && msg.message == WM_NULL && msg.wParam == kMarker)
            return true;
    }
    return false;
}

// A window of the test's own thread routed through its CWnd object (created hidden unless
// WS_VISIBLE is in dwStyle).
inline bool CreateTestWindow(CWnd& wnd, DWORD dwStyle, HWND hWndParent = NULL, UINT nID = 0)
{
    const LPCTSTR lpszClass = AfxRegisterWndClass(0);
    const int x = (dwStyle & WS_CHILD) ? 0 : 100;
    return wnd.CreateEx(0, lpszClass, "AppTest", dwStyle, x, x, 200, 150, hWndParent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))) != FALSE;
}

// Waits for hObject while dispatching the calling thread's messages, so that another thread
// sending to this thread's windows (activation changes when it destroys its own windows, for
// instance) is not blocked. false when hObject was not signalled within boundMs.
inline bool WaitWhilePumping(HANDLE hObject, DWORD boundMs = kBoundMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + boundMs;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        const DWORD woken =
            ::MsgWaitForMultipleObjects(1, &hObject, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0)
            return true;
        if (woken != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam)); // not ours to take
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

// Takes out every message left in the calling thread's queue (a quit included), so that no
// test leaves work for the next one.
inline void DrainQueue()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT)
            ::DispatchMessageA(&msg);
    }
}

// The registry key every test of settings writes under (HKCU\Software\<kRegistryKey>).
const char kRegistryKey[] = "OstrevaneTests.App";

inline void DeleteTestRegistryKey(const char* lpszKey = kRegistryKey)
{
    HKEY hSoftware = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &hSoftware) == ERROR_SUCCESS) {
        ::RegDeleteTreeA(hSoftware, lpszKey);
        ::RegCloseKey(hSoftware);
    }
}

// Gives AfxGetAppName back its default when the test ends.
class AppNameRestorer
{
public:
    AppNameRestorer() = default;
    ~AppNameRestorer() { AfxSetAppName(NULL); }
    AppNameRestorer(const AppNameRestorer&) = delete;
    AppNameRestorer& operator=(const AppNameRestorer&) = delete;
};

} // namespace AppTestSupport
