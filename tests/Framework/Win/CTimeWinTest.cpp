// CTime's SYSTEMTIME and FILETIME conversions. They go through the prefix's local time
// zone, so every check here holds whatever that zone is.

#include "CTime.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds the input of the conversion tests. The day of the week stays 0 and the milliseconds are
// set to 250, so neither can match the values expected back from CTime by accident unless the
// weekday is Sunday, which no case uses.
SYSTEMTIME MakeSystemTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = 250;
    return st;
}

// Seconds since 1970 UTC of a FILETIME (100 ns units since 1601 UTC).
LONGLONG UnixSeconds(const FILETIME& ft)
{
    // The halves are copied one by one because a FILETIME is aligned only for 32-bit access and
    // may not be read as a 64-bit number in place.
    ULARGE_INTEGER value;
    value.LowPart = ft.dwLowDateTime;
    value.HighPart = ft.dwHighDateTime;
    // Ten million units of 100 ns make one second, and the division drops any fraction. The number
    // subtracted is the count of seconds from 1601 to 1970.
    return static_cast<LONGLONG>(value.QuadPart / 10000000ULL) - 11644473600LL;
}

} // namespace

TEST(CTimeWinTest, SystemTimeRoundTrip)
{
    struct Case {
        SYSTEMTIME local;
        WORD dayOfWeek; // 0 = Sunday
    };
    // The cases are a leap day, the first second of 2000, the last second of 1999 and a time near
    // the end of signed 32-bit time, which is 03:14:07 UTC on that day in 2038. At UTC+9 the third
    // case is exactly one second past it.
    const Case cases[] = {
        {MakeSystemTime(2024, 2, 29, 13, 5, 9), 4},
        {MakeSystemTime(2000, 1, 1, 0, 0, 0), 6},
        {MakeSystemTime(2038, 1, 19, 12, 14, 8), 2},
        {MakeSystemTime(1999, 12, 31, 23, 59, 59), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.wYear);
        const CTime t(c.local);
        EXPECT_EQ(t.GetYear(), c.local.wYear);
        EXPECT_EQ(t.GetMonth(), c.local.wMonth);
        EXPECT_EQ(t.GetDay(), c.local.wDay);
        EXPECT_EQ(t.GetHour(), c.local.wHour);
        EXPECT_EQ(t.GetMinute(), c.local.wMinute);
        EXPECT_EQ(t.GetSecond(), c.local.wSecond);
        // The constructor from separate fields has to reach the same instant as the one from a
        // SYSTEMTIME.
        EXPECT_EQ(t, CTime(c.local.wYear, c.local.wMonth, c.local.wDay, c.local.wHour, c.local.wMinute,
                           c.local.wSecond));

        SYSTEMTIME back;
        // Fills the structure with a pattern so that a field GetAsSystemTime leaves unwritten
        // shows up below.
        memset(&back, 0xCD, sizeof(back));
        ASSERT_TRUE(t.GetAsSystemTime(back));
        EXPECT_EQ(back.wYear, c.local.wYear);
        EXPECT_EQ(back.wMonth, c.local.wMonth);
        EXPECT_EQ(back.wDay, c.local.wDay);
        EXPECT_EQ(back.wHour, c.local.wHour);
        EXPECT_EQ(back.wMinute, c.local.wMinute);
        EXPECT_EQ(back.wSecond, c.local.wSecond);
        // CTime counts whole seconds, so the 250 milliseconds of the input are gone.
        EXPECT_EQ(back.wMilliseconds, 0);
        // The input carried no weekday, so this value must have been worked out from the date.
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
    }
}

TEST(CTimeWinTest, SystemTimeBefore1900IsTimeZero)
{
    // Year 1899 is the last one refused, and a SYSTEMTIME of zeros falls under the same rule. The
    // result is 0, not a negative time.
    EXPECT_EQ(CTime(MakeSystemTime(1899, 12, 31, 12, 0, 0)).GetTime(), 0);
    EXPECT_EQ(CTime(MakeSystemTime(0, 0, 0, 0, 0, 0)).GetTime(), 0);
}

TEST(CTimeWinTest, FileTimeIsUtc)
{
    // 2024-02-29 12:00:00 UTC as a FILETIME.
    const SYSTEMTIME utc = MakeSystemTime(2024, 2, 29, 12, 0, 0);
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    // The FILETIME still holds the 250 milliseconds from MakeSystemTime; the conversion drops them
    // and gives the whole second.
    EXPECT_EQ(CTime(ft).GetTime(), 1709208000);
    EXPECT_EQ(CTime(ft).FormatGmt("%Y-%m-%d %H:%M:%S"), "2024-02-29 12:00:00");

    // Its local fields are what Windows makes of the same instant.
    FILETIME localFt;
    SYSTEMTIME local;
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &localFt));
    ASSERT_TRUE(FileTimeToSystemTime(&localFt, &local));
    const CTime t(ft);
    EXPECT_EQ(t.GetYear(), local.wYear);
    EXPECT_EQ(t.GetMonth(), local.wMonth);
    EXPECT_EQ(t.GetDay(), local.wDay);
    EXPECT_EQ(t.GetHour(), local.wHour);
    EXPECT_EQ(t.GetMinute(), local.wMinute);
}

TEST(CTimeWinTest, FileTimeOfNow)
{
    // Reads the clock before and after the FILETIME so that the converted time must lie between
    // the two. With whole seconds all three are often equal, hence the comparisons that allow
    // equality.
    const CTime before = CTime::GetCurrentTime();
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const CTime after = CTime::GetCurrentTime();
    const CTime fromFileTime(now);
    EXPECT_GE(fromFileTime, before);
    EXPECT_LE(fromFileTime, after);
    // Compares the conversion with the arithmetic of UnixSeconds, which does not use CTime.
    EXPECT_EQ(fromFileTime.GetTime(), UnixSeconds(now));
}

TEST(CTimeWinTest, SystemTimeBackToFileTime)
{
    const CTime t(1709208000);
    SYSTEMTIME local;
    ASSERT_TRUE(t.GetAsSystemTime(local));
    // GetAsSystemTime gives local fields, so the first FILETIME made from them is local too. It
    // has to become UTC before UnixSeconds may read it.
    FILETIME localFt, utcFt;
    ASSERT_TRUE(SystemTimeToFileTime(&local, &localFt));
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFt, &utcFt));
    EXPECT_EQ(UnixSeconds(utcFt), 1709208000);
}

TEST(CTimeWinTest, FormatFromMissingResourceIsEmpty)
{
    const CTime t(1709208000);
    // The cast selects the overload that takes a resource id. With no such string there is no
    // format, and the result is an empty text.
    EXPECT_TRUE(t.Format(static_cast<UINT>(0xFFF0)).IsEmpty());
    EXPECT_TRUE(t.FormatGmt(static_cast<UINT>(0xFFF0)).IsEmpty());
    EXPECT_TRUE(CTimeSpan(60).Format(static_cast<UINT>(0xFFF0)).IsEmpty());
}

TEST(CTimeWinTest, TimesTheRuntimeCannotConvert)
{
    // Before 1970 and after 3000 the Windows C runtime gives no broken-down time.
    for (LONGLONG time : {-100000LL, 40000000000LL}) {
        // The first value lies a little more than a day before 1970, the second in the 33rd
        // century. Both can be stored in a CTime; only breaking them down into fields fails. The
        // getters then answer 0, the formatted texts are empty and GetAsSystemTime returns FALSE.
        SCOPED_TRACE(time);
        const CTime t(time);
        struct tm fields;
        EXPECT_EQ(t.GetLocalTm(&fields), nullptr);
        EXPECT_EQ(t.GetGmtTm(&fields), nullptr);
        EXPECT_EQ(t.GetYear(), 0);
        EXPECT_EQ(t.GetDayOfWeek(), 0);
        EXPECT_TRUE(t.Format("%Y").IsEmpty());
        EXPECT_TRUE(t.FormatGmt("%Y").IsEmpty());
        SYSTEMTIME st;
        EXPECT_FALSE(t.GetAsSystemTime(st));
    }
}
