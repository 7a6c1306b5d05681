// CRgn: building regions, hit testing, combining and moving them, and painting with them.
#include <gtest/gtest.h>

#include <vector>

#include "CDC.h"
#include "GdiTestCanvas.h"

namespace {

// A point paired with the answer PtInRegion must give for it, so a test can list hits and misses
// as one table.
struct HitCase
{
    POINT point;
    bool inside;
};

// Runs each point through both PtInRegion overloads. A BOOL may be any nonzero value, so the POINT
// form is compared with FALSE before it meets a bool; the x, y form must then return the very same
// value. The message names the point because all cases fail on the same source line.
void ExpectHits(const CRgn& region, std::initializer_list<HitCase> cases)
{
    for (const HitCase& c : cases) {
        EXPECT_EQ(region.PtInRegion(c.point) != FALSE, c.inside) << "at (" << c.point.x << ", " << c.point.y << ")";
        EXPECT_EQ(region.PtInRegion(c.point.x, c.point.y), region.PtInRegion(c.point));
    }
}

} // namespace

TEST(CRgnShapeTest, RectanglesIncludeTheirTopLeftAndExcludeTheirBottomRight)
{
    CRgn rect;
    ASSERT_TRUE(rect.CreateRectRgn(10, 20, 30, 40));
    // The last pixel inside is (29, 39). The points (30, 30) and (20, 40) lie on the right and
    // bottom edges, which belong to the outside.
    ExpectHits(rect, {{{10, 20}, true}, {{29, 39}, true}, {{20, 30}, true}, {{30, 30}, false}, {{20, 40}, false},
                      {{9, 20}, false}, {{10, 19}, false}});
    CRect box;
    EXPECT_EQ(rect.GetRgnBox(box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(10, 20, 30, 40));

    CRgn indirect;
    ASSERT_TRUE(indirect.CreateRectRgnIndirect(CRect(10, 20, 30, 40)));
    EXPECT_TRUE(indirect.EqualRgn(&rect));
    EXPECT_FALSE(indirect.EqualRgn(NULL));

    // The rectangle covers columns 0 to 10 and rows 0 to 20, so it shares exactly the pixel (10,
    // 20) with the region. One column and one row less, as in the next check, and nothing is
    // shared.
    EXPECT_TRUE(rect.RectInRegion(CRect(0, 0, 11, 21))) << "a rectangle overlapping one corner pixel";
    EXPECT_FALSE(rect.RectInRegion(CRect(0, 0, 10, 20)));
    EXPECT_FALSE(rect.RectInRegion(CRect(30, 40, 50, 50)));

    CRgn empty;
    // A rectangle without area still gives a valid region object. Emptiness shows in the
    // NULLREGION type, not as a failed creation.
    ASSERT_TRUE(empty.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(empty.GetRgnBox(box), NULLREGION);
    EXPECT_FALSE(empty.PtInRegion(0, 0));
}

TEST(CRgnShapeTest, RoundedAndEllipticRegionsLeaveTheirCornersOut)
{
    CRgn rounded;
    // The last two arguments are the width and height of the corner ellipse, so each corner has a
    // radius of 10. The pixel (1, 1) is about 12.7 away from the corner's centre (10, 10) and
    // falls outside. The probes on the right and at the bottom stop at 38 and 28, so nothing is
    // claimed about column 39 or row 29.
    ASSERT_TRUE(rounded.CreateRoundRectRgn(0, 0, 40, 30, 20, 20));
    ExpectHits(rounded, {{{20, 15}, true},   // centre
                         {{1, 1}, false},    // corners are rounded off
                         {{38, 1}, false},
                         {{1, 28}, false},
                         {{38, 28}, false},
                         {{20, 0}, true},    // middle of each side
                         {{0, 15}, true},
                         {{38, 15}, true},
                         {{20, 28}, true},
                         {{41, 15}, false}});

    CRgn ellipse;
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 40, 20));
    // The centre is (20, 10) with half axes 20 and 10. For (2, 2) the ellipse equation gives 0.81
    // + 0.64 = 1.45, which is above 1 and so outside; for (2, 10) it gives 0.81, inside.
    ExpectHits(ellipse, {{{20, 10}, true}, {{2, 2}, false}, {{37, 17}, false}, {{2, 10}, true}, {{20, 1}, true}});
    CRgn ellipseIndirect;
    ASSERT_TRUE(ellipseIndirect.CreateEllipticRgnIndirect(CRect(0, 0, 40, 20)));
    EXPECT_TRUE(ellipseIndirect.EqualRgn(&ellipse));
    EXPECT_FALSE(ellipse.EqualRgn(&rounded));
}

TEST(CRgnShapeTest, PolygonsFollowTheirOutlineIncludingConcaveParts)
{
    // A "U": a top bar with two legs hanging from it; the gap between the legs is outside.
    const POINT u[] = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    CRgn region;
    // GDI closes the outline from the last point back to the first. With ALTERNATE a point is
    // inside when a ray from it crosses the outline an odd number of times: going right from (15,
    // 20) it meets x = 20 and x = 30, so the gap is outside, while from (5, 25) it meets 10, 20
    // and 30.
    ASSERT_TRUE(region.CreatePolygonRgn(u, 8, ALTERNATE));
    ExpectHits(region, {{{5, 5}, true},     // top bar
                        {{15, 5}, true},    // top bar over the gap
                        {{5, 25}, true},    // left leg
                        {{25, 25}, true},   // right leg
                        {{15, 20}, false},  // the gap
                        {{15, 10}, false},  // the gap's top row
                        {{15, 9}, true},    // just above it
                        {{29, 29}, true},
                        {{30, 5}, false},   // the right edge is outside
                        {{5, 30}, false},   // so is the bottom edge
                        {{-1, 5}, false},
                        {{0, 0}, true}});
    CRect box;
    // The U needs more than one rectangle, hence the complex type, yet its bounding box spans the
    // gap as well.
    EXPECT_EQ(region.GetRgnBox(box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 30, 30));
}

TEST(CRgnShapeTest, FillModeDecidesTheMiddleOfASelfCrossingOutline)
{
    // A five-pointed star drawn in one stroke: its pentagon centre is crossed twice.
    const POINT star[] = {{50, 10}, {74, 82}, {12, 38}, {88, 38}, {26, 82}};
    CRgn alternate, winding;
    ASSERT_TRUE(alternate.CreatePolygonRgn(star, 5, ALTERNATE));
    ASSERT_TRUE(winding.CreatePolygonRgn(star, 5, WINDING));
    // Going right from (50, 52), a ray crosses two edges, near x = 64 and x = 68. Two is even, so
    // ALTERNATE leaves the centre out. Both edges run downwards, so they add up to a winding
    // number of 2, which is not zero, and WINDING fills it. The tips are enclosed once and belong
    // to both regions.
    ExpectHits(alternate, {{{50, 52}, false}, {{50, 20}, true}, {{20, 40}, true}, {{10, 10}, false}});
    ExpectHits(winding, {{{50, 52}, true}, {{50, 20}, true}, {{20, 40}, true}, {{10, 10}, false}});
}

TEST(CRgnShapeTest, PolyPolygonsAndRegionDataDescribeSeveralParts)
{
    const POINT squares[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 20}, {30, 20}, {30, 30}, {20, 30}};
    // Splits the eight points into two outlines of four. The counts must add up to no more than
    // the points in the array.
    const INT counts[] = {4, 4};
    CRgn twoSquares;
    ASSERT_TRUE(twoSquares.CreatePolyPolygonRgn(squares, counts, 2, ALTERNATE));
    ExpectHits(twoSquares, {{{5, 5}, true}, {{25, 25}, true}, {{15, 15}, false}});

    // Without a buffer the call returns the number of bytes needed. The second call then fills a
    // buffer of that size, which holds a header followed by the region's rectangles.
    const int size = twoSquares.GetRegionData(NULL, 0);
    ASSERT_GT(size, static_cast<int>(sizeof(RGNDATAHEADER)));
    std::vector<BYTE> data(static_cast<size_t>(size));
    auto* pData = reinterpret_cast<RGNDATA*>(data.data());
    EXPECT_EQ(twoSquares.GetRegionData(pData, size), size);
    // Each square is stored as a single rectangle.
    EXPECT_EQ(pData->rdh.nCount, 2u);

    CRgn rebuilt;
    // The NULL stands for no transformation, so the rectangles keep their coordinates and the
    // rebuilt region can be compared directly.
    ASSERT_TRUE(rebuilt.CreateFromData(NULL, size, pData));
    EXPECT_TRUE(rebuilt.EqualRgn(&twoSquares));
}

namespace {

// One combine mode with its expected result. The type is checked twice, as the return value of
// CombineRgn and again through GetRgnBox; the four flags tell which areas of the two overlapping
// squares remain.
struct CombineCase
{
    const char* name;
    int mode;
    int type;
    CRect box;
    bool onlyFirst, both, onlySecond, neither;
};

} // namespace

TEST(CRgnCombineTest, EachModeKeepsItsPartOfTheTwoRegions)
{
    // Both squares are 20 wide and overlap in (10, 10)-(20, 20). Taking the overlap away from the
    // first leaves an L, so "diff" is complex although its box is still that of the whole first
    // square.
    const CombineCase cases[] = {
        {"and", RGN_AND, SIMPLEREGION, {10, 10, 20, 20}, false, true, false, false},
        {"or", RGN_OR, COMPLEXREGION, {0, 0, 30, 30}, true, true, true, false},
        {"diff", RGN_DIFF, COMPLEXREGION, {0, 0, 20, 20}, true, false, false, false},
        {"xor", RGN_XOR, COMPLEXREGION, {0, 0, 30, 30}, true, false, true, false},
        {"copy", RGN_COPY, SIMPLEREGION, {0, 0, 20, 20}, true, true, false, false},
    };
    CRgn first, second;
    ASSERT_TRUE(first.CreateRectRgn(0, 0, 20, 20));
    ASSERT_TRUE(second.CreateRectRgn(10, 10, 30, 30));
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRgn result;
        ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0)); // the result must exist beforehand
        // RGN_COPY uses only the first source, so it has to work with no second one.
        EXPECT_EQ(result.CombineRgn(&first, c.mode == RGN_COPY ? NULL : &second, c.mode), c.type);
        CRect box;
        EXPECT_EQ(result.GetRgnBox(box), c.type);
        EXPECT_EQ(box, c.box);
        // The probes stand for one area each: (5, 5) lies only in the first square, (15, 15) in
        // both, (25, 25) only in the second and (25, 5) in neither.
        ExpectHits(result, {{{5, 5}, c.onlyFirst}, {{15, 15}, c.both}, {{25, 25}, c.onlySecond}, {{25, 5}, c.neither}});
    }
    // The sources are left as they were.
    CRect box;
    first.GetRgnBox(box);
    EXPECT_EQ(box, CRect(0, 0, 20, 20));
}

TEST(CRgnCombineTest, DisjointRegionsHaveNothingInCommon)
{
    CRgn left, right, result;
    ASSERT_TRUE(left.CreateRectRgn(0, 0, 10, 10));
    // Column 10 is the excluded right edge of the left region and the first column of this one, so
    // the two touch without sharing a pixel.
    ASSERT_TRUE(right.CreateRectRgn(10, 0, 20, 10));
    ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(result.CombineRgn(&left, &right, RGN_AND), NULLREGION);
    // Side by side they make one rectangle again.
    EXPECT_EQ(result.CombineRgn(&left, &right, RGN_OR), SIMPLEREGION);
    CRgn whole;
    ASSERT_TRUE(whole.CreateRectRgn(0, 0, 20, 10));
    EXPECT_TRUE(result.EqualRgn(&whole));
}

TEST(CRgnCombineTest, CopyOffsetAndSetRectChangeOnlyTheirRegion)
{
    const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    CRgn original;
    ASSERT_TRUE(original.CreatePolygonRgn(triangle, 3, ALTERNATE));
    CRgn copy;
    // CopyRgn needs an existing region as its target. The single pixel created here is replaced by
    // the triangle.
    ASSERT_TRUE(copy.CreateRectRgn(0, 0, 1, 1));
    EXPECT_EQ(copy.CopyRgn(&original), COMPLEXREGION);
    EXPECT_TRUE(copy.EqualRgn(&original));

    // The box (0, 0, 20, 20) moves by (100, 50) to (100, 50, 120, 70), and the inner point (2, 2)
    // to (102, 52). The opposite offset further down has to restore equality with the original.
    EXPECT_EQ(copy.OffsetRgn(100, 50), COMPLEXREGION);
    CRect box;
    copy.GetRgnBox(box);
    EXPECT_EQ(box, CRect(100, 50, 120, 70));
    EXPECT_TRUE(copy.PtInRegion(102, 52));
    EXPECT_FALSE(copy.PtInRegion(2, 2));
    EXPECT_TRUE(original.PtInRegion(2, 2)) << "the copy is its own region";
    EXPECT_EQ(copy.OffsetRgn(CPoint(-100, -50)), COMPLEXREGION);
    EXPECT_TRUE(copy.EqualRgn(&original));

    // SetRectRgn replaces the shape of the existing region, so no trace of the triangle may remain
    // in type or box.
    copy.SetRectRgn(5, 5, 8, 9);
    EXPECT_EQ(copy.GetRgnBox(box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(5, 5, 8, 9));
    copy.SetRectRgn(CRect(1, 2, 3, 4));
    copy.GetRgnBox(box);
    EXPECT_EQ(box, CRect(1, 2, 3, 4));
}

TEST(CRgnPaintTest, RegionsAreFilledFramedPaintedAndInverted)
{
    CGdiTestCanvas canvas(30, 30);
    const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    CRgn region;
    ASSERT_TRUE(region.CreatePolygonRgn(triangle, 3, ALTERNATE));
    // Counts the region's pixels by hit testing. This gives the painting checks an exact area to
    // match without a fixed number for the slanted edge.
    int insideCount = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            insideCount += region.PtInRegion(x, y) ? 1 : 0;
    ASSERT_GT(insideCount, 0);

    CBrush red(RGB(255, 0, 0));
    EXPECT_TRUE(canvas.dc.FillRgn(&region, &red));
    EXPECT_EQ(canvas.CountAll(RGB(255, 0, 0)), insideCount);
    EXPECT_EQ(canvas.Pixel(2, 2), RGB(255, 0, 0));
    // This pixel is inside the triangle's bounding box but beyond its slanted side, so it shows
    // that the shape was filled and not the box.
    EXPECT_EQ(canvas.Pixel(18, 18), RGB(255, 255, 255));

    // Inverting flips each colour channel, turning red (255, 0, 0) into (0, 255, 255). The count
    // therefore depends on the fill above.
    EXPECT_TRUE(canvas.dc.InvertRgn(&region));
    EXPECT_EQ(canvas.CountAll(RGB(0, 255, 255)), insideCount);

    CRgn square;
    ASSERT_TRUE(square.CreateRectRgn(22, 22, 28, 28));
    CBrush blue(RGB(0, 0, 255));
    EXPECT_TRUE(canvas.dc.FrameRgn(&square, &blue, 1, 1));
    // The square has 6 x 6 = 36 pixels and the frame leaves 4 x 4 = 16 of them free, so 20 are
    // blue.
    EXPECT_EQ(canvas.Count(CRect(22, 22, 28, 28), RGB(0, 0, 255)), 20) << "a one-pixel frame inside the region";

    CBrush green(RGB(0, 255, 0));
    // PaintRgn takes no brush argument and uses the one selected into the device context. The old
    // brush goes back afterwards, because GDI does not delete a brush that is still selected and
    // green is destroyed before the canvas.
    CBrush* oldBrush = canvas.dc.SelectObject(&green);
    EXPECT_TRUE(canvas.dc.PaintRgn(&square));
    canvas.dc.SelectObject(oldBrush);
    // All 36 pixels are green, so the blue frame has been painted over too.
    EXPECT_EQ(canvas.Count(CRect(22, 22, 28, 28), RGB(0, 255, 0)), 36);
}
