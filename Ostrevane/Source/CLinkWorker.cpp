#include "CLinkWorker.h"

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
    CLinkWorker* pWorker = static_cast<CLinkWorker*>(pParam);
    // Each run reads a connection of its own.
    pWorker->m_framing.Reset();
    return pWorker->Run();
}
