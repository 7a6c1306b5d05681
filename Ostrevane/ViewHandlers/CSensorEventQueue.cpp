/*
 * Guards the deque and the closed flag with one mutex, so an event is either queued before Close,
 * and then taken or dropped, or refused after it.
 */
#include "CSensorEventQueue.h"

BOOL CSensorEventQueue::Post(const SensorEvent& event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosed)
            return FALSE;
        m_events.push_back(event);
    }
    ::PostMessage(m_hWnd, m_nMessage, 0, 0);
    return TRUE;
}

// One call can drain several posts, so the messages belonging to the others may find an empty
// vector; the receiver must accept that.
std::vector<SensorEvent> CSensorEventQueue::TakeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SensorEvent> events(m_events.begin(), m_events.end());
    m_events.clear();
    return events;
}

void CSensorEventQueue::Close()
{
    // Declared outside the locked block so that the events are destroyed after the mutex is
    // released.
    std::deque<SensorEvent> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = TRUE;
        dropped.swap(m_events);
    }
}

BOOL CSensorEventQueue::IsClosed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bClosed;
}

size_t CSensorEventQueue::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size();
}
