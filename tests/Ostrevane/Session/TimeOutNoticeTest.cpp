// The time-out notice of the dialogs that run while a recorder waits: the minutes (below 1
// taken as 1), the deadline 5 seconds before the time-out (past midnight too) and the
// template's "A" and "B", on an injected clock and time format.
#include "TimeOutNotice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SYSTEMTIME At(WORD wHour, WORD wMinute, WORD wSecond)
{
    SYSTEMTIME t = {};
    t.wYear = 2024;
    t.wMonth = 1;
    t.wDay = 5;
    t.wHour = wHour;
    t.wMinute = wMinute;
    t.wSecond = wSecond;
    t.wMilliseconds = 250;
    return t;
}

// The time format the test injects: 24 hours, two digits each.
CString TwentyFourHours(const SYSTEMTIME& t)
{
    CString strText;
    strText.Format("%02u.%02u.%02u", unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
    return strText;
}

// A twelve-hour format whose "AM"/"PM" holds the template's own letter "A".
CString TwelveHours(const SYSTEMTIME& t)
{
    CString strText;
    strText.Format("%u:%02u:%02u %s", unsigned(t.wHour % 12 == 0 ? 12 : t.wHour % 12), unsigned(t.wMinute),
                   unsigned(t.wSecond), t.wHour < 12 ? "AM" : "PM");
    return strText;
}

const char kTemplate[] = "The recorder waits for your answer for A minute(s), until B.";

TEST(TimeOutNotice, MinutesDeadlineAndTextForEachReceiveTimeOut)
{
    const struct
    {
        const char* pszName;
        int nReceiveTimeOut;
        SYSTEMTIME now;
        int nMinutes;
        const char* pszNotice;
    } cases[] = {
        {"5 minutes, past midnight", 5, At(23, 59, 30), 5,
         "The recorder waits for your answer for 5 minute(s), until 00.04.25."},
        {"1 minute: 55 seconds", 1, At(10, 0, 0), 1,
         "The recorder waits for your answer for 1 minute(s), until 10.00.55."},
        {"0 taken as 1", 0, At(10, 0, 5), 1, "The recorder waits for your answer for 1 minute(s), until 10.01.00."},
        {"negative taken as 1", -3, At(8, 30, 0), 1,
         "The recorder waits for your answer for 1 minute(s), until 08.30.55."},
        {"60 minutes", 60, At(0, 0, 4), 60, "The recorder waits for your answer for 60 minute(s), until 00.59.59."},
        {"60 minutes into the next hour", 60, At(13, 20, 10), 60,
         "The recorder waits for your answer for 60 minute(s), until 14.20.05."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TimeOutNotice::Minutes(c.nReceiveTimeOut), c.nMinutes) << c.pszName;
        EXPECT_STREQ(TimeOutNotice::Build(kTemplate, c.nReceiveTimeOut, c.now, TwentyFourHours).GetString(),
                     c.pszNotice)
            << c.pszName;
    }
}

TEST(TimeOutNotice, DeadlineKeepsTheDateAndDropsMilliseconds)
{
    const SYSTEMTIME d = TimeOutNotice::Deadline(At(23, 59, 30), 5);
    EXPECT_EQ(d.wYear, 2024);
    EXPECT_EQ(d.wMonth, 1);
    EXPECT_EQ(d.wDay, 5);
    EXPECT_EQ(d.wMilliseconds, 0);
    EXPECT_EQ(d.wHour, 0);
    EXPECT_EQ(d.wMinute, 4);
    EXPECT_EQ(d.wSecond, 25);
}

TEST(TimeOutNotice, DeadlineLettersAreNotTakenForPlaceholders)
{
    // "A" is replaced before "B" goes in: the deadline's "AM" stays.
    EXPECT_STREQ(TimeOutNotice::Build(kTemplate, 5, At(9, 0, 0), TwelveHours).GetString(),
                 "The recorder waits for your answer for 5 minute(s), until 9:04:55 AM.");
    EXPECT_STREQ(TimeOutNotice::Build("B (A)", 2, At(21, 0, 0), TwelveHours).GetString(), "9:01:55 PM (2)");
    // The formatter sees the deadline, not the time now.
    SYSTEMTIME seen = {};
    TimeOutNotice::Build(kTemplate, 3, At(12, 0, 0), [&seen](const SYSTEMTIME& t) {
        seen = t;
        return CString("x");
    });
    EXPECT_EQ(seen.wHour, 12);
    EXPECT_EQ(seen.wMinute, 2);
    EXPECT_EQ(seen.wSecond, 55);
}

} // namespace
