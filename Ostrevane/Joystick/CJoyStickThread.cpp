/*
 * Keeps a joystick captured for as long as its message loop runs. The owner picks the device with
 * OpenJoystick before the start, and the new thread captures it in InitInstance and gives it back
 * in ExitInstance. The joystick id is atomic because both threads use it.
 */
#include "CJoyStickThread.h"

#include "CWinmmJoystickApi.h"
#include "ViewMessages.h"

BEGIN_MESSAGE_MAP(CJoyStickThread, CWinThread)
    ON_THREAD_MESSAGE(WM_THREAD_QUIT, &CJoyStickThread::OnQuit)
END_MESSAGE_MAP()

CJoyStickThread::CJoyStickThread(HANDLE hExitEvent, HWND hTarget, IJoystickApi* pApi)
    : m_pApi(pApi)
    , m_hExitEvent(hExitEvent)
{
    // With automatic deletion the object would vanish when the thread ends, leaving the owner with
    // a dangling pointer.
    m_bAutoDelete = FALSE;
    if (m_pApi == nullptr)
    {
        m_pOwnApi = std::make_unique<CWinmmJoystickApi>();
        m_pApi = m_pOwnApi.get();
    }
    m_Wnd.SetTarget(hTarget);
}

CJoyStickThread::~CJoyStickThread()
{
    if (m_hExitEvent != NULL)
        ::CloseHandle(m_hExitEvent);
}

BOOL CJoyStickThread::OpenJoystick()
{
    // The count covers what the driver supports and not what is plugged in, so each id is also
    // asked for its position.
    const UINT nDevices = m_pApi->GetNumDevs();
    BOOL bAnswered[2] = {FALSE, FALSE};
    for (UINT nId = 0; nId < 2 && nId < nDevices; ++nId)
    {
        JOYINFOEX info = {};
        info.dwSize = sizeof info;
        info.dwFlags = 0;
        bAnswered[nId] = m_pApi->GetPosEx(nId, &info) == JOYERR_NOERROR;
    }
    // Answers of FALSE and TRUE give id 1; when both answer, id 0 wins.
    const int nId = bAnswered[0] ? 0 : bAnswered[1] ? 1 : -1;
    m_nJoyId = nId;
    if (nId < 0)
        return FALSE;
    m_pApi->SetThreshold(static_cast<UINT>(nId), kThreshold);
    return TRUE;
}

BOOL CJoyStickThread::Start()
{
    return CreateThread();
}

void CJoyStickThread::Stop()
{
    Post(WM_THREAD_QUIT, 0, 0);
}

BOOL CJoyStickThread::Post(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (m_hThread == NULL)
        return FALSE;
    return PostThreadMessage(nMessage, wParam, lParam);
}

BOOL CJoyStickThread::InitInstance()
{
    // Created on this thread, because a window's messages go to the loop of the thread that made
    // it.
    if (!m_Wnd.CreatePollingWindow())
        return FALSE;
    m_pMainWnd = &m_Wnd;
    const int nId = m_nJoyId.load();
    if (nId < 0 ||
        m_pApi->SetCapture(m_Wnd.GetSafeHwnd(), static_cast<UINT>(nId), kCapturePeriodMs, FALSE) != JOYERR_NOERROR)
    {
        m_nJoyId = -1;
        return FALSE;
    }
    m_bCaptured = TRUE;
    return TRUE;
}

void CJoyStickThread::OnQuit(WPARAM, LPARAM)
{
    m_Wnd.SetChannelCaps(0);
    AfxPostQuitMessage(kExitCode);
}

int CJoyStickThread::ExitInstance()
{
    // The release needs the id, so it comes before the id is reset, and it is skipped when the
    // capture was never made.
    if (m_bCaptured)
    {
        m_pApi->ReleaseCapture(static_cast<UINT>(m_nJoyId.load()));
        m_bCaptured = FALSE;
    }
    m_nJoyId = -1;
    m_pMainWnd = nullptr;
    if (m_Wnd.GetSafeHwnd() != NULL)
        m_Wnd.DestroyWindow();
    // Signalled after the device and window are gone, so a waiting owner finds the cleanup done.
    if (m_hExitEvent != NULL)
        ::SetEvent(m_hExitEvent);
    return CWinThread::ExitInstance();
}
