/*
 * Checks which channels ParseGroupChannels reads from a text such as "3,9-7", where it stops and
 * how many items it takes.
 */
#include "GroupChannelList.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GroupChannelListTest, ParsesNumbersAndRangesUntilTheFirstBadNumber)
{
    // A range may count down, so "9-7" gives 9, 8, 7. The accepted numbers are 1 to 16: 17 ends
    // the reading, the 2 behind it is dropped, and what came before stays.
    const struct
    {
        const char* pszText;
        std::vector<int> channels;
    } cases[] = {
        {"3,9-7,17,2", {3, 9, 8, 7}},
        {"5-", {5}},
        {"16-14", {16, 15, 14}},
        {"1,1", {1, 1}},
        {"abc", {}},
        {"", {}},
        {"1-4", {1, 2, 3, 4}},
        {"4-4", {4}},
        {"2-5-9", {2, 3, 4, 5}},
        {"0,3", {}},
        {"-3", {}},
        {"16", {16}},
        {"1,,2", {1}},
        {"99999999999,1", {}},
    };
    for (const auto& c : cases)
    {
        CByteArray channels;
        channels.Add(42); // emptied first
        const int nCount = ParseGroupChannels(channels, c.pszText);
        std::vector<int> parsed;
        for (INT_PTR i = 0; i < channels.GetSize(); ++i)
            parsed.push_back(channels[i]);
        EXPECT_EQ(parsed, c.channels) << c.pszText;
        EXPECT_EQ(nCount, static_cast<int>(c.channels.size())) << c.pszText;
    }
}

TEST(GroupChannelListTest, ReadsAtMostAThousandItems)
{
    CString strText = "1";
    // Makes 1100 items, 100 above the limit.
    for (int n = 1; n < 1100; ++n)
        strText += ",2";
    CByteArray channels;
    EXPECT_EQ(ParseGroupChannels(channels, strText), 1000);
}
