/*
 * Drives ResetZoom and ZoomStep through whole zoom paths and compares level, width and rectangle
 * with worked values. A ZoomState starts as the whole picture and is changed in place by
 * successive steps, while a ZoomView carries the picture size, the size of the area clicked in and
 * the drawing path. The return value of ZoomStep matters as much as the state: a refused step must
 * leave the state as it was. Parameterised tables cover sizes where zooming stops early and clicks
 * at edges.
 */
#include "ZoomGeometry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The area is as large as the picture, so clicks map at scale 1; with FALSE as the last member,
// click rows count from the bottom.
ZoomView DrawDibView(int w, int h)
{
    return ZoomView{w, h, w, h, FALSE};
}

// Left and width are both multiples of 4, so the right edge is too; top and height keep the
// vertical edges even in the same way. This holds for pictures whose own width is a multiple of 4,
// as the sizes used here are.
void ExpectInvariants(const ZoomState& z, int w, int h)
{
    EXPECT_GE(z.rect.left, 0);
    EXPECT_GE(z.rect.top, 0);
    EXPECT_LE(z.rect.right, w);
    EXPECT_LE(z.rect.bottom, h);
    EXPECT_GT(z.rect.Width(), 0);
    EXPECT_GT(z.rect.Height(), 0);
    EXPECT_EQ(z.rect.left % 4, 0);
    EXPECT_EQ(z.rect.top % 2, 0);
    EXPECT_EQ(z.width % 4, 0);
    EXPECT_EQ(z.height % 2, 0);
    EXPECT_GE(z.width, kMinZoomWidth);
}

TEST(Zoom, MaxLevelFollowsThePictureSize)
{
    const struct
    {
        int w, h, level;
    } cases[] = {{320, 240, 24}, {320, 288, 24}, {352, 240, 36}, {720, 240, 36}, {352, 288, 48}, {720, 576, 48}};
    for (const auto& c : cases)
        EXPECT_EQ(MaxZoomLevel(c.w, c.h), c.level) << c.w << "x" << c.h;
}

// A level takes 12 pixels off the width, so level 24 leaves 320 - 288 = 32, the minimum.
TEST(Zoom, Picture320x240StepsDownTo32AndBack)
{
    ZoomState z = ResetZoom(320, 240);
    const ZoomView view = DrawDibView(320, 240);
    for (int level = 1; level <= 24; ++level)
    {
        ASSERT_TRUE(ZoomStep(z, view, TRUE, 160, 120)) << level;
        EXPECT_EQ(z.level, level);
        EXPECT_EQ(z.width, 320 - 12 * level);
        EXPECT_EQ(z.rect.Width(), z.width);
        // The height follows the picture's proportions in integer arithmetic, then goes up to an
        // even number: at level 1, 308 * 240 / 320 = 231 becomes 232.
        EXPECT_EQ(z.height, (z.width * 240 / 320 + 1) / 2 * 2);
        ExpectInvariants(z, 320, 240);
    }
    EXPECT_EQ(z.width, 32);
    const ZoomState atMax = z;
    // A different click point is used here, so a refused step that still moved the rectangle would
    // show.
    EXPECT_FALSE(ZoomStep(z, view, TRUE, 10, 10));
    EXPECT_EQ(z.level, atMax.level);
    EXPECT_EQ(z.rect, atMax.rect);

    for (int level = 23; level >= 0; --level)
    {
        ASSERT_TRUE(ZoomStep(z, view, FALSE, 160, 120));
        EXPECT_EQ(z.level, level);
        EXPECT_EQ(z.width, 320 - 12 * level);
    }
    EXPECT_EQ(z.rect, CRect(0, 0, 320, 240));
    EXPECT_FALSE(ZoomStep(z, view, FALSE, 160, 120));
    EXPECT_EQ(z.level, 0);
    EXPECT_EQ(z.rect, CRect(0, 0, 320, 240));
}

struct DeepZoomCase
{
    int w, h;
    int lastLevel;  // where zooming in stops
    int lastWidth;
};

class DeepZoom : public ::testing::TestWithParam<DeepZoomCase>
{
};

// The level limit is not the sole stop. A 352 wide picture is 40 wide at level 26, and another
// step would give 28, below the minimum, although 352 x 288 allows 48 levels. At 720 wide the
// level limit comes first, at 720 - 576 = 144.
TEST_P(DeepZoom, NeverFallsBelow32Pixels)
{
    const DeepZoomCase& c = GetParam();
    ZoomState z = ResetZoom(c.w, c.h);
    const ZoomView view = DrawDibView(c.w, c.h);
    int steps = 0;
    // Clicking the far corner keeps the rectangle pressed against the right and bottom limits,
    // where rounding an edge up could push it outside the picture.
    while (ZoomStep(z, view, TRUE, c.w - 1, c.h - 1))
    {
        ++steps;
        ExpectInvariants(z, c.w, c.h);
        // Ends the loop if ZoomStep never refuses; 48 is the highest level in the table above.
        ASSERT_LE(steps, 48);
    }
    EXPECT_EQ(z.level, c.lastLevel);
    EXPECT_EQ(z.width, c.lastWidth);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeepZoom,
                         ::testing::Values(DeepZoomCase{352, 240, 26, 40}, DeepZoomCase{352, 288, 26, 40},
                                           DeepZoomCase{720, 576, 48, 144}, DeepZoomCase{320, 240, 24, 32}),
                         [](const ::testing::TestParamInfo<DeepZoomCase>& info) {
                             // The size becomes the test's name, as in 352x240, so a size may
                             // appear once in the list.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

struct ClickCase
{
    const char* name;
    int w, h;
    int areaW, areaH;
    BOOL onDirectDraw;
    int clickX, clickY;
    CRect expected; // after one step in from the whole picture
};

class ZoomClick : public ::testing::TestWithParam<ClickCase>
{
};

// The vertical centre case works like the horizontal one: 144 - 278 / 2 = 5 goes up to the even
// row 6, and 6 + 278 = 284. In the half-size area, column 359 maps to 718, and 718 - 354 = 364 is
// pulled back to 720 - 708 = 12.
TEST_P(ZoomClick, CentresClampsAndAligns)
{
    const ClickCase& c = GetParam();
    ZoomState z = ResetZoom(c.w, c.h);
    ASSERT_TRUE(ZoomStep(z, ZoomView{c.w, c.h, c.areaW, c.areaH, c.onDirectDraw}, TRUE, c.clickX, c.clickY));
    EXPECT_EQ(z.rect, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoomClick,
    ::testing::Values(
        // 352 x 288, one step: width 340, height 340 x 288 / 352 = 278.18 -> 278.
        // Centre (DirectDraw, no flip): left 176 - 170 = 6 -> rounded up to 8, clamped right.
        ClickCase{"CentreRoundsLeftUp", 352, 288, 352, 288, TRUE, 176, 144, CRect(8, 6, 348, 284)},
        // The right edge: moved left to end at 352, then rounded up to 12 and clamped.
        ClickCase{"RightEdge", 352, 288, 352, 288, TRUE, 351, 287, CRect(12, 10, 352, 288)},
        // The left edge: negative becomes 0.
        ClickCase{"LeftEdge", 352, 288, 352, 288, TRUE, 0, 0, CRect(0, 0, 340, 278)},
        // DrawDib, area as high as the picture: the click row counts from the bottom, so a
        // click at the top lands at the bottom of the bitmap's rows.
        ClickCase{"FlippedOnDrawDib", 352, 288, 352, 288, FALSE, 0, 0, CRect(0, 10, 340, 288)},
        // DrawDib in a lower area than the picture: no flip.
        ClickCase{"NoFlipInLowerArea", 352, 288, 176, 144, FALSE, 0, 0, CRect(0, 0, 340, 278)},
        // A half-size area maps clicks at twice the scale.
        ClickCase{"HalfSizeArea", 720, 576, 360, 288, TRUE, 90, 72, CRect(0, 0, 708, 566)},
        ClickCase{"HalfSizeAreaFarCorner", 720, 576, 360, 288, TRUE, 359, 287, CRect(12, 10, 720, 576)}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST(Zoom, EmptyPictureAreaChangesNothing)
{
    const ZoomView views[] = {{320, 240, 0, 0, FALSE}, {320, 240, 0, 240, TRUE}, {320, 240, 320, 0, FALSE}};
    for (const ZoomView& view : views)
    {
        ZoomState z = ResetZoom(320, 240);
        // One step in first leaves room in both directions, so the refusals below come from the
        // empty area and not from a level limit. One zero dimension is enough to refuse.
        ASSERT_TRUE(ZoomStep(z, DrawDibView(320, 240), TRUE, 100, 100));
        const ZoomState before = z;
        EXPECT_FALSE(ZoomStep(z, view, TRUE, 100, 100));
        EXPECT_FALSE(ZoomStep(z, view, FALSE, 100, 100));
        EXPECT_EQ(z.level, before.level);
        EXPECT_EQ(z.width, before.width);
        EXPECT_EQ(z.rect, before.rect);
    }
}

} // namespace
