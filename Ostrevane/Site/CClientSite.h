#pragma once
// CClientSite: one recorder session shown in one video pane. The main view keeps sixteen,
// one per pane, for the program's whole life (its CViewSiteSet, the sites' ISitePeers), and
// opens, re-opens and stops sessions on them.
//
// A site owns what one session needs: its pane (CVideoWnd, reached through IVideoPane), its
// audio player, statistics window, control protocol, stream front end, recorder record,
// file-list manager and frame queue, and per session one stream source from its
// IStreamSourceFactory. The source's owner messages arrive on the site's hidden window
// ("ClientSite Wnd"); the source's threads call the packet callbacks; the pane's decode
// thread calls the feed callbacks. Requests go through CSiteCommands, the feed through
// CSiteFeed, questions to the operator through ISiteOperatorPrompts.
//
//     site.CreateSiteWindow(&view);
//     site.InitSite(&view, nPane, pImages, bDirectDraw);
//     site.OpenSession(record, record.phoneNumber, FALSE, 0, 0, OPEN_KIND_PLAIN);
//     ...
//     site.StopSession(TRUE, TRUE, TRUE);
//
// Threads: everything here runs on the main thread except the packet callbacks (the
// source's link threads, or the file source's timer), the feed callbacks (the pane's decode
// thread) and OnClockTimer (the multimedia timer's thread); those reach windows only by
// posting.

#include "AudioClockLink.h"
#include "CCriticalSection.h"
#include "CFileListManager.h"
#include "CRecorderInfo.h"
#include "CSiteEventQueue.h"
#include "CSitePeerTable.h"
#include "CStreamIntake.h"
#include "CSiteClockTimer.h"
#include "CSiteCommands.h"
#include "CSiteDialLink.h"
#include "CSiteFeed.h"
#include "CSiteTimers.h"
#include "CWinmmSoundOutput.h"
#include "CStreamSource.h"
#include "CString.h"
#include "CWnd.h"
#include "ISiteCommandHost.h"
#include "ISiteDialHost.h"
#include "ISiteTimerHost.h"
#include "ISiteOperatorPrompts.h"
#include "IAudioFaultReport.h"
#include "IStatDlgOwner.h"
#include "IStreamIntakeHost.h"
#include "IStreamSourceFactory.h"
#include "IVideoPane.h"
#include "SessionRecord.h"
#include "SiteFlags.h"
#include "SiteMessages.h"

#include <functional>

struct AppImageSet;
class CAudioPlay;
class CStatDlg;
class CVideoWnd;
struct OptionSettings;

class CClientSite : public CWnd,
                    public ISiteCommandHost,
                    public ISiteFeedHost,
                    public ISiteTimerHost,
                    public ISiteDialHost,
                    public IStreamIntakeHost,
                    public IAudioFaultReport,
                    public IStatDlgOwner,
                    public IPictureHook
{
public:
    static constexpr int kPaneCount = 16;
    static constexpr int kClockPane = 15;         // the pane whose site runs the 30 ms clock
    static constexpr UINT kClockPeriod = 30;      // ms
    static constexpr int kChannelCount = 16;  // channels a pane can switch between

    CClientSite();
    ~CClientSite() override;

    CClientSite(const CClientSite&) = delete;
    CClientSite& operator=(const CClientSite&) = delete;

    // ---- Life of the site ----
    // Creates the statistics window object (not shown) and the hidden child window
    // "ClientSite Wnd" under pParent, which becomes the window the site posts to (the view).
    BOOL CreateSiteWindow(CWnd* pParent);
    // Enters the site in its peers at nPane, starts the shared timers (pane 0: the one
    // second tick; pane 15: the 30 ms clock), creates the pane (CVideoWnd with the two
    // values) and the audio player, and the pane's window under pParent with id nPane.
    BOOL InitSite(CWnd* pParent, int nPane, AppImageSet* pImages, BOOL bDirectDraw);
    // The same with a pane of the caller's (not owned) and no audio player (tests).
    BOOL InitSite(CWnd* pParent, int nPane, IVideoPane* pPane);
    // Where the sources come from (default: the program's) and who asks the operator
    // (default: the program's dialogs). Neither is owned; both outlive the site.
    void SetSourceFactory(IStreamSourceFactory* pFactory);
    void SetOperatorPrompts(ISiteOperatorPrompts* pPrompts);
    // The sites this one shares the view with (not owned; set before InitSite, outlives the
    // site). Without a set the site is alone.
    void SetPeers(ISitePeers* pPeers);
    // The options block (default: g_pOptionSettings at each open).
    void SetOptions(OptionSettings* pOptions) { m_pOptionsOverride = pOptions; }

    // ---- Sessions ----
    // Opens a session (1 started, 0 failed). dwUnused is not read; nRecordMinutes is the
    // recording length of a recording playback; dwOpenKind OPEN_KIND_*.
    BOOL OpenSession(const SessionRecord& record, LPCTSTR pszPhoneNumber, BOOL bRecording, DWORD dwUnused,
                     UINT nRecordMinutes, DWORD dwOpenKind);
    void CloseSession(BOOL bShowText);
    void StopSession(BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture);

    // ---- Commands (see CSiteCommands) ----
    int SendCommand(int nId, INT_PTR nArgument);
    void SetSkipNumber(UINT nSkip);
    UINT GetSkipNumber() const;

    // ---- What the view reads ----
    DWORD GetSessionMode() const { return m_flags.dwMode; }
    const SessionRecord& GetSessionRecord() const { return m_record; }
    int GetPaneIndex() const { return m_nPane; }
    DWORD GetOpenKind() const { return m_flags.dwOpenKind; }
    DWORD GetPreviousOpenKind() const { return m_dwPreviousOpenKind; }
    BOOL IsConnected() const { return m_flags.bConnected != 0; }
    BOOL IsSitePaused() const { return m_flags.bPaused != 0; }
    BOOL IsAlarmActive() const { return m_timers.IsAlarmActive(); }
    BOOL IsReconnectPending() const { return m_bReconnectPending; }
    BOOL HasSource() const { return m_pSource != nullptr; }
    // A dial-up link is being dialled for this session.
    BOOL IsDialling() const { return m_flags.bDialling; }
    // The site holds a reference to the shared dial-up link.
    BOOL HoldsDialLink() const { return m_dialLink.HoldsLink(); }
    // The pump mode (PUMP_*), the real-time display, the playback position (ms) and a seek
    // under way (the position slider is held while it runs).
    DWORD GetPlayMode() const { return m_commands.GetPumpMode(); }
    BOOL IsRealTime() const { return m_timers.IsRealTime(); }
    // The audio route the view set (SetAudio): a level, or -1 while the site is not heard.
    int GetAudioRoute() const { return m_timers.GetAudioValue(); }
    DWORD GetPlaybackPosition() const { return m_commands.GetPosition(); }
    BOOL IsSeeking() const { return m_flags.bSeeking != 0; }
    // The recorder's present and connected flags of channels 0..15 (both 0 for a channel
    // the recorder did not report), taken under the channel-table lock.
    void CopyChannelFlags(BYTE byPresent[kChannelCount], BYTE byConnected[kChannelCount]) const;
    // The recorder's title of channel nChannel (0-based); empty when it sent none.
    CString GetChannelName(int nChannel) const;
    // The channel shown now (0-based): the session's, or the last one switched to.
    BYTE GetCurrentChannel() const { return m_commands.GetChannel(); }
    // The pane runs (decoding or paused); repaints it.
    BOOL IsPlaying();
    IVideoPane* GetVideoPane() const { return m_pPane; }
    CVideoWnd* GetVideoWnd() const { return m_pVideoWnd; }
    CAudioPlay* GetAudioPlayer() const { return m_pAudio; }
    CRecorderInfo& GetRecorderInfo() { return m_intake.RecorderInfo(); }
    // A copy of the recorder record's per-channel block and state mask, taken under its lock.
    void CopyRecorderState(CRecorderInfo::ChannelWords* pWords, DWORD* pdwStateMask);
    CFileListManager& GetFileListManager() { return m_fileList; }
    DWORD GetSiteClock() const { return m_dwSiteClock; }
    // The stream time (ms, first to newest unit) that was queued when the buffering check
    // last let a live stream be shown after buffering; 0 before that.
    DWORD GetShownStreamSpan() const { return m_dwShownStreamSpan; }

    // The last position of the recording (ms): a local file's stream length; 0 while it is
    // not known (no file open, a recorder's session).
    DWORD GetStreamLength() const;
    // The current channel's value pair and its bit of the recorder's state mask, under the
    // record's lock (the overlay panel's mode, value and flag); zeros before the recorder
    // sent them.
    void CopyChannelValues(DWORD dwValues[3]);

    // ---- Small operations of the view ----
    // The open kind becomes dwKind, the current one kept as the previous open kind.
    void SetOpenKind(DWORD dwKind);
    // Leaving the all-panes display: the record's mode becomes live and the open kind plain
    // (each keeping its previous value).
    void ResetToLive();
    // The real-time display flag and the pacing flag that mirrors it, cleared without
    // touching the stream (a dial-up sensor session).
    void ClearRealTimeFlags();
    void PrintPicture();
    void ZoomAt(BOOL bZoomIn, CPoint ptScreen);
    void ShowStatistics();
    void CloseStatistics();
    void EnterFullScreen(int nScreenWidth, int nScreenHeight);
    void Select(BOOL bSelected);
    void BringToTop();
    // The audio player's volume + 10000 (0 without a player).
    int GetVolume();
    void SetRecording(DWORD dwRecording);
    DWORD GetRecording() const;
    void MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint);
    // Asks the operator (ISiteOperatorPrompts) whether a running, zoomed pane saves its
    // zoomed picture and where to, then the pane saves its picture there (a paused pane
    // only). TRUE when the file was written.
    BOOL SaveSnapshot();

    // ---- Timers, alarms and audio ----
    // One period of pane 15's 30 ms clock over the sixteen sites (its multimedia timer calls
    // this; tests may call it directly on pane 15's site).
    void OnClockTimer();
    void SetAlarmIndication(BOOL bOn, UINT nSeconds, LPCTSTR pszSensorText);
    void PlayAlarmSound(BOOL bLoop, BOOL bPlay);
    // Volume 0..10000, or -1 to mute.
    void SetAudio(int nValue);
    void ToggleRealTime();
    // The buffering check: TRUE when the stream may be shown.
    BOOL CheckReceiveTimeout();

    // ---- Dial-up ----
    BOOL DialUp(LPCTSTR pszPhoneNumber);
    void HangUp(BOOL bFinal);
    static void __cdecl OnDialStatus(const char* pszText, int bIsError, void* pSite);

    // ---- Stream consumption (the source's and the decode thread's callbacks) ----
    // The feed the pane's decode thread reads.
    CSiteFeed& GetFeed() { return m_feed; }
    // IPictureHook: in display modes 7 and 8 each picture goes to the next pane in turn.
    void HandOnPicture(YuvPlanes* pPlanes, PICTUREINFO* pInfo, const CString& strTimeText,
                       DWORD dwFrameNumber) override;
    BOOL StartDecoding();
    // What takes the source's messages (tests read its route).
    CStreamIntake& GetIntake() { return m_intake; }

    // ---- ISiteCommandHost ----
    void ShowStatus(LPCTSTR pszText, FanOut fanOut) override;
    void ShowNotice(LPCTSTR pszText, FanOut fanOut) override;
    void PausePane(BOOL bPause) override;
    void StepPane() override;
    void ClearDecoderBuffer() override;
    void RaiseDecodePriority() override;
    void HoldAudio() override;
    void FlushAudio() override;
    void ResetPacing() override;
    DWORD ChannelRestriction(BYTE byChannel) override;
    BOOL IsChannelUsable(BYTE byChannel) override;

    // ---- ISiteTimerHost ----
    const OptionSettings* GetOptions() override { return m_pOptions; }
    void PostNotify(WPARAM nCode) override;
    void PostAlarmSound(BOOL bLoop, BOOL bPlay) override;
    void StartAlarmTimer(UINT nPeriod) override;
    void KillAlarmTimer() override;
    void ShowPaneAlarm(BOOL bOn, LPCTSTR pszText) override;
    void InvalidatePane() override;
    HMODULE GetResourceModule() override;
    void ApplyFlowControl() override;
    void SendKeepAlive() override;
    DWORD GetPumpMode() override;
    void EmptyFrameQueue() override;
    BOOL StreamHasAudio() override;
    BOOL HasAudioPlayer() override { return m_pAudio != nullptr; }
    BOOL AudioHasDecoder() override;
    void StartAudio() override;
    void MuteAudio() override;
    void UnmuteAudio() override;
    void SetAudioVolume(LONG lVolume) override;
    void ResumeAudio() override;
    void CloseStatDlg() override { CloseStatistics(); }

    // ---- ISiteDialHost ----
    CString GetDialUpLibraryFile() override;
    CString GetModemName() override;
    BOOL IsClosing() const override { return m_flags.bClosing != 0; }
    void OnDialStart() override;

    // ---- ISiteFeedHost ----
    void OnUnitTaken(DWORD dwTag) override;
    void LowerDecodePriority() override;
    BOOL PacesPlayback() override;

    // ---- IStreamIntakeHost (GetOptions, PostNotify, PostAlarmSound, ResetPacing and
    // FlushAudio serve it too) ----
    void PostSiteEvent(SiteEvent event) override;
    void PostNotifyDetail(WPARAM nCode, LPARAM lDetail) override;
    void PostSessionButtons() override;
    void PostViewRefresh() override;
    void PostSessionEnd() override;
    void CountReceivedBytes(int nLength) override;
    void StartDataLink(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument) override;
    void SetSiteClock(DWORD dwTime) override;
    BOOL StartPaneDecode(const BYTE* pStart, const GUID& clsid, BOOL bBFrames, BOOL bLive) override;
    BOOL StopPaneDecode() override;
    void RestartFeed() override;
    void RequestNextCopyFile() override;

    // ---- IAudioFaultReport (the audio player, on the thread that delivers the stream) ----
    void ReportAudioFault(LPCTSTR pszText, UINT nType) override;

    // ---- IStatDlgOwner ----
    HWND GetStatNotifyWindow() override { return m_hWnd; }
    CRect GetPaneScreenRect() override;

protected:
    afx_msg LRESULT OnConnectResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConnectionClosed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandError(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReconnect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStreamEvent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAlarmSound(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStatDlgClosed(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

private:
    // The events the stream threads queued, applied to the session still current.
    void ApplySiteEvents();
    void ApplySiteEvent(const SiteEvent& event);

    enum class PromptOutcome
    {
        Accepted,
        Refused,    // cancelled, or a wrong password
        Abandoned,  // the session closed or changed while the question was open
    };

    // The recorder's fixed address over the dial-up link.
    static constexpr const char* kDialUpRecorderAddress = "192.168.250.1";

    IStreamSourceFactory& SourceFactory();
    ISiteOperatorPrompts& Prompts();
    ISitePeers& Peers() const;
    VideoPacingSources PacingSources();
    const volatile LONG* WatchStateWord() const;
    void EnterSite(int nPane);
    // Enters this site's clock in pane 15's clock (pane 15 takes every site and starts it);
    // LeaveSiteClock takes it out again (pane 15 stops it).
    void JoinSiteClock();
    void LeaveSiteClock();
    void LendPane();

    // Posts to the view (the parent given to CreateSiteWindow) and to the site's window.
    void PostToView(UINT nMessage, WPARAM wParam, LPARAM lParam);
    void PostToSelf(UINT nMessage, WPARAM wParam, LPARAM lParam);
    // The pane's status text, and the other panes' as fanOut says.
    void SetStatus(LPCTSTR pszText, FanOut fanOut, BOOL bRepaint = TRUE);
    BOOL FansOut(FanOut fanOut) const;
    // Every other site's pane (the all-panes display).
    void ForEachOtherPane(const std::function<void(IVideoPane&)>& apply);
    CString ServerCaption() const;
    void ApplyCaptionSwitches();
    void PreparePane(IVideoPane& pane, BOOL bResetPicture);
    void PreparePanes();
    void DerivePlaybackArguments();
    BOOL OpenLocalFile();
    BOOL OpenNetwork(BOOL bRecording, UINT nRecordMinutes);
    void OpenFrontEnd(DWORD dwRecording, LPCTSTR pszFolder, UINT nRecordMinutes);
    void DeleteSource();
    void SendOpenRequest();
    BOOL WantsReconnect(DWORD dwCode) const;
    // Timer 102's period from "Reconnect Interval" (clamped; 0: no reconnect).
    UINT ReconnectPeriod() const;
    // "Connection Closed" and the end of the session.
    void EndWithClose();
    void RunPasswordPrompt(LPARAM lDetail);
    PromptOutcome PromptStreamPassword(LONG nGeneration);
    void RunFileListStep();
    void RequestCurrentCopyFile();
    void StopPane(IVideoPane& pane, BOOL bDiscardPicture);
    void OnSecondTick();
    void StopDialUp(BOOL bFinal);
    BOOL IsDialUpLinkUp() const;

    // The pane's picture goes to every pane (open kinds 7 and 8).
    BOOL ShowsOverAllPanes() const
    {
        return m_flags.dwOpenKind == OPEN_KIND_ALL_PANES || m_flags.dwOpenKind == OPEN_KIND_ALL_PANES_QUIET;
    }

    IVideoPane* m_pPane;
    CVideoWnd* m_pVideoWnd;       // owned when InitSite made it
    CCriticalSection m_siteLock;  // held for the whole of OpenSession
    CWnd* m_pView;
    CAudioPlay* m_pAudio;
    AudioClockLink m_audioClockLink;
    OptionSettings* m_pOptions;          // the block of the running session
    OptionSettings* m_pOptionsOverride;  // SetOptions
    IStreamSourceFactory* m_pSourceFactory;
    ISiteOperatorPrompts* m_pPrompts;
    ISitePeers* m_pPeers;
    mutable CSitePeerTable m_ownPeers;  // a site without a set is alone
    CStreamSource* m_pSource;
    CStatDlg* m_pStatDlg;

    CFileListManager m_fileList;
    SiteFlags m_flags;
    CStreamIntake m_intake;
    CSiteEventQueue m_events;
    CSiteCommands m_commands;
    CSiteFeed m_feed;
    CWinmmSoundOutput m_soundOutput;
    CSiteTimers m_timers;
    CSiteDialLink m_dialLink;

    SessionRecord m_record;
    int m_nPane;
    DWORD m_dwStartDate;
    DWORD m_dwStartTime;
    BYTE m_byOption;
    BYTE m_byChannel;
    CString m_strServerAddress;      // where the source connects (the dial-up link's address, or the record's)
    CString m_strConnectionAddress;  // the address the source settled on at log-on
    DWORD m_dwPreviousOpenKind;
    DWORD m_dwPreviousMode;             // the record's mode before ResetToLive
    // Each open and close starts a new session generation; a question to the operator acts
    // on its answer only while the generation it was asked in is current.
    volatile LONG m_nGeneration;
    BOOL m_bPromptOpen;

    volatile DWORD m_dwSiteClock;       // ms, advanced by the 30 ms clock
    CSiteClockTimer m_clockTimer;       // runs in pane 15's site only
    volatile DWORD m_dwShownStreamSpan; // GetShownStreamSpan
    volatile DWORD m_dwAudioClock;
    volatile LONG m_dwLatestVideoTime;  // the front end's latest video and audio times (ms)
    volatile LONG m_dwLatestAudioTime;
    volatile LONG m_bRealTime;          // real-time display: the pane paces while set

    BOOL m_bReconnectPending;
    BOOL m_bReconnectTimer;
    int m_nHookPane;                    // the display hook's round robin, -1 at each open

};

