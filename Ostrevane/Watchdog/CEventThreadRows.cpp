/*
 * Passes the watchdog's alarm rows and its request to show the list straight on to the event
 * thread object.
 */
#include "CEventThreadRows.h"

#include "CEventThread.h"
#include "ViewMessages.h"

void CEventThreadRows::AddEvent(const EventRecord& record)
{
    m_thread.AddEvent(record.dwKind, record.strSiteNames, record.strAddress, record.strEventText, record.strTimeText,
                      record.strChannels);
}

void CEventThreadRows::ShowList()
{
    m_thread.Post(WM_EVT_SHOW, 1, 0);
}
