#include "CWinThread.h"

#include <process.h>

#include "CHandleMap.h"
#include "CWnd.h"

namespace {

// The object whose thread is the calling thread, for AfxGetThread and AfxEndThread.
thread_local CWinThread* t_pCurrentThread = NULL;

// The timer message Windows uses for the caret; it says nothing about new work.
const UINT kCaretTimerMessage = 0x0118;

// TRUE when hWnd is hWndAncestor or lies below it, following parents and owners as the
// pre-translation walk does.
BOOL IsWithin(HWND hWnd, HWND hWndAncestor)
{
    for (HWND h = hWnd; h != NULL; h = ::GetParent(h)) {
        if (h == hWndAncestor)
            return TRUE;
    }
    return FALSE;
}

} // namespace

// How CreateThread learns that a user-interface thread has its message queue: the thread
// makes its queue, signals hQueueReady, and goes on once hGo is set (which lets the
// creator suspend it there when asked to). The thread frees the handshake.
struct CWinThread::StartupHandshake
{
    HANDLE hQueueReady;
    HANDLE hGo;

    StartupHandshake()
        : hQueueReady(::CreateEventA(NULL, TRUE, FALSE, NULL))
        , hGo(::CreateEventA(NULL, TRUE, FALSE, NULL))
    {
    }
    ~StartupHandshake()
    {
        if (hQueueReady != NULL)
            ::CloseHandle(hQueueReady);
        if (hGo != NULL)
            ::CloseHandle(hGo);
    }
    StartupHandshake(const StartupHandshake&) = delete;
    StartupHandshake& operator=(const StartupHandshake&) = delete;

    BOOL IsValid() const { return hQueueReady != NULL && hGo != NULL; }
};

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
    : CWinThread(NULL, NULL)
{
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_hThread(NULL)
    , m_nThreadID(0)
    , m_bAutoDelete(TRUE)
    , m_pMainWnd(NULL)
    , m_pActiveWnd(NULL)
    , m_msgCur()
    , m_pThreadParams(pParam)
    , m_pfnThreadProc(pfnThreadProc)
    , m_ptCursorLast{-1, -1}
    , m_nMsgLast(0)
    , m_pStartup(NULL)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread != NULL)
        ::CloseHandle(m_hThread);
    if (t_pCurrentThread == this)
        t_pCurrentThread = NULL;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    ASSERT(m_hThread == NULL);
    if (m_hThread != NULL)
        return FALSE;

    // A user-interface thread tells when its message queue exists.
    StartupHandshake* pStartup = NULL;
    if (m_pfnThreadProc == NULL) {
        pStartup = new StartupHandshake;
        if (!pStartup->IsValid()) {
            delete pStartup;
            return FALSE;
        }
    }
    m_pStartup = pStartup;

    // Always created suspended, so that the handle and id are stored before the thread can
    // run (and, with m_bAutoDelete, delete this object).
    unsigned threadId = 0;
    const uintptr_t handle = ::_beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this,
                                              dwCreateFlags | CREATE_SUSPENDED, &threadId);
    if (handle == 0) {
        m_pStartup = NULL;
        delete pStartup;
        return FALSE;
    }
    m_hThread = reinterpret_cast<HANDLE>(handle);
    m_nThreadID = threadId;

    if (pStartup == NULL) {
        if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
            VERIFY(::ResumeThread(m_hThread) != static_cast<DWORD>(-1));
        return TRUE;
    }

    // Let the thread make its queue, then hold it there if it is to stay suspended.
    VERIFY(::ResumeThread(m_hThread) != static_cast<DWORD>(-1));
    const HANDLE waitFor[2] = {pStartup->hQueueReady, m_hThread};
    const DWORD woken = ::WaitForMultipleObjects(2, waitFor, FALSE, INFINITE);
    m_pStartup = NULL;
    if (woken != WAIT_OBJECT_0) {
        // The thread ended before it was ready (terminated from outside): it never took
        // the handshake.
        delete pStartup;
        return TRUE;
    }
    if (dwCreateFlags & CREATE_SUSPENDED)
        VERIFY(::SuspendThread(m_hThread) != static_cast<DWORD>(-1));
    // From here the handshake belongs to the thread (and this object too, when it deletes
    // itself).
    ::SetEvent(pStartup->hGo);
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    ASSERT(m_hThread != NULL);
    return ::ResumeThread(m_hThread);
}

DWORD CWinThread::SuspendThread()
{
    ASSERT(m_hThread != NULL);
    return ::SuspendThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
    ASSERT(m_hThread != NULL);
    return ::SetThreadPriority(m_hThread, nPriority);
}

int CWinThread::GetThreadPriority()
{
    ASSERT(m_hThread != NULL);
    return ::GetThreadPriority(m_hThread);
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// ---- the user-interface thread --------------------------------------------------------------

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        while (bIdle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    const BOOL got = ::GetMessageA(&m_msgCur, NULL, 0, 0);
    if (got == 0)
        return FALSE; // WM_QUIT
    if (got == -1) {
        // Only possible with a bad window filter; there is nothing to dispatch.
        m_msgCur.message = WM_NULL;
        return TRUE;
    }
    if (!AfxPreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && ::IsWindowVisible(pMainWnd->m_hWnd)) {
            pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        AfxDeleteTempMaps();
    }
    return lCount < 1;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // The same move again (a window reporting the cursor where it already was).
        if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != kCaretTimerMessage;
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
    if (pMsg->hwnd != NULL)
        return FALSE;
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(pMsg->message);
    if (pEntry == NULL)
        return FALSE;
    AfxDispatch d{};
    d.message = pMsg->message;
    d.wParam = pMsg->wParam;
    d.lParam = pMsg->lParam;
    DispatchEntry(pEntry, d);
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == NULL)
        return DispatchThreadMessageEx(pMsg);

    CWnd* pMainWnd = GetMainWnd();
    HWND hWndMain = pMainWnd != NULL ? pMainWnd->m_hWnd : NULL;
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
        return TRUE;
    // A window of its own (not under the main window) still lets the main window see its
    // input, for the main window's accelerators for instance.
    if (hWndMain != NULL && !IsWithin(pMsg->hwnd, hWndMain))
        return pMainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pActiveWnd != NULL ? m_pActiveWnd : m_pMainWnd;
}

UINT CWinThread::ExecuteThread()
{
    if (m_pfnThreadProc != NULL)
        return m_pfnThreadProc(m_pThreadParams);
    const int nResult = InitInstance() ? Run() : ExitInstance();
    return static_cast<UINT>(nResult);
}

void CWinThread::SetAsCurrentThread(BOOL bCurrent)
{
    if (bCurrent)
        t_pCurrentThread = this;
    else if (t_pCurrentThread == this)
        t_pCurrentThread = NULL;
}

unsigned __stdcall CWinThread::ThreadEntry(void* pThreadObject)
{
    CWinThread* pThread = static_cast<CWinThread*>(pThreadObject);
    t_pCurrentThread = pThread;
    if (StartupHandshake* pStartup = pThread->m_pStartup) {
        // Any call of the message functions makes the queue.
        MSG msg;
        ::PeekMessageA(&msg, NULL, WM_USER, WM_USER, PM_NOREMOVE);
        ::SetEvent(pStartup->hQueueReady);
        ::WaitForSingleObject(pStartup->hGo, INFINITE);
        delete pStartup;
    }
    const UINT nExitCode = pThread->ExecuteThread();
    // The thread may have ended with AfxEndThread instead; then this is not reached.
    t_pCurrentThread = NULL;
    pThread->Delete();
    return nExitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    ASSERT(pfnThreadProc != NULL);
    CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs))
    {
        pThread->Delete();
        return NULL;
    }
    VERIFY(pThread->SetThreadPriority(nPriority));
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        VERIFY(pThread->ResumeThread() != static_cast<DWORD>(-1));
    return pThread;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pThreadClass == NULL || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        return NULL;
    CObject* pObject = pThreadClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    CWinThread* pThread = static_cast<CWinThread*>(pObject);
    pThread->m_pThreadParams = NULL;
    pThread->m_pfnThreadProc = NULL;
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        // The thread never ran: the object is still ours alone.
        delete pThread;
        return NULL;
    }
    VERIFY(pThread->SetThreadPriority(nPriority));
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        VERIFY(pThread->ResumeThread() != static_cast<DWORD>(-1));
    return pThread;
}

void AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    CWinThread* pThread = t_pCurrentThread;
    if (pThread != NULL)
    {
        t_pCurrentThread = NULL;
        if (bDelete)
            pThread->Delete();
    }
    ::_endthreadex(nExitCode);
}

CWinThread* AfxGetThread()
{
    return t_pCurrentThread;
}

void AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

MSG* AfxGetCurrentMessage()
{
    CWinThread* pThread = t_pCurrentThread;
    return pThread != NULL ? &pThread->m_msgCur : NULL;
}
