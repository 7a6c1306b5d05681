/*
 * Passes the requests of a site's timers and dial-up link on to the parts that carry them out, so
 * those two need not know the parts. Most methods are a single call; the others check for a
 * missing pane or missing options, take a lock, or turn a value into the form the caller expects.
 * The port owns none of the parts and holds references to them.
 */
#include "CSiteTimerPort.h"

#include "AfxGlobals.h"
#include "CSingleLock.h"
#include "CSiteAudio.h"
#include "CSiteCommands.h"
#include "CSiteDialLink.h"
#include "CSiteDisplay.h"
#include "CSiteFeed.h"
#include "CSiteMessenger.h"
#include "CSitePlayClock.h"
#include "CSiteSession.h"
#include "CSiteStatistics.h"
#include "CStreamIntake.h"
#include "OptionSettings.h"
#include "SiteMessages.h"

CSiteTimerPort::CSiteTimerPort(const Parts& parts)
    : m_parts(parts)
{}

// ---- ISiteTimerHost ----

const OptionSettings* CSiteTimerPort::GetOptions()
{
    return m_parts.session.Options();
}

void CSiteTimerPort::PostNotify(WPARAM nCode)
{
    // The pane index travels as the message's LPARAM, which tells the view which site is speaking.
    m_parts.messenger.PostToView(WM_SITE_NOTIFY, nCode, m_parts.display.PaneIndex());
}

void CSiteTimerPort::PostAlarmSound(BOOL bLoop, BOOL bPlay)
{
    // WPARAM carries the loop flag and LPARAM the play flag; the handler must unpack them in that
    // order.
    m_parts.messenger.PostToSelf(WM_SITE_ALARM_SOUND, WPARAM(bLoop), LPARAM(bPlay));
}

void CSiteTimerPort::StartAlarmTimer(UINT nPeriod)
{
    m_parts.messenger.StartTimer(SITE_TIMER_ALARM_END, nPeriod);
}

void CSiteTimerPort::KillAlarmTimer()
{
    m_parts.messenger.StopTimer(SITE_TIMER_ALARM_END);
}

void CSiteTimerPort::ShowPaneAlarm(BOOL bOn, LPCTSTR pszText)
{
    // The display can be without a pane, and then there is nothing to mark. A null text becomes an
    // empty one.
    if (IVideoPane* pPane = m_parts.display.Pane())
        pPane->SetAlarmState(bOn, FALSE, pszText ? pszText : "");
}

void CSiteTimerPort::InvalidatePane()
{
    if (IVideoPane* pPane = m_parts.display.Pane())
        pPane->InvalidatePane();
}

HMODULE CSiteTimerPort::GetResourceModule()
{
    return AfxGetResourceHandle();
}

void CSiteTimerPort::ApplyFlowControl()
{
    m_parts.commands.ApplyFlowControl();
}

void CSiteTimerPort::SendKeepAlive()
{
    m_parts.commands.SendKeepAlive();
}

DWORD CSiteTimerPort::GetPumpMode()
{
    return m_parts.commands.GetPumpMode();
}

void CSiteTimerPort::EmptyFrameQueue()
{
    // The stream side uses the same queue, so its lock is held while the frames are dropped.
    CSingleLock lock(&m_parts.intake.Frames().GetLock(), TRUE);
    m_parts.intake.Frames().Empty();
}

void CSiteTimerPort::ClearDecoderBuffer()
{
    if (IVideoPane* pPane = m_parts.display.Pane())
        pPane->ClearDecoderBuffer();
}

void CSiteTimerPort::ResetPacing()
{
    m_parts.clock.ResetLatestTimes();
}

BOOL CSiteTimerPort::StreamHasAudio()
{
    // Stream number 0xFF stands for no audio stream.
    return m_parts.intake.Demux().GetAudioStream() != 0xFF;
}

void CSiteTimerPort::SetPacingRealTime(BOOL bRealTime)
{
    m_parts.clock.SetRealTime(bRealTime);
}

BOOL CSiteTimerPort::HasAudioPlayer()
{
    return m_parts.audio.HasPlayer();
}

BOOL CSiteTimerPort::AudioHasDecoder()
{
    return m_parts.audio.HasDecoder();
}

void CSiteTimerPort::StartAudio()
{
    m_parts.audio.Start();
}

void CSiteTimerPort::MuteAudio()
{
    m_parts.audio.Mute();
}

void CSiteTimerPort::UnmuteAudio()
{
    m_parts.audio.Unmute();
}

void CSiteTimerPort::SetAudioVolume(LONG lVolume)
{
    m_parts.audio.SetVolume(lVolume);
}

void CSiteTimerPort::HoldAudio()
{
    m_parts.audio.Hold();
}

void CSiteTimerPort::ResumeAudio()
{
    m_parts.audio.Resume();
}

void CSiteTimerPort::FlushAudio()
{
    m_parts.audio.Flush();
}

void CSiteTimerPort::CloseStatDlg()
{
    m_parts.statistics.Close();
}

// ---- ISiteDialHost ----

void CSiteTimerPort::ShowStatus(LPCTSTR pszText, FanOut fanOut)
{
    m_parts.display.SetStatus(pszText, fanOut, FALSE);
}

CString CSiteTimerPort::GetDialUpLibraryFile()
{
    // A name given through SetDialUpLibraryFile wins over the choice by Windows version.
    if (!m_strLibraryFile.IsEmpty())
        return m_strLibraryFile;
    OSVERSIONINFOA version = {};
    // GetVersionEx needs the size filled in beforehand. If the call fails, the zeroed fields make
    // the test below false.
    version.dwOSVersionInfoSize = sizeof(version);
    ::GetVersionExA(&version);
    // True from Windows 2000 on: NT 5.1 passes, while NT 4.0 fails on the major version and
    // Windows 98 on the platform.
    return CSiteDialLink::LibraryFileName(version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5);
}

CString CSiteTimerPort::GetModemName()
{
    const OptionSettings* pOptions = m_parts.session.Options();
    return pOptions ? pOptions->strModem : CString();
}

BOOL CSiteTimerPort::IsClosing() const
{
    return m_parts.flags.bClosing != 0;
}

void CSiteTimerPort::OnDialStart()
{
    // A dialled connection starts its time at 0, before any stream has set the clock.
    m_parts.clock.SetClock(0);
    m_parts.feed.SetStartupRead(TRUE);
    m_parts.flags.bCameraControl = TRUE;
}
