/*
 * Runs one video site: a window that ties a session, its stream source, a picture pane, audio and
 * timers together. OpenSession ends the previous session, resets the shared state and starts a
 * local file or a network connection. Connection results come back as window messages, while other
 * changes are queued as events that are applied only if their session generation is still current.
 * A failed connection posts WM_SITE_RECONNECT, which tears the session down and may set a timer
 * that asks the view to open it again. Ending has two stages, CloseSession to turn work away and
 * StopSession to wait and release.
 */
#include "CClientSite.h"

#include "AfxGlobals.h"
#include "AfxMsgMap.h"
#include "CAudioPlay.h"
#include "CSingleLock.h"
#include "CVideoWnd.h"
#include "CYRBFileSource.h"
#include "OptionSettings.h"

#include <cstring>

namespace {

const TCHAR kSiteWindowName[] = "ClientSite Wnd";
const DWORD kSiteWindowStyle = 0x40000020;

} // namespace

BEGIN_MESSAGE_MAP(CClientSite, CWnd)
    ON_MESSAGE(WM_CONNECT_RESULT, &CClientSite::OnConnectResult)
    ON_MESSAGE(WM_CONNECTION_CLOSED, &CClientSite::OnConnectionClosed)
    ON_MESSAGE(WM_COMMAND_ERROR, &CClientSite::OnCommandError)
    ON_MESSAGE(WM_SITE_RECONNECT, &CClientSite::OnReconnect)
    ON_MESSAGE(WM_SITE_STREAM_EVENT, &CClientSite::OnStreamEvent)
    ON_MESSAGE(WM_SITE_ALARM_SOUND, &CClientSite::OnAlarmSound)
    ON_MESSAGE(WM_STATDLG_CLOSED, &CClientSite::OnStatDlgClosed)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CClientSite::CClientSite()
    : m_session(m_flags)
    , m_messenger(*this)
    , m_clock(&m_flags.bConnected)
    , m_display(*this, m_flags)
    , m_audio(m_clock.AudioClockWord())
    , m_statistics(m_messenger, m_display)
    , m_commandPort(m_display, m_audio, m_clock, m_intake)
    , m_timerPort(
          {m_flags, m_session, m_messenger, m_display, m_commands, m_intake, m_audio, m_statistics, m_clock, m_feed})
    , m_feedPort(m_flags, m_display, m_intake, m_commands, m_intakePort)
    , m_intakePort({m_flags, m_session, m_events, m_messenger, m_display, m_statistics, m_clock, m_audio, m_feed,
                    m_intake, m_commands, m_fileList})
    , m_intake(m_intakePort, m_flags, m_commands, m_fileList)
    , m_commands(m_intake.Protocol(), m_intake.Frames(), m_intake.Demux(), m_flags, m_commandPort)
    , m_feed(m_intake.Frames(), m_flags, m_feedPort)
    , m_timers(m_flags, m_intake.RecorderInfo(), m_timerPort, m_soundOutput)
    , m_dialLink(m_timerPort)
    , m_steps({m_flags, m_session, m_messenger, m_display, m_commands, m_intake, m_fileList})
    , m_connector({m_flags, m_session, m_messenger, m_display, m_intake, m_commands, m_audio, m_clock, m_steps})
{}

// Releases in dependency order: the shared clock is left first, then the session is stopped, the
// decoder is waited for, the frames are dropped and the pane and window go. The steps after
// StopSession repeat part of its work because a site without a source skips that call.
CClientSite::~CClientSite()
{
    m_clock.Leave(m_display.Peers(), m_display.PaneIndex(), this);
    if (m_session.Source())
        StopSession(TRUE, TRUE, TRUE);
    m_statistics.Close();
    if (IVideoPane* pPane = m_display.Pane())
    {
        // The decoder must have ended before the frames are emptied and its buffer is cleared
        // below, or it could still be working on them.
        pPane->StopDecode(FALSE);
        pPane->WaitDecodeEnd(FALSE);
    }
    {
        CSingleLock lock(&m_intake.Frames().GetLock(), TRUE);
        m_intake.Frames().Empty();
    }
    if (IVideoPane* pPane = m_display.Pane())
        pPane->ClearDecoderBuffer();
    m_display.DestroyPane();
    m_audio.EndSession();
    if (m_hWnd)
    {
        if (m_display.PaneIndex() == 0)
            KillTimer(SITE_TIMER_TICK);
        // Destroyed here, while the object is still a CClientSite, so that messages sent during
        // destruction reach this class's handlers.
        DestroyWindow();
    }
    m_display.Peers().LeaveSite(m_display.PaneIndex(), this);
}

// ---- Life of the site ----

BOOL CClientSite::CreateSiteWindow(CWnd* pParent)
{
    m_statistics.CreateWindowObject();
    m_messenger.SetView(pParent);
    LPCTSTR pszClass = AfxRegisterWndClass(0);
    return CreateEx(0, pszClass, kSiteWindowName, kSiteWindowStyle, 0, 0, 0, 0, pParent ? pParent->m_hWnd : NULL, NULL);
}

void CClientSite::EnterSite(int nPane)
{
    // An index outside 0 to kPaneCount - 1 falls back to pane 0, so later code must use
    // PaneIndex() and not the number the caller passed.
    const int nEntered = (nPane >= 0 && nPane < kPaneCount) ? nPane : 0;
    m_display.SetPaneIndex(nEntered);
    ISitePeers& peers = m_display.Peers();
    // A site that gives up pane 15 to this one gives up its clock too: one clock runs.
    CClientSite* pClockSite = peers.SiteAt(CSitePlayClock::kClockPane);
    if (nEntered == CSitePlayClock::kClockPane && pClockSite && pClockSite != this)
        pClockSite->PlayClock().StopSharedClock();
    peers.EnterSite(nEntered, this);
    // Only the site in pane 0 runs this timer; its tick serves the sites of all panes, see
    // OnSecondTick.
    if (nEntered == 0 && m_hWnd)
        SetTimer(SITE_TIMER_TICK, 1000);
    m_clock.Join(peers, nEntered);
}

// Connects the pane to state that belongs to the site. The pane receives the address of the watch
// state and, through the pacing sources, that of the buffer time, so the site has to outlive the
// pane's use of them.
void CClientSite::LendPane()
{
    IVideoPane* pPane = m_display.Pane();
    if (!pPane)
        return;
    m_statistics.LendCounters(*pPane);
    const OptionSettings* pOptions = m_session.Options();
    // Without options there is no buffer time to point to and null is passed; OpenSession sets the
    // sources again once it has taken the options.
    pPane->SetPacingSources(m_clock.PacingSources(pOptions ? &pOptions->nBufferTime : nullptr));
    // The watch state is a DWORD among the site's flags; the pane reads it as its signed twin.
    pPane->SetWatchState(reinterpret_cast<const volatile LONG*>(&m_flags.dwWatchState));
}

BOOL CClientSite::InitSite(CWnd* pParent, int nPane, AppImageSet* pImages, BOOL bDirectDraw)
{
    EnterSite(nPane);
    CVideoWnd* pVideoWnd = new CVideoWnd(pImages, bDirectDraw);
    m_display.AttachPane(pVideoWnd, pVideoWnd);
    LendPane();
    m_audio.CreatePlayer(this, &m_intakePort);
    // The child window's ID is the entered pane index, which is 0 if nPane was out of range.
    return pVideoWnd->Create(WS_CHILD | WS_VISIBLE, pParent, UINT(m_display.PaneIndex()));
}

// Uses a pane made by the caller, so neither a window nor an audio player is created here. With a
// null pane the site still enters its place and the result is FALSE.
BOOL CClientSite::InitSite(CWnd* /*pParent*/, int nPane, IVideoPane* pPane)
{
    EnterSite(nPane);
    m_display.AttachPane(pPane, nullptr);
    LendPane();
    return pPane != nullptr;
}

// ---- Sessions ----

BOOL CClientSite::OpenSession(const SessionRecord& record, LPCTSTR pszPhoneNumber, BOOL bRecording, DWORD /*dwUnused*/,
                              UINT nRecordMinutes, DWORD dwOpenKind)
{
    // Held until the function returns, so two opens of this site cannot interleave.
    CSingleLock siteLock(&m_siteLock, TRUE);
    // Comes before StopSession, which reads bShowLastFrame from the options.
    m_session.TakeOptions();

    // The order matters: CloseSession raises bClosing and starts a new generation, so that late
    // messages and events of the old session are ignored while StopSession waits for its threads.
    CloseSession(FALSE);
    StopSession(TRUE, FALSE, FALSE);

    m_display.RestartHandOver();
    m_clock.ResetForOpen();
    ::InterlockedExchange(&m_flags.bConnected, 0);
    ::InterlockedExchange(&m_flags.bStreamShown, 0);
    ::InterlockedExchange(&m_flags.bPaused, 0);
    ::InterlockedExchange(&m_flags.bSeeking, 0);
    m_flags.dwWatchState = WATCH_STATE_NORMAL;
    if (m_session.IsReconnectPending())
    {
        m_session.SetReconnectPending(FALSE);
        if (m_hWnd)
            KillTimer(SITE_TIMER_RECONNECT);
    }
    // Has to follow StopSession, which ends by setting the open kind to OPEN_KIND_PLAIN.
    m_session.SetOpenKind(dwOpenKind);
    m_flags.bCommandErrorHold = FALSE;
    ::InterlockedExchange(&m_flags.bClosing, 0);
    // Second new generation of this open: events queued between CloseSession and this point are
    // dropped as well.
    m_session.NewGeneration();
    m_fileList.Reset();
    m_timers.OnSessionOpen();
    m_intake.Frames().Rearm();
    m_feed.StopFeeding(FALSE);
    m_feed.SetStartupRead(TRUE);
    m_intake.ResetForOpen();

    const CString strPhone = pszPhoneNumber ? pszPhoneNumber : "";
    if (!strPhone.IsEmpty())
    {
        m_flags.bDialling = TRUE;
        // A failed dial-up returns before Begin, so the new record is not taken over.
        if (!m_dialLink.DialUp(strPhone))
        {
            m_flags.bDialling = FALSE;
            return FALSE;
        }
    }

    m_session.Begin(record, m_display.PaneIndex(), strPhone);
    // Over a dial-up link the recorder is reached at a fixed address, which replaces the one in
    // the record.
    if (!strPhone.IsEmpty() && CSiteDialLink::IsLibraryLoaded())
        m_session.SetServerAddress(kDialUpRecorderAddress);
    const SessionRecord& session = m_session.Record();
    m_fileList.SetSiteName(session.siteName);

    if (m_flags.dwMode != SESSION_LOCAL_FILE)
    {
        m_session.DerivePlaybackArguments();
        const CSiteSession::PlaybackArguments& playback = m_session.Playback();
        m_commands.SetSessionArguments(playback.byChannel, playback.dwStartDate, playback.dwStartTime,
                                       playback.byOption, session.siteName);
        m_fileList.SetDate(playback.dwStartDate);
        m_fileList.SetChannel(playback.byChannel);
    }
    m_feed.SetFeedDelay(m_flags.dwMode == SESSION_LIVE ? 0 : 12);
    m_intake.Protocol().ResetResponseState();
    m_commands.ResetForOpen();

    if (IVideoPane* pPane = m_display.Pane())
    {
        const OptionSettings* pOptions = m_session.Options();
        // The options were taken anew above, so the pane must not keep pointing at the buffer time
        // of an earlier options object.
        pPane->SetPacingSources(m_clock.PacingSources(pOptions ? &pOptions->nBufferTime : nullptr));
    }
    m_display.PrepareForOpen(int(m_flags.dwMode), m_session.ShowsOverAllPanes() || m_session.ShowedOverAllPanes());

    const BOOL bStarted = m_flags.dwMode == SESSION_LOCAL_FILE ? m_connector.OpenLocalFile()
                                                               : m_connector.OpenNetwork(bRecording, nRecordMinutes);
    if (!bStarted)
        return FALSE;
    if (m_flags.dwMode != SESSION_LOCAL_FILE)
    {
        // Set for every network session, with or without a phone number. A failed connect result
        // and a closed connection clear it.
        m_flags.bDialling = TRUE;
        m_timers.SetAudio(10000);
        if (m_session.Options())
            m_display.ApplyCaptionSwitches(*m_session.Options());
    }
    return TRUE;
}

// First stage of ending a session; it waits for no thread and keeps the source. From here until
// OpenSession clears bClosing, the connection, command error and reconnect handlers return at
// once, and queued events fail the generation check.
void CClientSite::CloseSession(BOOL bShowText)
{
    ::InterlockedExchange(&m_flags.bClosing, 1);
    m_session.NewGeneration();
    m_steps.EndOpenQuestion();
    // Wakes threads blocked on the frame queue; one left waiting there could keep StopSession from
    // finishing.
    m_intake.Frames().ReleaseWaiters();
    if (bShowText && m_flags.dwMode != SESSION_LOCAL_FILE && m_session.Source())
        m_display.SetStatus("Connection Closed", FanOut::AllPanesKind7Or8, TRUE);
}

// Second stage: stops the source, waits for its threads and releases what the session held. The
// destructor passes TRUE for all three flags, OpenSession passes only bFinal, and OnReconnect
// passes neither bFinal nor bHangUp, which leaves a dial-up link up and tells the view to update.
void CClientSite::StopSession(BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture)
{
    ::InterlockedExchange(&m_flags.bConnected, 0);
    m_intake.Frames().ResetFlow();

    if (bHangUp && !m_session.Record().phoneNumber.IsEmpty())
        m_dialLink.HangUp(bFinal);
    if (!bFinal)
        m_messenger.PostToView(WM_SITE_BUTTONS, 0, m_display.PaneIndex());
    // OnReconnect passes FALSE for both flags and sets its timer only after this call, so the
    // timer is not cancelled here.
    if ((bFinal || bHangUp) && m_hWnd)
    {
        KillTimer(SITE_TIMER_RECONNECT);
        m_session.SetReconnectPending(FALSE);
    }
    // An active alarm ends; with a hang-up and no site left in alarm the looping sound stops.
    m_timers.OnSessionStop(bHangUp);

    CStreamSource* pSource = m_session.Source();
    if (pSource)
    {
        pSource->Stop(bFinal);
        // The cleanup below relies on this wait: once the threads have ended, nothing from the
        // source refills the frames or uses the codec.
        pSource->WaitForStop();
        // Its threads have ended: what they posted and the site has not handled yet belongs
        // to the stopped session, and must not reach the next one.
        m_messenger.DiscardPosted(WM_CONNECT_RESULT, WM_CONNECTION_CLOSED);
    }
    m_intake.Protocol().Reset();

    // CloseSession does this too, but the destructor comes here without calling it.
    m_intake.Frames().ReleaseWaiters();
    const OptionSettings* pOptions = m_session.Options();
    // The whole condition belongs to the ?: operator. OpenSession's TRUE, FALSE, FALSE keeps this
    // site's own picture but discards the others. With FALSE, FALSE, FALSE the others are kept
    // only if options exist and bShowLastFrame is set.
    const BOOL bDiscardOthers =
        (bFinal && !bHangUp) || !(pOptions && pOptions->bShowLastFrame) ? TRUE : bDiscardPicture;
    m_display.StopDecoding(bDiscardPicture, bDiscardOthers);

    if (pSource)
    {
        // The kind has to be read before DeleteSource; pSource must not be used after that call.
        if (pSource->GetKind() == CYRBFileSource::FILE_SOURCE_KIND)
            m_display.SetStatus("Play Stopped", FanOut::AllPanesKind7Or8, TRUE);
        m_connector.DeleteSource();
    }

    {
        CSingleLock lock(&m_intake.Frames().GetLock(), TRUE);
        m_intake.Frames().Empty();
    }
    if (IVideoPane* pPane = m_display.Pane())
        pPane->ClearDecoderBuffer();
    m_intake.Demux().Close();
    // The link threads have ended: the codec is released in the apartment it was made in.
    m_audio.EndSession();
    m_fileList.Reset();
    m_statistics.Close();
    // Callers that still need the open kind must copy it before stopping, as OnReconnect does.
    m_flags.dwOpenKind = OPEN_KIND_PLAIN;
}

// ---- Owner messages ----

LRESULT CClientSite::OnConnectResult(WPARAM wParam, LPARAM lParam)
{
    if (m_flags.bClosing)
        return 0;
    // The alternative-ports bit is masked out so that the link can be compared with LINK_LOGON and
    // LINK_DATA directly.
    const DWORD dwLink = DWORD(wParam) & ~LINK_ALT_PORTS;
    const DWORD dwResult = DWORD(lParam);
    CStreamSource* pSource = m_session.Source();
    if (IVideoPane* pPane = m_display.Pane())
        pPane->SetNoticeText("", FALSE);
    if (dwResult & LINK_RESULT_FAILED)
    {
        const CString strText =
            (pSource && (dwResult & LINK_RESULT_HAS_TEXT)) ? pSource->GetLastErrorText() : CString("Connection failed");
        m_display.SetStatus(strText, FanOut::None, TRUE);
        m_flags.bDialling = FALSE;
        // Posted rather than called, because OnReconnect can delete the source, and this handler
        // should have returned by then.
        m_messenger.PostToSelf(WM_SITE_RECONNECT, 0, 1);
        return 0;
    }
    if (!pSource)
        return 0;
    if (dwLink == LINK_LOGON)
    {
        m_display.SetStatus("Connected to Server", FanOut::None, TRUE);
        CString strAddress;
        CStreamIntake::Route route = CStreamIntake::Route::Live;
        if (m_flags.dwMode == SESSION_PLAYBACK || m_flags.dwMode == SESSION_PLAYBACK_RECORD)
            route = CStreamIntake::Route::Playback;
        else if (m_flags.dwMode == SESSION_REMOTE_COPY)
            route = CStreamIntake::Route::RemoteCopy;
        // The route is chosen before Start, since data may reach the intake as soon as the source
        // runs.
        m_intake.SetRoute(route);
        pSource->Start(strAddress, &m_intake);
        if (m_flags.dwMode != SESSION_REMOTE_COPY)
            m_session.SetConnectionAddress(strAddress);
    }
    else if (dwLink == LINK_DATA)
    {
        const OptionSettings* pOptions = m_session.Options();
        m_commands.SendOpenRequest(pOptions && pOptions->nApproximateChannel, m_fileList.GetSiteName());
    }
    return 0;
}

LRESULT CClientSite::OnConnectionClosed(WPARAM /*wParam*/, LPARAM lParam)
{
    if (m_flags.bClosing)
        return 0;
    const DWORD dwResult = DWORD(lParam);
    if (m_flags.dwMode != SESSION_LOCAL_FILE)
        m_display.SetStatus((dwResult & LINK_RESULT_TIMEOUT) ? "Connection Closed by TimeOut" : "Connection Closed",
                            FanOut::AllPanesKind7Or8, TRUE);
    // Only a failed result is passed on. An ordinary close posts 0, which OnReconnect ignores, so
    // the session is not torn down from there.
    m_messenger.PostToSelf(WM_SITE_RECONNECT, 0, (dwResult & LINK_RESULT_FAILED) ? LPARAM(dwResult) : 0);
    m_flags.bDialling = FALSE;
    return 0;
}

LRESULT CClientSite::OnCommandError(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (m_flags.bClosing)
        return 0;
    {
        // The lock covers only the timers' update and is released before the message box, which
        // may stay open for long while others wait for the lock.
        CSingleLock lock(&m_intake.RecorderLock(), TRUE);
        m_timers.OnCommandError();
    }
    const CString strText = m_session.Source() ? m_session.Source()->GetLastErrorText() : CString();
    m_steps.ShowMessage(strText, MB_OK);
    return 0;
}

// Tears down a failed session and, if wanted, schedules a new attempt. Without a source, without
// options or without the failed bit in lParam nothing happens.
LRESULT CClientSite::OnReconnect(WPARAM /*wParam*/, LPARAM lParam)
{
    if (m_flags.bClosing)
        return 0;
    const DWORD dwCode = DWORD(lParam);
    const OptionSettings* pOptions = m_session.Options();
    if (!m_session.Source() || !pOptions || !(dwCode & LINK_RESULT_FAILED))
        return 0;
    // The reconnect decision and the open kind are both read before the teardown, because
    // StopSession resets the open kind.
    const BOOL bReconnect = m_session.WantsReconnect(dwCode);
    const DWORD dwOpenKind = m_flags.dwOpenKind;
    // The error text belongs to the source, so it must be shown before StopSession deletes that
    // source.
    if (dwCode & LINK_RESULT_HAS_TEXT)
        m_display.SetStatus(m_session.Source()->GetLastErrorText(), FanOut::AllPanesKind7Or8, TRUE);
    CloseSession(FALSE);
    StopSession(FALSE, FALSE, !pOptions->bShowLastFrame);
    // A session opened as part of a group is not retried here, and without a window there is
    // nothing to carry the timer.
    if (bReconnect && dwOpenKind != OPEN_KIND_GROUP && m_hWnd)
    {
        // A dial-up link this site alone uses is hung up, so that the reconnect dials again
        // instead of trying a link that may be dead; a shared link stays up.
        if (!m_session.Record().phoneNumber.IsEmpty())
            m_dialLink.BeforeReconnect();
        m_session.SetReconnectPending(TRUE);
        SetTimer(SITE_TIMER_RECONNECT, m_session.ReconnectPeriod());
    }
    return 0;
}

LRESULT CClientSite::OnStreamEvent(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    ApplySiteEvents();
    return 0;
}

// Each event carries the generation it was queued under. CloseSession and OpenSession both start a
// new one, so events of an ended session are dropped instead of changing the next one.
void CClientSite::ApplySiteEvents()
{
    // A question asked by one event pumps messages: events queued meanwhile are applied by
    // the inner call, the rest of these afterwards, each checked against the session then.
    for (const SiteEvent& event : m_events.TakeAll())
        if (m_session.IsCurrent(event.nGeneration))
            ApplySiteEvent(event);
}

void CClientSite::ApplySiteEvent(const SiteEvent& event)
{
    IVideoPane* pPane = m_display.Pane();
    switch (event.kind)
    {
        case SiteEvent::Kind::Status:
            m_display.SetStatus(event.strText, event.fanOut, event.bRepaint);
            break;
        case SiteEvent::Kind::AppendStatus: {
            CString strStatus = pPane ? pPane->GetStatusText() : CString();
            // Adds the text only if the status does not contain it yet: "Connected" plus " (2)"
            // becomes "Connected (2)", and a repeat of the same event leaves it unchanged.
            if (strStatus.Find(event.strText) < 0)
                strStatus += event.strText;
            m_display.SetStatus(strStatus, FanOut::None, TRUE);
            break;
        }
        case SiteEvent::Kind::Notice:
            m_display.SetNotice(event.strText, event.fanOut, event.bRepaint);
            break;
        case SiteEvent::Kind::Captions:
            m_display.SetCaptions(m_session.ServerCaption(), event.strText);
            break;
        case SiteEvent::Kind::ChannelCaption:
            if (pPane)
                pPane->SetChannelCaption(event.strText);
            break;
        case SiteEvent::Kind::TimeText:
            if (pPane)
                pPane->SetTimeText(event.strText, 0);
            break;
        case SiteEvent::Kind::OtherTimeTexts:
            if (m_display.ShowsOverAllPanes())
                m_display.ForEachOtherPane(
                    [&](IVideoPane& pane) { pane.SetTimeText(event.strText, DWORD(event.nValue)); });
            break;
        case SiteEvent::Kind::PaneMode:
            if (pPane)
                pPane->SetSessionMode(int(event.nValue));
            break;
        case SiteEvent::Kind::StatCaption:
            // Channels are stored from 0 and shown from 1, so stored channel 0 appears as 1.
            m_statistics.SetCaption(m_session.Record().siteName, int(m_session.Playback().byChannel) + 1);
            break;
        case SiteEvent::Kind::Alarm:
            // A null pointer marks an alarm without text, as distinct from one whose text is
            // empty.
            m_timers.SetAlarmIndication(TRUE, event.nValue, event.bHasText ? LPCTSTR(event.strText) : nullptr);
            break;
        case SiteEvent::Kind::AudioDue:
            m_timers.StartAudioIfDue();
            break;
        case SiteEvent::Kind::StepDue:
            m_commands.RunPendingStep();
            break;
        case SiteEvent::Kind::FileList:
            m_steps.RunFileListStep();
            break;
        case SiteEvent::Kind::Password:
            m_steps.RunPasswordStep(LPARAM(event.nValue));
            break;
        case SiteEvent::Kind::Box:
            m_steps.ShowMessage(event.strText, event.nValue);
            break;
    }
}

LRESULT CClientSite::OnAlarmSound(WPARAM wParam, LPARAM lParam)
{
    m_timers.OnAlarmSound(wParam, lParam);
    return 0;
}

LRESULT CClientSite::OnStatDlgClosed(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_timers.OnStatDlgClosed();
    return 0;
}

void CClientSite::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == SITE_TIMER_RECONNECT)
    {
        // Window timers repeat until killed, so this one is ended first and each failure leads to
        // a single attempt.
        KillTimer(SITE_TIMER_RECONNECT);
        m_session.SetReconnectPending(FALSE);
        // The message is posted with the address of the session's own record, not a copy, so the
        // site must still exist when the view handles it.
        m_messenger.PostToView(WM_OPEN_SESSION, WPARAM(m_display.PaneIndex()),
                               reinterpret_cast<LPARAM>(&m_session.Record()));
    }
    else if (nIDEvent == SITE_TIMER_TICK)
    {
        OnSecondTick();
    }
    else
    {
        m_timers.OnTimer(nIDEvent);
    }
}

// Runs the one-second work of all sites together, called from the timer of the site in pane 0. The
// site pointers are collected once, so the same sites are unlocked as were locked.
void CClientSite::OnSecondTick()
{
    CClientSite* peers[kPaneCount] = {};
    CSiteTimers* sites[kPaneCount] = {};
    for (int i = 0; i < kPaneCount; ++i)
    {
        peers[i] = m_display.Peers().SiteAt(i);
        sites[i] = peers[i] ? &peers[i]->Timers() : nullptr;
    }
    // The recorder locks are all held during the shared tick and taken in ascending pane order.
    // Other code that needs several of them must keep this order, or two threads could block each
    // other.
    for (CClientSite* pSite : peers)
        if (pSite)
            pSite->GetIntake().RecorderLock().Lock();
    CSiteTimers::OnSecondTick(sites);
    for (CClientSite* pSite : peers)
        if (pSite)
            pSite->GetIntake().RecorderLock().Unlock();
}

// ---- What the view reads ----

void CClientSite::CopyChannelValues(DWORD dwValues[3])
{
    const int nChannel = m_commands.GetChannel();
    // One lock covers all three reads, so the values belong to the same moment.
    CSingleLock lock(&m_intake.RecorderLock(), TRUE);
    const DWORD* pPair = m_intake.RecorderInfo().GetChannelValues(nChannel);
    dwValues[0] = pPair != nullptr ? pPair[0] : 0;
    dwValues[1] = pPair != nullptr ? pPair[1] : 0;
    // Bit n of the mask is the state of channel n: with mask 8, channel 3 gives 1 and channel 2
    // gives 0. Channels from 32 up have no bit and give 0, which also avoids an undefined shift.
    dwValues[2] = nChannel < 32 ? (m_intake.RecorderInfo().GetStateMask() >> nChannel) & 1 : 0;
}

// ---- Small operations ----

void CClientSite::PrintPicture()
{
    IVideoPane* pPane = m_display.Pane();
    if (!pPane)
        return;
    SYSTEMTIME time = {};
    // The date and time the pane's time caption was made from; the stream's start before
    // the first picture.
    m_intake.GetCaptionTime(time);
    // Year and month both zero mean that no caption time has been set yet.
    if (time.wYear == 0 && time.wMonth == 0)
        m_intake.Demux().GetStreamTime(time);
    const BYTE byChannel = BYTE(m_session.Playback().byChannel + 1);
    const OptionSettings* pOptions = m_session.Options();
    if (pOptions && pOptions->bPrintHighQuality)
        pPane->PrintFrameHQ(&time, byChannel, m_session.Record().siteName);
    else
        pPane->PrintFrame(&time, byChannel, m_session.Record().siteName);
}

void CClientSite::ZoomAt(BOOL bZoomIn, CPoint ptScreen)
{
    IVideoPane* pPane = m_display.Pane();
    if (!pPane || m_flags.dwMode == SESSION_REMOTE_COPY)
        return;
    // The point arrives in screen coordinates and the pane wants its own: with the pane's left
    // edge at 200, x 250 becomes 50. Points on the right or bottom edge count as outside.
    const CRect rect = m_display.PaneScreenRect();
    if (!rect.PtInRect(ptScreen))
        return;
    pPane->Zoom(bZoomIn, ptScreen.x - rect.left, ptScreen.y - rect.top);
}

void CClientSite::ShowStatistics()
{
    m_statistics.Show(m_session.Record().siteName, int(m_session.Playback().byChannel) + 1);
}

void CClientSite::EnterFullScreen(int nScreenWidth, int nScreenHeight)
{
    // The statistics window is closed even when there is no pane to enlarge.
    m_statistics.Close();
    if (IVideoPane* pPane = m_display.Pane())
        pPane->EnterFullScreen(nScreenWidth, nScreenHeight);
}
