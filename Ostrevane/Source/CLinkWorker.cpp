#include "CLinkWorker.h"

#include <objbase.h>

BOOL CLinkWorker::Begin()
{
    m_pThread = AfxBeginThread(&CLinkWorker::ThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pThread == NULL)
        return FALSE;
    m_pThread->m_bAutoDelete = FALSE;
    m_pThread->ResumeThread();
    return TRUE;
}

void CLinkWorker::Hurry()
{
    if (m_pThread != NULL)
        m_pThread->SetThreadPriority(THREAD_PRIORITY_HIGHEST);
}

void CLinkWorker::WaitAndDelete()
{
    if (m_pThread == NULL)
        return;
    ::WaitForSingleObject(m_pThread->m_hThread, INFINITE);
    delete m_pThread;
    m_pThread = NULL;
}

UINT CLinkWorker::ThreadProc(LPVOID pParam)
{
    // Every link thread is in the process's multithreaded apartment for its whole run, so
    // what a consumer creates on one of them (the audio codec) is made and used inside an
    // apartment, by any of the links.
    const HRESULT hr = ::CoInitializeEx(NULL, COINIT_MULTITHREADED);
    CLinkWorker* pWorker = static_cast<CLinkWorker*>(pParam);
    // Each run reads a connection of its own.
    pWorker->m_framing.Reset();
    const UINT nExit = pWorker->Run();
    if (SUCCEEDED(hr))
        ::CoUninitialize();
    return nExit;
}
