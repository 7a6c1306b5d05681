#pragma once
// CSiteTimerPort: what a site's time-driven side (CSiteTimers: the one-second tick, alarms,
// audio start, real time) and its dial-up link (CSiteDialLink) reach of the rest of the site
// (ISiteTimerHost, ISiteDialHost): the options, the view and the site's window, the pane, the
// play clock's pacing word, the commands, the frame queue, the sound and the statistics
// window. Main thread.

#include "ISiteDialHost.h"
#include "ISiteTimerHost.h"

class CSiteAudio;
class CSiteCommands;
class CSiteDisplay;
class CSiteFeed;
class CSiteMessenger;
class CSitePlayClock;
class CSiteSession;
class CSiteStatistics;
class CStreamIntake;
struct SiteFlags;

class CSiteTimerPort : public ISiteTimerHost, public ISiteDialHost
{
public:
    // What the port reaches; every part outlives it.
    struct Parts
    {
        SiteFlags& flags;
        CSiteSession& session;
        CSiteMessenger& messenger;
        CSiteDisplay& display;
        CSiteCommands& commands;
        CStreamIntake& intake;
        CSiteAudio& audio;
        CSiteStatistics& statistics;
        CSitePlayClock& clock;
        CSiteFeed& feed;
    };

    explicit CSiteTimerPort(const Parts& parts);

    // GetDialUpLibraryFile names pszFile instead of the program's choice (empty: that choice).
    void SetDialUpLibraryFile(LPCTSTR pszFile) { m_strLibraryFile = pszFile ? pszFile : ""; }

    CSiteTimerPort(const CSiteTimerPort&) = delete;
    CSiteTimerPort& operator=(const CSiteTimerPort&) = delete;

    // ---- ISiteTimerHost ----
    const OptionSettings* GetOptions() override;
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
    void ClearDecoderBuffer() override;
    void ResetPacing() override;
    BOOL StreamHasAudio() override;
    void SetPacingRealTime(BOOL bRealTime) override;
    BOOL HasAudioPlayer() override;
    BOOL AudioHasDecoder() override;
    void StartAudio() override;
    void MuteAudio() override;
    void UnmuteAudio() override;
    void SetAudioVolume(LONG lVolume) override;
    void HoldAudio() override;
    void ResumeAudio() override;
    void FlushAudio() override;
    void CloseStatDlg() override;

    // ---- ISiteDialHost ----
    void ShowStatus(LPCTSTR pszText, FanOut fanOut) override;
    CString GetDialUpLibraryFile() override;
    CString GetModemName() override;
    BOOL IsClosing() const override;
    void OnDialStart() override;

private:
    Parts m_parts;
    CString m_strLibraryFile;
};
