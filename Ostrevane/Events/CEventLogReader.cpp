/*
 * Turns the log file handler's records into plain vectors that outlive the log lock. The methods
 * are const, yet they open, close and advance the shared handler behind m_log.
 */
#include "CEventLogReader.h"

#include "CLogFileHandler.h"
#include "CNamedArrays.h"

std::vector<CString> CEventLogReader::ReadDays() const
{
    CStringArray days;
    m_log.EnumerateLogFiles(days);
    std::vector<CString> names;
    names.reserve(static_cast<size_t>(days.GetSize()));
    for (INT_PTR i = 0; i < days.GetSize(); ++i)
        names.push_back(days[i]);
    return names;
}

EventDayRows CEventLogReader::ReadDay(const CString& strDay) const
{
    EventDayRows day;
    day.strDay = strDay;
    if (!m_log.OpenLogFile(strDay, &day.strError))
        return day;
    EventRecord record;
    BOOL bReadable = FALSE;
    // The return value ends the loop, while bReadable judges the single record, so a bad record
    // does not stop the rows after it. The record is reused, so each row is a copy.
    while (m_log.ReadLogRecord(&record, &bReadable))
    {
        if (bReadable)
            day.rows.push_back(record);
        else
            ++day.nSkipped;
    }
    return day;
}

CString CEventLogReader::ReopenWriter(const CString& strToday, int nInterval) const
{
    m_log.CloseReader();
    m_log.CloseWriter();
    CString strError;
    if (nInterval != 0)
        m_log.OpenForAppend(strToday, &strError);
    return strError;
}
