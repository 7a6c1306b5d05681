// The overlay panel's rules without a window: the toggle's argument, the number's range,
// the function buttons a mode enables, channel presence and the number a SetState keeps.

#include "OverlayPanelRules.h"

#include <gtest/gtest.h>

namespace Rules = OverlayPanelRules;

// The argument holds the number in its high 16 bits and the state after the toggle in its low
// ones. State 0 with number 10 gives 10 * 65536 + 1; state 7 with number 1 turns off and gives
// 65536.
TEST(OverlayPanelRules, ToggleArgumentCarriesTheNewStateLowAndTheNumberHigh)
{
    const struct
    {
        unsigned state;
        unsigned number;
        unsigned argument;
    } cases[] = {
        {0, 10, 10u * 65536 + 1},  {1, 10, 10u * 65536},
        {0, 60, 60u * 65536 + 1},  {7, 1, 65536}, // any stored state but 0 counts as on
        {0, 0x12345, 0x23450001u},                // only the number's low 16 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.argument, Rules::ToggleArgument(c.state, c.number)) << c.state << " " << c.number;
    EXPECT_EQ(1u, Rules::NextToggleState(0));
    EXPECT_EQ(0u, Rules::NextToggleState(1));
}

// The old number is 5 throughout: a given 60 replaces it, while 0, 61 and 255 leave 5 in place.
TEST(OverlayPanelRules, NumbersOneToSixtyPassAndSetStateKeepsTheOldNumberForOthers)
{
    const struct
    {
        unsigned given;
        bool valid;
    } cases[] = {{0, false}, {1, true}, {5, true}, {60, true}, {61, false}, {255, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.valid, Rules::IsValidNumber(c.given)) << c.given;
        EXPECT_EQ(c.valid ? c.given : 5u, Rules::NumberAfterSetState(5, c.given)) << c.given;
    }
}

// Modes 0 to 2 enable as many buttons as their value and 3 still enables two. Any other tested
// mode, -1 included, enables all six.
TEST(OverlayPanelRules, ModeDecidesHowManyFunctionButtonsWork)
{
    const struct
    {
        int mode;
        int count;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 6}, {5, 6}, {256, 6}, {-1, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(c.count, Rules::EnabledFunctionCount(c.mode)) << c.mode;
}

TEST(OverlayPanelRules, OnlyAnEntryOfOneMakesAChannelPresent)
{
    // The 2 and the -1 show that a nonzero entry is not enough; only exactly 1 counts.
    const int present[16] = {1, 0, 2, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const bool expected[16] = {true,  false, false, false, true,  false, false, false,
                               false, false, false, false, false, false, false, true};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(expected[i], Rules::IsChannelPresent(present, i)) << i;
        EXPECT_FALSE(Rules::IsChannelPresent(nullptr, i)) << i;
    }
    // Indexes just outside the 16 entries answer false, as a null array does, so callers need no
    // check of their own.
    EXPECT_FALSE(Rules::IsChannelPresent(present, 16));
    EXPECT_FALSE(Rules::IsChannelPresent(present, -1));
}
