#pragma once
// CEventThreadRows: the event thread as the watchdog's event list: rows through
// CEventThread::AddEvent, the list shown by WM_EVT_SHOW 1 posted to the thread.

#include "IMonitorEventList.h"

class CEventThread;

class CEventThreadRows : public IMonitorEventList
{
public:
    explicit CEventThreadRows(CEventThread& thread)
        : m_thread(thread)
    {}

    void AddEvent(const EventRecord& record) override;
    void ShowList() override;

private:
    CEventThread& m_thread;
};
