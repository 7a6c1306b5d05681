/*
 * Pins down how CPoint, CSize and CRect behave by comparing results with coordinates written out
 * by hand. Many rectangle results go through ExpectRect, which checks the four edges one by one,
 * while points and sizes rely on their own equality operators. Tests with many edge cases keep
 * them in a local table and loop over it. Other tests carry a single object through a chain of
 * calls, so the numbers expected at one step depend on the steps before it. No state passes from
 * one test to another.
 */
#include "CRect.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets the tables print a failing rectangle with "<< c.rect". It sits in the global namespace
// beside RECT, where argument-dependent lookup finds it from inside the gtest templates.
static std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// Taking a const reference to RECT lets raw structs, CRect objects and temporary results all be
// passed. The checks are non-fatal, so one call reports each wrong edge, but the location shown is
// in this helper and not at the caller.
static void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

// A Win32-style callee that writes through an LPRECT.
static void FillRect(LPRECT lpRect)
{
    // Four different values, so that a mixed-up pair of edges shows in the caller's check. The
    // pointer is written without a null test.
    lpRect->left = 1;
    lpRect->top = 2;
    lpRect->right = 3;
    lpRect->bottom = 4;
}

// The read-only counterpart of FillRect: it takes an LPCRECT, so a const CRect can be passed as
// well.
static LONG WidthOf(LPCRECT lpRect)
{
    return lpRect->right - lpRect->left;
}

TEST(CPointTest, ConstructionAndComparison)
{
    EXPECT_EQ(CPoint(), CPoint(0, 0));
    const POINT p = {3, -4};
    EXPECT_EQ(CPoint(p), CPoint(3, -4));
    const SIZE s = {5, 6};
    EXPECT_EQ(CPoint(s), CPoint(5, 6));
    // Unequal in both coordinates here, and in y alone on the next line, so a comparison that
    // looks at x only would fail.
    EXPECT_NE(CPoint(1, 2), CPoint(2, 1));
    EXPECT_NE(CPoint(1, 2), CPoint(1, 3));

    // From a mouse message's lParam: each half sign-extended.
    EXPECT_EQ(CPoint(static_cast<LONG_PTR>(0x00140010)), CPoint(16, 20));
    // The low 16 bits give x and the high 16 bits give y: 0xFFFF becomes -1 and 0xFFFE becomes -2.
    // With a 64-bit LONG_PTR the whole value is positive, so the sign has to come from each half.
    EXPECT_EQ(CPoint(static_cast<LONG_PTR>(0xFFFEFFFF)), CPoint(-1, -2));
    // A size unpacks its DWORD the same way: the low half 0x000A is 10 and the high half 0x8000 is
    // -32768.
    EXPECT_EQ(CSize(static_cast<DWORD>(0x8000000A)), CSize(10, -32768));
}

TEST(CPointTest, Arithmetic)
{
    CPoint pt(10, 20);
    EXPECT_EQ(pt + CSize(1, 2), CPoint(11, 22));
    EXPECT_EQ(pt - CSize(1, 2), CPoint(9, 18));
    EXPECT_EQ(pt + CPoint(5, 5), CPoint(15, 25));
    EXPECT_EQ(-pt, CPoint(-10, -20));

    // The difference of two points is a size.
    const CSize diff = CPoint(7, 3) - CPoint(10, 20);
    EXPECT_EQ(diff, CSize(-3, -17));

    pt += CSize(1, 1);
    EXPECT_EQ(pt, CPoint(11, 21));
    pt -= CSize(2, 3);
    EXPECT_EQ(pt, CPoint(9, 18));
    pt += CPoint(1, 2);
    EXPECT_EQ(pt, CPoint(10, 20));
    pt -= CPoint(10, 20);
    EXPECT_EQ(pt, CPoint(0, 0));

    pt.Offset(3, 4);
    pt.Offset(CPoint(1, 1));
    pt.Offset(CSize(-10, -10));
    EXPECT_EQ(pt, CPoint(-6, -5));
    pt.SetPoint(8, 9);
    EXPECT_EQ(pt, CPoint(8, 9));

    // A point added to a rectangle moves it.
    const CRect r(1, 2, 3, 4);
    ExpectRect(CPoint(10, 100) + &r, 11, 102, 13, 104);
    // The point is taken away from the rectangle, not the other way round: 1 - 10 = -9 and 2 - 100
    // = -98 for the top left corner.
    ExpectRect(CPoint(10, 100) - &r, -9, -98, -7, -96);
}

TEST(CSizeTest, Arithmetic)
{
    CSize sz(4, 5);
    EXPECT_EQ(sz + CSize(1, 1), CSize(5, 6));
    EXPECT_EQ(sz - CSize(1, 1), CSize(3, 4));
    EXPECT_EQ(-sz, CSize(-4, -5));
    EXPECT_EQ(CSize(CPoint(7, 8)), CSize(7, 8));
    sz += CSize(10, 10);
    EXPECT_EQ(sz, CSize(14, 15));
    sz -= CSize(4, 5);
    EXPECT_EQ(sz, CSize(10, 10));
    sz.SetSize(2, 3);
    EXPECT_EQ(sz, CSize(2, 3));
    EXPECT_NE(sz, CSize(3, 2));

    // A size moves a point or a rectangle.
    EXPECT_EQ(CSize(2, 3) + CPoint(10, 10), CPoint(12, 13));
    // Despite the operand order this is the point minus the size: 10 - 2 = 8 and 10 - 3 = 7.
    EXPECT_EQ(CSize(2, 3) - CPoint(10, 10), CPoint(8, 7));
    const CRect r(0, 0, 5, 5);
    ExpectRect(CSize(2, 3) + &r, 2, 3, 7, 8);
    ExpectRect(CSize(2, 3) - &r, -2, -3, 3, 2);
}

TEST(CRectTest, Construction)
{
    ExpectRect(CRect(), 0, 0, 0, 0);
    ExpectRect(CRect(1, 2, 3, 4), 1, 2, 3, 4);
    const RECT raw = {5, 6, 7, 8};
    ExpectRect(CRect(raw), 5, 6, 7, 8);
    ExpectRect(CRect(&raw), 5, 6, 7, 8);
    // A point with a size gives right = 10 + 30 and bottom = 20 + 40. With two points, as on the
    // next line, the second is taken as the bottom right corner itself.
    ExpectRect(CRect(CPoint(10, 20), CSize(30, 40)), 10, 20, 40, 60);
    ExpectRect(CRect(CPoint(10, 20), CPoint(15, 25)), 10, 20, 15, 25);
    CRect r;
    r = raw;
    ExpectRect(r, 5, 6, 7, 8);
}

TEST(CRectTest, MeasuresAndCorners)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.Size(), CSize(100, 50));
    // The midpoint of each axis: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(110, 70));

    // The corners are references into the rectangle.
    r.TopLeft() = CPoint(0, 0);
    r.BottomRight().Offset(5, 5);
    ExpectRect(r, 0, 0, 115, 75);
    const CRect& cr = r;
    // Comparing addresses shows that the const accessors also refer to the rectangle's own members
    // and not to a copy.
    EXPECT_EQ(&cr.TopLeft().x, &r.left);
    EXPECT_EQ(&cr.BottomRight().y, &r.bottom);

    // An inverted rectangle has negative measures.
    const CRect inverted(10, 10, 0, 5);
    EXPECT_EQ(inverted.Width(), -10);
    EXPECT_EQ(inverted.Height(), -5);
}

TEST(CRectTest, PassesAsRectPointer)
{
    CRect r;
    FillRect(r);
    ExpectRect(r, 1, 2, 3, 4);
    const CRect cr(0, 0, 9, 1);
    EXPECT_EQ(WidthOf(cr), 9);
    LPCRECT p = cr;
    // The conversion must give the address of the object itself, because a callee such as FillRect
    // writes through it.
    EXPECT_EQ(p, static_cast<const RECT*>(&cr));
}

// Empty means that the width or the height is zero or negative; null means that all four edges are
// zero. A null rectangle is therefore empty too, but {5, 5, 5, 10} is empty without being null.
TEST(CRectTest, EmptyAndNull)
{
    struct Case {
        RECT rect;
        bool empty;
        bool null;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, true, true},
        {{0, 0, 1, 1}, false, false},
        {{5, 5, 5, 10}, true, false},  // zero width
        {{5, 5, 10, 5}, true, false},  // zero height
        {{10, 0, 5, 10}, true, false}, // negative width
        {{0, 10, 5, 0}, true, false},  // negative height
        {{-5, -5, -4, -4}, false, false},
    };
    for (const Case& c : cases) {
        const CRect r(c.rect);
        // Comparing with FALSE turns the BOOL into a bool, so a nonzero result other than TRUE
        // would also count as true.
        EXPECT_EQ(r.IsRectEmpty() != FALSE, c.empty) << c.rect;
        EXPECT_EQ(r.IsRectNull() != FALSE, c.null) << c.rect;
    }
}

TEST(CRectTest, PtInRectExcludesRightAndBottomEdges)
{
    // A point is inside when left <= x < right and top <= y < bottom. So (29, 39) is the last
    // point inside, while (30, 30) and (20, 40) are already outside.
    const CRect r(10, 20, 30, 40);
    struct Case {
        POINT pt;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},  {{29, 39}, true},  {{20, 30}, true},  {{30, 30}, false},
        {{20, 40}, false}, {{9, 30}, false},  {{20, 19}, false}, {{30, 40}, false},
        {{29, 20}, true},  {{10, 39}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.PtInRect(c.pt) != FALSE, c.inside) << c.pt.x << "," << c.pt.y;
    // With equal edges no x can satisfy 5 <= x < 5, so even the rectangle's own corner is outside.
    EXPECT_FALSE(CRect(5, 5, 5, 5).PtInRect(CPoint(5, 5)));
}

// The overlap runs from the larger left and top to the smaller right and bottom. For "cross" that
// is max(0, 40) = 40, max(10, 0) = 10, min(100, 50) = 50 and min(20, 100) = 20. If nothing is
// left, the call returns FALSE and the result is all zeros.
TEST(CRectTest, IntersectRect)
{
    struct Case {
        const char* name;
        RECT a, b;
        BOOL overlap;
        RECT expected;
    };
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}},
        {"contained", {0, 0, 100, 100}, {10, 20, 30, 40}, TRUE, {10, 20, 30, 40}},
        {"identical", {1, 2, 3, 4}, {1, 2, 3, 4}, TRUE, {1, 2, 3, 4}},
        {"disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}},
        {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
        {"touching corners", {0, 0, 10, 10}, {10, 10, 20, 20}, FALSE, {0, 0, 0, 0}},
        {"empty inside other", {0, 0, 100, 100}, {10, 10, 10, 20}, FALSE, {0, 0, 0, 0}},
        {"inverted", {0, 0, 100, 100}, {50, 50, 20, 20}, FALSE, {0, 0, 0, 0}},
        {"cross", {0, 10, 100, 20}, {40, 0, 50, 100}, TRUE, {40, 10, 50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with nonzero edges so that the FALSE cases prove that the result is really
        // overwritten with zeros.
        CRect r(99, 99, 99, 99);
        EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.overlap);
        EXPECT_EQ(r, CRect(c.expected));
        // The same either way round, and through operator&.
        CRect swapped;
        EXPECT_EQ(swapped.IntersectRect(&c.b, &c.a), c.overlap);
        EXPECT_EQ(swapped, CRect(c.expected));
        EXPECT_EQ(CRect(c.a) & c.b, CRect(c.expected));
    }

    // The result may be one of the sources.
    CRect a(0, 0, 10, 10);
    const CRect b(5, -5, 20, 5);
    // Here the destination is also the first source, so edges must not be overwritten before they
    // have been read. The result is max(0, 5) = 5, max(0, -5) = 0, min(10, 20) = 10 and min(10, 5)
    // = 5.
    EXPECT_TRUE(a.IntersectRect(a, b));
    ExpectRect(a, 5, 0, 10, 5);
    a &= CRect(100, 100, 200, 200);
    EXPECT_TRUE(a.IsRectNull());
}

// The union is the smallest rectangle that covers both sources, but an empty source is left out.
// In "first empty" the zero-width source would otherwise pull the left edge to -100. Two empty
// sources give FALSE and zeros.
TEST(CRectTest, UnionRect)
{
    struct Case {
        const char* name;
        RECT a, b;
        BOOL notEmpty;
        RECT expected;
    };
    const Case cases[] = {
        {"disjoint", {0, 0, 10, 10}, {20, 30, 40, 50}, TRUE, {0, 0, 40, 50}},
        {"contained", {0, 0, 100, 100}, {10, 10, 20, 20}, TRUE, {0, 0, 100, 100}},
        {"overlapping", {0, 0, 10, 10}, {5, -5, 15, 5}, TRUE, {0, -5, 15, 10}},
        {"first empty", {-100, -100, -100, 50}, {1, 2, 3, 4}, TRUE, {1, 2, 3, 4}},
        {"second empty", {1, 2, 3, 4}, {0, 0, 0, 0}, TRUE, {1, 2, 3, 4}},
        {"both empty", {5, 5, 5, 5}, {7, 7, 1, 1}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect r(99, 99, 99, 99);
        EXPECT_EQ(r.UnionRect(&c.a, &c.b), c.notEmpty);
        EXPECT_EQ(r, CRect(c.expected));
        CRect swapped;
        EXPECT_EQ(swapped.UnionRect(&c.b, &c.a), c.notEmpty);
        EXPECT_EQ(swapped, CRect(c.expected));
        EXPECT_EQ(CRect(c.a) | c.b, CRect(c.expected));
    }

    CRect a(0, 0, 1, 1);
    // The gap between the two squares is covered as well: the result reaches from 0 to 6 on both
    // axes.
    a |= CRect(5, 5, 6, 6);
    ExpectRect(a, 0, 0, 6, 6);
}

// Each axis is put in order on its own: {-5, 3, -10, -3} has both pairs exchanged, {10, 0, 0, 10}
// only left and right. Equal edges stay as they are, so a normalized rectangle may still be empty.
TEST(CRectTest, NormalizeRect)
{
    struct Case {
        RECT in, out;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}},
        {{10, 0, 0, 10}, {0, 0, 10, 10}},
        {{0, 10, 10, 0}, {0, 0, 10, 10}},
        {{10, 10, 0, 0}, {0, 0, 10, 10}},
        {{-5, 3, -10, -3}, {-10, -3, -5, 3}},
        {{4, 4, 4, 4}, {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        CRect r(c.in);
        r.NormalizeRect();
        EXPECT_EQ(r, CRect(c.out)) << c.in;
    }
}

TEST(CRectTest, InflateAndDeflate)
{
    // Both sides of an axis move by the given amount, so the width grows by twice that: 10 - 1 = 9
    // and 20 + 1 = 21.
    CRect r(10, 10, 20, 20);
    r.InflateRect(1, 2);
    ExpectRect(r, 9, 8, 21, 22);
    r.DeflateRect(1, 2);
    ExpectRect(r, 10, 10, 20, 20);

    r.InflateRect(CSize(3, 4));
    ExpectRect(r, 7, 6, 23, 24);
    r.DeflateRect(CSize(3, 4));
    ExpectRect(r, 10, 10, 20, 20);

    // Per side: left, top, right, bottom.
    r.InflateRect(1, 2, 3, 4);
    ExpectRect(r, 9, 8, 23, 24);
    r.DeflateRect(1, 2, 3, 4);
    ExpectRect(r, 10, 10, 20, 20);

    // Used as four margins, not as a position: left and top are subtracted, right and bottom
    // added, which gives 9, 8, 23, 24.
    const RECT sides = {1, 2, 3, 4};
    r.InflateRect(&sides);
    ExpectRect(r, 9, 8, 23, 24);
    r.DeflateRect(&sides);
    ExpectRect(r, 10, 10, 20, 20);

    // The operators with a rectangle inflate and deflate too.
    ExpectRect(r + &sides, 9, 8, 23, 24);
    ExpectRect(r - &sides, 11, 12, 17, 16);
    // The operand type decides the meaning: a rectangle pointer changes the size, while a point or
    // a size moves the rectangle, as OffsetAndMove checks.
    r += &sides;
    ExpectRect(r, 9, 8, 23, 24);
    r -= &sides;
    ExpectRect(r, 10, 10, 20, 20);

    // Deflating past the middle inverts the rectangle; it is then empty.
    r.DeflateRect(6, 6);
    // No clamping takes place: 10 + 6 = 16 and 20 - 6 = 14, so left ends up greater than right.
    ExpectRect(r, 16, 16, 14, 14);
    EXPECT_TRUE(r.IsRectEmpty());
}

TEST(CRectTest, OffsetAndMove)
{
    CRect r(0, 0, 10, 5);
    r.OffsetRect(2, 3);
    ExpectRect(r, 2, 3, 12, 8);
    r.OffsetRect(CPoint(-2, -3));
    ExpectRect(r, 0, 0, 10, 5);
    r.OffsetRect(CSize(1, 1));
    ExpectRect(r, 1, 1, 11, 6);

    ExpectRect(r + CPoint(1, 2), 2, 3, 12, 8);
    ExpectRect(r - CPoint(1, 2), 0, -1, 10, 4);
    ExpectRect(r + CSize(1, 2), 2, 3, 12, 8);
    ExpectRect(r - CSize(1, 2), 0, -1, 10, 4);
    r += CPoint(10, 10);
    ExpectRect(r, 11, 11, 21, 16);
    r -= CPoint(10, 10);
    // From (1, 1, 11, 6) this moves x only, to (2, 1, 12, 6), and the next line moves y only. An
    // operator that mixed up the two axes would show here.
    r += CSize(1, 0);
    r -= CSize(0, 1);
    ExpectRect(r, 2, 0, 12, 5);

    // Moving sets the left edge and carries the right one along, so the width of 10 is kept.
    // MoveToY does the same for the height of 5.
    r.MoveToX(100);
    ExpectRect(r, 100, 0, 110, 5);
    r.MoveToY(-50);
    ExpectRect(r, 100, -50, 110, -45);
    r.MoveToXY(0, 0);
    ExpectRect(r, 0, 0, 10, 5);
    r.MoveToXY(CPoint(3, 4));
    ExpectRect(r, 3, 4, 13, 9);
}

TEST(CRectTest, SetCopyEqual)
{
    CRect r;
    r.SetRect(1, 2, 3, 4);
    ExpectRect(r, 1, 2, 3, 4);
    r.SetRect(CPoint(5, 6), CPoint(7, 8));
    ExpectRect(r, 5, 6, 7, 8);
    // An inverted rectangle: copying has to keep the edges as they are and must not put them in
    // order.
    const RECT src = {-1, -2, -3, -4};
    r.CopyRect(&src);
    ExpectRect(r, -1, -2, -3, -4);
    EXPECT_TRUE(r.EqualRect(&src));
    EXPECT_TRUE(r == src);
    // Each pass changes one edge by 1, so a comparison that skips an edge fails for exactly that
    // edge.
    LONG RECT::*const sides[] = {&RECT::left, &RECT::top, &RECT::right, &RECT::bottom};
    for (LONG RECT::*side : sides) {
        RECT other = src;
        other.*side += 1;
        EXPECT_FALSE(r.EqualRect(&other)) << other;
        EXPECT_TRUE(r != other) << other;
    }
    r.SetRectEmpty();
    EXPECT_TRUE(r.IsRectNull());
    r.SetRect(10, 0, 0, 0);
    // Exchanges left and right and leaves top and bottom alone, so 10..0 becomes 0..10.
    r.SwapLeftRight();
    ExpectRect(r, 0, 0, 10, 0);
}
