#pragma once
// CTime: an absolute time, held as a 64-bit count of seconds since 1 January 1970 UTC.
// CTimeSpan: a signed difference between two CTimes, in seconds.
//
// The field getters (GetYear ... GetDayOfWeek) and Format work in local time, FormatGmt
// and GetGmtTm in UTC. A time the C library cannot convert (for example before 1970 on
// Windows) gives 0 from the getters and an empty string from Format.

#include "CString.h"
#include "FrameworkBase.h"

#include <ctime>

class CTimeSpan
{
public:
    CTimeSpan() noexcept = default;
    CTimeSpan(LONGLONG time) noexcept : m_timeSpan(time) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
        : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + 24 * static_cast<LONGLONG>(lDays))))
    {
    }

    // Whole days, and the hours, minutes and seconds left over (each with the sign of the
    // span: -25 hours is -1 day and -1 hour).
    LONGLONG GetDays() const noexcept { return m_timeSpan / (24 * 3600); }
    LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    LONGLONG GetTotalHours() const noexcept { return m_timeSpan / 3600; }
    LONGLONG GetTotalMinutes() const noexcept { return m_timeSpan / 60; }
    LONGLONG GetTotalSeconds() const noexcept { return m_timeSpan; }
    LONGLONG GetTimeSpan() const noexcept { return m_timeSpan; }

    CTimeSpan operator+(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan span) noexcept
    {
        m_timeSpan += span.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan span) noexcept
    {
        m_timeSpan -= span.m_timeSpan;
        return *this;
    }

    bool operator==(CTimeSpan span) const noexcept { return m_timeSpan == span.m_timeSpan; }
    bool operator!=(CTimeSpan span) const noexcept { return m_timeSpan != span.m_timeSpan; }
    bool operator<(CTimeSpan span) const noexcept { return m_timeSpan < span.m_timeSpan; }
    bool operator>(CTimeSpan span) const noexcept { return m_timeSpan > span.m_timeSpan; }
    bool operator<=(CTimeSpan span) const noexcept { return m_timeSpan <= span.m_timeSpan; }
    bool operator>=(CTimeSpan span) const noexcept { return m_timeSpan >= span.m_timeSpan; }

    // Replaces %D (days), %H, %M, %S (the leftover hours, minutes, seconds, two digits)
    // and %% (a percent sign); other characters are copied as they are.
    CString Format(LPCTSTR pFormat) const;
#ifdef _WIN32
    // The same with the format taken from a string resource.
    CString Format(UINT nFormatID) const;
#endif

private:
    LONGLONG m_timeSpan = 0;
};

class CTime
{
public:
    static CTime GetCurrentTime();

    CTime() noexcept = default;
    CTime(LONGLONG time) noexcept : m_time(time) {}
    // A local date and time. nDST: 1 daylight saving time is in effect, 0 it is not, -1 let
    // the C library decide.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // A local date and time in MS-DOS format (as in FAT directory entries).
    CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
#ifdef _WIN32
    // From a local SYSTEMTIME (a year before 1900 gives time 0).
    CTime(const SYSTEMTIME& st, int nDST = -1);
    // From a FILETIME, which is UTC; it is taken to local time first.
    CTime(const FILETIME& ft, int nDST = -1);
    // This time as a local SYSTEMTIME (milliseconds 0); false when it cannot be converted.
    bool GetAsSystemTime(SYSTEMTIME& st) const;
#endif

    CTime& operator=(LONGLONG time) noexcept
    {
        m_time = time;
        return *this;
    }

    LONGLONG GetTime() const noexcept { return m_time; }

    // Fill *ptm with this time broken down in UTC / local time; return ptm, or NULL when
    // ptm is NULL or the time cannot be converted.
    struct tm* GetGmtTm(struct tm* ptm) const;
    struct tm* GetLocalTm(struct tm* ptm) const;

    int GetYear() const;
    int GetMonth() const;     // 1 to 12
    int GetDay() const;       // 1 to 31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday to 7 = Saturday

    // strftime formatting in local time / UTC.
    CString Format(LPCTSTR pFormat) const;
    CString FormatGmt(LPCTSTR pFormat) const;
#ifdef _WIN32
    // The same with the format taken from a string resource.
    CString Format(UINT nFormatID) const;
    CString FormatGmt(UINT nFormatID) const;
#endif

    CTimeSpan operator-(CTime time) const noexcept { return CTimeSpan(m_time - time.m_time); }
    CTime operator-(CTimeSpan span) const noexcept { return CTime(m_time - span.GetTimeSpan()); }
    CTime operator+(CTimeSpan span) const noexcept { return CTime(m_time + span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span) noexcept
    {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span) noexcept
    {
        m_time -= span.GetTimeSpan();
        return *this;
    }

    bool operator==(CTime time) const noexcept { return m_time == time.m_time; }
    bool operator!=(CTime time) const noexcept { return m_time != time.m_time; }
    bool operator<(CTime time) const noexcept { return m_time < time.m_time; }
    bool operator>(CTime time) const noexcept { return m_time > time.m_time; }
    bool operator<=(CTime time) const noexcept { return m_time <= time.m_time; }
    bool operator>=(CTime time) const noexcept { return m_time >= time.m_time; }

private:
    // One field of the local broken-down time, or 0 when the time cannot be converted.
    template <class Field>
    int LocalField(Field field) const
    {
        struct tm local;
        return GetLocalTm(&local) != nullptr ? field(local) : 0;
    }
    static LONGLONG FromLocalFields(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST);

    LONGLONG m_time = 0;
};
