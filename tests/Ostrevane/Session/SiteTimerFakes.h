#pragma once
// Fakes for the site's timers and alarm: a host that records what they asked of the site
// (posted messages, timer 101, the pane's alarm, commands, audio calls) and a sound output
// that logs every PlaySound call. SiteUnderTest puts one site together from them.

#include "CRecorderInfo.h"
#include "CSiteTimers.h"
#include "IAlarmSoundOutput.h"
#include "ISiteTimerHost.h"
#include "OptionSettings.h"
#include "SiteFlags.h"

#include <string>
#include <utility>
#include <vector>

namespace SessionTest {

class FakeTimerHost : public ISiteTimerHost
{
public:
    const OptionSettings* GetOptions() override { return bHaveOptions ? &options : nullptr; }
    void PostNotify(WPARAM nCode) override { notifies.push_back(nCode); }
    void PostAlarmSound(BOOL bLoop, BOOL bPlay) override { postedSounds.emplace_back(bLoop, bPlay); }
    void StartAlarmTimer(UINT nPeriod) override
    {
        nAlarmTimer = nPeriod;
        alarmTimerStarts.push_back(nPeriod);
    }
    void KillAlarmTimer() override { nAlarmTimer = 0; }
    void ShowPaneAlarm(BOOL bOn, LPCTSTR pszText) override
    {
        bPaneAlarm = bOn;
        strPaneAlarmText = pszText != nullptr ? pszText : "(null)";
        ++nPaneAlarmCalls;
    }
    void InvalidatePane() override { ++nInvalidates; }
    HMODULE GetResourceModule() override { return hResources; }
    void ApplyFlowControl() override { ++nFlowChecks; }
    void SendKeepAlive() override { ++nKeepAlives; }
    DWORD GetPumpMode() override { return dwPumpMode; }
    void EmptyFrameQueue() override { calls.push_back("EmptyFrameQueue"); }
    void ClearDecoderBuffer() override { calls.push_back("ClearDecoderBuffer"); }
    void ResetPacing() override { calls.push_back("ResetPacing"); }
    BOOL StreamHasAudio() override { return bStreamHasAudio; }
    void SetPacingRealTime(BOOL bRealTime) override { pacingRealTime.push_back(bRealTime); }
    BOOL HasAudioPlayer() override { return bHasPlayer; }
    BOOL AudioHasDecoder() override { return bHasDecoder; }
    void StartAudio() override { calls.push_back("StartAudio"); }
    void MuteAudio() override { calls.push_back("Mute"); }
    void UnmuteAudio() override { calls.push_back("Unmute"); }
    void SetAudioVolume(LONG lVolume) override { calls.push_back("Volume " + std::to_string(lVolume)); }
    void HoldAudio() override { calls.push_back("Hold"); }
    void ResumeAudio() override { calls.push_back("Resume"); }
    void FlushAudio() override { calls.push_back("Flush"); }
    void CloseStatDlg() override { calls.push_back("CloseStatDlg"); }

    OptionSettings options;
    BOOL bHaveOptions = TRUE;
    HMODULE hResources = reinterpret_cast<HMODULE>(static_cast<INT_PTR>(0x10000));
    DWORD dwPumpMode = PUMP_PLAY;
    BOOL bHasPlayer = TRUE;
    BOOL bHasDecoder = TRUE;
    BOOL bStreamHasAudio = TRUE;

    std::vector<WPARAM> notifies;
    std::vector<std::pair<BOOL, BOOL>> postedSounds;   // (loop, play), not yet delivered
    UINT nAlarmTimer = 0;                               // 0: timer 101 does not run
    std::vector<UINT> alarmTimerStarts;
    BOOL bPaneAlarm = FALSE;
    std::string strPaneAlarmText;
    int nPaneAlarmCalls = 0;
    int nInvalidates = 0;
    int nFlowChecks = 0;
    int nKeepAlives = 0;
    std::vector<std::string> calls;
    std::vector<BOOL> pacingRealTime; // each value the pacing word was set to
};

struct SoundCall
{
    std::string sound;    // the file name, "#359" for a resource id, "" to stop
    HMODULE hModule;
    DWORD dwFlags;
};

class SoundLog : public IAlarmSoundOutput
{
public:
    BOOL Play(LPCTSTR pszSound, HMODULE hModule, DWORD dwFlags) override
    {
        std::string sound;
        if (pszSound != nullptr)
        {
            if (IS_INTRESOURCE(pszSound))
                sound = "#" + std::to_string(reinterpret_cast<UINT_PTR>(pszSound));
            else
                sound = pszSound;
        }
        calls.push_back(SoundCall{sound, hModule, dwFlags});
        return TRUE;
    }

    std::vector<SoundCall> calls;
};

// One site's timers with its fakes; the sound log may be shared by several sites.
struct SiteUnderTest
{
    explicit SiteUnderTest(SoundLog& sound) : timers(flags, recorderInfo, host, sound) {}

    // The site's window receives the WM_SITE_ALARM_SOUND messages it posted.
    void DeliverPostedSounds()
    {
        auto posted = std::move(host.postedSounds);
        host.postedSounds.clear();
        for (const auto& message : posted)
            timers.OnAlarmSound(message.first, message.second);
    }

    SiteFlags flags;
    CRecorderInfo recorderInfo;
    FakeTimerHost host;
    CSiteTimers timers;
};

} // namespace SessionTest
