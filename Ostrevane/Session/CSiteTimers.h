#pragma once
// CSiteTimers: the time-driven side of one site, and its audio routing.
//
// - The one-second tick (pane 0's timer 100, OnSecondTick over all sixteen sites): a site
//   that had a command refused restores its recorder record's per-channel block and
//   output-state mask after 10 ticks (the hold ends then in every mode); every connected,
//   running site checks its flow hold-back; every 240 ticks each connected site (not a
//   local file) sends a keep-alive.
// - WM_COMMAND_ERROR: the per-channel block and the output-state mask are saved and blanked
//   (WM_SITE_NOTIFY 52 and 61) until the tick restores them.
// - The alarm indication and its sounds (CSiteAlarm, timer 101).
// - SetAudio and the audio start rule, the volume the view shows, the real-time display
//   (with the pacing word it sets), the statistics window's close.
//
// The site holds one and calls it on its main thread; everything it needs of the site goes
// through ISiteTimerHost.
//
//     CSiteTimers timers(flags, recorderInfo, host, soundOutput);
//     CSiteTimers::OnSecondTick(sites);               // pane 0, timer 100
//     timers.OnTimer(nIdEvent);                       // timer 101 of each site
//     timers.SetAlarmIndication(TRUE, 30, "Door");    // a sensor notification

#include "CRecorderInfo.h"
#include "CSiteAlarm.h"
#include "FrameworkBase.h"
#include "IAlarmSoundOutput.h"
#include "ISiteTimerHost.h"
#include "SiteFlags.h"
#include "SiteTimerRules.h"

// The shared one-second tick counter (pane 0's timer 100 counts it).
extern DWORD g_dwSiteTickCount;

class CSiteTimers
{
public:
    static constexpr int kSites = 16;
    static constexpr UINT_PTR kTickTimerId = 100;       // pane 0, 1000 ms
    static constexpr UINT kTickPeriod = 1000;
    static constexpr UINT_PTR kAlarmTimerId = 101;
    static constexpr UINT_PTR kReconnectTimerId = 102;
    static constexpr WPARAM kNotifyChannelBlock = 52;   // per-channel block changed
    static constexpr WPARAM kNotifyOutputStates = 61;   // output-state mask changed
    static constexpr int kAudioMute = -1;               // SetAudio's mute value
    static constexpr int kAudioFull = 10000;            // SetAudio's full volume
    static constexpr DWORD kModeLocalFile = 4;

    CSiteTimers(SiteFlags& flags, CRecorderInfo& recorderInfo, ISiteTimerHost& host, IAlarmSoundOutput& sound);

    CSiteTimers(const CSiteTimers&) = delete;
    CSiteTimers& operator=(const CSiteTimers&) = delete;

    // Timer 100 of pane 0: counts g_dwSiteTickCount and ticks each site of the table (null
    // entries are skipped); sends the keep-alives when they are due.
    static void OnSecondTick(CSiteTimers* const ppSites[kSites]);
    // One second for this site: the command-error hold and the flow hold-back.
    void TickOneSecond();
    // The site's WM_TIMER for the timers it owns (101). FALSE for another id.
    BOOL OnTimer(UINT_PTR nIdEvent);

    // WM_COMMAND_ERROR: blanks the per-channel block and the output-state mask for 10 ticks
    // (the site shows its message box afterwards).
    void OnCommandError();
    BOOL IsCommandErrorHold() const { return m_flags.bCommandErrorHold; }
    DWORD GetCommandErrorTicks() const { return m_dwHoldTicks; }

    // The session opens (audio not started, no hold) or stops (an active alarm ends; with
    // bHangUp and no site in alarm any looping sound stops).
    void OnSessionOpen();
    void OnSessionStop(BOOL bHangUp);

    // The alarm (see CSiteAlarm).
    void SetAlarmIndication(BOOL bOn, DWORD dwSeconds, LPCTSTR pszText) { m_alarm.SetAlarmIndication(bOn, dwSeconds, pszText); }
    void PlayAlarmSound(BOOL bLoop, BOOL bPlay) { m_alarm.PlayAlarmSound(bLoop, bPlay); }
    void OnAlarmSound(WPARAM wParam, LPARAM lParam) { m_alarm.OnAlarmSound(wParam, lParam); }
    BOOL IsAlarmActive() const { return m_alarm.IsActive(); }
    CSiteAlarm& GetAlarm() { return m_alarm; }

    // CClientSite::SetAudio: -1 mutes; 0..10000 sets the level (volume level - 10000) and
    // unmutes; other values than -1 are ignored while "DisableAudio" is on. A site without
    // a player, or whose shown stream carries no audio, is left alone.
    void SetAudio(int nValue);
    // Starts the audio once it is due: the stream is shown and carries audio, "DisableAudio"
    // is off, the pump mode is 13 and the site runs. Routed with the kept value.
    void StartAudioIfDue();
    BOOL IsAudioStarted() const { return m_bAudioStarted; }
    BOOL IsMuted() const { return m_bMuted; }
    int GetAudioValue() const { return m_nAudioValue; }
    // The volume the view's slider shows: the kept value, 0 while muted or without a player.
    int GetVolume();

    // The stream switched between carrying audio and not: the frame queue is emptied, the
    // audio player flushed and the pacing state reset.
    void OnStreamAudioChanged();

    // The real-time display on or off, only in pump mode 13; the pacing word follows the
    // flag whatever the pump mode.
    void ToggleRealTime();
    BOOL IsRealTime() const { return m_bRealTime; }
    // The flag and the pacing word back to off, whatever the pump mode; the stream is left
    // as it is (a dial-up sensor session).
    void ClearRealTime();

    // WM_STATDLG_CLOSED.
    void OnStatDlgClosed();

private:
    BOOL AudioDisabled();
    void RouteAudio();
    void EndCommandErrorHold();

    SiteFlags& m_flags;
    CRecorderInfo& m_recorderInfo;
    ISiteTimerHost& m_host;
    CSiteAlarm m_alarm;

    DWORD m_dwHoldTicks;
    CRecorderInfo::ChannelWords m_savedChannelWords[RECORDER_MAX_CHANNELS];
    DWORD m_dwSavedStateMask;

    BOOL m_bAudioStarted;
    BOOL m_bMuted;
    int m_nAudioValue;
    BOOL m_bRealTime;
};
