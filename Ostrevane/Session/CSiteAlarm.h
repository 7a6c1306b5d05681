#pragma once
// CSiteAlarm: one site's alarm indication and the alarm sounds.
//
// A sensor notification switches the indication on: the pane's captions turn red (with the
// notification's text as the alarm line when it brings one), WM_SITE_NOTIFY 57 goes to the
// view, and timer 101 is armed by "SensorMode" (1001 the recorder's duration, 1003
// "SensorTime", otherwise none: the alarm lasts until the session stops). Timer 101 or the
// session's stop switches it off again (WM_SITE_NOTIFY 58).
//
// g_lActiveAlarms counts the sites in alarm (interlocked: every site changes it). A site is
// counted once however many events its alarm has. The looping sound starts when the first
// site enters the count and stops when the last one leaves it; a one-shot event sound is
// not played while any alarm is active, as it would cut the looping one.

#include "CString.h"
#include "FrameworkBase.h"
#include "IAlarmSoundOutput.h"
#include "ISiteTimerHost.h"

// Number of sites with an active alarm (never negative).
extern volatile LONG g_lActiveAlarms;

class CSiteAlarm
{
public:
    static constexpr UINT kAlarmSoundResource = 359;   // WAVE resource of the language library
    static constexpr WPARAM kNotifyAlarmOn = 57;
    static constexpr WPARAM kNotifyAlarmOff = 58;

    CSiteAlarm(ISiteTimerHost& host, IAlarmSoundOutput& sound);
    // A site destroyed in alarm leaves the count.
    ~CSiteAlarm();

    CSiteAlarm(const CSiteAlarm&) = delete;
    CSiteAlarm& operator=(const CSiteAlarm&) = delete;

    // CClientSite::SetAlarmIndication: bOn with the notification's duration in seconds and
    // its text (null: the notification has none, the alarm line stays as it is). Off ends
    // the alarm (nothing when none is active).
    void SetAlarmIndication(BOOL bOn, DWORD dwSeconds, LPCTSTR pszText);
    // Timer 101: kills itself and ends the alarm.
    void OnAlarmTimer();
    // The session stops: an active alarm ends (count, colour, sound, timer).
    void OnSessionStop();

    // CClientSite::PlayAlarmSound: bPlay 0 stops any sound; otherwise "WaveFile" when set,
    // else sound resource 359 of the language library, asynchronously, looping with bLoop.
    void PlayAlarmSound(BOOL bLoop, BOOL bPlay);
    // WM_SITE_ALARM_SOUND (wParam loop, lParam play).
    void OnAlarmSound(WPARAM wParam, LPARAM lParam);

    BOOL IsActive() const { return m_bActive; }
    DWORD GetEventCount() const { return m_dwEventCount; }
    const CString& GetAlarmText() const { return m_strText; }
    static LONG GetActiveAlarmCount();

private:
    void SwitchOff();

    ISiteTimerHost& m_host;
    IAlarmSoundOutput& m_sound;
    BOOL m_bActive;
    DWORD m_dwEventCount;   // events of this alarm; the first counts the site in
    CString m_strText;
};
