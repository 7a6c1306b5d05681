/*
 * Builds a session's stream source, hands it to the session and the commands, and joins it to the
 * demux. Both open paths keep the same order: flow threshold, pane captions, source creation,
 * SetWindow, Open, then OpenFrontEnd. The file path goes on to start the source and set
 * bConnected, while the network path returns as soon as the front end is open and leaves that flag
 * alone. Once a source exists, a failing step goes through DeleteSource, so neither the commands
 * nor the session keeps it.
 */
#include "CSiteConnector.h"

#include "CSingleLock.h"
#include "CSiteAudio.h"
#include "CSiteCommands.h"
#include "CSiteDisplay.h"
#include "CSiteMessenger.h"
#include "CSiteOperatorSteps.h"
#include "CSitePlayClock.h"
#include "CSiteSession.h"
#include "CSiteSourceFactory.h"
#include "CStreamIntake.h"
#include "OptionSettings.h"
#include "SiteMessages.h"

CSiteConnector::CSiteConnector(const Parts& parts)
    : m_parts(parts)
    , m_pFactory(nullptr)
{}

IStreamSourceFactory& CSiteConnector::Factory()
{
    return m_pFactory ? *m_pFactory : DefaultStreamSourceFactory();
}

BOOL CSiteConnector::OpenLocalFile()
{
    CSiteDisplay& display = m_parts.display;
    CStreamIntake& intake = m_parts.intake;
    intake.Frames().SetFlowThreshold(CFrameQueue::kLocalFileFlowThreshold);
    if (IVideoPane* pPane = display.Pane())
        pPane->SetServerCaption(m_parts.session.ServerCaption());
    if (const OptionSettings* pOptions = m_parts.session.Options())
        display.ApplyCaptionSwitches(*pOptions);
    display.SetStatus("Loading...", FanOut::None, TRUE);
    CStreamSource* pSource = Factory().CreateSource(StreamSourceKind::File);
    // The session gets the result before the null test, so a failed creation reaches it too; the
    // commands are given a source only when there is one.
    m_parts.session.SetSource(pSource);
    if (!pSource)
    {
        display.SetStatus("File Open Failure", FanOut::None, TRUE);
        return FALSE;
    }
    m_parts.commands.SetSource(pSource);
    pSource->SetWindow(m_parts.messenger.SiteWindow().m_hWnd, 0, 0, 0, 0);
    const SessionRecord& record = m_parts.session.Record();
    if (!pSource->Open(record.server, record.user, record.password, "", 0, nullptr))
    {
        display.SetStatus("File Open Failure", FanOut::None, TRUE);
        DeleteSource();
        return FALSE;
    }
    // The front end and the route must be ready before Start, because the intake handed to Start
    // can receive data as soon as the source runs. A local file passes 0 for recording, with no
    // folder and no minutes.
    OpenFrontEnd(0, "", 0);
    CString strAddress;
    intake.SetRoute(CStreamIntake::Route::LocalFile);
    if (!pSource->Start(strAddress, &intake))
    {
        // Fetched while the source still exists, as DeleteSource below ends it.
        const CString strError = pSource->GetLastErrorText();
        m_parts.steps.ShowMessage(strError, MB_ICONSTOP);
        DeleteSource();
        // Undoes OpenFrontEnd. The failed Open above needs no such close, since the front end was
        // not open yet.
        intake.Demux().Close();
        display.SetStatus("File Open Failure", FanOut::None, TRUE);
        return FALSE;
    }
    ::InterlockedExchange(&m_parts.flags.bConnected, 1);
    // Posts the address of the session's own record, not a copy, so the record must still exist
    // when the view handles the message.
    m_parts.messenger.PostToView(WM_SITE_BUTTONS, 1, reinterpret_cast<LPARAM>(&record));
    return TRUE;
}

void CSiteConnector::OpenFrontEnd(DWORD dwRecording, LPCTSTR pszFolder, UINT nRecordMinutes)
{
    m_parts.intake.Demux().Open(&m_parts.intake.Frames(), m_parts.audio.StreamPlayer(), m_parts.session.Record(),
                                dwRecording, pszFolder, nRecordMinutes, m_parts.clock.LatestVideoWord(),
                                m_parts.clock.LatestAudioWord());
}

BOOL CSiteConnector::OpenNetwork(BOOL bRecording, UINT nRecordMinutes)
{
    const DWORD dwMode = m_parts.flags.dwMode;
    CSiteDisplay& display = m_parts.display;
    CStreamIntake& intake = m_parts.intake;
    intake.Frames().SetFlowThreshold(CFrameQueue::kNetworkFlowThreshold);
    if (dwMode == SESSION_LIVE)
    {
        // The lock covers only the reset and is released at the end of this block, before the pane
        // or the source is called.
        CSingleLock lock(&intake.RecorderLock(), TRUE);
        intake.RecorderInfo().Reset();
    }
    if (IVideoPane* pPane = display.Pane())
        pPane->SetServerCaption(m_parts.session.ServerCaption());
    const OptionSettings* pOptions = m_parts.session.Options();
    if (pOptions)
        display.ApplyCaptionSwitches(*pOptions);
    CStreamSource* pSource = Factory().CreateSource(dwMode == SESSION_REMOTE_COPY ? StreamSourceKind::NetworkSideBuffer
                                                                                  : StreamSourceKind::Network);
    m_parts.session.SetSource(pSource);
    if (!pSource)
        return FALSE;
    m_parts.commands.SetSource(pSource);
    if (!pSource->SetWindow(m_parts.messenger.SiteWindow().m_hWnd, 1, 0, 0,
                            DWORD(pOptions ? pOptions->nReceiveTimeOut : 0)))
    {
        DeleteSource();
        return FALSE;
    }
    display.SetStatus("Connecting to Server...", FanOut::AllPanesKind7Or8, TRUE);
    const SessionRecord& record = m_parts.session.Record();
    if (!pSource->Open(m_parts.session.ServerAddress(), record.user, record.password, record.siteName, 0, nullptr))
    {
        DeleteSource();
        return FALSE;
    }
    // Both conditions must hold: bRecording TRUE in a live session still gives 0.
    const DWORD dwRecording = (dwMode == SESSION_PLAYBACK_RECORD && bRecording) ? 1 : 0;
    OpenFrontEnd(dwRecording, pOptions ? LPCTSTR(pOptions->strPlaybackFolder) : "", nRecordMinutes);
    return TRUE;
}

void CSiteConnector::DeleteSource()
{
    // The commands let go first, so they are not left holding a source that the session has
    // already deleted.
    m_parts.commands.SetSource(nullptr);
    m_parts.session.DeleteSource();
}
