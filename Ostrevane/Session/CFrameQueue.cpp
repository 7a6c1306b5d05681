/*
 * Passes records from an appending thread to a reader that may take them in pieces. Append puts a
 * record on the list; Take moves the head into the current-record fields, keeps its read position
 * there between calls and frees the record once it is used up. One lock guards the list and those
 * fields, while TakeWaiting sleeps on an event outside it. ReleaseWaiters ends such waits, and
 * Rearm has to run before waiting works again. CheckFlow turns the list's length into hold and
 * release requests.
 */
#include "CFrameQueue.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Holds the section for one scope, so that early returns unlock it too.
class QueueLock
{
public:
    explicit QueueLock(CCriticalSection& lock)
        : m_lock(lock)
    {
        m_lock.Lock();
    }
    ~QueueLock() { m_lock.Unlock(); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    CCriticalSection& m_lock;
};
} // namespace

CFrameQueue::CFrameQueue()
    : m_pCurrent(nullptr)
    , m_pRead(nullptr)
    , m_nLeft(0)
    , m_dwTag(0)
    , m_dwKeyUnit(0)
    , m_dwReserved(0)
    , m_eventStarted(FALSE, TRUE)
    , m_eventResume(FALSE, FALSE)
    , m_bReleased(0)
    , m_nFlowThreshold(kNetworkFlowThreshold)
    , m_bHoldingBack(FALSE)
{}

CFrameQueue::~CFrameQueue()
{
    Empty();
}

void CFrameQueue::Append(PacketBuffer* pRecord)
{
    if (pRecord == nullptr)
        return;
    QueueLock lock(m_lock);
    m_list.AddTail(pRecord);
}

INT_PTR CFrameQueue::Length()
{
    QueueLock lock(m_lock);
    return m_list.GetCount();
}

BOOL CFrameQueue::Take(BYTE* pDestination, UINT nCapacity, ReadResult& result)
{
    result = ReadResult();
    PacketBuffer* pFinished = nullptr;
    {
        QueueLock lock(m_lock);
        if (m_pCurrent == nullptr)
        {
            if (m_list.IsEmpty())
                return FALSE;
            m_pCurrent = static_cast<PacketBuffer*>(m_list.RemoveHead());
            m_pRead = m_pCurrent->pData;
            m_nLeft = m_pCurrent->nLength;
            m_dwTag = m_pCurrent->dwTag;
            m_dwKeyUnit = m_pCurrent->dwKeyUnit;
            m_dwReserved = m_pCurrent->dwReserved;
            result.bNewRecord = TRUE;
        }
        result.dwTag = m_dwTag;
        result.dwKeyUnit = m_dwKeyUnit;
        result.dwReserved = m_dwReserved;
        // A 1000-byte record read with a capacity of 600 gives 600 bytes, then 400 with
        // bEndOfFrame set. The tags are reported with both reads, bNewRecord only with the first.
        const UINT nCopy = std::min(m_nLeft, nCapacity);
        if (nCopy != 0)
        {
            std::memcpy(pDestination, m_pRead, nCopy);
            m_pRead += nCopy;
            m_nLeft -= nCopy;
        }
        result.nCopied = nCopy;
        if (m_nLeft == 0)
        {
            pFinished = m_pCurrent;
            ClearCurrent();
            result.bEndOfFrame = TRUE;
        }
    }
    // A record read to its end is no longer the queue's: freed outside the lock.
    PacketBuffer::Delete(pFinished);
    return TRUE;
}

BOOL CFrameQueue::TakeWaiting(BYTE* pDestination, UINT nCapacity, ReadResult& result)
{
    for (;;)
    {
        // Tested before Take, so a released queue returns FALSE even while records remain in it.
        if (IsReleased())
        {
            result = ReadResult();
            return FALSE;
        }
        if (Take(pDestination, nCapacity, result))
            return TRUE;
        // The loop tries Take again after waking, because the event can still be set for a record
        // that was taken without waiting.
        m_eventFrameAvailable.Wait(INFINITE, [this] { return IsReleased() != FALSE; });
    }
}

UINT CFrameQueue::PeekFront(BYTE* pDestination, UINT nWanted)
{
    QueueLock lock(m_lock);
    // A partly read record offers only its rest; the copy does not run on into the next record.
    const BYTE* pFrom = m_pRead;
    UINT nHeld = m_nLeft;
    if (m_pCurrent == nullptr)
    {
        if (m_list.IsEmpty())
            return 0;
        const PacketBuffer* pHead = static_cast<const PacketBuffer*>(m_list.GetHead());
        pFrom = pHead->pData;
        nHeld = pHead->nLength;
    }
    const UINT nCopy = std::min(nHeld, nWanted);
    if (nCopy != 0)
        std::memcpy(pDestination, pFrom, nCopy);
    return nCopy;
}

void CFrameQueue::Empty()
{
    std::vector<PacketBuffer*> removed;
    {
        QueueLock lock(m_lock);
        // Reserving for the list and the current record first means no push_back has to allocate,
        // and so fail, once a record has left the list.
        removed.reserve(size_t(m_list.GetCount()) + 1);
        while (!m_list.IsEmpty())
            removed.push_back(static_cast<PacketBuffer*>(m_list.RemoveHead()));
        removed.push_back(m_pCurrent);
        // A reader halfway through a record loses its rest: its next Take starts a new record or
        // finds nothing.
        ClearCurrent();
    }
    for (PacketBuffer* pRecord : removed)
        PacketBuffer::Delete(pRecord);
}

void CFrameQueue::ClearCurrent()
{
    m_pCurrent = nullptr;
    m_pRead = nullptr;
    m_nLeft = 0;
    m_dwTag = 0;
    m_dwKeyUnit = 0;
    m_dwReserved = 0;
}

void CFrameQueue::ReleaseWaiters()
{
    ::InterlockedExchange(&m_bReleased, 1);
    // The mark is set before the events, so that a woken thread finds it in IsReleased and does
    // not wait again.
    m_eventFrameAvailable.SetEvent();
    m_eventFrameAvailable.WakeWaiters();
    m_eventStarted.SetEvent();
    m_eventResume.SetEvent();
}

void CFrameQueue::Rearm()
{
    ::InterlockedExchange(&m_bReleased, 0);
    // Clears the signals ReleaseWaiters left behind, which would otherwise wake the new session's
    // first waiters for nothing.
    m_eventFrameAvailable.ResetEvent();
    m_eventStarted.ResetEvent();
    m_eventResume.ResetEvent();
}

CFrameQueue::FlowChange CFrameQueue::CheckFlow()
{
    const INT_PTR nLength = Length();
    if (!m_bHoldingBack && nLength > INT_PTR(m_nFlowThreshold))
    {
        m_bHoldingBack = TRUE;
        return FlowHold;
    }
    // The gap between the two limits keeps the stream from being switched at every record: with a
    // threshold of 300 the hold comes at 301 and the release at 149, and lengths between change
    // nothing.
    if (m_bHoldingBack && nLength < INT_PTR(m_nFlowThreshold / 2))
    {
        m_bHoldingBack = FALSE;
        return FlowRelease;
    }
    return FlowNone;
}
