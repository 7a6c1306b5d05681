/*
 * Waits on a handle while pumping the calling thread's messages, and uses that wait to join and
 * delete worker threads started with auto-delete off.
 */
#include "AudioThreadWait.h"

#include "CWinThread.h"

BOOL WaitWithMessageLoopFor(HANDLE hObject, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 0x20, or 32 ms.
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        const DWORD dwLeft = dwElapsed >= dwTimeoutMs ? 0 : dwTimeoutMs - dwElapsed;
        const DWORD dwWait = ::MsgWaitForMultipleObjects(1, &hObject, FALSE, dwLeft, QS_ALLINPUT);
        if (dwWait == WAIT_OBJECT_0)
            return TRUE;
        if (dwWait != WAIT_OBJECT_0 + 1)
            return FALSE;
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // Posted again so the outer message loop still ends; the rest of the wait then runs
            // without pumping.
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return ::WaitForSingleObject(hObject, dwLeft) == WAIT_OBJECT_0;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

CWinThread* BeginJoinableThread(UINT (*pfn)(LPVOID), LPVOID pParam, int nPriority)
{
    CWinThread* pThread = AfxBeginThread(pfn, pParam, nPriority, 0, CREATE_SUSPENDED);
    if (pThread == NULL)
        return NULL;
    // Cleared while suspended, or a short thread could delete itself before JoinThread uses its
    // handle.
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    return pThread;
}

BOOL JoinThread(CWinThread* pThread, DWORD dwTimeoutMs)
{
    if (pThread == NULL)
        return TRUE;
    if (!WaitWithMessageLoopFor(pThread->m_hThread, dwTimeoutMs))
        return FALSE;
    delete pThread;
    return TRUE;
}
