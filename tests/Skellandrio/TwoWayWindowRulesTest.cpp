// The two-way audio window's arithmetic: where a drag may take the window, and the volume
// slider against the wave-out volume word.

#include "TwoWayWindowRules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Leaves kWindow 1280 - 268 = 1012 pixels of room to the right and 994 - 322 = 672 below, the
// figures the cases are built around.
const TwoWayRect kWorkArea = {0, 0, 1280, 994};
const TwoWayRect kWindow = {100, 200, 268, 322}; // 168 x 122

struct DragCase
{
    const char* pszName;
    long dx;
    long dy;
    bool bAllowed;
};

class DragMoveTest : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(DragMoveTest, MovesOnlyWhileTheWindowStaysInsideTheWorkArea)
{
    const DragCase& c = GetParam();
    // No case would compute -7 as a position, so a refused move that wrote its result anyway would
    // be noticed.
    long nLeft = -7;
    long nTop = -7;
    EXPECT_EQ(DragMoveAllowed(kWindow, c.dx, c.dy, kWorkArea, &nLeft, &nTop), c.bAllowed);
    if (c.bAllowed)
    {
        EXPECT_EQ(nLeft, kWindow.left + c.dx);
        EXPECT_EQ(nTop, kWindow.top + c.dy);
    }
    else
    {
        EXPECT_EQ(nLeft, -7); // untouched
        EXPECT_EQ(nTop, -7);
    }
}

// All four limits are strict. On the left 100 - 99 = 1 is allowed and 100 - 100 = 0 refused; on
// the right 268 + 1011 = 1279 is allowed and 1280, the work area's own edge, refused.
INSTANTIATE_TEST_SUITE_P(
    Bounds, DragMoveTest,
    ::testing::Values(DragCase{"SmallMove", 25, -40, true}, DragCase{"LeftAtOne", -99, 0, true},
                      DragCase{"LeftAtZero", -100, 0, false}, DragCase{"LeftBelowZero", -150, 0, false},
                      DragCase{"TopAtOne", 0, -199, true}, DragCase{"TopAtZero", 0, -200, false},
                      DragCase{"RightOnePixelShort", 1011, 0, true}, DragCase{"RightOnTheEdge", 1012, 0, false},
                      DragCase{"RightPastTheEdge", 1100, 0, false}, DragCase{"BottomOnePixelShort", 0, 671, true},
                      DragCase{"BottomOnTheEdge", 0, 672, false}, DragCase{"NoMove", 0, 0, true}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.pszName); });

TEST(DragMoveRule, AWorkAreaNotAtTheOriginStillBoundsLeftAndTopAtZero)
{
    // A taskbar on the left: the work area starts at 60, yet the rule's floor stays 0.
    const TwoWayRect workArea = {60, 0, 1280, 1024};
    long nLeft = 0;
    long nTop = 0;
    // 100 - 90 = 10 is left of the work area's 60 but still above 0, so the move is allowed.
    EXPECT_TRUE(DragMoveAllowed(kWindow, -90, 0, workArea, &nLeft, &nTop));
    EXPECT_EQ(nLeft, 10);
}

struct VolumeCase
{
    int nPos;
    // The left channel is in the low word and the right in the high word; a slider position sets
    // both alike.
    std::uint32_t dwVolume;
};

class VolumeScaleTest : public ::testing::TestWithParam<VolumeCase>
{
};

// One slider step is 4095 in each channel. Position 8 gives 8 * 4095 = 32760 = 0x7FF8, so the word
// is 0x7FF87FF8, and 32760 / 4095 leads back to 8.
TEST_P(VolumeScaleTest, SliderPositionAndVolumeWordMapBothWays)
{
    const VolumeCase& c = GetParam();
    EXPECT_EQ(VolumeFromSliderPos(c.nPos), c.dwVolume);
    EXPECT_EQ(SliderPosFromVolume(c.dwVolume, true), c.nPos);
}

INSTANTIATE_TEST_SUITE_P(Steps, VolumeScaleTest,
                         ::testing::Values(VolumeCase{0, 0x00000000u}, VolumeCase{1, 0x0FFF0FFFu},
                                           VolumeCase{8, 0x7FF87FF8u}, VolumeCase{15, 0xEFF1EFF1u},
                                           VolumeCase{16, 0xFFF0FFF0u}));

// The -1 keeps a missing volume control apart from position 0, which is a real, silent setting.
TEST(VolumeScale, WithoutVolumeControlThePositionIsMinusOne)
{
    EXPECT_EQ(SliderPosFromVolume(0xFFF0FFF0u, false), -1);
    EXPECT_EQ(SliderPosFromVolume(0, false), -1);
}

TEST(VolumeScale, OnlyTheLeftChannelCountsAndPartStepsRoundDown)
{
    EXPECT_EQ(SliderPosFromVolume(0xFFFF0000u, true), 0);  // right full, left silent
    EXPECT_EQ(SliderPosFromVolume(0x0000FFFFu, true), 16); // 65535 / 4095
    // One below a full step still counts as 0, while 8190 is exactly two steps.
    EXPECT_EQ(SliderPosFromVolume(4094u, true), 0);
    EXPECT_EQ(SliderPosFromVolume(8190u, true), 2);
}
} // namespace
