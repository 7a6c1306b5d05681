#pragma once
// CSiteFeed: the pane's feed (IPaneFeed), through which its decode thread pulls compressed
// video from the site's frame queue into the decoder, in the live or the playback way. Reads
// wait on the queue's events and return 0 (end decoding) once the site closes (the close
// releases the queue, CFrameQueue::ReleaseWaiters, which sets every event) or stops the feed
// (StopFeeding, before it stops the pane's decoding and waits for its end) or the pane cancels
// the reads of the decode thread it stops (CancelReads: a start that ends a thread still
// running, a close of the pane). A wait also ends on the feed's stop and cancel events and
// never lasts longer than a slice without both being looked at again, so a thread that
// waits for the decode thread never waits on a read.
//
//     feed.SetLive(bLive);
//     pane.StartDecode(..., &feed, pHook);

#include "CEvent.h"
#include "CFrameQueue.h"
#include "IPaneFeed.h"
#include "SiteFlags.h"

// What the feed needs of the rest of the site, called on the decode thread.
class ISiteFeedHost
{
public:
    virtual ~ISiteFeedHost() = default;
    // A new unit starts: its time (ms) for the pane's time caption.
    virtual void OnUnitTaken(DWORD dwTag) = 0;
    // The decode thread waits for a paused playback: it drops to normal priority.
    virtual void LowerDecodePriority() = 0;
    // Playback pacing: TRUE when the feed should wait its delay after a unit (no seek runs,
    // the stream carries no audio, the pump mode is 13).
    virtual BOOL PacesPlayback() = 0;
};

class CSiteFeed : public IPaneFeed
{
public:
    CSiteFeed(CFrameQueue& frames, SiteFlags& flags, ISiteFeedHost& host);

    CSiteFeed(const CSiteFeed&) = delete;
    CSiteFeed& operator=(const CSiteFeed&) = delete;

    // Set when decoding starts (the decoder's first reads must not block), cleared after
    // the first complete unit.
    void SetStartupRead(BOOL bSet) { ::InterlockedExchange(&m_bStartupRead, bSet ? 1 : 0); }
    BOOL IsStartupRead() const { return m_bStartupRead != 0; }
    // Feeding stops for a moment (a format change, before the decode thread is waited for):
    // reads return 0, and a read waiting (for a unit, the started gate or a resume) returns
    // at once. FALSE: reads go on.
    void StopFeeding(BOOL bStop);
    // ms waited after each unit of a paced playback (12 outside live, 0 live).
    void SetFeedDelay(DWORD dwMilliseconds) { m_dwFeedDelay = dwMilliseconds; }
    // Which way ReadStream reads (set before decoding starts): live, or playback.
    void SetLive(BOOL bLive) { m_bLive = bLive; }

    // IPaneFeed: FeedLive or FeedPlayback, as set.
    int ReadStream(BYTE* pDestination, int nCapacity, DWORD* pdwEndOfFrame) override;
    void CancelReads() override;
    void AllowReads() override;
    // The two reads: bytes copied, 0 to stop; *pdwEndOfFrame (may be null) 1 when a unit
    // was read to its end.
    int FeedLive(BYTE* pDestination, int nCapacity, DWORD* pdwEndOfFrame);
    int FeedPlayback(BYTE* pDestination, int nCapacity, DWORD* pdwEndOfFrame);

    // The longest a read waits before it looks at the stop again (the close sets its flag
    // and the queue's events; the stop event wakes a wait at once).
    static constexpr DWORD kWaitSliceMs = 250;

private:
    BOOL MustStop() const { return m_flags.bClosing || m_frames.IsReleased() || m_bStopped || m_bReadsCancelled; }
    // Takes what is at hand, waiting for the frame-available event while nothing is; FALSE
    // when the site closed meanwhile.
    BOOL TakeOrWait(BYTE* pDestination, UINT nCapacity, CFrameQueue::ReadResult& read, BOOL bHonourPause);
    // One wait of at most kWaitSliceMs for hEvent, the stop or the cancel event: TRUE when
    // hEvent came.
    BOOL WaitSlice(HANDLE hEvent);
    // Waits for hEvent, slice by slice; FALSE when the feed must stop first.
    BOOL WaitUnlessStopped(HANDLE hEvent);
    // Waits for the frame-available event the same way; stopping the feed or cancelling the
    // reads wakes it at once.
    BOOL WaitForUnitUnlessStopped();

    // A read's effects: the unit's time to the host, the end of a unit.
    void Account(const CFrameQueue::ReadResult& read, DWORD* pdwEndOfFrame);

    CFrameQueue& m_frames;
    SiteFlags& m_flags;
    ISiteFeedHost& m_host;
    CEvent m_eventStop;           // manual reset: set while feeding is stopped
    CEvent m_eventReadsCancelled; // manual reset: set while the pane's reads are cancelled
    volatile LONG m_bStartupRead;
    volatile LONG m_bStopped;
    volatile LONG m_bReadsCancelled;
    DWORD m_dwFeedDelay;
    BOOL m_bLive;
};
