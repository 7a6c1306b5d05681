#pragma once
// CSiteEventQueue: the events a site's worker threads left for the site's window, in the
// order they came. Any thread pushes; the site's thread takes them all at once.

#include "CCriticalSection.h"
#include "SiteEvent.h"

#include <deque>

class CSiteEventQueue
{
public:
    // TRUE when the queue was empty: the caller posts one message for what follows.
    BOOL Push(SiteEvent event);
    std::deque<SiteEvent> TakeAll();

private:
    CCriticalSection m_lock;
    std::deque<SiteEvent> m_events;
};
