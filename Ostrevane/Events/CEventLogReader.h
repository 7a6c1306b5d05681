#pragma once
// CEventLogReader: what the event list reads of the daily log files, as plain rows: the
// days that have a valid file (oldest first), the rows of one day, and the writer reopened
// for today on a reload. No window is touched here.
//
// Every call works on the application's one log file handler, and the caller holds the
// application's log lock around it (and around whatever it does with the rows before
// another thread may read or write the log). Nothing here raises a box: a file that fails
// to open comes back as a text, which the caller shows once it has released the lock.

#include "CString.h"
#include "EventRecord.h"

#include <vector>

class CLogFileHandler;

// The rows of one day as read from its file.
struct EventDayRows
{
    CString strDay;                // the day read; empty for none (the root, no days)
    std::vector<EventRecord> rows; // in the file's order
    int nSkipped = 0;              // records read past because they were not whole
    CString strError;              // the file's fault, empty when it opened
};

class CEventLogReader
{
public:
    explicit CEventLogReader(CLogFileHandler& log)
        : m_log(log)
    {}

    // The day names of the valid log files, oldest first.
    std::vector<CString> ReadDays() const;
    // Every whole record of the day's file; a record that does not decode completely, or
    // decodes to a kind this program never writes, is counted and left out, never shown in
    // part. A file that does not open, or is no log file, gives its text and no rows.
    EventDayRows ReadDay(const CString& strDay) const;
    // Closes the reader and the writer and, when nInterval is not 0, opens the writer for
    // strToday. The writer's fault text, empty when none.
    CString ReopenWriter(const CString& strToday, int nInterval) const;

private:
    CLogFileHandler& m_log;
};
