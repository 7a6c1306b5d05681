// Modal loops and the pre-translation of messages.
#include "CWnd.h"

#include "CWinThread.h"

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    // The thread's object decides (thread messages, the walk up to its main window); a
    // thread without one walks from the message's window to the top.
    if (CWinThread* pThread = AfxGetThread())
        return pThread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(NULL, pMsg);
}

void CWnd::BeginModalState()
{
    m_bInModalLoop = TRUE;
    m_nModalResult = -1;
}

int CWnd::RunModalLoop(DWORD)
{
    MSG msg;
    while (ContinueModal()) {
        const BOOL got = ::GetMessageA(&msg, NULL, 0, 0);
        if (got == 0) {
            // WM_QUIT ends the modal loop and must still reach the thread's own loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_bInModalLoop = FALSE;
            break;
        }
        if (got == -1)
            break;
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    m_bInModalLoop = FALSE;
    return m_nModalResult;
}

BOOL CWnd::ContinueModal()
{
    return m_bInModalLoop && m_hWnd != NULL && ::IsWindow(m_hWnd);
}

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_bInModalLoop) {
        m_bInModalLoop = FALSE;
        // Wake the loop so it sees the end even when no other message is coming.
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    }
}

BOOL CWnd::DisableModalOwner(HWND hWndOwner)
{
    if (hWndOwner == NULL || !::IsWindowEnabled(hWndOwner))
        return FALSE;
    ::EnableWindow(hWndOwner, FALSE);
    return TRUE;
}

void CWnd::ShowAndRunModalLoop()
{
    if (ContinueModal()) {
        if (!::IsWindowVisible(m_hWnd))
            ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        RunModalLoop();
    }
    // Hidden before the owner comes back, so the owner is what gets activated.
    if (m_hWnd != NULL)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void CWnd::RestoreModalOwner(HWND hWndOwner, BOOL bEnableOwner)
{
    m_bInModalLoop = FALSE;
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    if (hWndOwner != NULL && (::GetActiveWindow() == m_hWnd || ::GetActiveWindow() == NULL))
        ::SetActiveWindow(hWndOwner);
}
