/*
 * Checks CTime and CTimeSpan against known values: conversion between a count of seconds and
 * calendar fields, formatting, comparison and arithmetic. Most tests walk a table whose rows hold
 * an input beside its expected results. Tests that fix an exact local result for a zone set TZ
 * through a scoped guard and are left out on Windows. The others build and read a time in the same
 * local zone or use the UTC functions, so the host's zone does not matter to them.
 */
#include "CTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Filled by position from braced lists, so changing the member order would silently change the
// meaning of the tables below. Months count from 1.
struct Fields {
    int year, month, day, hour, minute, second;
    int dayOfWeek; // 1 = Sunday
};

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others: a shifted hour and
// the day it spills into are reported together.
void ExpectLocalFields(const CTime& t, const Fields& f)
{
    EXPECT_EQ(t.GetYear(), f.year);
    EXPECT_EQ(t.GetMonth(), f.month);
    EXPECT_EQ(t.GetDay(), f.day);
    EXPECT_EQ(t.GetHour(), f.hour);
    EXPECT_EQ(t.GetMinute(), f.minute);
    EXPECT_EQ(t.GetSecond(), f.second);
    EXPECT_EQ(t.GetDayOfWeek(), f.dayOfWeek);
}

#ifndef _WIN32
// Sets the process time zone for one test (the host C library reads TZ).
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* tz)
    {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not survive a change of the environment.
        if (const char* old = std::getenv("TZ")) {
            m_hadOld = true;
            m_old = old;
        }
        setenv("TZ", tz, 1);
        // The C library keeps the zone it has already worked out; tzset makes it read the new TZ.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset TZ selects the host's default zone, whereas an empty one is a setting in its
        // own right. The flag keeps the two apart, which m_old alone could not.
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore TZ a second time when it is destroyed, possibly in the middle of
    // another guard's scope.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadOld = false;
    std::string m_old;
};
#endif

} // namespace

// Local fields in, the same local fields out, whatever the zone. Times are chosen away
// from daylight saving changes.
TEST(CTimeTest, FieldConstructionRoundTrip)
{
    const Fields cases[] = {
        {2000, 1, 1, 0, 0, 0, 7},     // a Saturday
        {2024, 2, 29, 12, 34, 56, 5}, // leap day, a Thursday
        {1999, 12, 31, 23, 59, 59, 6},
        {2038, 1, 19, 12, 14, 8, 3},  // past the 32-bit limit
        {2100, 3, 1, 10, 0, 0, 2},    // 2100 is not a leap year
        {1971, 6, 15, 6, 7, 8, 3},
    };
    for (const Fields& f : cases) {
        // Names the date in failure messages, since the checks inside ExpectLocalFields report the
        // same source lines for each row.
        SCOPED_TRACE(testing::Message() << f.year << "-" << f.month << "-" << f.day);
        const CTime t(f.year, f.month, f.day, f.hour, f.minute, f.second);
        ExpectLocalFields(t, f);

        struct tm local = {};
        // The function returns the buffer it was given. ASSERT stops here on failure, before
        // fields that were not filled in are compared.
        ASSERT_EQ(t.GetLocalTm(&local), &local);
        // struct tm counts years from 1900, months from 0 and weekdays from Sunday = 0, so
        // Thursday 2024-02-29 reads 124, 1, 29 and 4.
        EXPECT_EQ(local.tm_year, f.year - 1900);
        EXPECT_EQ(local.tm_mon, f.month - 1);
        EXPECT_EQ(local.tm_mday, f.day);
        EXPECT_EQ(local.tm_wday, f.dayOfWeek - 1);

        // A copy is the same time.
        const CTime copy(t);
        EXPECT_EQ(copy.GetTime(), t.GetTime());
    }
}

TEST(CTimeTest, UtcFieldsOfKnownTimes)
{
    struct Case {
        LONGLONG time;
        Fields utc;
    };
    // 951782400 is 11016 days of 86400 seconds: 10957 up to 2000-01-01, then 31 + 28. 2147483648
    // is one more than a signed 32-bit count can hold, and 4102444799 is the last second before
    // 2100.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 5}},
        {951782400, {2000, 2, 29, 0, 0, 0, 3}},
        {2147483648LL, {2038, 1, 19, 3, 14, 8, 3}},
        {4102444799LL, {2099, 12, 31, 23, 59, 59, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const CTime t(c.time);
        EXPECT_EQ(t.GetTime(), c.time);
        struct tm utc = {};
        ASSERT_EQ(t.GetGmtTm(&utc), &utc);
        EXPECT_EQ(utc.tm_year + 1900, c.utc.year);
        EXPECT_EQ(utc.tm_mon + 1, c.utc.month);
        EXPECT_EQ(utc.tm_mday, c.utc.day);
        EXPECT_EQ(utc.tm_hour, c.utc.hour);
        EXPECT_EQ(utc.tm_min, c.utc.minute);
        EXPECT_EQ(utc.tm_sec, c.utc.second);
        EXPECT_EQ(utc.tm_wday + 1, c.utc.dayOfWeek);
    }
    // A null buffer gives a null result instead of a write, and a default-constructed time is 0.
    EXPECT_EQ(CTime(12345).GetGmtTm(nullptr), nullptr);
    EXPECT_EQ(CTime(12345).GetLocalTm(nullptr), nullptr);
    EXPECT_EQ(CTime().GetTime(), 0);
}

#ifndef _WIN32
TEST(CTimeTest, FieldsAreLocalTime)
{
    {
        // The inner braces end each guard before the next begins, so the zones do not overlap.
        ScopedTimeZone zone("UTC");
        EXPECT_EQ(CTime(2000, 1, 1, 0, 0, 0).GetTime(), 946684800);
        EXPECT_EQ(CTime(946684800).GetHour(), 0);
    }
    {
        // Three hours east of Greenwich, no daylight saving.
        ScopedTimeZone zone("XYZ-3");
        // A POSIX TZ offset is what must be added to local time to reach UTC, so -3 lies east:
        // 03:00 less three hours is midnight UTC.
        EXPECT_EQ(CTime(2000, 1, 1, 3, 0, 0).GetTime(), 946684800);
        const CTime t(946684800);
        EXPECT_EQ(t.GetHour(), 3);
        EXPECT_EQ(t.Format("%H:%M"), "03:00");
        EXPECT_EQ(t.FormatGmt("%H:%M"), "00:00");
    }
    {
        // Five hours west, with summer time from March to November: nDST says whether the
        // given wall clock time is summer time, -1 lets the zone's rules decide.
        ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
        // Noon in July is summer time, four hours behind UTC, hence 16:00 UTC. Passing 0 for nDST
        // reads the same noon as standard time, 17:00 UTC, which is 3600 seconds later.
        EXPECT_EQ(CTime(2024, 7, 1, 12, 0, 0).GetTime(), 1719849600);
        EXPECT_EQ(CTime(2024, 7, 1, 12, 0, 0, 1).GetTime(), 1719849600);
        EXPECT_EQ(CTime(2024, 7, 1, 12, 0, 0, 0).GetTime(), 1719853200);
        EXPECT_EQ(CTime(2024, 1, 1, 12, 0, 0).FormatGmt("%H"), "17");
    }
}
#endif

TEST(CTimeTest, DosDateAndTime)
{
    // DOS packing: years since 1980 from bit 9, month from bit 5, day in the low five bits. The
    // time has hours from bit 11, minutes from bit 5 and seconds halved, so only even seconds can
    // be expressed; 18 is stored as 9.
    const WORD date = static_cast<WORD>(((2024 - 1980) << 9) | (2 << 5) | 29);
    const WORD time = static_cast<WORD>((13 << 11) | (5 << 5) | (18 / 2));
    ExpectLocalFields(CTime(date, time), {2024, 2, 29, 13, 5, 18, 5});
    EXPECT_EQ(CTime(date, time), CTime(2024, 2, 29, 13, 5, 18));
}

TEST(CTimeTest, GetCurrentTime)
{
    // The clock may tick between the calls, so the result is bracketed by two readings rather than
    // compared for equality.
    const LONGLONG before = static_cast<LONGLONG>(time(nullptr));
    const CTime now = CTime::GetCurrentTime();
    const LONGLONG after = static_cast<LONGLONG>(time(nullptr));
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), after);
}

TEST(CTimeTest, Format)
{
    const CTime t(2024, 2, 29, 13, 5, 9);
    struct Case {
        const char* format;
        const char* expected;
    };
    // Day 060 of the year is 31 + 29. The day and month names are those of the "C" locale in which
    // a program starts.
    const Case cases[] = {
        {"%Y-%m-%d %H:%M:%S", "2024-02-29 13:05:09"},
        {"%y/%j", "24/060"},
        {"%A %B", "Thursday February"},
        {"%a %b %d", "Thu Feb 29"},
        {"%I %p", "01 PM"},
        {"100%%", "100%"},
        {"no codes", "no codes"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Format(c.format), c.expected) << c.format;

    EXPECT_EQ(CTime(0).FormatGmt("%Y-%m-%d %H:%M:%S"), "1970-01-01 00:00:00");
    EXPECT_EQ(CTime(951782400).FormatGmt("%d.%m.%Y %A"), "29.02.2000 Tuesday");

    // Results longer than any fixed buffer.
    std::string longFormat, longExpected;
    // 600 characters of format grow to 1000 characters of output, so a buffer sized from the
    // format would be too small as well.
    for (int i = 0; i < 200; ++i) {
        longFormat += "%Y ";
        longExpected += "2024 ";
    }
    EXPECT_EQ(std::string(t.Format(longFormat.c_str()).GetString()), longExpected);
}

TEST(CTimeTest, ArithmeticAndComparison)
{
    const CTime t(1000000000);
    const CTimeSpan day(1, 0, 0, 0);
    EXPECT_EQ((t + day).GetTime(), 1000086400);
    EXPECT_EQ((t - day).GetTime(), 999913600);
    EXPECT_EQ((t + day) - t, day);
    EXPECT_EQ((t - (t + day)).GetTotalSeconds(), -86400);

    CTime u = t;
    // One hour, two minutes and three seconds are 3600 + 120 + 3 = 3723 seconds, the amount taken
    // off again below.
    u += CTimeSpan(0, 1, 2, 3);
    EXPECT_EQ(u.GetTime(), 1000003723);
    u -= CTimeSpan(3723);
    EXPECT_EQ(u, t);
    u = 5;
    EXPECT_EQ(u.GetTime(), 5);

    struct Case {
        LONGLONG a, b;
    };
    // Less, equal, greater and a negative value. The last row would fail if the counts were
    // compared as unsigned, where -5 ranks above 5.
    const Case cases[] = {{1, 2}, {2, 2}, {3, 2}, {-5, 5}};
    for (const Case& c : cases) {
        const CTime a(c.a), b(c.b);
        EXPECT_EQ(a == b, c.a == c.b);
        EXPECT_EQ(a != b, c.a != c.b);
        EXPECT_EQ(a < b, c.a < c.b);
        EXPECT_EQ(a > b, c.a > c.b);
        EXPECT_EQ(a <= b, c.a <= c.b);
        EXPECT_EQ(a >= b, c.a >= c.b);
        const CTimeSpan sa(c.a), sb(c.b);
        EXPECT_EQ(sa == sb, c.a == c.b);
        EXPECT_EQ(sa != sb, c.a != c.b);
        EXPECT_EQ(sa < sb, c.a < c.b);
        EXPECT_EQ(sa > sb, c.a > c.b);
        EXPECT_EQ(sa <= sb, c.a <= c.b);
        EXPECT_EQ(sa >= sb, c.a >= c.b);
    }
}

TEST(CTimeSpanTest, Components)
{
    struct Case {
        LONGLONG seconds;
        LONGLONG days;
        LONG hours, minutes, secs;
        LONGLONG totalHours, totalMinutes;
    };
    // 90061 is 86400 + 3600 + 60 + 1. Components are what remains after the larger units, while
    // totals cover the whole span: 25 hours, 1501 minutes. Division truncates toward zero, so the
    // parts of a negative span are negative or zero.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {59, 0, 0, 0, 59, 0, 0},
        {90061, 1, 1, 1, 1, 25, 1501},
        {-90061, -1, -1, -1, -1, -25, -1501},
        {-59, 0, 0, 0, -59, 0, 0},
        {86399, 0, 23, 59, 59, 23, 1439},
        {10000000000LL, 115740, 17, 46, 40, 2777777, 166666666},
        {-10000000000LL, -115740, -17, -46, -40, -2777777, -166666666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const CTimeSpan span(c.seconds);
        EXPECT_EQ(span.GetDays(), c.days);
        EXPECT_EQ(span.GetHours(), c.hours);
        EXPECT_EQ(span.GetMinutes(), c.minutes);
        EXPECT_EQ(span.GetSeconds(), c.secs);
        EXPECT_EQ(span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(span.GetTotalMinutes(), c.totalMinutes);
        EXPECT_EQ(span.GetTotalSeconds(), c.seconds);
        EXPECT_EQ(span.GetTimeSpan(), c.seconds);
    }

    // Fields beyond their range carry over.
    const CTimeSpan carried(0, 25, 61, 61);
    // 25 * 3600 + 61 * 60 + 61 = 93721, which splits again into 1 day, 2 hours, 2 minutes and 1
    // second.
    EXPECT_EQ(carried.GetTotalSeconds(), 93721);
    EXPECT_EQ(carried.GetDays(), 1);
    EXPECT_EQ(carried.GetHours(), 2);
    EXPECT_EQ(carried.GetMinutes(), 2);
    EXPECT_EQ(carried.GetSeconds(), 1);
    // Large day counts do not overflow.
    EXPECT_EQ(CTimeSpan(100000, 0, 0, 0).GetTotalSeconds(), 8640000000LL);
    // Fields of mixed sign are simply summed: -86400 + 1.
    EXPECT_EQ(CTimeSpan(-1, 0, 0, 1).GetTotalSeconds(), -86399);
    EXPECT_EQ(CTimeSpan().GetTotalSeconds(), 0);
}

TEST(CTimeSpanTest, Arithmetic)
{
    CTimeSpan a(100), b(30);
    EXPECT_EQ((a + b).GetTotalSeconds(), 130);
    EXPECT_EQ((b - a).GetTotalSeconds(), -70);
    a += b;
    EXPECT_EQ(a.GetTotalSeconds(), 130);
    a -= CTimeSpan(200);
    EXPECT_EQ(a.GetTotalSeconds(), -70);
}

TEST(CTimeSpanTest, Format)
{
    struct Case {
        LONGLONG seconds;
        const char* format;
        const char* expected;
    };
    // %H is the hour within the day, not the total. Numbers are padded to two characters and a
    // minus sign counts as one, so -1 gets no zero. Unknown codes and a lone trailing % are kept
    // as they stand.
    const Case cases[] = {
        {90061, "%D days %H:%M:%S", "1 days 01:01:01"},
        {3725, "%H:%M:%S", "01:02:05"},
        {86399 + 86400 * 12, "%D/%H/%M/%S", "12/23/59/59"},
        {-90061, "%D %H:%M:%S", "-1 -1:-1:-1"},
        {-36000, "%H", "-10"},
        {10000000000LL, "%D", "115740"},
        {60, "100%% of %M minute", "100% of 01 minute"},
        {0, "%X stays, so does %", "%X stays, so does %"},
        {0, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTimeSpan(c.seconds).Format(c.format), c.expected) << c.format;
}
