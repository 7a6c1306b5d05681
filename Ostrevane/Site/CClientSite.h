#pragma once
// CClientSite: one recorder session shown in one video pane. The main view keeps sixteen,
// one per pane, for the program's whole life (its CViewSiteSet, the sites' ISitePeers), and
// opens, re-opens and stops sessions on them.
//
// The site is its hidden window ("ClientSite Wnd") and the parts it joins:
//   CSiteSession      the session's record, options, source, addresses, generation, reconnect,
//                     and its state words as the view reads them
//   CSiteDisplay      the pane, the peers, the texts and their fan-out, the picture hand-over
//   CSiteCommands     every request to the recorder (through CSiteCommandPort)
//   CStreamIntake     what the source's threads deliver (through CSiteIntakePort)
//   CSiteFeed         the pane's feed on the decode thread (through CSiteFeedPort)
//   CSiteTimers, CSiteDialLink   the time-driven side (with the volume and the real-time
//                     display) and the dial-up link (CSiteTimerPort)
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
#include "CSiteConnector.h"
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
    void SetSourceFactory(IStreamSourceFactory* pFactory) { m_connector.SetSourceFactory(pFactory); }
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

    // ---- What the view reads besides its parts' own (the state words are Session()'s) ----
    CAudioPlay* GetAudioPlayer() const { return m_audio.Player(); }
    // The current channel's value pair and its bit of the recorder's state mask, under the
    // record's lock (the overlay panel's mode, value and flag); zeros before the recorder
    // sent them.
    void CopyChannelValues(DWORD dwValues[3]);

    // ---- The parts the view reaches (and the other sites: the one-second tick, the 30 ms
    // clock) ----
    // The pane and its window (Pane, VideoWnd, IsPlaying, Select, BringToTop, MoveVideo).
    CSiteDisplay& Display() { return m_display; }
    const CSiteDisplay& Display() const { return m_display; }
    // The session's record, source, open kinds and reconnect (SetOpenKind, ResetToLive), and
    // its state words (IsConnected, GetSessionMode, IsPaused, IsDialling, GetStreamLength).
    CSiteSession& Session() { return m_session; }
    const CSiteSession& Session() const { return m_session; }
    // The requests to the recorder (SendCommand, the skip number, the pump mode, the playback
    // position, the current channel).
    CSiteCommands& Commands() { return m_commands; }
    const CSiteCommands& Commands() const { return m_commands; }
    // The alarm, audio route, volume and real-time display (IsAlarmActive, SetAudio, GetVolume,
    // ToggleRealTime, ClearRealTime, SetAlarmIndication).
    CSiteTimers& Timers() { return m_timers; }
    const CSiteTimers& Timers() const { return m_timers; }
    // The playback clock (Clock, ShownStreamSpan; pane 15's site ticks the 30 ms clock).
    CSitePlayClock& PlayClock() { return m_clock; }
    // The shared dial-up link (HoldsLink, HangUp).
    CSiteDialLink& DialLink() { return m_dialLink; }
    const CSiteDialLink& DialLink() const { return m_dialLink; }
    // What takes the source's messages (the recorder's channel flags and titles; tests read its
    // route), what serves it, the feed the pane's decode thread reads and what serves that.
    CStreamIntake& GetIntake() { return m_intake; }
    const CStreamIntake& GetIntake() const { return m_intake; }
    IStreamIntakeHost& IntakeHost() { return m_intakePort; }
    CSiteFeed& GetFeed() { return m_feed; }
    ISiteFeedHost& FeedHost() { return m_feedPort; }

    // ---- Small operations of the view ----
    void PrintPicture();
    void ZoomAt(BOOL bZoomIn, CPoint ptScreen);
    void ShowStatistics();
    void CloseStatistics() { m_statistics.Close(); }
    void EnterFullScreen(int nScreenWidth, int nScreenHeight);
    // Asks the operator (ISiteOperatorPrompts) whether a running, zoomed pane saves its
    // zoomed picture and where to, then the pane saves its picture there (a paused pane
    // only). TRUE when the file was written.
    BOOL SaveSnapshot() { return m_steps.SaveSnapshot(); }

    // ---- Dial-up ----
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
    // Pane 0's one-second tick over the sixteen sites, each under its recorder lock.
    void OnSecondTick();

    // The recorder's fixed address over the dial-up link.
    static constexpr const char* kDialUpRecorderAddress = "192.168.250.1";

    CCriticalSection m_siteLock; // held for the whole of OpenSession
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
    CSiteConnector m_connector;
};
