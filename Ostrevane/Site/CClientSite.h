#pragma once
// CClientSite: one recorder session shown in one video pane. The main view keeps sixteen,
// one per pane, for the program's whole life (its CViewSiteSet, the sites' ISitePeers), and
// opens, re-opens and stops sessions on them.
//
// The site is its hidden window ("ClientSite Wnd") and the parts it joins:
//   CSiteSession      the session's record, options, source, addresses, generation, reconnect
//   CSiteDisplay      the pane, the peers, the texts and their fan-out, the picture hand-over
//   CSiteCommands     every request to the recorder (through CSiteCommandPort)
//   CStreamIntake     what the source's threads deliver (through CSiteIntakePort)
//   CSiteFeed         the pane's feed on the decode thread (through CSiteFeedPort)
//   CSiteTimers, CSiteDialLink   the time-driven side and the dial-up link (CSiteTimerPort)
//   CSitePlayClock    the playback clock and pacing words, pane 15's 30 ms clock
//   CSiteAudio        the audio player, its codec kept in its COM apartment
//   CSiteStatistics   the statistics window
//   CSiteOperatorSteps  the questions to the operator (ISiteOperatorPrompts)
// The window takes the source's owner messages and the stream's events (SiteEvent, queued by
// the stream threads) and runs the open, close and stop sequences and the reconnect.
//
//     site.CreateSiteWindow(&view);
//     site.InitSite(&view, nPane, pImages, bDirectDraw);
//     site.OpenSession(record, record.phoneNumber, FALSE, 0, 0, OPEN_KIND_PLAIN);
//     ...
//     site.StopSession(TRUE, TRUE, TRUE);
//
// Threads: everything here runs on the main thread except what the ports serve (the source's
// link threads, the pane's decode thread) and OnClockTimer (the multimedia timer's thread);
// those reach windows only by posting.

#include "CCriticalSection.h"
#include "CFileListManager.h"
#include "CRecorderInfo.h"
#include "CSiteAudio.h"
#include "CSiteCommandPort.h"
#include "CSiteCommands.h"
#include "CSiteDialLink.h"
#include "CSiteDisplay.h"
#include "CSiteEventQueue.h"
#include "CSiteFeed.h"
#include "CSiteFeedPort.h"
#include "CSiteIntakePort.h"
#include "CSiteMessenger.h"
#include "CSiteOperatorSteps.h"
#include "CSitePlayClock.h"
#include "CSiteSession.h"
#include "CSiteStatistics.h"
#include "CSiteTimerPort.h"
#include "CSiteTimers.h"
#include "CStreamIntake.h"
#include "CString.h"
#include "CWinmmSoundOutput.h"
#include "CWnd.h"
#include "ISiteOperatorPrompts.h"
#include "IStreamSourceFactory.h"
#include "IVideoPane.h"
#include "SessionRecord.h"
#include "SiteFlags.h"
#include "SiteMessages.h"

struct AppImageSet;
class CAudioPlay;
class CVideoWnd;
struct OptionSettings;

class CClientSite : public CWnd
{
public:
    static constexpr int kPaneCount = 16;
    static constexpr int kChannelCount = 16; // channels a pane can switch between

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
    void SetSourceFactory(IStreamSourceFactory* pFactory) { m_pSourceFactory = pFactory; }
    void SetOperatorPrompts(ISiteOperatorPrompts* pPrompts) { m_steps.SetPrompts(pPrompts); }
    // The sites this one shares the view with (not owned; set before InitSite, outlives the
    // site). Without a set the site is alone.
    void SetPeers(ISitePeers* pPeers) { m_display.SetPeers(pPeers); }
    // The options block (default: g_pOptionSettings at each open).
    void SetOptions(OptionSettings* pOptions) { m_session.SetOptionsOverride(pOptions); }

    // ---- Sessions ----
    // Opens a session (1 started, 0 failed). dwUnused is not read; nRecordMinutes is the
    // recording length of a recording playback; dwOpenKind OPEN_KIND_*.
    BOOL OpenSession(const SessionRecord& record, LPCTSTR pszPhoneNumber, BOOL bRecording, DWORD dwUnused,
                     UINT nRecordMinutes, DWORD dwOpenKind);
    void CloseSession(BOOL bShowText);
    void StopSession(BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture);

    // ---- Commands (see CSiteCommands) ----
    int SendCommand(int nId, INT_PTR nArgument) { return m_commands.SendCommand(nId, nArgument); }
    void SetSkipNumber(UINT nSkip) { m_commands.SetSkipNumber(nSkip); }
    UINT GetSkipNumber() const { return m_commands.GetSkipNumber(); }

    // ---- What the view reads ----
    DWORD GetSessionMode() const { return m_flags.dwMode; }
    const SessionRecord& GetSessionRecord() const { return m_session.Record(); }
    DWORD GetOpenKind() const { return m_flags.dwOpenKind; }
    DWORD GetPreviousOpenKind() const { return m_session.PreviousOpenKind(); }
    BOOL IsConnected() const { return m_flags.bConnected != 0; }
    BOOL IsSitePaused() const { return m_flags.bPaused != 0; }
    // CloseSession ran and no session opened since.
    BOOL IsClosing() const { return m_flags.bClosing != 0; }
    BOOL IsAlarmActive() const { return m_timers.IsAlarmActive(); }
    BOOL IsReconnectPending() const { return m_session.IsReconnectPending(); }
    BOOL HasSource() const { return m_session.Source() != nullptr; }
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
    CString GetChannelName(int nChannel) const { return m_intake.ChannelTitle(nChannel); }
    // The channel shown now (0-based): the session's, or the last one switched to.
    BYTE GetCurrentChannel() const { return m_commands.GetChannel(); }
    // The pane runs (decoding or paused); repaints it.
    BOOL IsPlaying();
    IVideoPane* GetVideoPane() const { return m_display.Pane(); }
    CVideoWnd* GetVideoWnd() const { return m_display.VideoWnd(); }
    CAudioPlay* GetAudioPlayer() const { return m_audio.Player(); }
    DWORD GetSiteClock() const { return m_clock.Clock(); }
    // The stream time (ms, first to newest unit) that was queued when the buffering check
    // last let a live stream be shown after buffering; 0 before that.
    DWORD GetShownStreamSpan() const { return m_clock.ShownStreamSpan(); }
    // The last position of the recording (ms): a local file's stream length; 0 while it is
    // not known (no file open, a recorder's session).
    DWORD GetStreamLength() const;
    // The current channel's value pair and its bit of the recorder's state mask, under the
    // record's lock (the overlay panel's mode, value and flag); zeros before the recorder
    // sent them.
    void CopyChannelValues(DWORD dwValues[3]);

    // ---- Parts the other sites reach (the one-second tick, the 30 ms clock) and tests ----
    CSiteTimers& Timers() { return m_timers; }
    CSitePlayClock& PlayClock() { return m_clock; }
    // What takes the source's messages (tests read its route), what serves it, and the feed
    // the pane's decode thread reads.
    CStreamIntake& GetIntake() { return m_intake; }
    IStreamIntakeHost& IntakeHost() { return m_intakePort; }
    CSiteFeed& GetFeed() { return m_feed; }

    // ---- Small operations of the view ----
    // The open kind becomes dwKind, the current one kept as the previous open kind.
    void SetOpenKind(DWORD dwKind) { m_session.SetOpenKind(dwKind); }
    // Leaving the all-panes display: the record's mode becomes live and the open kind plain
    // (each keeping its previous value).
    void ResetToLive() { m_session.ResetToLive(); }
    // The real-time display flag and the pacing flag that mirrors it, cleared without
    // touching the stream (a dial-up sensor session).
    void ClearRealTimeFlags();
    void PrintPicture();
    void ZoomAt(BOOL bZoomIn, CPoint ptScreen);
    void ShowStatistics();
    void CloseStatistics() { m_statistics.Close(); }
    void EnterFullScreen(int nScreenWidth, int nScreenHeight);
    void Select(BOOL bSelected);
    void BringToTop();
    // The audio player's volume + 10000 (0 without a player).
    int GetVolume();
    void MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint);
    // Asks the operator (ISiteOperatorPrompts) whether a running, zoomed pane saves its
    // zoomed picture and where to, then the pane saves its picture there (a paused pane
    // only). TRUE when the file was written.
    BOOL SaveSnapshot() { return m_steps.SaveSnapshot(); }

    // ---- Timers, alarms and audio ----
    // One period of pane 15's 30 ms clock over the sixteen sites (its multimedia timer calls
    // this; tests may call it directly on pane 15's site).
    void OnClockTimer() { m_clock.Tick(); }
    void SetAlarmIndication(BOOL bOn, UINT nSeconds, LPCTSTR pszSensorText)
    {
        m_timers.SetAlarmIndication(bOn, nSeconds, pszSensorText);
    }
    // Volume 0..10000, or -1 to mute.
    void SetAudio(int nValue) { m_timers.SetAudio(nValue); }
    void ToggleRealTime();

    // ---- Dial-up ----
    // Gives back the site's reference to the shared dial-up link.
    void HangUp(BOOL bFinal) { m_dialLink.HangUp(bFinal); }
    // The dial-up library's file (tests name one of their own; empty: the program's choice).
    void SetDialUpLibraryFile(LPCTSTR pszFile) { m_timerPort.SetDialUpLibraryFile(pszFile); }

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

    void EnterSite(int nPane);
    void LendPane();
    BOOL OpenLocalFile();
    BOOL OpenNetwork(BOOL bRecording, UINT nRecordMinutes);
    void OpenFrontEnd(DWORD dwRecording, LPCTSTR pszFolder, UINT nRecordMinutes);
    void DeleteSource();
    // Pane 0's one-second tick over the sixteen sites, each under its recorder lock.
    void OnSecondTick();

    // The recorder's fixed address over the dial-up link.
    static constexpr const char* kDialUpRecorderAddress = "192.168.250.1";

    CCriticalSection m_siteLock; // held for the whole of OpenSession
    IStreamSourceFactory* m_pSourceFactory;
    SiteFlags m_flags;
    CSiteSession m_session;
    CSiteMessenger m_messenger;
    CFileListManager m_fileList;
    CSitePlayClock m_clock;
    CSiteDisplay m_display;
    CSiteAudio m_audio;
    CSiteStatistics m_statistics;
    // The ports keep references only: the parts they reach may follow them.
    CSiteCommandPort m_commandPort;
    CSiteTimerPort m_timerPort;
    CSiteFeedPort m_feedPort;
    CSiteIntakePort m_intakePort;
    CStreamIntake m_intake;
    CSiteEventQueue m_events;
    CSiteCommands m_commands;
    CSiteFeed m_feed;
    CWinmmSoundOutput m_soundOutput;
    CSiteTimers m_timers;
    CSiteDialLink m_dialLink;
    CSiteOperatorSteps m_steps;
};
