#include "CClientSite.h"

#include "AfxGlobals.h"
#include "AfxMsgMap.h"
#include "CAudioPlay.h"
#include "CEncryption.h"
#include "CSitePrompts.h"
#include "CSingleLock.h"
#include "CStatDlg.h"
#include "CYRBFileSource.h"
#include "CVideoWnd.h"
#include "OptionSettings.h"
#include "BufferingCheck.h"
#include "RemoteCopyNames.h"
#include "SiteClock.h"
#include "SnapshotNames.h"
#include "SiteTimerRules.h"
#include "ResourceIds.h"

#include <cstdio>
#include <utility>

namespace {

const TCHAR kSiteWindowName[] = "ClientSite Wnd";
const DWORD kSiteWindowStyle = 0x40000020;
const int kNoBufTime = 0;

}  // namespace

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
    : m_pPane(nullptr),
      m_pVideoWnd(nullptr),
      m_pView(nullptr),
      m_pAudio(nullptr),
      m_audioClockLink{},
      m_pOptions(nullptr),
      m_pOptionsOverride(nullptr),
      m_pSourceFactory(nullptr),
      m_pPrompts(nullptr),
      m_pPeers(nullptr),
      m_pSource(nullptr),
      m_pStatDlg(nullptr),
      m_intake(*this, m_flags, m_commands, m_fileList),
      m_commands(m_intake.Protocol(), m_intake.Frames(), m_intake.Demux(), m_flags, *this),
      m_feed(m_intake.Frames(), m_flags, *this),
      m_timers(m_flags, m_intake.RecorderInfo(), *this, m_soundOutput),
      m_dialLink(*this),
      m_nPane(0),
      m_dwStartDate(0),
      m_dwStartTime(0),
      m_byOption(0),
      m_byChannel(0),
      m_dwPreviousOpenKind(OPEN_KIND_PLAIN),
      m_dwPreviousMode(0),
      m_nGeneration(0),
      m_bPromptOpen(FALSE),
      m_dwSiteClock(0),
      m_dwShownStreamSpan(0),
      m_dwAudioClock(0),
      m_dwLatestVideoTime(0),
      m_dwLatestAudioTime(0),
      m_bRealTime(0),
      m_bReconnectPending(FALSE),
      m_bReconnectTimer(FALSE),
      m_nHookPane(-1)
{
    m_audioClockLink.pPlaybackClock = const_cast<LONG*>(reinterpret_cast<volatile LONG*>(&m_dwSiteClock));
    m_audioClockLink.pBufTime = &kNoBufTime;
}

CClientSite::~CClientSite()
{
    LeaveSiteClock();
    if (m_pSource)
        StopSession(TRUE, TRUE, TRUE);
    delete m_pStatDlg;
    m_pStatDlg = nullptr;
    if (m_pPane)
    {
        m_pPane->StopDecode(FALSE);
        m_pPane->WaitDecodeEnd(FALSE);
    }
    {
        CSingleLock lock(&m_intake.Frames().GetLock(), TRUE);
        m_intake.Frames().Empty();
    }
    if (m_pPane)
        m_pPane->ClearDecoderBuffer();
    if (m_pVideoWnd)
    {
        if (m_pVideoWnd->m_hWnd)
            m_pVideoWnd->DestroyWindow();
        delete m_pVideoWnd;
    }
    m_pVideoWnd = nullptr;
    m_pPane = nullptr;
    delete m_pAudio;
    m_pAudio = nullptr;
    if (m_hWnd)
    {
        if (m_nPane == 0)
            KillTimer(SITE_TIMER_TICK);
        DestroyWindow();
    }
    Peers().LeaveSite(m_nPane, this);
}

// ---- Life of the site ----

BOOL CClientSite::CreateSiteWindow(CWnd* pParent)
{
    if (!m_pStatDlg)
        m_pStatDlg = new CStatDlg(this);
    m_pView = pParent;
    LPCTSTR pszClass = AfxRegisterWndClass(0);
    return CreateEx(0, pszClass, kSiteWindowName, kSiteWindowStyle, 0, 0, 0, 0,
                    pParent ? pParent->m_hWnd : NULL, NULL);
}

void CClientSite::EnterSite(int nPane)
{
    m_nPane = (nPane >= 0 && nPane < kPaneCount) ? nPane : 0;
    // A site that gives up pane 15 to this one gives up its clock too: one clock runs.
    CClientSite* pClockSite = Peers().SiteAt(kClockPane);
    if (m_nPane == kClockPane && pClockSite && pClockSite != this)
        pClockSite->m_clockTimer.Stop();
    Peers().EnterSite(m_nPane, this);
    if (m_nPane == 0 && m_hWnd)
        SetTimer(SITE_TIMER_TICK, 1000);
    JoinSiteClock();
}

void CClientSite::JoinSiteClock()
{
    if (m_nPane == kClockPane)
    {
        for (int i = 0; i < kPaneCount; ++i)
            if (CClientSite* pSite = Peers().SiteAt(i))
                m_clockTimer.SetSlot(i, &pSite->m_dwSiteClock, &pSite->m_flags.bConnected);
        if (!m_clockTimer.IsRunning())
            m_clockTimer.Start(kClockPeriod);
        return;
    }
    if (CClientSite* pClock = Peers().SiteAt(kClockPane))
        pClock->m_clockTimer.SetSlot(m_nPane, &m_dwSiteClock, &m_flags.bConnected);
}

void CClientSite::LeaveSiteClock()
{
    if (Peers().SiteAt(m_nPane) != this)
        return;
    if (m_nPane == kClockPane)
    {
        m_clockTimer.Stop();
        return;
    }
    // Once SetSlot returns, no tick touches this site's clock any more.
    if (CClientSite* pClock = Peers().SiteAt(kClockPane))
        pClock->m_clockTimer.SetSlot(m_nPane, nullptr, nullptr);
}

void CClientSite::LendPane()
{
    if (!m_pPane)
        return;
    if (m_pStatDlg)
        m_pPane->SetStatCounters(const_cast<LONG*>(&m_pStatDlg->m_lFrameCount),
                                 const_cast<LONG*>(&m_pStatDlg->m_lByteCount));
    m_pPane->SetPacingSources(PacingSources());
    m_pPane->SetWatchState(WatchStateWord());
}

BOOL CClientSite::InitSite(CWnd* pParent, int nPane, AppImageSet* pImages, BOOL bDirectDraw)
{
    EnterSite(nPane);
    m_pVideoWnd = new CVideoWnd(pImages, bDirectDraw);
    m_pPane = m_pVideoWnd;
    LendPane();
    m_pAudio = new CAudioPlay(this, 0, &m_audioClockLink);
    m_pAudio->SetFaultReport(this);
    return m_pVideoWnd->Create(WS_CHILD | WS_VISIBLE, pParent, UINT(m_nPane));
}

BOOL CClientSite::InitSite(CWnd* /*pParent*/, int nPane, IVideoPane* pPane)
{
    EnterSite(nPane);
    m_pPane = pPane;
    LendPane();
    return m_pPane != nullptr;
}

void CClientSite::SetSourceFactory(IStreamSourceFactory* pFactory)
{
    m_pSourceFactory = pFactory;
}

void CClientSite::SetPeers(ISitePeers* pPeers)
{
    m_pPeers = pPeers;
}

ISitePeers& CClientSite::Peers() const
{
    return m_pPeers ? *m_pPeers : m_ownPeers;
}

void CClientSite::SetOperatorPrompts(ISiteOperatorPrompts* pPrompts)
{
    m_pPrompts = pPrompts;
}

IStreamSourceFactory& CClientSite::SourceFactory()
{
    return m_pSourceFactory ? *m_pSourceFactory : DefaultStreamSourceFactory();
}

ISiteOperatorPrompts& CClientSite::Prompts()
{
    return m_pPrompts ? *m_pPrompts : DefaultSitePrompts();
}

VideoPacingSources CClientSite::PacingSources()
{
    VideoPacingSources sources = {};
    sources.pPlaybackClock = reinterpret_cast<volatile LONG*>(&m_dwSiteClock);
    sources.pPacing = &m_bRealTime;
    sources.pLatestStreamTime = &m_dwLatestVideoTime;
    sources.pBufTime = m_pOptions ? &m_pOptions->nBufferTime : &kNoBufTime;
    return sources;
}

const volatile LONG* CClientSite::WatchStateWord() const
{
    // The watch state is a DWORD among the site's flags; the pane reads it as its signed twin.
    return reinterpret_cast<const volatile LONG*>(&m_flags.dwWatchState);
}

// ---- Sessions ----

BOOL CClientSite::OpenSession(const SessionRecord& record, LPCTSTR pszPhoneNumber, BOOL bRecording,
                              DWORD /*dwUnused*/, UINT nRecordMinutes, DWORD dwOpenKind)
{
    CSingleLock siteLock(&m_siteLock, TRUE);
    m_pOptions = m_pOptionsOverride ? m_pOptionsOverride : g_pOptionSettings;

    CloseSession(FALSE);
    StopSession(TRUE, FALSE, FALSE);

    m_nHookPane = -1;
    m_dwSiteClock = 0;
    m_dwShownStreamSpan = 0;
    m_dwAudioClock = 0;
    m_dwLatestVideoTime = 0;
    m_dwLatestAudioTime = 0;
    ::InterlockedExchange(&m_flags.bConnected, 0);
    ::InterlockedExchange(&m_flags.bStreamShown, 0);
    ::InterlockedExchange(&m_flags.bPaused, 0);
    ::InterlockedExchange(&m_flags.bSeeking, 0);
    m_flags.dwWatchState = WATCH_STATE_NORMAL;
    if (m_bReconnectPending || m_bReconnectTimer)
    {
        m_bReconnectPending = FALSE;
        m_bReconnectTimer = FALSE;
        if (m_hWnd)
            KillTimer(SITE_TIMER_RECONNECT);
    }
    SetOpenKind(dwOpenKind);
    m_flags.bCommandErrorHold = FALSE;
    ::InterlockedExchange(&m_flags.bClosing, 0);
    ::InterlockedIncrement(&m_nGeneration);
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
        if (!DialUp(strPhone))
        {
            m_flags.bDialling = FALSE;
            return FALSE;
        }
    }

    m_record = record;
    m_record.pane = DWORD(m_nPane);
    m_record.phoneNumber = strPhone;
    m_flags.dwMode = m_record.mode;
    m_strServerAddress = m_record.server;
    if (!strPhone.IsEmpty() && IsDialUpLinkUp())
        m_strServerAddress = kDialUpRecorderAddress;
    m_fileList.SetSiteName(m_record.siteName);

    DerivePlaybackArguments();
    m_feed.SetFeedDelay(m_flags.dwMode == SESSION_LIVE ? 0 : 12);
    m_intake.Protocol().ResetResponseState();
    m_commands.ResetForOpen();

    PreparePanes();

    const BOOL bStarted = m_flags.dwMode == SESSION_LOCAL_FILE ? OpenLocalFile() : OpenNetwork(bRecording, nRecordMinutes);
    if (!bStarted)
        return FALSE;
    if (m_flags.dwMode != SESSION_LOCAL_FILE)
    {
        m_flags.bDialling = TRUE;
        SetAudio(10000);
        ApplyCaptionSwitches();
    }
    return TRUE;
}

void CClientSite::DerivePlaybackArguments()
{
    if (m_flags.dwMode == SESSION_LOCAL_FILE)
        return;
    const SYSTEMTIME& t = m_record.startTime;
    m_dwStartDate = DWORD(t.wYear) * 10000 + DWORD(t.wMonth) * 100 + t.wDay;
    m_dwStartTime = m_flags.dwMode == SESSION_REMOTE_COPY ? 0xFFFFFFFF
                                                          : DWORD(t.wHour) * 10000 + DWORD(t.wMinute) * 100 + t.wSecond;
    m_byOption = BYTE(t.wMilliseconds);
    m_byChannel = BYTE(m_record.channel - 1);
    m_commands.SetSessionArguments(m_byChannel, m_dwStartDate, m_dwStartTime, m_byOption, m_record.siteName);
    m_fileList.SetDate(m_dwStartDate);
    m_fileList.SetChannel(m_byChannel);
}

void CClientSite::PreparePane(IVideoPane& pane, BOOL bResetPicture)
{
    pane.SetAlarmState(FALSE, FALSE, "");
    pane.SetSessionMode(int(m_flags.dwMode));
    pane.SetNoticeText("", FALSE);
    if (bResetPicture)
        pane.ResetPicture();
}

void CClientSite::PreparePanes()
{
    const BOOL bOverAll = ShowsOverAllPanes() || m_dwPreviousOpenKind == OPEN_KIND_ALL_PANES ||
                          m_dwPreviousOpenKind == OPEN_KIND_ALL_PANES_QUIET;
    if (m_pPane)
    {
        m_pPane->SetPacingSources(PacingSources());
        PreparePane(*m_pPane, bOverAll);
    }
    if (bOverAll)
        ForEachOtherPane([&](IVideoPane& pane) { PreparePane(pane, TRUE); });
    if (m_pPane)
    {
        m_pPane->SetStatusText("", FALSE);
        m_pPane->ClearDecoderBuffer();
    }
}

void CClientSite::ApplyCaptionSwitches()
{
    if (!m_pOptions)
        return;
    auto apply = [this](IVideoPane& pane) {
        pane.ShowServerCaption(m_pOptions->bShowServerCaption, FALSE, FALSE);
        pane.ShowChannelCaption(m_pOptions->bShowChannelCaption, FALSE, FALSE);
        pane.ShowStatusCaption(m_pOptions->bShowStatusCaption, FALSE, FALSE);
        pane.ShowTimeCaption(m_pOptions->bShowTimeCaption, FALSE, TRUE);
    };
    if (m_pPane)
        apply(*m_pPane);
    if (ShowsOverAllPanes())
        ForEachOtherPane([&](IVideoPane& pane) { apply(pane); });
}

CString CClientSite::ServerCaption() const
{
    CString strCaption;
    strCaption.Format("%s %d", LPCTSTR(m_record.siteName), int(m_record.channel));
    return strCaption;
}

BOOL CClientSite::OpenLocalFile()
{
    m_intake.Frames().SetFlowThreshold(CFrameQueue::kLocalFileFlowThreshold);
    if (m_pPane)
        m_pPane->SetServerCaption(ServerCaption());
    ApplyCaptionSwitches();
    SetStatus("Loading...", FanOut::None);
    m_pSource = SourceFactory().CreateSource(StreamSourceKind::File);
    if (!m_pSource)
    {
        SetStatus("File Open Failure", FanOut::None);
        return FALSE;
    }
    m_commands.SetSource(m_pSource);
    m_pSource->SetWindow(m_hWnd, 0, 0, 0, 0);
    if (!m_pSource->Open(m_record.server, m_record.user, m_record.password, "", 0, nullptr))
    {
        SetStatus("File Open Failure", FanOut::None);
        DeleteSource();
        return FALSE;
    }
    OpenFrontEnd(0, "", 0);
    CString strAddress;
    m_intake.SetRoute(CStreamIntake::Route::LocalFile);
    if (!m_pSource->Start(strAddress, &m_intake))
    {
        const CString strError = m_pSource->GetLastErrorText();
        Prompts().ShowMessage(this, strError, MB_ICONSTOP);
        DeleteSource();
        m_intake.Demux().Close();
        SetStatus("File Open Failure", FanOut::None);
        return FALSE;
    }
    ::InterlockedExchange(&m_flags.bConnected, 1);
    PostToView(WM_SITE_BUTTONS, 1, reinterpret_cast<LPARAM>(&m_record));
    return TRUE;
}

void CClientSite::OpenFrontEnd(DWORD dwRecording, LPCTSTR pszFolder, UINT nRecordMinutes)
{
    m_intake.Demux().Open(&m_intake.Frames(), m_pAudio, m_record, dwRecording, pszFolder, nRecordMinutes,
                 const_cast<DWORD*>(reinterpret_cast<volatile DWORD*>(&m_dwLatestVideoTime)),
                 const_cast<DWORD*>(reinterpret_cast<volatile DWORD*>(&m_dwLatestAudioTime)));
}

BOOL CClientSite::OpenNetwork(BOOL bRecording, UINT nRecordMinutes)
{
    m_intake.Frames().SetFlowThreshold(CFrameQueue::kNetworkFlowThreshold);
    if (m_flags.dwMode == SESSION_LIVE)
    {
        CSingleLock lock(&m_intake.RecorderLock(), TRUE);
        m_intake.RecorderInfo().Reset();
    }
    if (m_pPane)
        m_pPane->SetServerCaption(ServerCaption());
    ApplyCaptionSwitches();
    m_pSource = SourceFactory().CreateSource(m_flags.dwMode == SESSION_REMOTE_COPY ? StreamSourceKind::NetworkSideBuffer
                                                                                    : StreamSourceKind::Network);
    if (!m_pSource)
        return FALSE;
    m_commands.SetSource(m_pSource);
    if (!m_pSource->SetWindow(m_hWnd, 1, 0, 0, DWORD(m_pOptions ? m_pOptions->nReceiveTimeOut : 0)))
    {
        DeleteSource();
        return FALSE;
    }
    SetStatus("Connecting to Server...", FanOut::AllPanesKind7Or8);
    if (!m_pSource->Open(m_strServerAddress, m_record.user, m_record.password, m_record.siteName, 0, nullptr))
    {
        DeleteSource();
        return FALSE;
    }
    const DWORD dwRecording = (m_flags.dwMode == SESSION_PLAYBACK_RECORD && bRecording) ? 1 : 0;
    OpenFrontEnd(dwRecording, m_pOptions ? LPCTSTR(m_pOptions->strPlaybackFolder) : "", nRecordMinutes);
    return TRUE;
}

void CClientSite::DeleteSource()
{
    m_commands.SetSource(nullptr);
    delete m_pSource;
    m_pSource = nullptr;
}

void CClientSite::CloseSession(BOOL bShowText)
{
    ::InterlockedExchange(&m_flags.bClosing, 1);
    ::InterlockedIncrement(&m_nGeneration);
    if (m_bPromptOpen)
        Prompts().EndPrompts();
    m_intake.Frames().ReleaseWaiters();
    if (bShowText && m_flags.dwMode != SESSION_LOCAL_FILE && m_pSource)
        SetStatus("Connection Closed", FanOut::AllPanesKind7Or8);
}

void CClientSite::StopPane(IVideoPane& pane, BOOL bDiscardPicture)
{
    pane.StopDecode(!bDiscardPicture);
    pane.WaitDecodeEnd(!bDiscardPicture);
    pane.InvalidatePane();
}

void CClientSite::StopSession(BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture)
{
    ::InterlockedExchange(&m_flags.bConnected, 0);
    m_intake.Frames().ResetFlow();

    if (bHangUp)
        StopDialUp(bFinal);
    if (!bFinal)
        PostToView(WM_SITE_BUTTONS, 0, m_nPane);
    if ((bFinal || bHangUp) && m_hWnd)
    {
        KillTimer(SITE_TIMER_RECONNECT);
        m_bReconnectPending = FALSE;
        m_bReconnectTimer = FALSE;
    }
    // An active alarm ends; with a hang-up and no site left in alarm the looping sound stops.
    m_timers.OnSessionStop(bHangUp);

    if (m_pSource)
    {
        m_pSource->Stop(bFinal);
        m_pSource->WaitForStop();
    }
    m_intake.Protocol().Reset();

    m_intake.Frames().ReleaseWaiters();
    if (m_pPane)
        StopPane(*m_pPane, bDiscardPicture);
    if (ShowsOverAllPanes())
    {
        const BOOL bDiscardOthers =
            (bFinal && !bHangUp) || !(m_pOptions && m_pOptions->bShowLastFrame) ? TRUE : bDiscardPicture;
        ForEachOtherPane([&](IVideoPane& pane) { StopPane(pane, bDiscardOthers); });
    }

    if (m_pSource)
    {
        if (m_pSource->GetKind() == CYRBFileSource::FILE_SOURCE_KIND)
            SetStatus("Play Stopped", FanOut::AllPanesKind7Or8);
        DeleteSource();
    }

    {
        CSingleLock lock(&m_intake.Frames().GetLock(), TRUE);
        m_intake.Frames().Empty();
    }
    if (m_pPane)
        m_pPane->ClearDecoderBuffer();
    m_intake.Demux().Close();
    if (m_pAudio)
    {
        m_pAudio->Close();
        m_pAudio->Flush();
    }
    m_fileList.Reset();
    CloseStatistics();
    m_flags.dwOpenKind = OPEN_KIND_PLAIN;
}

// ---- Owner messages ----

LRESULT CClientSite::OnConnectResult(WPARAM wParam, LPARAM lParam)
{
    if (m_flags.bClosing)
        return 0;
    const DWORD dwLink = DWORD(wParam) & ~LINK_ALT_PORTS;
    const DWORD dwResult = DWORD(lParam);
    if (m_pPane)
        m_pPane->SetNoticeText("", FALSE);
    if (dwResult & LINK_RESULT_FAILED)
    {
        const CString strText = (m_pSource && (dwResult & LINK_RESULT_HAS_TEXT)) ? m_pSource->GetLastErrorText()
                                                                                  : CString("Connection failed");
        SetStatus(strText, FanOut::None);
        m_flags.bDialling = FALSE;
        PostToSelf(WM_SITE_RECONNECT, 0, 1);
        return 0;
    }
    if (!m_pSource)
        return 0;
    if (dwLink == LINK_LOGON)
    {
        SetStatus("Connected to Server", FanOut::None);
        CString strAddress;
        CStreamIntake::Route route = CStreamIntake::Route::Live;
        if (m_flags.dwMode == SESSION_PLAYBACK || m_flags.dwMode == SESSION_PLAYBACK_RECORD)
            route = CStreamIntake::Route::Playback;
        else if (m_flags.dwMode == SESSION_REMOTE_COPY)
            route = CStreamIntake::Route::RemoteCopy;
        m_intake.SetRoute(route);
        m_pSource->Start(strAddress, &m_intake);
        if (m_flags.dwMode != SESSION_REMOTE_COPY)
            m_strConnectionAddress = strAddress;
    }
    else if (dwLink == LINK_DATA)
    {
        SendOpenRequest();
    }
    return 0;
}

void CClientSite::SendOpenRequest()
{
    switch (m_flags.dwMode)
    {
    case SESSION_LIVE:
        m_commands.SendOpenLive(m_pOptions && m_pOptions->nApproximateChannel);
        break;
    case SESSION_PLAYBACK:
    case SESSION_PLAYBACK_RECORD:
        m_commands.SendOpenPlayback();
        break;
    case SESSION_REMOTE_COPY:
        m_commands.SendFileList(m_fileList.GetSiteName());
        break;
    default:
        break;
    }
}

LRESULT CClientSite::OnConnectionClosed(WPARAM /*wParam*/, LPARAM lParam)
{
    if (m_flags.bClosing)
        return 0;
    const DWORD dwResult = DWORD(lParam);
    if (m_flags.dwMode != SESSION_LOCAL_FILE)
        SetStatus((dwResult & LINK_RESULT_TIMEOUT) ? "Connection Closed by TimeOut" : "Connection Closed",
                  FanOut::AllPanesKind7Or8);
    PostToSelf(WM_SITE_RECONNECT, 0, (dwResult & LINK_RESULT_FAILED) ? LPARAM(dwResult) : 0);
    m_flags.bDialling = FALSE;
    return 0;
}

LRESULT CClientSite::OnCommandError(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (m_flags.bClosing)
        return 0;
    {
        CSingleLock lock(&m_intake.RecorderLock(), TRUE);
        m_timers.OnCommandError();
    }
    const CString strText = m_pSource ? m_pSource->GetLastErrorText() : CString();
    Prompts().ShowMessage(this, strText, MB_OK);
    return 0;
}

UINT CClientSite::ReconnectPeriod() const
{
    return m_pOptions ? TimerPeriodFromSeconds(m_pOptions->nReconnectInterval) : 0;
}

BOOL CClientSite::WantsReconnect(DWORD dwCode) const
{
    // An interval of 0 or less starts no timer: no reconnect.
    if (ReconnectPeriod() == 0)
        return FALSE;
    if (m_flags.dwMode != SESSION_LIVE || m_flags.dwOpenKind != OPEN_KIND_PLAIN)
        return FALSE;
    if (m_pOptions->bReconnectAlways)
        return TRUE;
    return (dwCode & (LINK_RESULT_TIMEOUT | LINK_RESULT_UNKNOWN)) != 0;
}

LRESULT CClientSite::OnReconnect(WPARAM /*wParam*/, LPARAM lParam)
{
    if (m_flags.bClosing)
        return 0;
    const DWORD dwCode = DWORD(lParam);
    if (!m_pSource || !m_pOptions || !(dwCode & LINK_RESULT_FAILED))
        return 0;
    const BOOL bReconnect = WantsReconnect(dwCode);
    const DWORD dwOpenKind = m_flags.dwOpenKind;
    if (dwCode & LINK_RESULT_HAS_TEXT)
        SetStatus(m_pSource->GetLastErrorText(), FanOut::AllPanesKind7Or8);
    CloseSession(FALSE);
    StopSession(FALSE, FALSE, !m_pOptions->bShowLastFrame);
    if (bReconnect && dwOpenKind != OPEN_KIND_GROUP && m_hWnd)
    {
        // A dial-up link this site alone uses is hung up, so that the reconnect dials again
        // instead of trying a link that may be dead; a shared link stays up.
        if (!m_record.phoneNumber.IsEmpty())
            m_dialLink.BeforeReconnect();
        m_bReconnectPending = TRUE;
        m_bReconnectTimer = TRUE;
        SetTimer(SITE_TIMER_RECONNECT, ReconnectPeriod());
    }
    return 0;
}

LRESULT CClientSite::OnStreamEvent(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    ApplySiteEvents();
    return 0;
}

void CClientSite::PostSiteEvent(SiteEvent event)
{
    event.nGeneration = m_nGeneration;
    if (m_events.Push(std::move(event)))
        PostToSelf(WM_SITE_STREAM_EVENT, SITE_EVENT_QUEUED, 0);
}

void CClientSite::ApplySiteEvents()
{
    // A question asked by one event pumps messages: events queued meanwhile are applied by
    // the inner call, the rest of these afterwards, each checked against the session then.
    for (const SiteEvent& event : m_events.TakeAll())
        if (!m_flags.bClosing && event.nGeneration == m_nGeneration)
            ApplySiteEvent(event);
}

void CClientSite::ApplySiteEvent(const SiteEvent& event)
{
    switch (event.kind)
    {
    case SiteEvent::Kind::Status:
        SetStatus(event.strText, event.fanOut, event.bRepaint);
        break;
    case SiteEvent::Kind::AppendStatus:
    {
        CString strStatus = m_pPane ? m_pPane->GetStatusText() : CString();
        if (strStatus.Find(event.strText) < 0)
            strStatus += event.strText;
        SetStatus(strStatus, FanOut::None);
        break;
    }
    case SiteEvent::Kind::Notice:
        if (m_pPane)
            m_pPane->SetNoticeText(event.strText, event.bRepaint);
        if (FansOut(event.fanOut))
            ForEachOtherPane([&](IVideoPane& pane) { pane.SetNoticeText(event.strText, event.bRepaint); });
        break;
    case SiteEvent::Kind::Captions:
        if (!m_pPane)
            break;
        m_pPane->SetServerCaption(ServerCaption());
        m_pPane->SetChannelCaption(event.strText);
        if (ShowsOverAllPanes())
            ForEachOtherPane([&](IVideoPane& pane) {
                pane.SetServerCaption(ServerCaption());
                pane.SetChannelCaption(event.strText);
            });
        break;
    case SiteEvent::Kind::ChannelCaption:
        if (m_pPane)
            m_pPane->SetChannelCaption(event.strText);
        break;
    case SiteEvent::Kind::TimeText:
        if (m_pPane)
            m_pPane->SetTimeText(event.strText, 0);
        break;
    case SiteEvent::Kind::OtherTimeTexts:
        if (ShowsOverAllPanes())
            ForEachOtherPane([&](IVideoPane& pane) { pane.SetTimeText(event.strText, DWORD(event.nValue)); });
        break;
    case SiteEvent::Kind::PaneMode:
        if (m_pPane)
            m_pPane->SetSessionMode(int(event.nValue));
        break;
    case SiteEvent::Kind::StatCaption:
        if (m_pStatDlg)
            m_pStatDlg->SetCaption(m_record.siteName, int(m_byChannel) + 1);
        break;
    case SiteEvent::Kind::Alarm:
        SetAlarmIndication(TRUE, event.nValue, event.bHasText ? LPCTSTR(event.strText) : nullptr);
        break;
    case SiteEvent::Kind::AudioDue:
        m_timers.StartAudioIfDue();
        break;
    case SiteEvent::Kind::StepDue:
        m_commands.RunPendingStep();
        break;
    case SiteEvent::Kind::FileList:
        RunFileListStep();
        break;
    case SiteEvent::Kind::Password:
        RunPasswordPrompt(LPARAM(event.nValue));
        break;
    case SiteEvent::Kind::Box:
        Prompts().ShowMessage(this, event.strText, event.nValue);
        break;
    }
}

void CClientSite::EndWithClose()
{
    SetStatus("Connection Closed", FanOut::None);
    PostToSelf(WM_SITE_RECONNECT, 0, 1);
}

void CClientSite::RunPasswordPrompt(LPARAM lDetail)
{
    if (m_flags.dwOpenKind == OPEN_KIND_GROUP || m_flags.dwOpenKind == OPEN_KIND_ALL_PANES_QUIET)
    {
        EndWithClose();
        return;
    }
    const LONG nGeneration = m_nGeneration;
    m_commands.TogglePause();
    const PromptOutcome outcome = PromptStreamPassword(nGeneration);
    if (outcome == PromptOutcome::Abandoned || nGeneration != m_nGeneration || m_flags.bClosing)
        return;
    if (outcome == PromptOutcome::Refused)
    {
        PausePane(TRUE);
        SetStatus("Password is incorrect", FanOut::None);
        PostToSelf(WM_SITE_RECONNECT, 0, 1);
        return;
    }
    if (lDetail)
        m_commands.SendStart();
    m_commands.TogglePause();
}

CClientSite::PromptOutcome CClientSite::PromptStreamPassword(LONG nGeneration)
{
    const DWORD dwCheck = m_intake.Demux().GetStreamHeader().dwCheckValue;
    if (m_flags.dwMode == SESSION_REMOTE_COPY)
    {
        // A copy takes the stream as it is: nothing is entered in the shared map.
        return PromptOutcome::Accepted;
    }
    PasswordPromptRequest request;
    if (m_flags.dwMode == SESSION_LOCAL_FILE)
        request.strCaption = m_record.server;
    else
        request.strCaption.Format("%s, Ch%d", LPCTSTR(m_record.siteName), int(m_record.channel));
    request.nReceiveTimeOutMinutes = (m_pOptions && m_pOptions->nReceiveTimeOut > 1) ? m_pOptions->nReceiveTimeOut : 1;
    PasswordPromptAnswer answer;
    m_bPromptOpen = TRUE;
    const BOOL bOk = Prompts().AskStreamPassword(this, request, answer);
    m_bPromptOpen = FALSE;
    if (nGeneration != m_nGeneration || m_flags.bClosing)
        return PromptOutcome::Abandoned;
    if (!bOk)
        return PromptOutcome::Refused;
    PostToView(WM_SITE_FILELIST, 0, 0);
    const CEncryption encryption;
    const DWORD dwCrc = encryption.CalcCrc32(LPCTSTR(answer.strPassword), answer.strPassword.GetLength());
    PostToView(WM_SITE_BUTTONS, 1, reinterpret_cast<LPARAM>(&m_record));
    if (m_intake.Demux().IsPasswordNeeded())
    {
        m_intake.Demux().SetPassword(dwCrc);
        return PromptOutcome::Accepted;
    }
    if (dwCrc != dwCheck)
        return PromptOutcome::Refused;
    if (answer.bRemember)
        CYRBDemux::SetAcceptedPassword(m_record.server, dwCheck);
    return PromptOutcome::Accepted;
}

void CClientSite::RunFileListStep()
{
    const LONG nGeneration = m_nGeneration;
    FileChoiceRequest request;
    CString strChannelWord;
    strChannelWord.LoadString(IDS_SITE_COLUMN_CHANNELS);
    request.strDescription =
        RemoteCopyNames::DescriptionLine(m_record.siteName, strChannelWord, m_byChannel, m_fileList.GetDate());
    request.pNames = &m_fileList.GetNames();
    request.pSizes = &m_fileList.GetSizes();
    request.strDefaultFolder = m_pOptions ? m_pOptions->strPlaybackFolder : CString();
    FileChoiceAnswer answer;
    m_bPromptOpen = TRUE;
    const BOOL bChosen = Prompts().ChooseRemoteCopyFiles(this, request, answer);
    m_bPromptOpen = FALSE;
    if (nGeneration != m_nGeneration || m_flags.bClosing)
        return;
    if (bChosen)
    {
        m_fileList.SetSelection(answer.selection);
        m_fileList.SetTargetFolder(answer.strFolder);
    }
    if (!bChosen || m_fileList.GetSelectionCount() == 0)
    {
        EndWithClose();
        return;
    }
    RequestCurrentCopyFile();
}

void CClientSite::RequestCurrentCopyFile()
{
    const DWORD dwTime = m_fileList.GetCurrentFileTime();
    m_commands.SetPlaybackStart(dwTime, m_fileList.IsCurrentFileMarked() ? 1 : 0);
    m_commands.SendOpenPlayback();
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
        KillTimer(SITE_TIMER_RECONNECT);
        m_bReconnectPending = FALSE;
        m_bReconnectTimer = FALSE;
        PostToView(WM_OPEN_SESSION, WPARAM(m_nPane), reinterpret_cast<LPARAM>(&m_record));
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

void CClientSite::OnSecondTick()
{
    CClientSite* peers[kPaneCount] = {};
    CSiteTimers* sites[kPaneCount] = {};
    for (int i = 0; i < kPaneCount; ++i)
    {
        peers[i] = Peers().SiteAt(i);
        sites[i] = peers[i] ? &peers[i]->m_timers : nullptr;
    }
    for (CClientSite* pSite : peers)
        if (pSite)
            pSite->m_intake.RecorderLock().Lock();
    CSiteTimers::OnSecondTick(sites);
    for (CClientSite* pSite : peers)
        if (pSite)
            pSite->m_intake.RecorderLock().Unlock();
}

// ---- Commands ----

int CClientSite::SendCommand(int nId, INT_PTR nArgument)
{
    return m_commands.SendCommand(nId, nArgument);
}

void CClientSite::SetSkipNumber(UINT nSkip)
{
    m_commands.SetSkipNumber(nSkip);
}

UINT CClientSite::GetSkipNumber() const
{
    return m_commands.GetSkipNumber();
}

void CClientSite::SetOpenKind(DWORD dwKind)
{
    m_dwPreviousOpenKind = m_flags.dwOpenKind;
    m_flags.dwOpenKind = dwKind;
    m_flags.bCameraControl = dwKind != OPEN_KIND_ALL_PANES_QUIET;
}

void CClientSite::ResetToLive()
{
    m_dwPreviousMode = m_record.mode;
    m_record.mode = SESSION_LIVE;
    SetOpenKind(OPEN_KIND_PLAIN);
}

DWORD CClientSite::GetStreamLength() const
{
    if (m_flags.dwMode != SESSION_LOCAL_FILE)
        return 0;
    const CYRBFileSource* pFile = dynamic_cast<const CYRBFileSource*>(m_pSource);
    return pFile != nullptr ? pFile->GetStreamLength() : 0;
}

void CClientSite::CopyChannelValues(DWORD dwValues[3])
{
    const int nChannel = GetCurrentChannel();
    CSingleLock lock(&m_intake.RecorderLock(), TRUE);
    const DWORD* pPair = m_intake.RecorderInfo().GetChannelValues(nChannel);
    dwValues[0] = pPair != nullptr ? pPair[0] : 0;
    dwValues[1] = pPair != nullptr ? pPair[1] : 0;
    dwValues[2] = nChannel < 32 ? (m_intake.RecorderInfo().GetStateMask() >> nChannel) & 1 : 0;
}

// ---- Recorder record ----

void CClientSite::CopyRecorderState(CRecorderInfo::ChannelWords* pWords, DWORD* pdwStateMask)
{
    CSingleLock lock(&m_intake.RecorderLock(), TRUE);
    if (pWords)
        ::memcpy(pWords, m_intake.RecorderInfo().GetChannelWords(), sizeof(CRecorderInfo::ChannelWords) * RECORDER_MAX_CHANNELS);
    if (pdwStateMask)
        *pdwStateMask = m_intake.RecorderInfo().GetStateMask();
}

// ---- Posting and texts ----

void CClientSite::PostToView(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (m_pView && m_pView->m_hWnd)
        ::PostMessageA(m_pView->m_hWnd, nMessage, wParam, lParam);
}

void CClientSite::PostToSelf(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (m_hWnd)
        ::PostMessageA(m_hWnd, nMessage, wParam, lParam);
}

void CClientSite::ForEachOtherPane(const std::function<void(IVideoPane&)>& apply)
{
    for (int i = 0; i < kPaneCount; ++i)
    {
        CClientSite* pOther = Peers().SiteAt(i);
        if (pOther && pOther != this && pOther->m_pPane)
            apply(*pOther->m_pPane);
    }
}

BOOL CClientSite::FansOut(FanOut fanOut) const
{
    switch (fanOut)
    {
    case FanOut::AllPanesKind7:
        return m_flags.dwOpenKind == OPEN_KIND_ALL_PANES;
    case FanOut::AllPanesKind7Or8:
        return ShowsOverAllPanes();
    default:
        return FALSE;
    }
}

void CClientSite::SetStatus(LPCTSTR pszText, FanOut fanOut, BOOL bRepaint)
{
    if (m_pPane)
        m_pPane->SetStatusText(pszText, bRepaint);
    if (FansOut(fanOut))
        ForEachOtherPane([&](IVideoPane& pane) { pane.SetStatusText(pszText, bRepaint); });
}

void CClientSite::ShowStatus(LPCTSTR pszText, FanOut fanOut)
{
    SetStatus(pszText, fanOut, FALSE);
}

void CClientSite::ShowNotice(LPCTSTR pszText, FanOut fanOut)
{
    if (m_pPane)
        m_pPane->SetNoticeText(pszText, TRUE);
    if (FansOut(fanOut))
        ForEachOtherPane([&](IVideoPane& pane) { pane.SetNoticeText(pszText, TRUE); });
}

// ---- ISiteCommandHost ----

void CClientSite::PausePane(BOOL bPause)
{
    if (!m_pPane)
        return;
    if (bPause)
        m_pPane->PauseResume(TRUE);
    else if (m_pPane->IsPaused())
        m_pPane->PauseResume(FALSE);
}

void CClientSite::StepPane()
{
    if (m_pPane)
        m_pPane->StepFrame();
}

void CClientSite::ClearDecoderBuffer()
{
    if (m_pPane)
        m_pPane->ClearDecoderBuffer();
}

void CClientSite::RaiseDecodePriority()
{
    if (m_pPane)
        m_pPane->SetDecodePriority(THREAD_PRIORITY_HIGHEST);
}

void CClientSite::HoldAudio()
{
    if (m_pAudio && m_pAudio->GetDecoder())
        m_pAudio->Hold();
}

void CClientSite::FlushAudio()
{
    if (m_pAudio)
        m_pAudio->Flush();
}

void CClientSite::ResetPacing()
{
    m_dwLatestVideoTime = 0;
    m_dwLatestAudioTime = 0;
}

DWORD CClientSite::ChannelRestriction(BYTE byChannel)
{
    return m_intake.ChannelRestriction(byChannel);
}

BOOL CClientSite::IsChannelUsable(BYTE byChannel)
{
    return m_intake.IsChannelUsable(byChannel);
}

void CClientSite::CopyChannelFlags(BYTE byPresent[kChannelCount], BYTE byConnected[kChannelCount]) const
{
    m_intake.CopyChannelFlags(byPresent, byConnected, kChannelCount);
}

CString CClientSite::GetChannelName(int nChannel) const
{
    return m_intake.ChannelTitle(nChannel);
}

// ---- ISiteFeedHost ----

void CClientSite::OnUnitTaken(DWORD dwTag)
{
    IVideoPane* pPane = m_pPane;
    if (!pPane)
        return;
    const YrbStreamHeader header = m_intake.CaptionBase();
    SYSTEMTIME shown = {};
    CString strText = CYRBDemux::FormatClockText(header, dwTag, m_intake.Demux().GetLanguage(), &shown);
    if (m_flags.dwMode != SESSION_LIVE)
    {
        CString strDate;
        strDate.Format("%.4d / %.2d / %.2d ", int(shown.wYear), int(shown.wMonth), int(shown.wDay));
        const CString strSecond(header.secondText.szText, int(header.secondText.nLength));
        strText = strDate + strText + " (" + strSecond + ")";
    }
    m_intake.NoteCaptionTime(shown);
    pPane->SetTimeText(strText, dwTag);
    // The other panes are the main thread's: they hear of it through the site's window.
    if (!ShowsOverAllPanes())
        return;
    SiteEvent event = SiteEvent::Text(SiteEvent::Kind::OtherTimeTexts, strText);
    event.nValue = UINT(dwTag);
    PostSiteEvent(std::move(event));
}

void CClientSite::LowerDecodePriority()
{
    if (m_pPane)
        m_pPane->SetDecodePriority(THREAD_PRIORITY_NORMAL);
}

BOOL CClientSite::PacesPlayback()
{
    return !m_flags.bSeeking && m_commands.GetPumpMode() == PUMP_PLAY;
}

// ---- Stream consumption ----

void CClientSite::HandOnPicture(YuvPlanes* pPlanes, PICTUREINFO* pInfo, const CString& strTimeText,
                                DWORD dwFrameNumber)
{
    CClientSite* pFirst = Peers().SiteAt(0);
    if (pFirst && pFirst->m_flags.bClosing)
        return;
    for (int nTry = 0; nTry < kPaneCount; ++nTry)
    {
        m_nHookPane = (m_nHookPane + 1) % kPaneCount;
        CClientSite* pTarget = Peers().SiteAt(m_nHookPane);
        if (pTarget && pTarget->m_pPane)
        {
            // The target takes its own picture lock.
            pTarget->m_pPane->PresentFrame(pPlanes, pInfo, strTimeText, dwFrameNumber);
            return;
        }
    }
}

BOOL CClientSite::StartDecoding()
{
    return m_intake.StartDecoding();
}

// ---- Small operations ----

BOOL CClientSite::IsPlaying()
{
    if (!m_pPane)
        return FALSE;
    m_pPane->InvalidatePane();
    return m_pPane->GetDecodeState() != 0;
}

void CClientSite::PrintPicture()
{
    if (!m_pPane)
        return;
    SYSTEMTIME time = {};
    // The date and time the pane's time caption was made from; the stream's start before
    // the first picture.
    m_intake.GetCaptionTime(time);
    if (time.wYear == 0 && time.wMonth == 0)
        m_intake.Demux().GetStreamTime(time);
    const BYTE byChannel = BYTE(m_byChannel + 1);
    if (m_pOptions && m_pOptions->bPrintHighQuality)
        m_pPane->PrintFrameHQ(&time, byChannel, m_record.siteName);
    else
        m_pPane->PrintFrame(&time, byChannel, m_record.siteName);
}

void CClientSite::ZoomAt(BOOL bZoomIn, CPoint ptScreen)
{
    if (!m_pPane || m_flags.dwMode == SESSION_REMOTE_COPY)
        return;
    const CRect rect = GetPaneScreenRect();
    if (!rect.PtInRect(ptScreen))
        return;
    m_pPane->Zoom(bZoomIn, ptScreen.x - rect.left, ptScreen.y - rect.top);
}

CRect CClientSite::GetPaneScreenRect()
{
    CRect rect;
    if (m_pVideoWnd && m_pVideoWnd->m_hWnd)
        ::GetWindowRect(m_pVideoWnd->m_hWnd, &rect);
    return rect;
}

void CClientSite::ShowStatistics()
{
    if (!m_pStatDlg)
        return;
    if (m_pStatDlg->m_hWnd)
    {
        m_pStatDlg->BringWindowToTop();
        return;
    }
    m_pStatDlg->SetCaption(m_record.siteName, int(m_byChannel) + 1);
    m_pStatDlg->Create(m_pView);
}

void CClientSite::CloseStatistics()
{
    if (m_pStatDlg && m_pStatDlg->m_hWnd)
        m_pStatDlg->DestroyWindow();
}

void CClientSite::EnterFullScreen(int nScreenWidth, int nScreenHeight)
{
    CloseStatistics();
    if (m_pPane)
        m_pPane->EnterFullScreen(nScreenWidth, nScreenHeight);
}

void CClientSite::Select(BOOL bSelected)
{
    if (m_pPane)
        m_pPane->DrawSelectFrame(bSelected);
}

void CClientSite::BringToTop()
{
    if (m_pVideoWnd && m_pVideoWnd->m_hWnd)
        m_pVideoWnd->BringWindowToTop();
}

int CClientSite::GetVolume()
{
    if (!m_pAudio)
        return 0;
    return m_timers.IsMuted() ? 0 : m_timers.GetAudioValue();
}

void CClientSite::SetRecording(DWORD dwRecording)
{
    m_intake.Demux().SetRecording(dwRecording);
}

DWORD CClientSite::GetRecording() const
{
    return m_intake.Demux().GetRecording();
}

void CClientSite::MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (m_pPane)
        m_pPane->MoveVideo(x, y, nWidth, nHeight, bRepaint);
}

BOOL CClientSite::SaveSnapshot()
{
    if (!m_pPane)
        return FALSE;
    const LONG nGeneration = m_nGeneration;
    // A running pane shows its zoomed area: the operator says whether that is what is saved.
    const BOOL bZoomed = m_pPane->GetDecodeState() != 0 && m_pPane->IsZoomed();
    if (bZoomed && !Prompts().ConfirmZoomedSnapshot(this))
        return FALSE;
    CString strWord;
    strWord.LoadString(IDS_FILE_TYPE_LABEL);
    SnapshotSaveRequest request;
    request.strProposedName = SnapshotNames::ProposedName(m_record.siteName, m_byChannel, bZoomed);
    request.strFilter = SnapshotNames::Filter(strWord);
    CString strPath;
    if (!Prompts().ChooseSnapshotPath(this, request, strPath) || strPath.IsEmpty())
        return FALSE;
    // A session closed or opened while the dialog ran leaves nothing of its picture to save.
    if (nGeneration != m_nGeneration)
        return FALSE;
    return m_pPane->SaveSnapshot(strPath);
}

// ---- Timers, alarms and audio (CSiteTimers) ----

void CClientSite::OnClockTimer()
{
    // Every site whose open request went out (the slots pane 15's clock holds).
    m_clockTimer.Tick();
}

void CClientSite::SetAlarmIndication(BOOL bOn, UINT nSeconds, LPCTSTR pszSensorText)
{
    m_timers.SetAlarmIndication(bOn, nSeconds, pszSensorText);
}

void CClientSite::PlayAlarmSound(BOOL bLoop, BOOL bPlay)
{
    m_timers.PlayAlarmSound(bLoop, bPlay);
}

void CClientSite::SetAudio(int nValue)
{
    m_timers.SetAudio(nValue);
}

void CClientSite::ClearRealTimeFlags()
{
    m_timers.ClearRealTime();
    ::InterlockedExchange(&m_bRealTime, 0);
}

void CClientSite::ToggleRealTime()
{
    m_timers.ToggleRealTime();
    ::InterlockedExchange(&m_bRealTime, m_timers.IsRealTime() ? 1 : 0);
}

BOOL CClientSite::CheckReceiveTimeout()
{
    BufferingInput input;
    input.dwMode = m_flags.dwMode;
    input.bDialUp = !m_record.phoneNumber.IsEmpty();
    input.strConnectionAddress = m_strConnectionAddress;
    input.bShown = m_flags.bStreamShown != 0;
    input.bHaveOptions = m_pOptions != nullptr;
    input.dwBufTimeSeconds = m_pOptions ? DWORD(m_pOptions->nBufferTime) : 0;
    input.bLastUnitAudio = m_intake.LastUnitWasAudio();
    input.dwFirstVideoTime = m_intake.Demux().GetFirstVideoTime();
    input.dwNewestVideoTime = m_intake.Demux().GetVideoTime();
    input.dwFirstAudioTime = m_intake.Demux().GetFirstAudioTime();
    input.dwNewestAudioTime = m_intake.Demux().GetAudioTime();
    const BufferingVerdict verdict = ::CheckReceiveTimeout(input);
    if (!IsShowVerdict(verdict))
        return FALSE;
    if (verdict != BufferingVerdict::AlreadyShown)
    {
        m_intake.Frames().FrameAvailable().SetEvent();
        m_intake.Frames().Started().SetEvent();
        if (m_pStatDlg)
            m_pStatDlg->ResetCounters();
        if (verdict == BufferingVerdict::Buffered)
        {
            // Pacing starts at the head of what was buffered.
            m_dwSiteClock = input.bLastUnitAudio ? input.dwFirstAudioTime : input.dwFirstVideoTime;
            m_dwShownStreamSpan = QueuedStreamTime(input);
        }
    }
    return TRUE;
}

void CClientSite::PostNotify(WPARAM nCode)
{
    PostToView(WM_SITE_NOTIFY, nCode, m_nPane);
}

void CClientSite::PostAlarmSound(BOOL bLoop, BOOL bPlay)
{
    PostToSelf(WM_SITE_ALARM_SOUND, WPARAM(bLoop), LPARAM(bPlay));
}

void CClientSite::StartAlarmTimer(UINT nPeriod)
{
    if (m_hWnd)
        SetTimer(SITE_TIMER_ALARM_END, nPeriod);
}

void CClientSite::KillAlarmTimer()
{
    if (m_hWnd)
        KillTimer(SITE_TIMER_ALARM_END);
}

void CClientSite::ShowPaneAlarm(BOOL bOn, LPCTSTR pszText)
{
    if (m_pPane)
        m_pPane->SetAlarmState(bOn, FALSE, pszText ? pszText : "");
}

void CClientSite::InvalidatePane()
{
    if (m_pPane)
        m_pPane->InvalidatePane();
}

HMODULE CClientSite::GetResourceModule()
{
    return AfxGetResourceHandle();
}

void CClientSite::ApplyFlowControl()
{
    m_commands.ApplyFlowControl();
}

void CClientSite::SendKeepAlive()
{
    m_commands.SendKeepAlive();
}

DWORD CClientSite::GetPumpMode()
{
    return m_commands.GetPumpMode();
}

void CClientSite::EmptyFrameQueue()
{
    CSingleLock lock(&m_intake.Frames().GetLock(), TRUE);
    m_intake.Frames().Empty();
}

BOOL CClientSite::StreamHasAudio()
{
    return m_intake.Demux().GetAudioStream() != 0xFF;
}

BOOL CClientSite::AudioHasDecoder()
{
    return m_pAudio && m_pAudio->GetDecoder() != nullptr;
}

void CClientSite::StartAudio()
{
    if (m_pAudio)
        m_pAudio->Start();
}

void CClientSite::MuteAudio()
{
    if (m_pAudio)
        m_pAudio->Mute();
}

void CClientSite::UnmuteAudio()
{
    if (m_pAudio)
        m_pAudio->Unmute();
}

void CClientSite::SetAudioVolume(LONG lVolume)
{
    if (m_pAudio)
        m_pAudio->GetRender().SetVolume(lVolume);
}

void CClientSite::ResumeAudio()
{
    if (m_pAudio)
        m_pAudio->Resume();
}

// ---- Dial-up (CSiteDialLink) ----

BOOL CClientSite::DialUp(LPCTSTR pszPhoneNumber)
{
    return m_dialLink.DialUp(pszPhoneNumber);
}

void CClientSite::HangUp(BOOL bFinal)
{
    m_dialLink.HangUp(bFinal);
}

void CClientSite::StopDialUp(BOOL bFinal)
{
    if (!m_record.phoneNumber.IsEmpty())
        m_dialLink.HangUp(bFinal);
}

BOOL CClientSite::IsDialUpLinkUp() const
{
    return CSiteDialLink::IsLibraryLoaded();
}

CString CClientSite::GetDialUpLibraryFile()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    ::GetVersionExA(&version);
    return CSiteDialLink::LibraryFileName(version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5);
}

CString CClientSite::GetModemName()
{
    return m_pOptions ? m_pOptions->strModem : CString();
}

void CClientSite::OnDialStart()
{
    m_dwSiteClock = 0;
    m_dwAudioClock = 0;
    m_feed.SetStartupRead(TRUE);
    m_flags.bCameraControl = TRUE;
}

void __cdecl CClientSite::OnDialStatus(const char* pszText, int /*bIsError*/, void* pSite)
{
    CClientSite* pThis = static_cast<CClientSite*>(pSite);
    if (pThis && pThis->m_pPane)
        pThis->m_pPane->SetStatusText(pszText ? pszText : "", TRUE);
}

// ---- IAudioFaultReport ----

void CClientSite::ReportAudioFault(LPCTSTR pszText, UINT nType)
{
    SiteEvent event = SiteEvent::Text(SiteEvent::Kind::Box, pszText);
    event.nValue = nType;
    PostSiteEvent(event);
}

// ---- IStreamIntakeHost ----

void CClientSite::PostNotifyDetail(WPARAM nCode, LPARAM lDetail)
{
    PostToView(WM_SITE_NOTIFY, nCode, lDetail);
}

void CClientSite::PostSessionButtons()
{
    PostToView(WM_SITE_BUTTONS, 1, reinterpret_cast<LPARAM>(&m_record));
}

void CClientSite::PostViewRefresh()
{
    PostToView(WM_SITE_REFRESH, 0, m_nPane);
}

void CClientSite::PostSessionEnd()
{
    PostToSelf(WM_SITE_RECONNECT, 0, 1);
}

void CClientSite::CountReceivedBytes(int nLength)
{
    if (m_pStatDlg)
        ::InterlockedExchangeAdd(&m_pStatDlg->m_lByteCount, nLength);
}

void CClientSite::StartDataLink(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument)
{
    if (m_pSource)
        m_pSource->StartData(pszText, wValue, dwOpenArgument);
}

void CClientSite::SetSiteClock(DWORD dwTime)
{
    m_dwSiteClock = dwTime;
}

BOOL CClientSite::StartPaneDecode(const BYTE* pStart, const GUID& clsid, BOOL bBFrames, BOOL bLive)
{
    IVideoPane* pPane = m_pPane;
    if (!pPane)
        return FALSE;
    m_feed.SetStartupRead(TRUE);
    m_feed.SetLive(bLive);
    IPictureHook* pHook = ShowsOverAllPanes() ? this : nullptr;
    const BOOL bStarted = pPane->StartDecode(TRUE, bBFrames, clsid, pStart, &m_feed, pHook);
    if (!bStarted)
        return FALSE;
    if (m_flags.bPaused)
        pPane->PauseResume(TRUE);
    return TRUE;
}

BOOL CClientSite::StopPaneDecode()
{
    if (!m_pPane)
        return FALSE;
    m_feed.StopFeeding(TRUE);
    m_intake.Frames().FrameAvailable().SetEvent();
    m_intake.Frames().Started().SetEvent();
    m_pPane->StopDecode(TRUE);
    m_pPane->WaitDecodeEnd(TRUE);
    m_feed.StopFeeding(FALSE);
    return TRUE;
}

void CClientSite::RestartFeed()
{
    m_feed.SetStartupRead(TRUE);
}

void CClientSite::RequestNextCopyFile()
{
    RequestCurrentCopyFile();
}
