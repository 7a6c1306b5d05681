/*
 * Runs one site's alarm from switch-on to switch-off and shares the looping sound among all sites
 * through g_lActiveAlarms. SetAlarmIndication enters the site in that count, tells the host and
 * may arm the timer; the timer, a session stop or an explicit off all end in SwitchOff, which
 * takes the site out again. Sounds are asked for by a posted request that OnAlarmSound turns into
 * a call of PlayAlarmSound.
 */
#include "CSiteAlarm.h"

#include "OptionSettings.h"
#include "SiteTimerRules.h"

#include <windows.h>
#include <mmsystem.h>

volatile LONG g_lActiveAlarms = 0;

CSiteAlarm::CSiteAlarm(ISiteTimerHost& host, IAlarmSoundOutput& sound)
    : m_host(host), m_sound(sound), m_bActive(FALSE), m_dwEventCount(0)
{
}

CSiteAlarm::~CSiteAlarm()
{
    // No window or view to tell any more: the count must not outlive the site, and nor must
    // the looping sound when this was the last site in alarm.
    if (m_dwEventCount == 0)
        return;
    const LONG lCount = ::InterlockedDecrement(&g_lActiveAlarms);
    if (lCount < 0)
        ::InterlockedCompareExchange(&g_lActiveAlarms, 0, lCount);
    if (lCount <= 0)
        m_sound.Play(NULL, NULL, 0);
}

LONG CSiteAlarm::GetActiveAlarmCount()
{
    // Comparing with 0 and storing 0 leaves the value as it is, so this is an atomic read.
    return ::InterlockedCompareExchange(&g_lActiveAlarms, 0, 0);
}

void CSiteAlarm::SetAlarmIndication(BOOL bOn, DWORD dwSeconds, LPCTSTR pszText)
{
    if (!bOn)
    {
        SwitchOff();
        return;
    }

    m_bActive = TRUE;
    BOOL bFirstSiteInAlarm = FALSE;
    // Only the step from 0 to 1 touches the shared count: three notifications in a row leave
    // m_dwEventCount at 3 but raise g_lActiveAlarms by 1.
    if (++m_dwEventCount == 1)
        bFirstSiteInAlarm = ::InterlockedIncrement(&g_lActiveAlarms) == 1;
    if (pszText != NULL)
        m_strText = pszText;
    m_host.ShowPaneAlarm(TRUE, m_strText);
    if (bFirstSiteInAlarm)
        m_host.PostAlarmSound(TRUE, TRUE);
    m_host.PostNotify(kNotifyAlarmOn);

    const OptionSettings* pOptions = m_host.GetOptions();
    // Without options no timer is armed, and the alarm stays on until it is switched off or the
    // session stops.
    if (pOptions == NULL)
        return;
    const UINT nPeriod = AlarmEndPeriod(pOptions->nSensorMode, dwSeconds, pOptions->nSensorTime);
    if (nPeriod != 0)
        m_host.StartAlarmTimer(nPeriod);
}

void CSiteAlarm::OnAlarmTimer()
{
    m_host.KillAlarmTimer();
    SwitchOff();
}

void CSiteAlarm::OnSessionStop()
{
    if (!m_bActive && m_dwEventCount == 0)
        return;
    m_host.KillAlarmTimer();
    SwitchOff();
}

void CSiteAlarm::SwitchOff()
{
    // An alarm that is not on has nothing to end: the count holds only sites in alarm.
    if (!m_bActive && m_dwEventCount == 0)
        return;
    // Read before the fields are cleared, because it decides whether this site has a place in the
    // shared count to give back.
    const BOOL bCounted = m_dwEventCount != 0;
    m_bActive = FALSE;
    m_dwEventCount = 0;
    LONG lCount = ::InterlockedCompareExchange(&g_lActiveAlarms, 0, 0);
    if (bCounted)
    {
        lCount = ::InterlockedDecrement(&g_lActiveAlarms);
        if (lCount < 0)
        {
            ::InterlockedCompareExchange(&g_lActiveAlarms, 0, lCount);
            lCount = 0;
        }
    }
    m_strText.Empty();
    m_host.ShowPaneAlarm(FALSE, "");
    if (lCount == 0)
        m_host.PostAlarmSound(FALSE, FALSE);
    m_host.PostNotify(kNotifyAlarmOff);
}

void CSiteAlarm::PlayAlarmSound(BOOL bLoop, BOOL bPlay)
{
    if (!bPlay)
    {
        m_sound.Play(NULL, NULL, 0);
        return;
    }
    const DWORD dwLoop = bLoop ? SND_LOOP : 0;
    const OptionSettings* pOptions = m_host.GetOptions();
    if (pOptions != NULL && !pOptions->strWaveFile.IsEmpty())
    {
        m_sound.Play(pOptions->strWaveFile, NULL, SND_FILENAME | SND_ASYNC | dwLoop);
        return;
    }
    m_sound.Play(MAKEINTRESOURCE(kAlarmSoundResource), m_host.GetResourceModule(), SND_RESOURCE | SND_ASYNC | dwLoop);
}

void CSiteAlarm::OnAlarmSound(WPARAM wParam, LPARAM lParam)
{
    const BOOL bLoop = wParam != 0;
    const BOOL bPlay = lParam != 0;
    // A one-shot event sound would cut the looping alarm sound of a site in alarm.
    if (bPlay && !bLoop && GetActiveAlarmCount() > 0)
        return;
    PlayAlarmSound(bLoop, bPlay);
}
