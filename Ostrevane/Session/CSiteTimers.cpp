/*
 * Runs one site's time-based work and keeps its audio state. OnSecondTick is the shared entry: it
 * advances one counter, then ticks the sites, which time the command-error hold and check their
 * flow. OnCommandError saves and blanks the recorder record, and a later tick puts it back.
 * SetAudio may come before the player is started: it keeps the mute state and level, and
 * StartAudioIfDue applies them through RouteAudio. No locks are taken, so the calls belong on the
 * main thread.
 */
#include "CSiteTimers.h"

#include "OptionSettings.h"

#include <cstring>

DWORD g_dwSiteTickCount = 0;

CSiteTimers::CSiteTimers(SiteFlags& flags, CRecorderInfo& recorderInfo, ISiteTimerHost& host, IAlarmSoundOutput& sound)
    : m_flags(flags),
      m_recorderInfo(recorderInfo),
      m_host(host),
      m_alarm(host, sound),
      m_dwHoldTicks(0),
      m_savedChannelWords{},
      m_dwSavedStateMask(0),
      m_bAudioStarted(FALSE),
      m_bMuted(FALSE),
      m_nAudioValue(kAudioFull),
      m_bRealTime(FALSE)
{
}

void CSiteTimers::OnSecondTick(CSiteTimers* const ppSites[kSites])
{
    // Advanced once per call and not per site, so the keep-alives of all sites fall due on the
    // same tick.
    const BOOL bKeepAlive = AdvanceSiteTick(g_dwSiteTickCount);
    for (int i = 0; i < kSites; ++i)
    {
        CSiteTimers* pSite = ppSites[i];
        if (pSite == NULL || !pSite->m_flags.bConnected || pSite->m_flags.bPaused)
            continue;
        pSite->TickOneSecond();
    }
    if (!bKeepAlive)
        return;
    for (int i = 0; i < kSites; ++i)
    {
        CSiteTimers* pSite = ppSites[i];
        // Unlike in the loop above, bPaused is not tested: a paused site still sends its
        // keep-alive.
        if (pSite != NULL && pSite->m_flags.bConnected && pSite->m_flags.dwMode != kModeLocalFile)
            pSite->m_host.SendKeepAlive();
    }
}

void CSiteTimers::TickOneSecond()
{
    // Every session counts its hold, whatever its mode and record hold: a hold that never
    // ended would refuse the camera commands for the rest of the session. What is restored
    // is what the record holds.
    if (m_flags.bCommandErrorHold)
    {
        // The count starts at 0 on a refusal, so with a limit of 10 the tenth tick restores.
        // OnSecondTick skips paused sites, so a pause stretches the hold.
        if (++m_dwHoldTicks >= kCommandErrorHoldTicks)
            EndCommandErrorHold();
    }
    else
    {
        m_dwHoldTicks = 0;
    }
    if (!m_flags.bSeeking && !m_flags.bPaused)
        m_host.ApplyFlowControl();
}

void CSiteTimers::EndCommandErrorHold()
{
    m_flags.bCommandErrorHold = FALSE;
    m_dwHoldTicks = 0;
    if (m_recorderInfo.HasChannelWords())
    {
        std::memcpy(m_recorderInfo.GetChannelWords(), m_savedChannelWords, sizeof(m_savedChannelWords));
        m_host.PostNotify(kNotifyChannelBlock);
    }
    if (m_recorderInfo.HasStateMask())
    {
        m_recorderInfo.SetStateMask(m_dwSavedStateMask);
        m_host.PostNotify(kNotifyOutputStates);
    }
}

BOOL CSiteTimers::OnTimer(UINT_PTR nIdEvent)
{
    if (nIdEvent != kAlarmTimerId)
        return FALSE;
    m_alarm.OnAlarmTimer();
    return TRUE;
}

void CSiteTimers::OnCommandError()
{
    // A second refusal inside the hold blanks nothing new and must not save the blanked
    // record over the copy that the tick restores: it only starts the ten ticks again.
    const BOOL bAlreadyHeld = m_flags.bCommandErrorHold;
    m_flags.bCommandErrorHold = TRUE;
    m_dwHoldTicks = 0;
    if (m_recorderInfo.HasChannelWords())
    {
        if (!bAlreadyHeld)
            std::memcpy(m_savedChannelWords, m_recorderInfo.GetChannelWords(), sizeof(m_savedChannelWords));
        std::memset(m_recorderInfo.GetChannelWords(), 0, sizeof(m_savedChannelWords));
        m_host.PostNotify(kNotifyChannelBlock);
    }
    if (m_recorderInfo.HasStateMask())
    {
        if (!bAlreadyHeld)
            m_dwSavedStateMask = m_recorderInfo.GetStateMask();
        m_recorderInfo.SetStateMask(0);
        m_host.PostNotify(kNotifyOutputStates);
    }
}

void CSiteTimers::OnSessionOpen()
{
    // A hold left over is dropped without restoring the record. The mute state and level carry
    // over from the session before.
    m_bAudioStarted = FALSE;
    m_flags.bCommandErrorHold = FALSE;
    m_dwHoldTicks = 0;
}

void CSiteTimers::OnSessionStop(BOOL bHangUp)
{
    // Must come before the count is read: this site's own alarm would otherwise still count and
    // keep the sound from being stopped.
    m_alarm.OnSessionStop();
    if (bHangUp && CSiteAlarm::GetActiveAlarmCount() == 0)
        m_host.PostAlarmSound(FALSE, FALSE);
    m_bAudioStarted = FALSE;
    m_flags.bCommandErrorHold = FALSE;
    m_dwHoldTicks = 0;
}

BOOL CSiteTimers::AudioDisabled()
{
    const OptionSettings* pOptions = m_host.GetOptions();
    return pOptions != NULL && pOptions->bDisableAudio;
}

void CSiteTimers::SetAudio(int nValue)
{
    if (!m_host.HasAudioPlayer())
        return;
    // Before a stream is shown the value is still accepted and kept for the start.
    if (m_flags.bStreamShown && !m_host.StreamHasAudio())
        return;
    if (nValue == kAudioMute)
    {
        m_bMuted = TRUE;
        if (m_bAudioStarted)
            m_host.MuteAudio();
    }
    else
    {
        // Returns before m_bMuted is touched, so a muted site stays muted.
        if (AudioDisabled())
            return;
        if (m_bAudioStarted)
        {
            // Volume first, then unmute, so nothing is heard at the old level. A level of 7000
            // gives -3000, which is 30 dB down.
            m_host.SetAudioVolume(AudioVolumeFromLevel(nValue));
            m_host.UnmuteAudio();
        }
        m_bMuted = FALSE;
    }
    // Muting stores -1 here and replaces the last level, so unmuting needs a new one.
    m_nAudioValue = nValue;
    m_host.InvalidatePane();
}

void CSiteTimers::StartAudioIfDue()
{
    if (m_bAudioStarted || !m_host.HasAudioPlayer())
        return;
    if (!m_flags.bStreamShown || !m_host.StreamHasAudio() || AudioDisabled())
        return;
    if (m_host.GetPumpMode() != PUMP_PLAY || m_flags.bPaused)
        return;
    // Stays set until the session opens or stops, so repeated calls start the audio once.
    m_bAudioStarted = TRUE;
    m_host.StartAudio();
    RouteAudio();
}

void CSiteTimers::RouteAudio()
{
    if (m_bMuted || m_nAudioValue == kAudioMute)
    {
        m_host.MuteAudio();
        return;
    }
    m_host.SetAudioVolume(AudioVolumeFromLevel(m_nAudioValue));
    m_host.UnmuteAudio();
}

void CSiteTimers::OnStreamAudioChanged()
{
    m_host.EmptyFrameQueue();
    m_host.FlushAudio();
    m_host.ResetPacing();
}

int CSiteTimers::GetVolume()
{
    if (!m_host.HasAudioPlayer())
        return 0;
    // Muted has to be tested first, since the kept value is then -1.
    return m_bMuted ? 0 : m_nAudioValue;
}

void CSiteTimers::ToggleRealTime()
{
    if (m_host.GetPumpMode() == PUMP_PLAY)
    {
        m_bRealTime = !m_bRealTime;
        const BOOL bAudioToo = m_host.HasAudioPlayer() && m_host.AudioHasDecoder() && !AudioDisabled();
        // Only switching on discards the queued frames and the decoder's buffer; switching off
        // leaves them.
        if (m_bRealTime)
        {
            m_host.EmptyFrameQueue();
            m_host.ClearDecoderBuffer();
            m_host.ResetPacing();
            if (bAudioToo)
                m_host.ResumeAudio();
        }
        else if (bAudioToo)
        {
            m_host.HoldAudio();
        }
    }
    m_host.SetPacingRealTime(m_bRealTime);
}

void CSiteTimers::ClearRealTime()
{
    m_bRealTime = FALSE;
    m_host.SetPacingRealTime(FALSE);
}

void CSiteTimers::OnStatDlgClosed()
{
    m_host.CloseStatDlg();
}
