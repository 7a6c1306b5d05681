/*
 * Hands events from producers to one taker under a lock; TakeAll swaps the whole deque out, so the
 * lock is held briefly.
 */
#include "CSiteEventQueue.h"

#include "CSingleLock.h"

#include <utility>

BOOL CSiteEventQueue::Push(SiteEvent event)
{
    CSingleLock lock(&m_lock, TRUE);
    // Read before the push and under the same lock, so of several concurrent pushes into an empty
    // queue just one gets TRUE.
    const BOOL bWasEmpty = m_events.empty();
    m_events.push_back(std::move(event));
    return bWasEmpty;
}

std::deque<SiteEvent> CSiteEventQueue::TakeAll()
{
    std::deque<SiteEvent> events;
    CSingleLock lock(&m_lock, TRUE);
    events.swap(m_events);
    return events;
}
