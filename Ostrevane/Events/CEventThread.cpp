/*
 * Runs a message loop that turns thread messages into calls on the event list: a reload does its
 * work on this thread, while show and hide are posted on to the dialog. Until InitInstance has set
 * m_pDlg, AddEvent drops its rows.
 */
#include "CEventThread.h"

#include "CEventInfoDlg.h"
#include "ViewMessages.h"

BEGIN_MESSAGE_MAP(CEventThread, CWinThread)
    ON_THREAD_MESSAGE(WM_EVT_HIDE, &CEventThread::OnHideEvents)
    ON_THREAD_MESSAGE(WM_EVT_SHOW, &CEventThread::OnShowEvents)
    ON_THREAD_MESSAGE(WM_THREAD_QUIT, &CEventThread::OnQuit)
    ON_THREAD_MESSAGE(WM_EVT_SAVELOG, &CEventThread::OnSaveLog)
END_MESSAGE_MAP()

CEventThread::CEventThread(CWnd* pView, CEventInfoDlg& list)
    : m_pView(pView)
    , m_list(list)
{
    // Keeps CWinThread from deleting itself when its loop ends, so the owner can still wait on
    // m_hThread.
    m_bAutoDelete = FALSE;
}

CEventThread::~CEventThread() = default;

void CEventThread::AddEvent(DWORD dwKind, const CString& strSiteNames, const CString& strAddress,
                            const CString& strEventText, const CString& strTimeText, const CString& strChannels)
{
    if (CEventInfoDlg* pDlg = m_pDlg.load())
        pDlg->AddRow(dwKind, strSiteNames, strAddress, strEventText, strTimeText, strChannels);
}

BOOL CEventThread::Start()
{
    return CreateThread();
}

void CEventThread::Stop()
{
    Post(WM_THREAD_QUIT, 0, 0);
}

BOOL CEventThread::Post(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (m_hThread == NULL)
        return FALSE;
    return PostThreadMessage(nMessage, wParam, lParam);
}

BOOL CEventThread::InitInstance()
{
    m_bAutoDelete = FALSE;
    // Set before the reload, so rows arriving while the log is read are queued and not dropped.
    m_pDlg = &m_list;
    m_list.ReloadLog();
    return TRUE;
}

void CEventThread::OnHideEvents(WPARAM, LPARAM)
{
    if (CEventInfoDlg* pDlg = m_pDlg.load())
        pDlg->PostShowList(SW_HIDE);
}

void CEventThread::OnShowEvents(WPARAM wParam, LPARAM)
{
    // Only 1 shows the list; 0 or 2, for example, hides it.
    if (CEventInfoDlg* pDlg = m_pDlg.load())
        pDlg->PostShowList(wParam == 1 ? SW_SHOW : SW_HIDE);
}

void CEventThread::OnQuit(WPARAM, LPARAM)
{
    ::PostQuitMessage(kExitCode);
}

void CEventThread::OnSaveLog(WPARAM, LPARAM)
{
    if (CEventInfoDlg* pDlg = m_pDlg.load())
        pDlg->ReloadLog();
}
