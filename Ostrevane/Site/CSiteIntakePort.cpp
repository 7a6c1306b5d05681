/*
 * Carries calls from the stream threads to the rest of the site. Work for a window is posted as a
 * message or queued as a stamped event, while the clock, sound, statistics and pane decoding are
 * called directly. CheckReceiveTimeout decides when a stream may be shown and then wakes the
 * waiting reader. StartPaneDecode and StopPaneDecode keep the feed's state in step with the pane's
 * decoding, so the order of their calls matters.
 */
#include "CSiteIntakePort.h"

#include "BufferingCheck.h"
#include "CFileListManager.h"
#include "CSiteAudio.h"
#include "CSiteCommands.h"
#include "CSiteDisplay.h"
#include "CSiteEventQueue.h"
#include "CSiteFeed.h"
#include "CSiteMessenger.h"
#include "CSitePlayClock.h"
#include "CSiteSession.h"
#include "CSiteStatistics.h"
#include "CStreamIntake.h"
#include "OptionSettings.h"
#include "SiteMessages.h"

#include <utility>

CSiteIntakePort::CSiteIntakePort(const Parts& parts)
    : m_parts(parts)
{}

const OptionSettings* CSiteIntakePort::GetOptions()
{
    return m_parts.session.Options();
}

void CSiteIntakePort::PostSiteEvent(SiteEvent event)
{
    // Overwrites any generation the event already had, so that an event left from an earlier
    // session can be told apart when it is handled.
    event.nGeneration = m_parts.session.Generation();
    // The message only wakes the window; the event itself stays in the queue. Nothing is posted
    // when Push returns FALSE.
    if (m_parts.events.Push(std::move(event)))
        m_parts.messenger.PostToSelf(WM_SITE_STREAM_EVENT, SITE_EVENT_QUEUED, 0);
}

void CSiteIntakePort::PostNotify(WPARAM nCode)
{
    m_parts.messenger.PostToView(WM_SITE_NOTIFY, nCode, m_parts.display.PaneIndex());
}

void CSiteIntakePort::PostNotifyDetail(WPARAM nCode, LPARAM lDetail)
{
    m_parts.messenger.PostToView(WM_SITE_NOTIFY, nCode, lDetail);
}

void CSiteIntakePort::PostSessionButtons()
{
    m_parts.messenger.PostToView(WM_SITE_BUTTONS, 1, reinterpret_cast<LPARAM>(&m_parts.session.Record()));
}

void CSiteIntakePort::PostViewRefresh()
{
    m_parts.messenger.PostToView(WM_SITE_REFRESH, 0, m_parts.display.PaneIndex());
}

void CSiteIntakePort::PostSessionEnd()
{
    // The same message and arguments as CSiteOperatorSteps posts to end a session, so both reach
    // the window in the same form.
    m_parts.messenger.PostToSelf(WM_SITE_RECONNECT, 0, 1);
}

void CSiteIntakePort::PostAlarmSound(BOOL bLoop, BOOL bPlay)
{
    m_parts.messenger.PostToSelf(WM_SITE_ALARM_SOUND, WPARAM(bLoop), LPARAM(bPlay));
}

void CSiteIntakePort::CountReceivedBytes(int nLength)
{
    m_parts.statistics.CountBytes(nLength);
}

void CSiteIntakePort::StartDataLink(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument)
{
    if (CStreamSource* pSource = m_parts.session.Source())
        pSource->StartData(pszText, wValue, dwOpenArgument);
}

BOOL CSiteIntakePort::CheckReceiveTimeout()
{
    const OptionSettings* pOptions = m_parts.session.Options();
    CYRBDemux& demux = m_parts.intake.Demux();
    BufferingInput input;
    input.dwMode = m_parts.flags.dwMode;
    input.bDialUp = !m_parts.session.Record().phoneNumber.IsEmpty();
    input.strConnectionAddress = m_parts.session.ConnectionAddress();
    input.bShown = m_parts.flags.bStreamShown != 0;
    // Tells the check whether the buffer time below is a real setting: without options it is
    // passed as 0.
    input.bHaveOptions = pOptions != nullptr;
    input.dwBufTimeSeconds = pOptions ? DWORD(pOptions->nBufferTime) : 0;
    input.bLastUnitAudio = m_parts.intake.LastUnitWasAudio();
    input.dwFirstVideoTime = demux.GetFirstVideoTime();
    input.dwNewestVideoTime = demux.GetVideoTime();
    input.dwFirstAudioTime = demux.GetFirstAudioTime();
    input.dwNewestAudioTime = demux.GetAudioTime();
    const BufferingVerdict verdict = ::CheckReceiveTimeout(input);
    if (!IsShowVerdict(verdict))
        return FALSE;
    // AlreadyShown also returns TRUE but skips this block, so later calls do not reset the
    // counters or move the clock in the middle of play.
    if (verdict != BufferingVerdict::AlreadyShown)
    {
        m_parts.intake.Frames().FrameAvailable().SetEvent();
        m_parts.intake.Frames().Started().SetEvent();
        m_parts.statistics.ResetCounters();
        // The kind of the last unit picks the starting time: with first audio at 1000 and first
        // video at 1200, the clock is set to 1000 after an audio unit and to 1200 after a video
        // unit.
        if (verdict == BufferingVerdict::Buffered)
        {
            // Pacing starts at the head of what was buffered.
            m_parts.clock.SetClock(input.bLastUnitAudio ? input.dwFirstAudioTime : input.dwFirstVideoTime);
            m_parts.clock.SetShownStreamSpan(QueuedStreamTime(input));
        }
    }
    return TRUE;
}

void CSiteIntakePort::ResetPacing()
{
    m_parts.clock.ResetLatestTimes();
}

void CSiteIntakePort::FlushAudio()
{
    m_parts.audio.Flush();
}

void CSiteIntakePort::SetSiteClock(DWORD dwTime)
{
    m_parts.clock.SetClock(dwTime);
}

BOOL CSiteIntakePort::StartPaneDecode(const BYTE* pStart, const GUID& clsid, BOOL bBFrames, BOOL bLive)
{
    IVideoPane* pPane = m_parts.display.Pane();
    if (!pPane)
        return FALSE;
    // The feed is prepared before StartDecode, because the pane may read from it as soon as
    // decoding starts.
    m_parts.feed.SetStartupRead(TRUE);
    m_parts.feed.SetLive(bLive);
    // Without the all-panes display no hook is passed, so this decode does not go through
    // HandOnPicture.
    IPictureHook* pHook = m_parts.display.ShowsOverAllPanes() ? &m_parts.display : nullptr;
    if (!pPane->StartDecode(TRUE, bBFrames, clsid, pStart, &m_parts.feed, pHook))
        return FALSE;
    // The site may have been paused before decoding began; without this the pane would run while
    // the flag says paused.
    if (m_parts.flags.bPaused)
        pPane->PauseResume(TRUE);
    return TRUE;
}

BOOL CSiteIntakePort::StopPaneDecode()
{
    IVideoPane* pPane = m_parts.display.Pane();
    if (!pPane)
        return FALSE;
    m_parts.feed.StopFeeding(TRUE);
    // Setting both events wakes a read blocked on either one, which then finds the feed stopped.
    // Without them WaitDecodeEnd could wait for a thread that is still asleep.
    m_parts.intake.Frames().FrameAvailable().SetEvent();
    m_parts.intake.Frames().Started().SetEvent();
    pPane->StopDecode(TRUE);
    pPane->WaitDecodeEnd(TRUE);
    // Lifted only after the wait, when the decode has ended. StartPaneDecode does not clear this
    // state, so leaving it set would carry the stop over into the next decode.
    m_parts.feed.StopFeeding(FALSE);
    return TRUE;
}

void CSiteIntakePort::RestartFeed()
{
    m_parts.feed.SetStartupRead(TRUE);
}

void CSiteIntakePort::RequestNextCopyFile()
{
    // Asks for the manager's current file as it stands; nothing here moves on to the next one.
    m_parts.commands.SendOpenCopyFile(m_parts.fileList.GetCurrentFileTime(), m_parts.fileList.IsCurrentFileMarked());
}

void CSiteIntakePort::ReportAudioFault(LPCTSTR pszText, UINT nType)
{
    SiteEvent event = SiteEvent::Text(SiteEvent::Kind::Box, pszText);
    event.nValue = nType;
    PostSiteEvent(event);
}
