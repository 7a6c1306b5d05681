#pragma once
// A thread of execution: a worker thread running a procedure, or a user-interface thread
// with a message loop of its own.
//
// AfxBeginThread(pfn, pParam) starts a worker thread that runs the procedure and ends when
// the procedure returns; its return value becomes the thread's exit code.
//
// A user-interface thread is an object of a class derived from CWinThread, declared with
// DECLARE_DYNCREATE and started with AfxBeginThread(RUNTIME_CLASS(CMyThread)). The new
// thread calls InitInstance; when that returns TRUE it runs the message loop (Run) until
// WM_QUIT. ExitInstance runs last either way and its result is the thread's exit code.
// Thread messages (posted with PostThreadMessage, so without a window) go to the class's
// message map: ON_THREAD_MESSAGE / ON_REGISTERED_THREAD_MESSAGE entries. The thread has
// its message queue by the time AfxBeginThread returns, even when begun suspended, so
// messages may be posted to it at once.
//
// With m_bAutoDelete (the default) the object deletes itself, closing its handle, when the
// thread ends: the starter must not touch it after the thread may have ended. To wait for a
// thread and read its exit code, start it with CREATE_SUSPENDED, clear m_bAutoDelete, call
// ResumeThread, wait on m_hThread, and delete the object when done.

#include "CCmdTarget.h"

class CWnd;

typedef UINT (*AFX_THREADPROC)(LPVOID);

#ifndef afx_msg
#define afx_msg
#endif

// Sent by the idle loop to the main window and its descendants so that frames and bars can
// refresh their command items (wParam TRUE: disable items without handlers).
#ifndef WM_IDLEUPDATECMDUI
#define WM_IDLEUPDATECMDUI 0x0363
#endif

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)

public:
    // A user-interface thread object (see the derived class's InitInstance).
    CWinThread();
    // A worker thread object that runs pfnThreadProc(pParam) once CreateThread starts it.
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    // Closes the thread handle; the thread itself keeps running if it has not ended.
    ~CWinThread() override;

    // Starts the thread (suspended when dwCreateFlags has CREATE_SUSPENDED). FALSE when the
    // system cannot create it. A user-interface thread has its message queue when this
    // returns.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

    operator HANDLE() const { return m_hThread; }

    // Suspend counts as the system keeps them: the previous count, or (DWORD)-1 on failure.
    DWORD ResumeThread();
    DWORD SuspendThread();
    BOOL SetThreadPriority(int nPriority);
    int GetThreadPriority();

    // Posts a message without a window to this thread; its message map handles it.
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- the user-interface thread's life ------------------------------------------------
    // Runs first on the new thread; FALSE ends the thread (ExitInstance still runs). The base
    // returns FALSE: a user-interface thread class overrides it.
    virtual BOOL InitInstance();
    // The message loop: idle processing (OnIdle) while the queue is empty, PumpMessage for
    // each message, and ExitInstance's result once WM_QUIT arrives.
    virtual int Run();
    // Gets one message and dispatches it: first AfxPreTranslateMessage (where thread
    // messages meet the message map), then TranslateMessage/DispatchMessage. FALSE when the
    // message was WM_QUIT.
    virtual BOOL PumpMessage();
    // Called while the queue is empty, lCount counting the calls since the last message
    // (from 0). TRUE asks for more idle time. The base refreshes the command items of the
    // main window (WM_IDLEUPDATECMDUI, when it is visible) and frees the thread's
    // temporary handle wrappers at lCount 0, and wants no more idle time after that.
    virtual BOOL OnIdle(LONG lCount);
    // FALSE for messages after which idle processing need not start again (repeated mouse
    // moves to the same point, paints, the caret's timer).
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Runs last; the result is the thread's exit code. The base returns the wParam of the
    // WM_QUIT that ended Run (0 when Run never ran).
    virtual int ExitInstance();
    // Messages of this thread before they are dispatched: thread messages go to the message
    // map (TRUE when it has an entry); other messages walk from their window up to the main
    // window (CWnd::WalkPreTranslateTree), and a message of a window outside the main window
    // is offered to the main window too. TRUE eats the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Dispatches a thread message (hwnd NULL) to the message map; FALSE when no entry takes it.
    BOOL DispatchThreadMessageEx(MSG* pMsg);

    // The window standing for the thread: m_pActiveWnd when set, else m_pMainWnd.
    virtual CWnd* GetMainWnd();

    // Called when the thread ends: deletes the object if m_bAutoDelete is set.
    virtual void Delete();

    HANDLE m_hThread;
    DWORD m_nThreadID;
    BOOL m_bAutoDelete;

    // The thread's main window: its pre-translation walk stops there, idle updates go there,
    // and AfxGetMainWnd returns it on this thread.
    CWnd* m_pMainWnd;
    // A window standing in for the main window while it is active (GetMainWnd), or NULL.
    CWnd* m_pActiveWnd;

    // The message being handled by PumpMessage (AfxGetCurrentMessage).
    MSG m_msgCur;

    LPVOID m_pThreadParams;
    AFX_THREADPROC m_pfnThreadProc;

protected:
    // What the new thread runs; its result is the thread's exit code. A worker thread runs
    // its procedure; a user-interface thread InitInstance, Run and ExitInstance.
    virtual UINT ExecuteThread();

    // Makes this object the calling thread's CWinThread (AfxGetThread), or clears it.
    void SetAsCurrentThread(BOOL bCurrent);

private:
    struct StartupHandshake;

    static unsigned __stdcall ThreadEntry(void* pThread);

    // Where the last mouse move was, for IsIdleMessage.
    POINT m_ptCursorLast;
    UINT m_nMsgLast;
    // Set while CreateThread waits for a user-interface thread to have its queue.
    StartupHandshake* m_pStartup;
};

// Creates a worker thread running pfnThreadProc(pParam) at priority nPriority. Unless
// dwCreateFlags has CREATE_SUSPENDED the thread is running when this returns. NULL when the
// thread cannot be created.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

// Creates a user-interface thread: an object of pThreadClass (a CWinThread class declared
// with DECLARE_DYNCREATE) whose thread runs InitInstance, Run and ExitInstance. NULL when
// the object or the thread cannot be created.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

// Ends the calling thread with nExitCode. For a thread begun by AfxBeginThread, bDelete
// runs the object's end-of-thread cleanup (deleting it if m_bAutoDelete) first. Objects on
// the thread's stack are not destroyed.
void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

// The CWinThread object of the calling thread: the thread object on threads begun through
// CWinThread, the application object on the thread that constructed it, else NULL.
CWinThread* AfxGetThread();

// Ends the calling thread's message loop: Run returns ExitInstance's result, by default
// nExitCode.
void AfxPostQuitMessage(int nExitCode);

// The message the calling thread's PumpMessage is handling, or NULL on a thread without a
// CWinThread object.
MSG* AfxGetCurrentMessage();
