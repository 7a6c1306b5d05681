#pragma once
// Dispatches the calling thread's messages until an event is set: how the tests wait for
// things delivered through a message loop (thread timers, socket notifications).

#include "FrameworkBase.h"

#include <functional>

namespace MessagePump
{
// Dispatches messages until hEvent is set; false when that takes longer than dwTimeoutMs.
inline bool PumpUntil(HANDLE hEvent, DWORD dwTimeoutMs = 5000)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= dwTimeoutMs)
            return ::WaitForSingleObject(hEvent, 0) == WAIT_OBJECT_0;
        const DWORD dwWait = ::MsgWaitForMultipleObjects(1, &hEvent, FALSE, dwTimeoutMs - dwElapsed, QS_ALLINPUT);
        if (dwWait == WAIT_OBJECT_0)
            return true;
        if (dwWait != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

// Dispatches messages until condition holds; its last answer after dwTimeoutMs. Messages
// wake the wait at once; a condition another thread changes is looked at again after a
// short slice.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    while (!condition())
    {
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= dwTimeoutMs)
            return condition();
        const DWORD dwLeft = dwTimeoutMs - dwElapsed;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, dwLeft < 50 ? dwLeft : 50, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return true;
}
} // namespace MessagePump
