// A joystick message into a site command: stick, throttle and button releases against the
// four button functions and the channel's capability word.

#include "JoystickTranslation.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
using namespace JoystickMessages;

// Feeds joystick messages to TranslateJoystickMessage as plain values, with no window or thread.
// Each table row packs its four button functions with PackButtonFunctions, translates one message
// and compares both command and argument, so packing and translation are exercised together.
// Command 30 carries a camera movement and 31 a preset; 0 with argument 0 means nothing is sent. A
// separate test checks the packed word itself, mainly values that do not fit.
const DWORD kCaps = 0x00010000;

struct TranslationCase
{
    const char* pszName;
    UINT nMessage;
    DWORD dwButtons;  // wParam: down bits 0x1..0x8, change bits 0x100..0x800
    DWORD dwPosition; // lParam: x | y << 16, or z
    // Indexed by button, so functions[0] belongs to down bit 0x1 and change bit 0x100, and
    // functions[3] to 0x8 and 0x800.
    int functions[4];
    DWORD dwCaps;
    int nCommand; // 0: nothing sent
    int nArgument;
};

// Lets GoogleTest print a failing row by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const TranslationCase& c)
{
    return os << c.pszName;
}

// Neither value is masked: x must fit 16 bits, or its upper bits would spill into y. Stick(0x5000,
// 0x8000) gives 0x80005000.
DWORD Stick(DWORD x, DWORD y)
{
    return x | (y << 16);
}

class JoystickTranslationTable : public ::testing::TestWithParam<TranslationCase>
{};

TEST_P(JoystickTranslationTable, GivesTheCommandOrNothing)
{
    const TranslationCase& c = GetParam();
    const JoystickCommand command =
        TranslateJoystickMessage(c.nMessage, c.dwButtons, c.dwPosition, PackButtonFunctions(c.functions), c.dwCaps);
    EXPECT_EQ(c.nCommand, command.nCommand);
    EXPECT_EQ(c.nArgument, command.nArgument);
}

// The rows sit on both sides of each limit. On the stick, x up to 0x5000 is left and from 0xB000
// right. Pan and tilt arguments add up: left 1 or right 2, plus up 3 or down 6, so down and right
// give 8. A low throttle, 1 to 31768, zooms with 10 and one from 33768 with 9. A released preset
// function gives its number less 4, so 6 gives 2 and 11 gives 7. In a release the change bit picks
// the button: 0x1 | 0x200 uses button 2's function, although button 1 is still down.
const TranslationCase kCases[] = {
    // The stick's thresholds, on both joysticks.
    {"LeftAtTheThreshold", kJoy1Move, 0, Stick(0x5000, 0x8000), {0, 1, 2, 3}, kCaps, 30, 1},
    {"OnePastTheLeftThresholdIsCentred", kJoy1Move, 0, Stick(0x5001, 0x8000), {0, 1, 2, 3}, kCaps, 0, 0},
    {"RightAtTheThreshold", kJoy2Move, 0, Stick(0xB000, 0x8000), {0, 1, 2, 3}, kCaps, 30, 2},
    {"OneBelowTheRightThresholdIsCentred", kJoy1Move, 0, Stick(0xAFFF, 0x8000), {0, 1, 2, 3}, kCaps, 0, 0},
    {"Up", kJoy1Move, 0, Stick(0x8000, 0x0000), {0, 1, 2, 3}, kCaps, 30, 3},
    {"Down", kJoy1Move, 0, Stick(0x8000, 0xFFFF), {0, 1, 2, 3}, kCaps, 30, 6},
    {"Centred", kJoy1Move, 0, Stick(0x8000, 0x8000), {0, 1, 2, 3}, kCaps, 0, 0},
    // The four diagonals.
    {"UpLeft", kJoy1Move, 0, Stick(0x1000, 0x1000), {0, 1, 2, 3}, kCaps, 30, 4},
    {"UpRight", kJoy1Move, 0, Stick(0xF000, 0x5000), {0, 1, 2, 3}, kCaps, 30, 5},
    {"DownLeft", kJoy2Move, 0, Stick(0x5000, 0xB000), {0, 1, 2, 3}, kCaps, 30, 7},
    {"DownRight", kJoy1Move, 0, Stick(0xFFFF, 0xFFFF), {0, 1, 2, 3}, kCaps, 30, 8},
    // The throttle: high word must be 0, a dead band in the middle and at 0.
    {"ThrottleAtZero", kJoy1ZMove, 0, 0, {0, 1, 2, 3}, kCaps, 0, 0},
    {"ThrottleLowEdge", kJoy1ZMove, 0, 31768, {0, 1, 2, 3}, kCaps, 30, 10},
    {"ThrottleLowest", kJoy2ZMove, 0, 1, {0, 1, 2, 3}, kCaps, 30, 10},
    {"ThrottleBelowHighEdge", kJoy1ZMove, 0, 33767, {0, 1, 2, 3}, kCaps, 0, 0},
    {"ThrottleHighEdge", kJoy1ZMove, 0, 33768, {0, 1, 2, 3}, kCaps, 30, 9},
    {"ThrottleWithAHighWord", kJoy1ZMove, 0, 0x00010000 | 40000, {0, 1, 2, 3}, kCaps, 0, 0},
    // Held buttons with the default functions: 2 zooms, 1 holds the stick.
    {"Button2ZoomsWithTheStickUp", kJoy1Move, 0x2, Stick(0x8000, 0x1000), {0, 1, 2, 3}, kCaps, 30, 9},
    {"Button2ZoomsOutWithTheStickRight", kJoy1Move, 0x2, Stick(0xC000, 0x8000), {0, 1, 2, 3}, kCaps, 30, 10},
    {"Button1HoldsTheStick", kJoy1Move, 0x1, Stick(0x8000, 0x1000), {0, 1, 2, 3}, kCaps, 0, 0},
    {"TheLowestHeldButtonCounts", kJoy1Move, 0x3, Stick(0x8000, 0x1000), {0, 1, 2, 3}, kCaps, 0, 0},
    {"FocusUpOrLeft", kJoy1Move, 0x4, Stick(0x1000, 0x8000), {0, 1, 2, 3}, kCaps, 30, 11},
    {"FocusDown", kJoy1Move, 0x4, Stick(0x8000, 0xC000), {0, 1, 2, 3}, kCaps, 30, 12},
    {"IrisUp", kJoy1Move, 0x8, Stick(0x8000, 0x1000), {0, 1, 2, 3}, kCaps, 30, 13},
    {"IrisDown", kJoy1Move, 0x8, Stick(0x8000, 0xC000), {0, 1, 2, 3}, kCaps, 30, 14},
    {"ZoomButtonWithACentredStick", kJoy1Move, 0x2, Stick(0x8000, 0x8000), {0, 1, 2, 3}, kCaps, 0, 0},
    // Functions outside 0..11 are no held button: pan and tilt.
    {"Function12PansAndTilts", kJoy1Move, 0x1, Stick(0x1000, 0x1000), {12, 1, 2, 3}, kCaps, 30, 4},
    {"FunctionMinus1PansAndTilts", kJoy1Move, 0x1, Stick(0x8000, 0xF000), {-1, 1, 2, 3}, kCaps, 30, 6},
    {"APresetHeldKeepsTheStickQuiet", kJoy1Move, 0x1, Stick(0x1000, 0x8000), {6, 1, 2, 3}, kCaps, 0, 0},
    // Releases: preset functions only, from the button released.
    {"Function6Released", kJoy1ButtonUp, 0x100, 0, {6, 1, 2, 3}, kCaps, 31, 2},
    {"Function11ReleasedOnJoystick2", kJoy2ButtonUp, 0x800, 0, {0, 1, 2, 11}, kCaps, 31, 7},
    {"AZoomButtonReleasedSendsNothing", kJoy1ButtonUp, 0x200, 0, {0, 1, 2, 3}, kCaps, 0, 0},
    {"Button1HeldWhileButton2IsReleased", kJoy1ButtonUp, 0x1 | 0x200, 0, {5, 6, 2, 3}, kCaps, 31, 2},
    {"AChangeThatIsAPressIsNoRelease", kJoy1ButtonUp, 0x1 | 0x100, 0, {5, 6, 2, 3}, kCaps, 0, 0},
    // A preset held and the throttle moved: nothing (its code is no site command).
    {"PresetHeldThrottleLow", kJoy1ZMove, 0x1, 100, {4, 1, 2, 3}, kCaps, 0, 0},
    {"PresetHeldThrottleHigh", kJoy1ZMove, 0x4, 40000, {0, 1, 9, 3}, kCaps, 0, 0},
    {"ZoomHeldThrottleHigh", kJoy1ZMove, 0x2, 40000, {0, 1, 2, 3}, kCaps, 30, 9},
    // No capability: nothing at all.
    {"NoCapabilityStick", kJoy1Move, 0, Stick(0x5000, 0x8000), {0, 1, 2, 3}, 0, 0, 0},
    {"NoCapabilityThrottle", kJoy1ZMove, 0, 40000, {0, 1, 2, 3}, 0, 0, 0},
    {"NoCapabilityRelease", kJoy1ButtonUp, 0x100, 0, {6, 1, 2, 3}, 0, 0, 0},
    // Other messages.
    {"ButtonDownSendsNothing", 0x3B5, 0x101, 0, {6, 1, 2, 3}, kCaps, 0, 0},
};

// The names become part of the test names, so a new row needs a unique pszName of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, JoystickTranslationTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TranslationCase>& info) { return info.param.pszName; });

// Four functions share one 32-bit word, so a value has to be range-checked before it is packed.
// Both ends of the range, 0 and 11, must survive, while -1 and 12 just outside it become
// JOY_BUTTON_NONE.
TEST(JoystickButtonFunctions, PackedWordKeepsZeroToElevenAndFoldsTheRestToNone)
{
    const int functions[4] = {11, -1, 12, 0};
    const DWORD dwPacked = PackButtonFunctions(functions);
    EXPECT_EQ(11, UnpackButtonFunction(dwPacked, 0));
    EXPECT_EQ(JOY_BUTTON_NONE, UnpackButtonFunction(dwPacked, 1));
    EXPECT_EQ(JOY_BUTTON_NONE, UnpackButtonFunction(dwPacked, 2));
    EXPECT_EQ(0, UnpackButtonFunction(dwPacked, 3));
    // Index 4 is past the four buttons and must read as no function rather than shift beyond the
    // word.
    EXPECT_EQ(JOY_BUTTON_NONE, UnpackButtonFunction(dwPacked, 4));
    // 260 is 0x104, whose low byte is 4. Cutting it to a byte before the range check would turn it
    // into a valid preset function. The neighbours 4 and 3 show that a large value does not spill
    // into other buttons' places.
    const int large[4] = {0x7FFFFFFF, 260, 4, 3};
    const DWORD dwLarge = PackButtonFunctions(large);
    EXPECT_EQ(JOY_BUTTON_NONE, UnpackButtonFunction(dwLarge, 0));
    EXPECT_EQ(JOY_BUTTON_NONE, UnpackButtonFunction(dwLarge, 1)) << "260 must not fold to 4";
    EXPECT_EQ(4, UnpackButtonFunction(dwLarge, 2));
    EXPECT_EQ(3, UnpackButtonFunction(dwLarge, 3));
}
} // namespace
