#pragma once
// CFrameQueue: a site's queue of compressed video units between the stream front end
// (which appends on the delivering thread) and the pane's decode thread (which takes). It
// holds the list of PacketBuffer records, oldest first, the record being read, the lock
// that guards both, the site's three events and the flow threshold.
//
//     queue.Append(pUnit);                 // the front end, under the lock
//     queue.FrameAvailable().SetEvent();   // the packet callback, after each unit
//     CFrameQueue::ReadResult read;
//     queue.TakeWaiting(buffer, sizeof buffer, read);   // the decode thread
//     queue.ReleaseWaiters();              // the site closes: every waiter returns
//
// The lock is held only for list operations and copies, never while waiting on an event.
// Whoever removes a record deletes it (PacketBuffer::Delete).

#include "CCriticalSection.h"
#include "CEvent.h"
#include "CInProcessEvent.h"
#include "CNamedLists.h"
#include "IDemuxFrameSink.h"

class CFrameQueue : public IDemuxFrameSink
{
public:
    // Flow thresholds (frames in the queue) of network sessions and local files.
    static constexpr UINT kNetworkFlowThreshold = 300;
    static constexpr UINT kLocalFileFlowThreshold = 90;

    // What a flow check asks the site to send to the recorder.
    enum FlowChange
    {
        FlowNone,
        FlowHold,    // the queue passed the threshold: hold the stream
        FlowRelease, // the queue fell below half the threshold: let it run again
    };

    // One read from the queue.
    struct ReadResult
    {
        UINT nCopied = 0;
        BOOL bEndOfFrame = FALSE; // the record was read to its end (and deleted)
        BOOL bNewRecord = FALSE;  // the read started a record: its tag is new
        DWORD dwTag = 0;          // the unit's time in ms
        DWORD dwKeyUnit = 0;
        DWORD dwReserved = 0;
    };

    CFrameQueue();
    virtual ~CFrameQueue();

    CFrameQueue(const CFrameQueue&) = delete;
    CFrameQueue& operator=(const CFrameQueue&) = delete;

    // Adds the record at the tail; the queue owns it.
    void Append(PacketBuffer* pRecord) override;
    // The number of queued records (the record being read is not counted).
    INT_PTR Length();
    // Copies up to nCapacity bytes of the current record (taking the head record first when
    // none is current). FALSE, and nothing read, when no record is at hand. A record
    // without data ends the frame at once.
    BOOL Take(BYTE* pDestination, UINT nCapacity, ReadResult& result);
    // Take, waiting on the frame-available event while nothing is at hand. FALSE when the
    // queue was released (ReleaseWaiters) before anything could be read.
    BOOL TakeWaiting(BYTE* pDestination, UINT nCapacity, ReadResult& result);
    // Copies up to nWanted bytes of the stream's next bytes (the current record's rest, or
    // the head record) without taking them; returns the count.
    UINT PeekFront(BYTE* pDestination, UINT nWanted);
    // Deletes every queued record and the record being read.
    void Empty();

    // The site's events: frame available (auto-reset, set after each queued unit; kept in
    // the process, as it is set and waited for with every picture), started (manual-reset)
    // and resume (auto-reset, used by pause).
    CInProcessEvent& FrameAvailable() { return m_eventFrameAvailable; }
    CEvent& Started() { return m_eventStarted; }
    CEvent& Resume() { return m_eventResume; }
    // The session closes: marks the queue released and sets all three events so that a
    // waiting decode thread returns.
    void ReleaseWaiters();
    // A new session: clears the release mark and resets the three events.
    void Rearm();
    BOOL IsReleased() const { return m_bReleased != 0; }

    void SetFlowThreshold(UINT nFrames) { m_nFlowThreshold = nFrames; }
    UINT GetFlowThreshold() const { return m_nFlowThreshold; }
    // Flow control: compares the queue's length with the threshold and says whether the
    // site should hold the stream (above the threshold) or let it run again (below half of
    // it, after a hold).
    FlowChange CheckFlow();
    BOOL IsHoldingBack() const { return m_bHoldingBack; }
    void ResetFlow() { m_bHoldingBack = FALSE; }
    // The site paused the stream: counts as holding back until released.
    void HoldBack() { m_bHoldingBack = TRUE; }

    CCriticalSection& GetLock() { return m_lock; }

private:
    void ClearCurrent();

    CPtrList m_list;          // PacketBuffer*, oldest first
    PacketBuffer* m_pCurrent; // the record being read, or null
    const BYTE* m_pRead;
    UINT m_nLeft;
    DWORD m_dwTag;
    DWORD m_dwKeyUnit;
    DWORD m_dwReserved;
    CCriticalSection m_lock;
    CInProcessEvent m_eventFrameAvailable;
    CEvent m_eventStarted;
    CEvent m_eventResume;
    volatile LONG m_bReleased;
    UINT m_nFlowThreshold;
    BOOL m_bHoldingBack;
};
