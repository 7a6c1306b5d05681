#pragma once
// IEventRowSink: where event rows go from any thread (the event server's connection
// threads, the watchdog): the event list's thread queues them for the list. The caller
// holds the application's log lock; the sink takes only the list's own lock.

#include "CString.h"

#include <windows.h>

class IEventRowSink
{
public:
    virtual ~IEventRowSink() = default;
    virtual void AddEvent(DWORD dwKind, const CString& strSiteNames, const CString& strAddress,
                          const CString& strEventText, const CString& strTimeText, const CString& strChannels) = 0;
};
