/*
 * Checks how a locale's date and time pictures are turned into the program's own, by comparing
 * whole strings, the empty picture included.
 */
#include "DateTimeFormats.h"

#include <gtest/gtest.h>

TEST(DateTimeFormats, DateGetsTheWeekdayAndAFourDigitYear)
{
    struct Case
    {
        const char* locale;
        const char* picture;
    };
    // Runs of two or three y grow to four, a single y stays, and " ddd" is appended even to an
    // empty picture.
    const Case cases[] = {
        {"dddd, MMMM d, yyyy", "dddd, MMMM d, yyyy ddd"},
        {"dd/MM/yy", "dd/MM/yyyy ddd"},
        {"yy-MM-dd", "yyyy-MM-dd ddd"},
        {"d. MMMM yyy", "d. MMMM yyyy ddd"},
        {"d/M/y", "d/M/y ddd"},
        {"'year' yy", "'year' yyyy ddd"},
        {"d' de 'MMMM' de 'yyyy", "d' de 'MMMM' de 'yyyy ddd"},
        {"", " ddd"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.picture, DateTimeFormats::DateFormat(c.locale)) << c.locale;
}

TEST(DateTimeFormats, TimeGetsTwoDigitHours)
{
    struct Case
    {
        const char* locale;
        const char* picture;
    };
    // A lone h is doubled, but not inside quotes: "h' h 'm" becomes "hh' h 'm".
    const Case cases[] = {
        {"h:mm:ss tt", "hh:mm:ss tt"},
        {"hh:mm:ss tt", "hh:mm:ss tt"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"tt h:mm", "tt hh:mm"},
        {"HH' h 'mm", "HH' h 'mm"},
        {"h' h 'm", "hh' h 'm"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.picture, DateTimeFormats::TimeFormat(c.locale)) << c.locale;
}
