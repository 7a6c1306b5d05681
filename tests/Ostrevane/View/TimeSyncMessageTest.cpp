/*
 * Checks the bytes of the datagram built from a date and time, and the conversion of minutes to a
 * timer period in milliseconds, held between 0 and 0x7FFFFFFF.
 */
#include "TimeSyncMessage.h"

#include <gtest/gtest.h>

#include <array>

TEST(TimeSyncMessage, GoldenDatagram)
{
    const std::array<BYTE, 16> expected = {0x40, 0x74, 0x61, 0x72, 0x71, 0x03, 0x09, 0x03,
                                           0x00, 0x07, 0xD4, 0x03, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(expected, TimeSyncMessage::Build({2004, 3, 5, 6, 7, 8}));
}

TEST(TimeSyncMessage, CarriesTheLastSecondOfTheYear)
{
    // The year takes two bytes, high byte first: 2037 = 7 * 256 + 245, hence 0x07 and 0xF5.
    const auto datagram = TimeSyncMessage::Build({2037, 12, 31, 23, 59, 59});
    EXPECT_EQ(0x07, datagram[9]);
    EXPECT_EQ(0xF5, datagram[10]);
    EXPECT_EQ(12, datagram[11]);
    EXPECT_EQ(31, datagram[12]);
    EXPECT_EQ(23, datagram[13]);
    EXPECT_EQ(59, datagram[14]);
    EXPECT_EQ(59, datagram[15]);
}

TEST(TimeSyncMessage, PeriodIsClampedToATimersRange)
{
    struct Case
    {
        long long nMinutes;
        UINT nPeriod;
    };
    // 35791 * 60000 = 2147460000 still fits below 2147483647; one minute more gives 2147520000 and
    // is cut to the limit.
    const Case cases[] = {
        {60, 3600000u},
        {1, 60000u},
        {0, 0u},
        {-5, 0u},
        {35791, 2147460000u},          // the longest whole-minute period that fits
        {35792, 0x7FFFFFFFu},
        {0x7FFFFFFFLL, 0x7FFFFFFFu},   // would wrap in 32 bits
        {1LL << 40, 0x7FFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nPeriod, TimeSyncMessage::PeriodMs(c.nMinutes)) << c.nMinutes;
}
