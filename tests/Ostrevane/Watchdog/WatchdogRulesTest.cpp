// The watchdog's plain rules: the addresses of a pass from the site list, the timer period
// of "MonitorTime", and the failure time's text.

#include "WatchdogRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {
// One row of the site list, kept together so that a test table can be read row by row; Choose
// splits it into the two parallel arrays the rule takes.
struct SiteRow
{
    BYTE byKind;
    const char* pszAddress;
};

// Puts a stale entry into the output array first, so an expected list also proves that
// ChooseProbeAddresses empties the array before it fills it.
std::vector<std::string> Choose(const std::vector<SiteRow>& rows)
{
    CByteArray arrKind;
    CStringArray arrAddress;
    for (const SiteRow& row : rows)
    {
        arrKind.Add(row.byKind);
        arrAddress.Add(row.pszAddress);
    }
    CStringArray arrProbes;
    arrProbes.Add("left over from before");
    ChooseProbeAddresses(arrKind, arrAddress, arrProbes);
    std::vector<std::string> probes;
    for (INT_PTR i = 0; i < arrProbes.GetSize(); ++i)
        probes.push_back(static_cast<LPCTSTR>(arrProbes[i]));
    return probes;
}

TEST(WatchdogAddresses, ListOrderEachAddressOnceLanEntriesOnly)
{
    const std::vector<SiteRow> rows = {
        {0, "10.0.0.7"},
        {0, "10.0.0.3"},
        {1, "10.0.0.9"},       // dial-up entry
        {0, ""},               // no address
        {0, "10.0.0.7"},       // again
        {0, "192.168.250.2"},  // the dial-up link's own address
        {0, "192.168.250.20"}, // a LAN recorder whose address begins like it
        {0, "192.168.250.1"},
        {0, "recorder.yard"}, // a host name, looked up only when probed
        {2, "10.0.0.3"},
        {0, "10.0.0.3"},
    };
    const std::vector<std::string> expected = {"10.0.0.7", "10.0.0.3", "192.168.250.20", "192.168.250.1",
                                               "recorder.yard"};
    EXPECT_EQ(expected, Choose(rows));
}

TEST(WatchdogAddresses, NothingToProbe)
{
    EXPECT_TRUE(Choose({}).empty());
    EXPECT_TRUE(Choose({{1, "10.0.0.1"}, {0, ""}, {0, "192.168.250.2"}}).empty());
}

TEST(WatchdogAddresses, AKindColumnShorterThanTheAddressesStopsAtItsEnd)
{
    // One kind against two addresses: the second address has no kind to judge it by, so the result
    // is one entry and no read past the end of arrKind.
    CByteArray arrKind;
    arrKind.Add(0);
    CStringArray arrAddress;
    arrAddress.Add("10.0.0.1");
    arrAddress.Add("10.0.0.2");
    CStringArray arrProbes;
    ChooseProbeAddresses(arrKind, arrAddress, arrProbes);
    ASSERT_EQ(1, arrProbes.GetSize());
    EXPECT_STREQ("10.0.0.1", arrProbes[0]);
}

// Minutes as configured and the timer period expected from them; 0 ms means that no timer is to
// run.
struct PeriodCase
{
    int nMinutes;
    UINT nPeriodMs;
};

// Lets GoogleTest name the failing case as "35792 min" instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const PeriodCase& c)
{
    return os << c.nMinutes << " min";
}

class WatchdogPeriod : public ::testing::TestWithParam<PeriodCase>
{};

TEST_P(WatchdogPeriod, MinutesTimesSixtyThousandClampedOrNoTimer)
{
    EXPECT_EQ(GetParam().nPeriodMs, MonitorPeriodMs(GetParam().nMinutes));
}

// 35791 * 60000 is 2147460000, still below 0x7FFFFFFF (2147483647); one minute more gives
// 2147520000 and is clamped. Zero and negative minutes give 0.
INSTANTIATE_TEST_SUITE_P(Table, WatchdogPeriod,
                         ::testing::Values(PeriodCase{1, 60000}, PeriodCase{3, 180000},
                                           PeriodCase{35791, 2147460000u},     // the last that fits
                                           PeriodCase{35792, 0x7FFFFFFFu},     // clamped
                                           PeriodCase{100000000, 0x7FFFFFFFu}, // wrapped in 32 bits
                                           PeriodCase{0x7FFFFFFF, 0x7FFFFFFFu}, PeriodCase{0, 0}, PeriodCase{-5, 0}));

TEST(WatchdogFailureTime, HourMinuteSecondThenTheDate)
{
    // The arguments run from year to second, while the text puts the time first and pads its parts
    // to two digits.
    EXPECT_STREQ("07:05:09 (2026/03/04)", FormatFailureTime(2026, 3, 4, 7, 5, 9));
    EXPECT_STREQ("23:59:59 (1999/12/31)", FormatFailureTime(1999, 12, 31, 23, 59, 59));
}
} // namespace
