/*
 * Delivers queued video to the decoder one read at a time. ReadStream picks the live or playback
 * read; both get their bytes through TakeOrWait and then pass the result to Account, which reports
 * unit starts and ends. Stopping and cancelling each pair a flag, polled by MustStop, with an
 * event that cuts a wait short. A return of 0 ends decoding, so it is kept for a stop, a cancel, a
 * close or a capacity of 0 or less.
 */
#include "CSiteFeed.h"

CSiteFeed::CSiteFeed(CFrameQueue& frames, SiteFlags& flags, ISiteFeedHost& host)
    : m_frames(frames), m_flags(flags), m_host(host), m_eventStop(FALSE, TRUE), m_eventReadsCancelled(FALSE, TRUE),
      m_bStartupRead(0), m_bStopped(0), m_bReadsCancelled(0), m_dwFeedDelay(0), m_bLive(TRUE)
{
}

void CSiteFeed::StopFeeding(BOOL bStop)
{
    ::InterlockedExchange(&m_bStopped, bStop ? 1 : 0);
    if (bStop)
    {
        // The flag is already set here, so a reader woken by either call finds MustStop true and
        // leaves instead of waiting again.
        m_eventStop.SetEvent();
        m_frames.FrameAvailable().WakeWaiters();
    }
    else
        m_eventStop.ResetEvent();
}

void CSiteFeed::CancelReads()
{
    ::InterlockedExchange(&m_bReadsCancelled, 1);
    m_eventReadsCancelled.SetEvent();
    m_frames.FrameAvailable().WakeWaiters();
}

void CSiteFeed::AllowReads()
{
    ::InterlockedExchange(&m_bReadsCancelled, 0);
    m_eventReadsCancelled.ResetEvent();
}

BOOL CSiteFeed::WaitSlice(HANDLE hEvent)
{
    // hEvent comes first because the wait reports the lowest signalled index. A stop, a cancel, a
    // time-out and a failed wait all give FALSE, and the callers then test MustStop themselves.
    const HANDLE handles[3] = {hEvent, m_eventStop, m_eventReadsCancelled};
    return ::WaitForMultipleObjects(3, handles, FALSE, kWaitSliceMs) == WAIT_OBJECT_0;
}

BOOL CSiteFeed::WaitForUnitUnlessStopped()
{
    CInProcessEvent& frameAvailable = m_frames.FrameAvailable();
    // The predicate ends a wait early on a stop, so a successful wait does not prove that a unit
    // came; MustStop is tested again before TRUE is returned.
    while (!MustStop())
        if (frameAvailable.Wait(kWaitSliceMs, [this] { return MustStop() != FALSE; }))
            return !MustStop();
    return FALSE;
}

BOOL CSiteFeed::WaitUnlessStopped(HANDLE hEvent)
{
    while (!MustStop())
        if (WaitSlice(hEvent))
            return !MustStop();
    return FALSE;
}

BOOL CSiteFeed::TakeOrWait(BYTE* pDestination, UINT nCapacity, CFrameQueue::ReadResult& read, BOOL bHonourPause)
{
    for (;;)
    {
        if (MustStop())
            return FALSE;
        if (bHonourPause && m_flags.bPaused)
        {
            m_host.LowerDecodePriority();
            // The flag decides and the resume event merely shortens the wait: after a slice that
            // times out, bPaused is read again.
            while (m_flags.bPaused && !MustStop())
                WaitSlice(m_frames.Resume());
            if (MustStop())
                return FALSE;
            // A seek under way makes the units held through the pause outdated, so they are
            // dropped before the next take.
            if (m_flags.bSeeking)
                m_frames.Empty();
            // Starts over, because a new pause or a stop may have come in meanwhile.
            continue;
        }
        if (m_frames.Take(pDestination, nCapacity, read))
        {
            // An empty unit gives the decoder nothing: 0 bytes would end its decoding.
            if (read.nCopied != 0)
                return TRUE;
            continue;
        }
        if (!WaitForUnitUnlessStopped())
            return FALSE;
    }
}

int CSiteFeed::FeedLive(BYTE* pDestination, int nCapacity, DWORD* pdwEndOfFrame)
{
    if (pdwEndOfFrame != nullptr)
        *pdwEndOfFrame = 0;
    if (MustStop() || nCapacity <= 0)
        return 0;
    // Before the stream is shown the decoder waits for the buffer to fill (the first reads
    // after the start of decoding excepted).
    if (!m_flags.bStreamShown && !m_bStartupRead)
    {
        // Two gates in order: the started event, then a unit at hand. A stop during either ends
        // the read with 0.
        if (!WaitUnlessStopped(m_frames.Started()) || !WaitForUnitUnlessStopped())
            return 0;
    }
    CFrameQueue::ReadResult read;
    // FALSE: a live read ignores bPaused.
    if (!TakeOrWait(pDestination, UINT(nCapacity), read, FALSE))
        return 0;
    Account(read, pdwEndOfFrame);
    return int(read.nCopied);
}

void CSiteFeed::Account(const CFrameQueue::ReadResult& read, DWORD* pdwEndOfFrame)
{
    if (read.bNewRecord)
        m_host.OnUnitTaken(read.dwTag);
    if (read.bEndOfFrame)
    {
        // The first completed unit ends the start-up exception, so later live reads wait for the
        // started event until the stream is shown.
        SetStartupRead(FALSE);
        if (pdwEndOfFrame != nullptr)
            *pdwEndOfFrame = 1;
    }
}

int CSiteFeed::FeedPlayback(BYTE* pDestination, int nCapacity, DWORD* pdwEndOfFrame)
{
    if (pdwEndOfFrame != nullptr)
        *pdwEndOfFrame = 0;
    if (MustStop() || nCapacity <= 0)
        return 0;
    CFrameQueue::ReadResult read;
    if (!TakeOrWait(pDestination, UINT(nCapacity), read, TRUE))
        return 0;
    Account(read, pdwEndOfFrame);
    // The pacing of a playback without its own clock (no audio): a fixed step per unit.
    if (read.bEndOfFrame && m_dwFeedDelay != 0 && m_host.PacesPlayback())
        ::Sleep(m_dwFeedDelay);
    return int(read.nCopied);
}

int CSiteFeed::ReadStream(BYTE* pDestination, int nCapacity, DWORD* pdwEndOfFrame)
{
    return m_bLive ? FeedLive(pDestination, nCapacity, pdwEndOfFrame)
                   : FeedPlayback(pDestination, nCapacity, pdwEndOfFrame);
}
