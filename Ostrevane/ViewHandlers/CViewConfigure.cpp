/*
 * Runs the option sheet and carries its choices into the running program. The helpers compare each
 * choice with the value still held in m_options and act only on a difference, so they must run
 * before Apply loads the section again. What depends on the loaded options, such as the Panorama
 * change and the audio routes, comes after that.
 */
#include "CViewConfigure.h"

#include "AfxGlobals.h"
#include "CCriticalSection.h"
#include "CLogFileHandler.h"
#include "CLogRollOver.h"
#include "CSingleLock.h"
#include "CTimeSyncSender.h"
#include "CViewGroupButtons.h"
#include "CViewPanorama.h"
#include "IViewApplication.h"
#include "IViewCommandHost.h"
#include "IViewSiteControl.h"
#include "IViewWorker.h"
#include "IViewWorkerControl.h"
#include "OptionSettings.h"
#include "ViewAudioRouting.h"
#include "ViewCommandIds.h"
#include "ViewMessages.h"

CViewConfigure::CViewConfigure(IViewCommandHost& view, IViewSiteControl& sites, IViewApplication& app,
                               OptionSettings& options, IViewWorkerControl& workers, CTimeSyncSender& timeSync,
                               CViewPanorama& panorama, CViewGroupButtons& groupButtons)
    : m_view(view), m_sites(sites), m_app(app), m_options(options), m_workers(workers), m_timeSync(timeSync),
      m_panorama(panorama), m_groupButtons(groupButtons)
{
}

BOOL CViewConfigure::OnConfigure(IOptionSheetRunner& sheet)
{
    // Taken before the sheet runs, because Apply needs the old flag and by then m_options has been
    // loaded again.
    const int nPanoramaBefore = m_options.bPanorama;
    OptionSheetResult result;
    const BOOL bOk = sheet.Run(result);
    if (bOk)
        Apply(result, nPanoramaBefore);
    m_panorama.LatchButton();
    m_groupButtons.Refresh();
    return bOk;
}

void CViewConfigure::ApplyLogInterval(int nInterval)
{
    // An unchanged interval leaves the log alone: no pruning, no reopening and no message to the
    // event thread.
    if (nInterval == m_options.nSaveLogFileInterval)
        return;
    m_options.nSaveLogFileInterval = nInterval;
    CString strError;
    BOOL bOpened = TRUE;
    {
        CSingleLock lock(&m_app.GetLogLock(), TRUE);
        CLogFileHandler& log = m_app.GetLogFile();
        if (nInterval == 0)
            log.CloseWriter();
        else
        {
            // A writer that is already open is kept, so changing the interval from 7 to 30 only
            // prunes. Pruning also runs when the opening failed.
            if (!log.IsWriterOpen())
                bOpened = log.OpenForAppend(CLogRollOver::Today(), &strError);
            log.PruneLogFiles(nInterval);
        }
        if (IViewWorker* pEventThread = m_workers.GetEventThread())
            pEventThread->Post(WM_EVT_SAVELOG, 0, 0);
    }
    // Shown after the inner block has released the log lock; a message box waits for the user, and
    // anyone else wanting the log would wait with it.
    if (!bOpened)
        AfxMessageBoxOwned(NULL, strError, m_app.GetTitle(), MB_OK | MB_ICONSTOP);
}

// Acts only on a change of the flag, and also asks whether the server runs, so it is neither
// started twice nor stopped when already down.
void CViewConfigure::ApplyEventServer(int bRemoteEvent)
{
    if (!m_options.bRemoteEvent && bRemoteEvent && !m_workers.IsEventServerRunning())
        m_workers.StartEventServer();
    else if (m_options.bRemoteEvent && !bRemoteEvent && m_workers.IsEventServerRunning())
        m_workers.StopEventServer();
}

void CViewConfigure::ApplyWatchdog(int bRemoteMonitor, int nMonitorTime)
{
    // m_options still holds the old values here. On with time 30 to on with time 60 takes the last
    // branch and calls StartWatchdog(60); on with an unchanged time does nothing.
    if (!m_options.bRemoteMonitor && bRemoteMonitor)
        m_workers.StartWatchdog(nMonitorTime);
    else if (m_options.bRemoteMonitor && !bRemoteMonitor)
        m_workers.StopWatchdog();
    else if (m_options.bRemoteMonitor && bRemoteMonitor && m_options.nMonitorTime != nMonitorTime)
        m_workers.StartWatchdog(nMonitorTime);
}

void CViewConfigure::Apply(const OptionSheetResult& choices, int nPanoramaBefore)
{
    ApplyLogInterval(choices.nSaveLogFileInterval);

    m_options.nSensorMode = choices.nSensorMode;
    if (choices.nSensorMode == 1003)
        m_options.nSensorTime = choices.nSensorTime;
    m_options.strWaveFile = choices.strWaveFile;
    m_options.bSoundEvent = choices.nSoundEvent;

    ApplyEventServer(choices.bRemoteEvent);
    ApplyWatchdog(choices.bRemoteMonitor, choices.nMonitorTime);

    // Replaces the old values that the helpers above compared against; moved any earlier, it would
    // hide the changes from them.
    m_options.Load(m_app);
    m_workers.OnOptionsReloaded();

    if (m_options.bPanorama != nPanoramaBefore)
    {
        m_view.CloseAllSessions();
        m_panorama.SwitchZoomOff();
        m_view.RefreshChannelButtons();
        // Comes after RefreshChannelButtons so that the disabling has the last word within Apply.
        // OnConfigure then refreshes the group buttons, which can enable some of them again.
        for (int n = 0; n < CViewGroupButtons::kButtonCount; ++n)
            m_view.EnableButton(ID_VIEW_CHANNEL_BUTTON_FIRST + n, FALSE);
    }

    m_timeSync.Restart(m_app);
    ViewAudioRouting::RouteAllPanes(m_options, m_view.GetSelectedPane(), m_sites);
}
