/*
 * Pins down how CToken cuts a text at a separator string. A table of texts runs through Split,
 * which pairs each MoreTokens with one GetNextToken; the single tests then cover the default
 * separator, calls made without asking first, an empty separator, null text and a long list.
 * GetNextToken moves the token on, so the order of calls within a test matters.
 */
#include "CToken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Splits the way the callers do: MoreTokens before each GetNextToken. Stops after 100
// pieces so that a tokenizer that never ends fails instead of hanging.
std::vector<std::string> Split(CToken& token)
{
    std::vector<std::string> pieces;
    while (token.MoreTokens() && pieces.size() < 100)
        pieces.push_back(token.GetNextToken().GetString());
    return pieces;
}

struct SplitCase
{
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
};

// N separators give N + 1 pieces, empty ones included: ",," has two commas and gives three empty
// pieces. With no separator there are no pieces at all, not one, so "5" split at "," gives an
// empty list.
const SplitCase kSplitCases[] = {
    // Blanks: the default separator.
    {"a b c", " ", {"a", "b", "c"}},
    {"abc", " ", {}},
    {"", " ", {}},
    {"a  b", " ", {"a", "", "b"}},
    {"a ", " ", {"a", ""}},
    {" a", " ", {"", "a"}},
    {" ", " ", {"", ""}},
    {"20240131 120000 channel3.yrb", " ", {"20240131", "120000", "channel3.yrb"}},
    // Stored site and group fields.
    {"0Lobby*+*QUJD*+*1,2*+*admin", "*+*", {"0Lobby", "QUJD", "1,2", "admin"}},
    {"a*+**+*b", "*+*", {"a", "", "b"}},
    {"x*+*", "*+*", {"x", ""}},
    {"*+*", "*+*", {"", ""}},
    {"a*+b", "*+*", {}},                    // half a separator is text
    {"a**+*b", "*+*", {"a*", "b"}},         // the first complete separator counts
    {"a*++*b*+*c", "*+*", {"a*++*b", "c"}}, // "*++*" is no separator
    // Channel lists.
    {"1,2,16", ",", {"1", "2", "16"}},
    {",,", ",", {"", "", ""}},
    {"5", ",", {}},
    {"3-7", "-", {"3", "7"}},
    {"3-", "-", {"3", ""}},
    {"-", "-", {"", ""}},
};

class CTokenSplitTest : public ::testing::TestWithParam<SplitCase>
{};

TEST_P(CTokenSplitTest, GivesEveryPieceInOrderThenNoMore)
{
    const SplitCase& c = GetParam();
    CToken token(c.text, c.separator);
    EXPECT_EQ(Split(token), c.pieces);
    EXPECT_FALSE(token.MoreTokens());
    // Catches a tokenizer that cuts by writing terminators into its text.
    EXPECT_STREQ(token.GetSource(), c.text) << "the source text stays as it was";
}

// The generated test names end in the table position, so a row inserted in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Separators, CTokenSplitTest, ::testing::ValuesIn(kSplitCases));

TEST(CTokenTest, SeparatorIsABlankUnlessGiven)
{
    CToken token("a b,c");
    EXPECT_STREQ(token.GetSeparator(), " ");
    EXPECT_EQ(Split(token), (std::vector<std::string>{"a", "b,c"}));
}

TEST(CTokenTest, TextWithoutSeparatorGivesAnEmptyPieceThenTheWholeTextWhenAskedAnyway)
{
    CToken token("abc");
    ASSERT_FALSE(token.MoreTokens());
    // This unasked call returns an empty piece, yet it changes the state: MoreTokens turns true,
    // and the next call hands over "abc".
    EXPECT_STREQ(token.GetNextToken(), "");
    EXPECT_TRUE(token.MoreTokens());
    EXPECT_STREQ(token.GetNextToken(), "abc");
    EXPECT_FALSE(token.MoreTokens());
}

TEST(CTokenTest, AfterTheLastPieceFurtherCallsGiveEmptyPieces)
{
    CToken token("a b");
    EXPECT_EQ(Split(token), (std::vector<std::string>{"a", "b"}));
    // An empty result here looks just like a real empty piece, so only MoreTokens tells the end.
    EXPECT_STREQ(token.GetNextToken(), "");
    EXPECT_STREQ(token.GetNextToken(), "");
    EXPECT_FALSE(token.MoreTokens());
}

TEST(CTokenTest, EmptySeparatorNeverMatches)
{
    CToken token("a b", "");
    EXPECT_FALSE(token.MoreTokens());
    EXPECT_EQ(Split(token), std::vector<std::string>{});
}

TEST(CTokenTest, NullTextIsEmpty)
{
    CToken token(nullptr);
    EXPECT_FALSE(token.MoreTokens());
    // EXPECT_STREQ tells a null pointer from "", so the source must be a real empty string.
    EXPECT_STREQ(token.GetSource(), "");
}

TEST(CTokenTest, LongListSplitsIntoAllItsPieces)
{
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i)
    {
        if (i > 0)
            text += "*+*";
        expected.push_back("site" + std::to_string(i));
        text += expected.back();
    }
    CToken token(text.c_str(), "*+*");
    std::vector<std::string> pieces;
    // Split would stop at 100 pieces, hence a loop of its own; the bound of 4000 leaves space for
    // surplus pieces to show up against the expected 3000.
    while (token.MoreTokens() && pieces.size() < 4000)
        pieces.push_back(token.GetNextToken().GetString());
    EXPECT_EQ(pieces, expected);
}
} // namespace
