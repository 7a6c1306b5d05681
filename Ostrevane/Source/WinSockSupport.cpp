/*
 * Starts and ends WinSock for the process, with one flag that makes a repeated start or end
 * harmless, and waits for a handle while the thread's messages keep being dispatched. The flag is
 * set only after the version check passes, so CleanupWinSock balances a successful InitWinSock
 * exactly once.
 */
#include "WinSockSupport.h"

#include "AfxGlobals.h"

#include <winsock2.h>

namespace
{
// Set while WinSock 2.2 is started for the process.
BOOL g_bWinSockReady = FALSE;
} // namespace

BOOL InitWinSock()
{
    if (g_bWinSockReady)
        return TRUE;
    WSADATA data = {};
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
    {
        AfxMessageBox("Can't find WinSock DLL", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // WSAStartup can succeed with a lower version than requested; that start still has to be
    // balanced by WSACleanup.
    if (data.wVersion != MAKEWORD(2, 2))
    {
        AfxMessageBox("Can't find WinSock DLL (version 2.2)", MB_OK | MB_ICONSTOP);
        ::WSACleanup();
        return FALSE;
    }
    g_bWinSockReady = TRUE;
    return TRUE;
}

void CleanupWinSock()
{
    if (!g_bWinSockReady)
        return;
    ::WSACleanup();
    g_bWinSockReady = FALSE;
}

BOOL IsWinSockReady()
{
    return g_bWinSockReady;
}

BOOL WaitWithMessageLoop(HANDLE hObject)
{
    BOOL bQuit = FALSE;
    WPARAM nExitCode = 0;
    BOOL bResult = FALSE;
    for (;;)
    {
        const DWORD dwWait = ::MsgWaitForMultipleObjects(1, &hObject, FALSE, INFINITE, QS_ALLINPUT);
        if (dwWait == WAIT_OBJECT_0)
        {
            bResult = TRUE;
            break;
        }
        // Result 1 means messages are waiting; anything else ends the wait with FALSE.
        if (dwWait != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        // The queue must be emptied: MsgWaitForMultipleObjects does not wake again for messages
        // already seen but left in it.
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                bQuit = TRUE;
                nExitCode = msg.wParam;
                // Quitting does not cut the wait short; the exit code is kept and posted again
                // after the loop.
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    if (bQuit)
        ::PostQuitMessage(static_cast<int>(nExitCode));
    return bResult;
}
