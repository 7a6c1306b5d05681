#pragma once
// ISiteTimerHost: what the site's timers, alarm and audio routing need of the rest of the
// site (its windows, pane, audio player, commands and frame queue). The site implements
// it; tests give a recording fake. Everything here is called on the main thread.
//
// HoldAudio, FlushAudio, ClearDecoderBuffer and ResetPacing have the same form as in
// ISiteCommandHost, so that one override of the site serves both.

#include "FrameworkBase.h"

struct OptionSettings;

class ISiteTimerHost
{
public:
    virtual ~ISiteTimerHost() = default;

    // The options block the site reads (g_pOptionSettings); null before the view loaded it.
    virtual const OptionSettings* GetOptions() = 0;

    // Posts WM_SITE_NOTIFY(nCode, the pane index) to the view.
    virtual void PostNotify(WPARAM nCode) = 0;
    // Posts WM_SITE_ALARM_SOUND(bLoop, bPlay) to the site's own window.
    virtual void PostAlarmSound(BOOL bLoop, BOOL bPlay) = 0;
    // Window timer 101 of the site's window: (re)started with a period of nPeriod ms, or
    // killed (nothing when it does not run).
    virtual void StartAlarmTimer(UINT nPeriod) = 0;
    virtual void KillAlarmTimer() = 0;

    // The pane's alarm indication: on, its captions turn red (colour 255) and pszText is its
    // alarm line (empty: none); off, they turn white (0xFFFFFF) and the line goes. Repaints.
    virtual void ShowPaneAlarm(BOOL bOn, LPCTSTR pszText) = 0;
    // Marks the pane for repainting.
    virtual void InvalidatePane() = 0;
    // The language resource library (it holds the default alarm sound).
    virtual HMODULE GetResourceModule() = 0;

    // The session's commands: the flow hold-back check, the keep-alive request, the pump mode.
    virtual void ApplyFlowControl() = 0;
    virtual void SendKeepAlive() = 0;
    virtual DWORD GetPumpMode() = 0;

    // The frame queue, the decoder and the stream front end.
    virtual void EmptyFrameQueue() = 0;
    virtual void ClearDecoderBuffer() = 0;
    virtual void ResetPacing() = 0;
    // The stream carries audio (the stream front end saw an audio unit).
    virtual BOOL StreamHasAudio() = 0;
    // The pacing word the pane's decode thread reads: pictures shown as they come (real
    // time) or paced by the stream's times.
    virtual void SetPacingRealTime(BOOL bRealTime) = 0;

    // The audio player (the site may have none).
    virtual BOOL HasAudioPlayer() = 0;
    virtual BOOL AudioHasDecoder() = 0;
    virtual void StartAudio() = 0;
    virtual void MuteAudio() = 0;
    virtual void UnmuteAudio() = 0;
    // CAudioRender::SetVolume: hundredths of a decibel, -10000..0.
    virtual void SetAudioVolume(LONG lVolume) = 0;
    virtual void HoldAudio() = 0;
    virtual void ResumeAudio() = 0;
    // Drops the audio player's queued blocks.
    virtual void FlushAudio() = 0;

    // Closes the statistics window when it is shown.
    virtual void CloseStatDlg() = 0;
};
