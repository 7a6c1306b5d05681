// What the site dialog checks: the channel count of a list, the order of its messages and
// the names of the hot keys.
#include "CSiteDialogRules.h"
#include "CSiteTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the site dialog's rules as plain functions, with no window involved. Two tables feed the
// channel list parser and the validation message, and a last test maps hot key numbers to names.
// The first two are linked: the parser's count decides whether validation reports an invalid list,
// too many channels or nothing.
struct CountCase
{
    const char* text;
    // -1 for a rejected list, 0 for an accepted one of up to 16 channels, otherwise the total.
    int result;
};

class ChannelListCount : public ::testing::TestWithParam<CountCase>
{};

TEST_P(ChannelListCount, Counts)
{
    EXPECT_EQ(ParseChannelList(GetParam().text), GetParam().result) << '"' << GetParam().text << '"';
}

// Repeats count again: "1-16,1" gives 16 + 1 = 17. A range may run backwards ("16-1") but not
// reach 17, although 17 and 32 pass as single numbers. A third number in a range is ignored, as in
// "1-16-99".
INSTANTIATE_TEST_SUITE_P(Cases, ChannelListCount,
                         ::testing::Values(CountCase{"1-16,1-8", 24}, CountCase{"1-16,1-9", 25}, CountCase{"17", 0},
                                           CountCase{"32", 0}, CountCase{"33", -1}, CountCase{"1-17", -1},
                                           CountCase{"17-1", -1}, CountCase{"", -1}, CountCase{"0", -1},
                                           CountCase{"1,3", 0}, CountCase{"16-1", 0}, CountCase{"1-16", 0},
                                           CountCase{"1-16,1", 17}, CountCase{"1-16-99", 0}, CountCase{"1,x", -1},
                                           CountCase{"3-", -1}, CountCase{"1-16,1-16,1-16", 48}));

struct MessageCase
{
    const char* name;
    const char* address;
    const char* user;
    const char* password;
    const char* channels;
    // Empty when the input is accepted.
    const char* message;
};

class SiteValidation : public ::testing::TestWithParam<MessageCase>
{};

// Tests run in the order name, address, user, password, channels, and a later failure replaces an
// earlier one. With everything empty the channel message is therefore the one shown.
TEST_P(SiteValidation, LastFailingTestWins)
{
    const MessageCase& c = GetParam();
    EXPECT_STREQ(CSiteDialogRules::ValidationMessage(c.name, c.address, c.user, c.password, c.channels), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiteValidation,
    ::testing::Values(
        MessageCase{"", "", "", "", "", "Channel is invalid !. Retry"},
        MessageCase{"", "h", "u", "", "1,3", "Password is emtpy !. Retry"},
        MessageCase{"", "h", "u", "p", "1", "Site Name is empty !. Retry"},
        MessageCase{"", "", "u", "p", "1", "Server IP is empty !. Retry"},
        MessageCase{"n", "", "", "p", "1", "User name is empty !. Retry"},
        MessageCase{"n", "h", "u", "p", "1-16,1-9",
                    "A selected number of channel is 25.\n However a maximum allowed number of channel is 24. Retry"},
        MessageCase{"", "h", "u", "p", "1-17", "Channel is invalid !. Retry"},
        MessageCase{"n", "h", "u", "p", "1-16,1-8", ""}, MessageCase{"n", "h", "u", "p", "17", ""}));

TEST(SiteHotKeys, AreNamedByFunctionKey)
{
    // Numbers 1 to 12 are the plain keys and 13 to 24 the shifted ones, so 13 is SHIFT+F1 (13 - 12
    // = 1).
    EXPECT_STREQ(CSiteDialogRules::HotKeyName(1), "F1");
    EXPECT_STREQ(CSiteDialogRules::HotKeyName(12), "F12");
    EXPECT_STREQ(CSiteDialogRules::HotKeyName(13), "SHIFT+F1");
    EXPECT_STREQ(CSiteDialogRules::HotKeyName(24), "SHIFT+F12");
    // Both neighbours of the valid range are tried, 0 and 25. The name must be an empty string,
    // not NULL, for EXPECT_STREQ to pass.
    for (DWORD none : {0u, 25u, 0xFFFFu, 0xFFFFFu})
    {
        EXPECT_STREQ(CSiteDialogRules::HotKeyName(none), "") << none;
        EXPECT_FALSE(CSiteDialogRules::IsHotKey(none)) << none;
    }
}

} // namespace
