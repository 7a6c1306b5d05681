/*
 * Checks the lookup of server status codes through its two functions. GetServerErrorText always
 * yields a text and reports through a flag whether the code was unknown, while FindServerErrorText
 * yields a null pointer for an unlisted code. A last test counts the listed codes.
 */
#include "ServerErrorTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct StatusCase
{
    DWORD dwStatus;
    const char* pszText;
};

// The texts are compared character by character, so their spelling and the line break are part of
// what is expected.
const StatusCase kListed[] = {
    {0x00000000, "Server Response failure"},
    {0xF0010002, "Alredy registerd User"},
    {0xF0010003, "You have a wrong password"},
    {0xF0030003, "Frame Skip"},
    {0xF00B0002, "Requested function is already used by another user.\n Retry at least 10 second later."},
    {0xF00F0001, "Unknown protocol number"},
    {0xF00F00FF, "Server Internal Error"},
    {0xF00FFFFF, "Unknown error"},
};

TEST(ServerErrorTableTest, ListedCodesGiveTheirTextAndAreKnown)
{
    for (const StatusCase& entry : kListed)
    {
        // Starts as the opposite of the expected result, so the check passes only if the call
        // writes the flag.
        BOOL bUnknown = TRUE;
        EXPECT_STREQ(GetServerErrorText(entry.dwStatus, &bUnknown).GetString(), entry.pszText) << std::hex << entry.dwStatus;
        EXPECT_FALSE(bUnknown);
        EXPECT_STREQ(FindServerErrorText(entry.dwStatus), entry.pszText);
    }
}

TEST(ServerErrorTableTest, UnlistedCodesAreFormattedAndFlagged)
{
    const struct
    {
        DWORD dwStatus;
        const char* pszText;
    } cases[] = {{1, "Really unknown error: 0x00000001"},
                 {0x12345678, "Really unknown error: 0x12345678"},
                 {0xF00F0005, "Really unknown error: 0xF00F0005"},
                 {0xFFFFFFFF, "Really unknown error: 0xFFFFFFFF"}};
    for (const auto& entry : cases)
    {
        BOOL bUnknown = FALSE;
        EXPECT_STREQ(GetServerErrorText(entry.dwStatus, &bUnknown).GetString(), entry.pszText);
        EXPECT_TRUE(bUnknown);
        EXPECT_EQ(FindServerErrorText(entry.dwStatus), nullptr);
    }
}

TEST(ServerErrorTableTest, TableHoldsThirtyTwoCodes)
{
    int nListed = 0;
    // Tries 10 high words with 7 low words, 70 codes in all; 0xF00B and 0x0002 give 0xF00B0002. An
    // entry lost from or added to this grid changes the count even if kListed does not name it.
    for (DWORD dwHigh : {0x0000u, 0xF000u, 0xF001u, 0xF002u, 0xF003u, 0xF009u, 0xF00Au, 0xF00Bu, 0xF00Eu, 0xF00Fu})
    {
        for (DWORD dwLow : {0x0000u, 0x0001u, 0x0002u, 0x0003u, 0x0004u, 0x00FFu, 0xFFFFu})
        {
            if (FindServerErrorText((dwHigh << 16) | dwLow) != nullptr)
                ++nListed;
        }
    }
    EXPECT_EQ(nListed, 32);
}
} // namespace
