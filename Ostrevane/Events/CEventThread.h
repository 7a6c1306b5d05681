#pragma once
// CEventThread: the user-interface thread that serves the event list. Its thread messages
// show and hide the list (passed on to the list's own thread), end it (exit code 88), and
// reload the list at a change of day or after the options changed: the reload's file work
// (the writer reopened, the days listed, the newest day read) runs here, under the log
// lock, and only the finished rows go to the list. AddEvent runs on the caller's thread
// (event server connection threads, the main thread for the watchdog) and only queues.
//
// The view owns the object: it starts it after creating the list, and at shut-down posts
// WM_THREAD_QUIT, waits for the thread and deletes the object (never deleted by itself).

#include "CString.h"
#include "CWinThread.h"
#include "IEventRowSink.h"
#include "IViewWorker.h"

#include <atomic>

class CEventInfoDlg;
class CWnd;

class CEventThread : public CWinThread, public IViewWorker, public IEventRowSink
{
public:
    static constexpr int kExitCode = 88;

    // pView: the owning view; list: the view's event list, made before the thread starts.
    CEventThread(CWnd* pView, CEventInfoDlg& list);
    ~CEventThread() override;

    // Runs on the caller's thread; the row is queued for the list once the thread runs.
    void AddEvent(DWORD dwKind, const CString& strSiteNames, const CString& strAddress, const CString& strEventText,
                  const CString& strTimeText, const CString& strChannels) override;

    // ---- IViewWorker ---------------------------------------------------------------------------
    BOOL Start() override;
    // Asks the thread to end (WM_THREAD_QUIT); the view then waits for its handle.
    void Stop() override;
    BOOL Post(UINT nMessage, WPARAM wParam, LPARAM lParam) override;
    HANDLE GetThreadHandle() const override { return m_hThread; }

    // ---- the thread ------------------------------------------------------------------------------
    // Takes the list and fills it from the log (the first reload).
    BOOL InitInstance() override;

    CWnd* GetView() const { return m_pView; }

protected:
    afx_msg void OnHideEvents(WPARAM wParam, LPARAM lParam);
    afx_msg void OnShowEvents(WPARAM wParam, LPARAM lParam);
    afx_msg void OnQuit(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSaveLog(WPARAM wParam, LPARAM lParam);

private:
    std::atomic<CEventInfoDlg*> m_pDlg{nullptr};
    CWnd* m_pView;
    CEventInfoDlg& m_list;

    DECLARE_MESSAGE_MAP()
};
