/*
 * Checks the text form of one group slot: a flag digit, then fields joined by "*+*", with address
 * and password encoded. Format writes the text, Parse reads it back, and EscapeField alters the
 * other fields so that their content cannot pass for a separator. Parse does not undo that, so a
 * round trip returns those five fields escaped and the two encoded ones exactly.
 */
#include "GroupSlotValue.h"

#include "CEncryption.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The text fields all differ, so a field that slips into its neighbour's place shows up in
// ExpectSlot.
GroupSlot FilledSlot()
{
    GroupSlot slot;
    slot.nFlag = 1;
    slot.strSiteName = "Lobby";
    slot.strAddress = "127.0.0.2";
    slot.strChannel = "3";
    slot.strUser = "admin";
    slot.strPassword = "secret";
    slot.strSwitchRoute = "1/2";
    slot.strExtra = "front door";
    return slot;
}

void ExpectSlot(const GroupSlot& actual, const GroupSlot& expected)
{
    EXPECT_EQ(actual.nFlag, expected.nFlag);
    EXPECT_STREQ(actual.strSiteName, expected.strSiteName);
    EXPECT_STREQ(actual.strAddress, expected.strAddress);
    EXPECT_STREQ(actual.strChannel, expected.strChannel);
    EXPECT_STREQ(actual.strUser, expected.strUser);
    EXPECT_STREQ(actual.strPassword, expected.strPassword);
    EXPECT_STREQ(actual.strSwitchRoute, expected.strSwitchRoute);
    EXPECT_STREQ(actual.strExtra, expected.strExtra);
}
} // namespace

TEST(GroupSlotValueTest, EscapesLikeTheSiteListWriter)
{
    // A "*+*" inside a field becomes "*++*", also where two of them share an asterisk. A trailing
    // "*+" gets a plus too, because the separator's first asterisk would otherwise complete a
    // "*+*" one place early. Text that already reads "a*++*b" stays as it is, so two different
    // inputs can give the same result and the escaping cannot be reversed with certainty.
    const struct
    {
        const char* pszField;
        const char* pszEscaped;
    } cases[] = {
        {"", ""},        {"plain", "plain"}, {"a*+*b", "a*++*b"},  {"a*+*+*", "a*++*++*"},
        {"x*+", "x*++"}, {"*+", "*++"},      {"a*++*b", "a*++*b"}, {"a**b", "a**b"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GroupSlotValue::EscapeField(c.pszField), c.pszEscaped) << c.pszField;
}

TEST(GroupSlotValueTest, FormatsFlagThenSevenFieldsWithEncodedAddressAndPassword)
{
    const CEncryption encryption;
    // The flag has no separator behind it, so the site name starts at the second character.
    const std::string expected = std::string("1Lobby*+*") + encryption.Encode("127.0.0.2").GetString() +
                                 "*+*3*+*admin*+*" + encryption.Encode("secret").GetString() + "*+*1/2*+*front door";
    EXPECT_EQ(std::string(GroupSlotValue::Format(FilledSlot())), expected);

    GroupSlot dialUp = FilledSlot();
    dialUp.nFlag = 0;
    EXPECT_EQ(GroupSlotValue::Format(dialUp)[0], '0');
    dialUp.nFlag = 7;
    EXPECT_EQ(GroupSlotValue::Format(dialUp)[0], '1') << "any non-zero flag is stored as 1";
}

// Every escaped text field, with each awkward text, comes back escaped and leaves the other
// fields where they were; address and password come back exactly.
TEST(GroupSlotValueTest, AwkwardTextsInEveryFieldKeepTheOtherFieldsInPlace)
{
    // Member pointers let one loop put each of the three texts into each of the five fields, which
    // makes 15 round trips.
    CString GroupSlot::*const escapedFields[] = {&GroupSlot::strSiteName, &GroupSlot::strChannel, &GroupSlot::strUser,
                                                 &GroupSlot::strSwitchRoute, &GroupSlot::strExtra};
    const char* const texts[] = {"a*+*b", "a*+*+*", "x*+"};
    for (CString GroupSlot::*field : escapedFields)
    {
        for (const char* pszText : texts)
        {
            GroupSlot slot = FilledSlot();
            slot.*field = pszText;
            GroupSlot expected = slot;
            expected.*field = GroupSlotValue::EscapeField(pszText);

            GroupSlot loaded;
            ASSERT_TRUE(GroupSlotValue::Parse(GroupSlotValue::Format(slot), loaded)) << pszText;
            ExpectSlot(loaded, expected);
        }
    }
    // Encoding takes the place of escaping for these two, so the expected slot is the original
    // one.
    for (CString GroupSlot::*field : {&GroupSlot::strAddress, &GroupSlot::strPassword})
    {
        for (const char* pszText : {"a*+*b", "a*+*+*", "x*+", "p*+*w"})
        {
            GroupSlot slot = FilledSlot();
            slot.*field = pszText;
            GroupSlot loaded;
            ASSERT_TRUE(GroupSlotValue::Parse(GroupSlotValue::Format(slot), loaded)) << pszText;
            ExpectSlot(loaded, slot);
        }
    }
}

TEST(GroupSlotValueTest, FormattingLeavesTheSlotAlone)
{
    GroupSlot slot = FilledSlot();
    slot.strSiteName = "a*+*b";
    slot.strUser = "x*+";
    // The result is dropped on purpose; what counts is that escaping works on copies and not on
    // the caller's slot.
    GroupSlotValue::Format(slot);
    EXPECT_STREQ(slot.strSiteName, "a*+*b");
    EXPECT_STREQ(slot.strUser, "x*+");
}

TEST(GroupSlotValueTest, ReadsStoredTextsAsTheyAre)
{
    const CEncryption encryption;
    const CString strAddress = encryption.Encode("10.0.0.1");
    const CString strPassword = encryption.Encode("pw");

    GroupSlot slot;
    ASSERT_TRUE(GroupSlotValue::Parse("1a*++*b*+*" + strAddress + "*+*2*+*u*+*" + strPassword + "*+*r*+*e", slot));
    EXPECT_STREQ(slot.strSiteName, "a*++*b") << "reading does not undo the escaping";
    EXPECT_STREQ(slot.strAddress, "10.0.0.1");
    EXPECT_STREQ(slot.strPassword, "pw");

    // Starts from a filled slot, so the empty route and extra text below show that Parse clears
    // fields the text lacks and does not keep the old "1/2" and "front door".
    GroupSlot fiveFields = FilledSlot();
    ASSERT_TRUE(GroupSlotValue::Parse("0Gate*+*" + strAddress + "*+*4*+*guest*+*" + strPassword, fiveFields));
    EXPECT_EQ(fiveFields.nFlag, 0);
    EXPECT_STREQ(fiveFields.strSiteName, "Gate");
    EXPECT_STREQ(fiveFields.strChannel, "4");
    EXPECT_STREQ(fiveFields.strUser, "guest");
    EXPECT_STREQ(fiveFields.strSwitchRoute, "") << "a writer of five fields";
    EXPECT_STREQ(fiveFields.strExtra, "");
}

TEST(GroupSlotValueTest, FlagIsTheFirstCharactersDigit)
{
    // The first character is taken as the flag whatever it is, and anything but a digit counts as
    // 0. A 5 is kept when read, although Format would write it back as 1.
    const struct
    {
        char chFlag;
        int nFlag;
    } cases[] = {{'0', 0}, {'1', 1}, {'5', 5}, {'x', 0}, {'*', 0}};
    for (const auto& c : cases)
    {
        GroupSlot slot;
        ASSERT_TRUE(GroupSlotValue::Parse(CString(c.chFlag) + "n*+*a*+*c*+*u*+*p", slot));
        EXPECT_EQ(slot.nFlag, c.nFlag) << c.chFlag;
    }
}

TEST(GroupSlotValueTest, RefusesTextsWithoutFiveFieldsAndLeavesTheSlot)
{
    // Five fields need four separators. In the last text the first asterisk is used up as the
    // flag, which leaves "+*a*+*b*+*c" with only two.
    for (const char* pszValue : {"", "1", "1Lobby", "1a*+*b*+*c*+*d", "*+*a*+*b*+*c"})
    {
        // The slot is filled beforehand to show that a refused text changes nothing, even when it
        // holds some readable fields.
        GroupSlot slot = FilledSlot();
        EXPECT_FALSE(GroupSlotValue::Parse(pszValue, slot)) << pszValue;
        ExpectSlot(slot, FilledSlot());
    }
}
