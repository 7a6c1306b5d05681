/*
 * Compares the caller's day name with the log's write day on each tick; when they differ, opening,
 * pruning and the notice to the event thread form one locked step.
 */
#include "CLogRollOver.h"

#include "AfxGlobals.h"
#include "CCriticalSection.h"
#include "CLogFileHandler.h"
#include "CSingleLock.h"
#include "CTime.h"
#include "IViewApplication.h"
#include "IViewWorker.h"
#include "OptionSettings.h"
#include "ViewMessages.h"

CLogRollOver::CLogRollOver(IViewApplication& app, const OptionSettings& options) : m_app(app), m_options(options)
{
}

BOOL CLogRollOver::OnTick(const CString& strToday, IViewWorker* pEventThread)
{
    // An interval of 0 turns the whole roll-over off, before the lock is even taken.
    if (m_options.nSaveLogFileInterval == 0)
        return FALSE;
    CString strError;
    BOOL bOpened = FALSE;
    {
        CSingleLock lock(&m_app.GetLogLock(), TRUE);
        CLogFileHandler& log = m_app.GetLogFile();
        if (log.GetWriteDay() == strToday)
            return FALSE;
        bOpened = log.OpenForAppend(strToday, &strError);
        log.PruneLogFiles(m_options.nSaveLogFileInterval);
        if (pEventThread != NULL)
            pEventThread->Post(WM_EVT_SAVELOG, 0, 0);
    }
    // The box waits for the user, and under the lock it would hold up other threads that want the
    // log.
    if (!bOpened)
        AfxMessageBoxOwned(NULL, strError, m_app.GetTitle(), MB_OK | MB_ICONSTOP);
    return TRUE;
}

CString CLogRollOver::Today()
{
    return CTime::GetCurrentTime().Format("%Y%m%d");
}
