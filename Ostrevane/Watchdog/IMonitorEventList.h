#pragma once
// IMonitorEventList: the event list as the watchdog feeds it: a row, and the list shown.
// CEventThreadRows is the program's, over the event thread; tests fake it.

#include "EventRecord.h"

class IMonitorEventList
{
public:
    virtual ~IMonitorEventList() = default;

    // Queues a row; runs on the caller's thread and never waits for the list's thread.
    virtual void AddEvent(const EventRecord& record) = 0;
    // WM_EVT_SHOW with wParam 1 posted to the event thread.
    virtual void ShowList() = 0;
};
