// The Windows-only members of CTime and CTimeSpan: SYSTEMTIME and FILETIME conversions and
// formats taken from string resources.

#include "CTime.h"

CTime::CTime(const SYSTEMTIME& st, int nDST)
{
    // Years before 1900 give time 0 and never reach the calendar constructor; an all-zero
    // SYSTEMTIME ends here too.
    if (st.wYear < 1900) {
        m_time = 0;
        return;
    }
    *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int nDST)
{
    FILETIME local;
    SYSTEMTIME st;
    // A FILETIME counts in UTC, so it is shifted to local time before it is split into calendar
    // fields. If either conversion fails, the time is 0.
    if (!::FileTimeToLocalFileTime(&ft, &local) || !::FileTimeToSystemTime(&local, &st)) {
        m_time = 0;
        return;
    }
    *this = CTime(st, nDST);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm local;
    if (GetLocalTm(&local) == nullptr)
        return false;
    // struct tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 become 2024 and
    // 1.
    st.wYear = static_cast<WORD>(local.tm_year + 1900);
    st.wMonth = static_cast<WORD>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    st.wDay = static_cast<WORD>(local.tm_mday);
    st.wHour = static_cast<WORD>(local.tm_hour);
    st.wMinute = static_cast<WORD>(local.tm_min);
    st.wSecond = static_cast<WORD>(local.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

CString CTime::Format(UINT nFormatID) const
{
    CString format;
    // LoadString also fails for an empty entry, so that gives an empty result as well.
    if (!format.LoadString(nFormatID))
        return CString();
    return Format(format);
}

CString CTime::FormatGmt(UINT nFormatID) const
{
    CString format;
    if (!format.LoadString(nFormatID))
        return CString();
    return FormatGmt(format);
}

CString CTimeSpan::Format(UINT nFormatID) const
{
    CString format;
    if (!format.LoadString(nFormatID))
        return CString();
    return Format(format);
}
