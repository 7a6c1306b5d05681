// CDC: drawing into a memory DC and reading the pixels back; state, mapping, clipping,
// text, blits, the handle map, and printing calls failing without a printer.
#include <gtest/gtest.h>

#include "CDC.h"
#include "CHandleMap.h"
#include "CWnd.h"
#include "GdiTestCanvas.h"
#include "GdiTestResources.h"

namespace {

// Each channel is either 0 or 255, so inverting or XOR-ing these colours gives exact results, and
// a pixel can be compared for equality.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct PixelCase
{
    int x;
    int y;
    COLORREF expected;
};

// The loop uses EXPECT and not ASSERT, so one wrong pixel does not hide the others, and each
// failure names its coordinates.
void ExpectPixels(const CGdiTestCanvas& canvas, std::initializer_list<PixelCase> cases)
{
    for (const PixelCase& c : cases)
        EXPECT_EQ(canvas.Pixel(c.x, c.y), c.expected) << "at (" << c.x << ", " << c.y << ")";
}

} // namespace

// ---- the handle ----------------------------------------------------------------------------------

TEST(CDCHandleTest, OwnedAttachedAndTemporaryDcs)
{
    // The raw handle is kept outside the inner scope so that GDI can still be asked about it after
    // the wrapper is destroyed. GetObjectType returns 0 for a handle that is no longer valid.
    HDC made = nullptr;
    {
        CDC owned;
        ASSERT_TRUE(owned.CreateCompatibleDC(NULL));
        made = owned.GetSafeHdc();
        EXPECT_EQ(CDC::FromHandle(made), &owned);
    }
    EXPECT_EQ(::GetObjectType(made), 0u) << "a DC the object made is deleted with it";

    // This one DC lives through the rest of the test: it is attached and released, then wrapped
    // temporarily, and finally deleted through holder.
    HDC hDC = ::CreateCompatibleDC(NULL);
    {
        CDC attached;
        ASSERT_TRUE(attached.Attach(hDC));
        EXPECT_EQ(CDC::FromHandle(hDC), &attached);
    }
    EXPECT_EQ(::GetObjectType(hDC), static_cast<DWORD>(OBJ_MEMDC)) << "an attached DC is only released";

    // No object is attached to the handle now, so FromHandle supplies a temporary wrapper, and a
    // second call finds the same one. AfxDeleteTempMaps ends its life, so the pointer must not be
    // used after that call.
    CDC* temporary = CDC::FromHandle(hDC);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hDC, hDC);
    EXPECT_EQ(temporary->m_hAttribDC, hDC);
    EXPECT_EQ(CDC::FromHandle(hDC), temporary);
    AfxDeleteTempMaps();
    EXPECT_EQ(::GetObjectType(hDC), static_cast<DWORD>(OBJ_MEMDC)) << "a temporary wrapper never deletes";

    // DeleteDC deletes whatever DC the object holds.
    CDC holder;
    ASSERT_TRUE(holder.Attach(hDC));
    EXPECT_TRUE(holder.DeleteDC());
    EXPECT_EQ(holder.m_hDC, HDC(NULL));
    EXPECT_EQ(::GetObjectType(hDC), 0u);
    // The first DeleteDC left the handle NULL, so there is nothing to delete. Attach refuses a
    // NULL handle in the same way.
    EXPECT_FALSE(holder.DeleteDC());
    EXPECT_FALSE(holder.Attach(NULL));
}

TEST(CDCHandleTest, DeviceDcsAndTheirWindows)
{
    CDC display;
    ASSERT_TRUE(display.CreateDC("DISPLAY", NULL, NULL, NULL));
    EXPECT_EQ(display.GetDeviceCaps(HORZRES), ::GetSystemMetrics(SM_CXSCREEN));
    // A DC for the whole display belongs to no window, so there is no CWnd to return.
    EXPECT_EQ(display.GetWindow(), nullptr);

    CDC info;
    // An information context answers device queries such as GetDeviceCaps but is not meant for
    // drawing.
    ASSERT_TRUE(info.CreateIC("DISPLAY", NULL, NULL, NULL));
    EXPECT_EQ(info.GetDeviceCaps(VERTRES), ::GetSystemMetrics(SM_CYSCREEN));

    CDC printer;
    EXPECT_FALSE(printer.CreateDC("WINSPOOL", "No Such Printer", NULL, NULL));
    EXPECT_EQ(printer.m_hDC, HDC(NULL));

    CWnd window; // invisible: its DC still names it
    ASSERT_TRUE(window.CreateEx(0, "STATIC", "dc owner", WS_POPUP, 0, 0, 50, 40, NULL, NULL));
    {
        // The inner scope returns the DC to the window before DestroyWindow is called below.
        CClientDC client(&window);
        ASSERT_NE(client.m_hDC, HDC(NULL));
        EXPECT_EQ(client.GetWindow(), &window);
        CRect clip;
        // The window is invisible, so its clip box may well be empty. An empty region is a valid
        // answer, and only ERROR counts as a failure.
        EXPECT_NE(client.GetClipBox(&clip), ERROR);
    }
    {
        CWindowDC whole(&window);
        EXPECT_EQ(whole.GetWindow(), &window);
    }
    window.DestroyWindow();

    CGdiTestCanvas canvas(4, 4);
    EXPECT_EQ(canvas.dc.GetWindow(), nullptr);
}

namespace {

// Paints itself through a CPaintDC and notes what that DC was.
class CPaintedWindow : public CWnd
{
public:
    // These members hold what the handler saw, because the CPaintDC itself no longer exists when
    // the test looks at them.
    HDC paintDC = NULL;
    CWnd* paintWindow = nullptr;
    int painted = 0;

protected:
    afx_msg void OnPaint()
    {
        // The constructor calls BeginPaint and the destructor calls EndPaint, so the handle
        // belongs to this object only until OnPaint returns. That is why the handle map is checked
        // inside the handler.
        CPaintDC dc(this);
        ++painted;
        paintDC = dc.m_hDC;
        paintWindow = dc.GetWindow();
        EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWindow, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST(CDCHandleTest, PaintDcBelongsToTheWindowWhilePainting)
{
    CPaintedWindow window;
    ASSERT_TRUE(window.CreateEx(0, NULL, "painted", WS_POPUP, 0, 0, 30, 30, NULL, NULL));
    // SendMessage runs OnPaint before it returns, so the recorded values are ready on the next
    // line. The window is never shown, which leaves this as the single paint expected.
    window.SendMessage(WM_PAINT);
    EXPECT_EQ(window.painted, 1);
    EXPECT_NE(window.paintDC, HDC(NULL));
    EXPECT_EQ(window.paintWindow, &window);
    // During painting the same lookup gave the CPaintDC. Its entry must be gone by now, or
    // FromHandle would return a pointer to a destroyed object.
    EXPECT_EQ(CDC::FromHandle(window.paintDC)->m_hDC, window.paintDC) << "released: only a temporary wrapper now";
    AfxDeleteTempMaps();
    window.DestroyWindow();
}

// ---- filled shapes -----------------------------------------------------------------------------

TEST(CDCDrawTest, FillSolidRectFillsExactlyTheRectangleAndKeepsTheBackgroundColour)
{
    CGdiTestCanvas canvas(20, 20);
    canvas.dc.SetBkColor(kYellow);
    // The right and bottom edges are excluded: x runs from 2 to 7 and y from 3 to 8, which makes
    // 36 pixels. The second call takes a width and a height instead, so it covers x 10 to 13 and y
    // 10 to 11.
    canvas.dc.FillSolidRect(CRect(2, 3, 8, 9), kRed);
    canvas.dc.FillSolidRect(10, 10, 4, 2, kBlue);
    EXPECT_EQ(canvas.dc.GetBkColor(), kYellow);
    EXPECT_EQ(canvas.CountAll(kRed), 6 * 6);
    EXPECT_EQ(canvas.CountAll(kBlue), 4 * 2);
    // The probes come in pairs around the edges, the last pixel inside and the first one outside,
    // so a rectangle that is one pixel off is caught.
    ExpectPixels(canvas, {{2, 3, kRed}, {7, 8, kRed}, {8, 8, kWhite}, {7, 9, kWhite}, {1, 3, kWhite},
                          {10, 10, kBlue}, {13, 11, kBlue}, {14, 11, kWhite}, {13, 12, kWhite}});
}

TEST(CDCDrawTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    CGdiTestCanvas canvas(20, 20);
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kYellow);
    // SelectObject returns the object it replaces. The old pen and brush must go back in before
    // the local ones are destroyed, because GDI does not delete an object that is still selected
    // into a DC.
    CPen* oldPen = canvas.dc.SelectObject(&pen);
    CBrush* oldBrush = canvas.dc.SelectObject(&brush);
    EXPECT_TRUE(canvas.dc.Rectangle(2, 2, 10, 8));
    // This rectangle covers 3 by 3 pixels, so the one-pixel outline leaves a single filled pixel
    // at (13, 13).
    EXPECT_TRUE(canvas.dc.Rectangle(CRect(12, 12, 15, 15)));
    canvas.dc.SelectObject(oldBrush);
    canvas.dc.SelectObject(oldPen);
    // The right and bottom edges are outside.
    ExpectPixels(canvas, {{2, 2, kBlue}, {9, 2, kBlue}, {2, 7, kBlue}, {9, 7, kBlue}, {5, 5, kYellow},
                          {10, 5, kWhite}, {5, 8, kWhite}, {12, 12, kBlue}, {13, 13, kYellow}, {15, 13, kWhite}});
    // The outline covers x 2 to 9 and y 2 to 7. Inside it remain x 3 to 8 and y 3 to 6, which is 6
    // by 4 pixels.
    EXPECT_EQ(canvas.Count(CRect(3, 3, 9, 7), kYellow), 6 * 4);
}

TEST(CDCDrawTest, FillRectFrameRectAndInvertRectUseTheirBrush)
{
    CGdiTestCanvas canvas(20, 20);
    CBrush red(kRed);
    CBrush blue(kBlue);
    canvas.dc.FillRect(CRect(0, 0, 10, 10), &red);
    // The frame is drawn over the fill, so the order matters. It takes the outer ring of the 10 by
    // 10 square, which leaves 8 by 8 = 64 red pixels and 100 - 64 = 36 blue ones.
    canvas.dc.FrameRect(CRect(0, 0, 10, 10), &blue);
    canvas.dc.FillRect(CRect(15, 15, 17, 17), static_cast<HBRUSH>(red));
    EXPECT_EQ(canvas.Count(CRect(0, 0, 10, 10), kBlue), 36) << "a one-pixel frame";
    EXPECT_EQ(canvas.Count(CRect(0, 0, 10, 10), kRed), 64);
    EXPECT_EQ(canvas.Count(CRect(15, 15, 17, 17), kRed), 4);

    // Inverting flips each channel, so (255, 0, 0) becomes (0, 255, 255). The 2 by 2 area lies
    // just inside the blue frame, and its neighbours at (0, 0) and (3, 3) must keep their colours.
    canvas.dc.InvertRect(CRect(1, 1, 3, 3));
    EXPECT_EQ(canvas.Count(CRect(1, 1, 3, 3), RGB(0, 255, 255)), 4) << "red inverted";
    EXPECT_EQ(canvas.Pixel(0, 0), kBlue);
    EXPECT_EQ(canvas.Pixel(3, 3), kRed);
}

TEST(CDCDrawTest, Draw3dRectGivesTopLeftAndBottomRightTheirColours)
{
    CGdiTestCanvas canvas(20, 20);
    // The rectangle is 10 wide and 6 high. The top and left lines stop one pixel short, at lengths
    // 9 and 5, while the right and bottom lines run the full 6 and 10 and so own the two shared
    // corners.
    canvas.dc.Draw3dRect(CRect(2, 2, 12, 8), kRed, kBlue);
    canvas.dc.Draw3dRect(14, 14, 4, 4, kGreen, kYellow);
    ExpectPixels(canvas, {
                             {2, 2, kRed},     // top-left corner
                             {10, 2, kRed},    // top edge
                             {11, 2, kBlue},   // top-right corner belongs to the right side
                             {2, 6, kRed},     // left edge
                             {2, 7, kBlue},    // bottom-left corner belongs to the bottom
                             {11, 5, kBlue},   // right edge
                             {6, 7, kBlue},    // bottom edge
                             {11, 7, kBlue},   // bottom-right corner
                             {6, 5, kWhite},   // inside untouched
                             {12, 5, kWhite},  // outside untouched
                             {6, 8, kWhite},
                             {14, 14, kGreen},
                             {17, 17, kYellow},
                             {15, 15, kWhite},
                         });
    // Top 9 + left 5 less their shared corner; right 6 + bottom 10 less theirs.
    EXPECT_EQ(canvas.Count(CRect(2, 2, 12, 8), kRed), 9 + 5 - 1);
    // The 13 red and 15 blue pixels add up to 28, which is the whole one-pixel border of a 10 by 6
    // rectangle, so the border has no gap.
    EXPECT_EQ(canvas.Count(CRect(2, 2, 12, 8), kBlue), 6 + 10 - 1);
}

TEST(CDCDrawTest, DrawEdgeUsesTheSystemsThreeDColoursAndAdjustsTheRectangle)
{
    struct Case
    {
        UINT edge;
        // These are system colour indices for GetSysColor, not colours. The outer ring lies on the
        // rectangle's own border and the inner ring one pixel further in.
        int outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
    };
    const Case cases[] = {
        {EDGE_RAISED, COLOR_3DLIGHT, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW},
        {EDGE_SUNKEN, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DHILIGHT, COLOR_3DLIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge == EDGE_RAISED ? "raised" : "sunken");
        // Magenta is unlikely to be among the system's edge colours, so untouched pixels stand out
        // from the drawn edge.
        CGdiTestCanvas canvas(12, 12, kMagenta);
        CRect rect(1, 1, 11, 11);
        // BF_ADJUST shrinks the rectangle to the area inside the edge. Two pixels go from each
        // side, so 1 becomes 3 and 11 becomes 9.
        EXPECT_TRUE(canvas.dc.DrawEdge(rect, c.edge, BF_RECT | BF_ADJUST));
        EXPECT_EQ(rect, CRect(3, 3, 9, 9)) << "two pixels of edge on each side";
        // The probes lie on the diagonal: (1, 1) and (10, 10) are on the outer ring, (2, 2) and
        // (9, 9) on the inner one. (5, 5) is inside the edge and (0, 0) outside it.
        ExpectPixels(canvas, {{1, 1, ::GetSysColor(c.outerTopLeft)},
                              {2, 2, ::GetSysColor(c.innerTopLeft)},
                              {10, 10, ::GetSysColor(c.outerBottomRight)},
                              {9, 9, ::GetSysColor(c.innerBottomRight)},
                              {5, 5, kMagenta},
                              {0, 0, kMagenta}});
    }
}

TEST(CDCDrawTest, EllipsesPolygonsAndRoundRectsFillTheirInsides)
{
    CGdiTestCanvas canvas(40, 40);
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kRed);
    CPen* oldPen = canvas.dc.SelectObject(&pen);
    CBrush* oldBrush = canvas.dc.SelectObject(&brush);

    EXPECT_TRUE(canvas.dc.Ellipse(CRect(0, 0, 20, 20)));
    // The long side runs from (39, 20) to (20, 39), where x + y is 59. The probe (24, 24) gives 48
    // and lies inside, while (37, 37) gives 74 and lies beyond it.
    const POINT triangle[] = {{20, 20}, {39, 20}, {20, 39}};
    EXPECT_TRUE(canvas.dc.Polygon(triangle, 3));
    // The 12 by 12 corner ellipse rounds off 6 pixels at each end of a side. The left side is
    // therefore straight around y = 9, where the pen colour is expected, while the corner pixel
    // (22, 0) stays white.
    EXPECT_TRUE(canvas.dc.RoundRect(CRect(22, 0, 40, 18), CPoint(12, 12)));

    canvas.dc.SelectObject(oldBrush);
    canvas.dc.SelectObject(oldPen);
    ExpectPixels(canvas, {{10, 10, kRed},    // ellipse centre
                          {1, 1, kWhite},    // outside the ellipse, inside its box
                          {24, 24, kRed},    // inside the triangle
                          {37, 37, kWhite},  // beyond its long side
                          {31, 9, kRed},     // inside the rounded rectangle
                          {22, 0, kWhite},   // a rounded-off corner
                          {22, 9, kBlue}});  // its left side
}

TEST(CDCDrawTest, ArcsPiesAndChordsDrawTheirPartOfTheEllipse)
{
    // The upper half (counter-clockwise from the right end to the left end) of a 20x20 circle.
    const CRect box(0, 0, 20, 20);
    // The two points only give directions from the centre of the box. With the default
    // counter-clockwise direction, going from right to left passes over the top.
    const CPoint right(20, 10), left(0, 10);
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kRed);

    // Each shape gets its own canvas, so the pixels of one cannot satisfy or spoil the checks of
    // another.
    CGdiTestCanvas arc(20, 20);
    CPen* oldPen = arc.dc.SelectObject(&pen);
    EXPECT_TRUE(arc.dc.Arc(box, right, left));
    arc.dc.SelectObject(oldPen);
    EXPECT_GT(arc.Count(CRect(0, 0, 20, 3), kBlue), 0) << "the top of the circle";
    // The arc ends at about y = 10, so counting starts at row 12 to leave some room for rounding
    // at its ends.
    EXPECT_EQ(arc.Count(CRect(0, 12, 20, 20), kBlue), 0) << "nothing of the lower half";
    EXPECT_EQ(arc.CountAll(kRed), 0) << "an arc is not filled";
    EXPECT_EQ(arc.Pixel(10, 5), kWhite);

    CGdiTestCanvas pie(20, 20);
    oldPen = pie.dc.SelectObject(&pen);
    CBrush* oldBrush = pie.dc.SelectObject(&brush);
    EXPECT_TRUE(pie.dc.Pie(box, right, left));
    pie.dc.SelectObject(oldBrush);
    pie.dc.SelectObject(oldPen);
    // The pie is closed by lines from the centre to both ends, which here form the horizontal
    // diameter. The point above it is filled and the point below it is not.
    EXPECT_EQ(pie.Pixel(10, 5), kRed);
    EXPECT_EQ(pie.Pixel(10, 15), kWhite);

    CGdiTestCanvas chord(20, 20);
    oldPen = chord.dc.SelectObject(&pen);
    oldBrush = chord.dc.SelectObject(&brush);
    // A chord of the upper-right quarter: cut off by the line between its ends.
    EXPECT_TRUE(chord.dc.Chord(0, 0, 20, 20, 20, 10, 10, 0));
    chord.dc.SelectObject(oldBrush);
    chord.dc.SelectObject(oldPen);
    // The chord line runs from (20, 10) to (10, 0), so on it y = x - 10. At x = 16 the line is at
    // y = 6 and the probe at 4 lies above it, inside the chord. At x = 11 the line is at y = 1 and
    // the probe at 9 lies below it.
    EXPECT_EQ(chord.Pixel(16, 4), kRed);
    EXPECT_EQ(chord.Pixel(11, 9), kWhite) << "below the chord line";
}

TEST(CDCDrawTest, FocusRectangleIsRemovedByDrawingItAgain)
{
    CGdiTestCanvas canvas(20, 20, kYellow);
    const CRect rect(2, 2, 18, 18);
    // The focus rectangle is drawn with XOR, so a second identical call restores the pixels. How
    // many pixels the pattern changes is not fixed here, only that some change and that all of
    // them lie near the border.
    canvas.dc.DrawFocusRect(rect);
    const int changed = 20 * 20 - canvas.CountAll(kYellow);
    EXPECT_GT(changed, 0);
    EXPECT_EQ(canvas.Count(CRect(4, 4, 16, 16), kYellow), 12 * 12) << "only the border";
    canvas.dc.DrawFocusRect(rect);
    EXPECT_EQ(canvas.CountAll(kYellow), 20 * 20);
}

TEST(CDCDrawTest, LinesStartAtTheCurrentPositionAndStopShortOfTheirEnd)
{
    CGdiTestCanvas canvas(20, 20);
    CPen pen(PS_SOLID, 1, kRed);
    CPen* oldPen = canvas.dc.SelectObject(&pen);
    // MoveTo returns the position it replaces, which is (0, 0) in a fresh DC. The second MoveTo
    // below therefore also reports where the first line ended.
    EXPECT_EQ(canvas.dc.MoveTo(2, 5), CPoint(0, 0));
    EXPECT_TRUE(canvas.dc.LineTo(10, 5));
    EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(10, 5));
    EXPECT_EQ(canvas.dc.MoveTo(CPoint(3, 8)), CPoint(10, 5));
    EXPECT_TRUE(canvas.dc.LineTo(CPoint(3, 15)));

    const POINT zigzag[] = {{12, 2}, {18, 2}, {18, 8}};
    // Polyline takes its start from the array and not from the current position, and it does not
    // move that position. Like LineTo, it leaves its last point (18, 8) undrawn.
    EXPECT_TRUE(canvas.dc.Polyline(zigzag, 3));
    canvas.dc.SelectObject(oldPen);

    // The line from x = 2 to x = 10 leaves out its end point, so it colours x 2 to 9, which is 8
    // pixels in row 5.
    EXPECT_EQ(canvas.Count(CRect(0, 5, 12, 6), kRed), 8);
    ExpectPixels(canvas, {{2, 5, kRed}, {9, 5, kRed}, {10, 5, kWhite}, {3, 8, kRed}, {3, 14, kRed},
                          {3, 15, kWhite}, {15, 2, kRed}, {18, 5, kRed}, {18, 8, kWhite}});
    EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(3, 15)) << "Polyline leaves the position alone";
}

TEST(CDCDrawTest, PixelsAreSetAndRead)
{
    CGdiTestCanvas canvas(4, 4);
    // SetPixel returns the colour that was really set, while SetPixelV only reports success.
    EXPECT_EQ(canvas.dc.SetPixel(1, 2, kGreen), kGreen);
    EXPECT_TRUE(canvas.dc.SetPixelV(CPoint(3, 3), kBlue));
    EXPECT_EQ(canvas.dc.GetPixel(CPoint(1, 2)), kGreen);
    EXPECT_EQ(canvas.dc.GetPixel(3, 3), kBlue);
    EXPECT_EQ(canvas.dc.GetPixel(10, 10), CLR_INVALID) << "outside the bitmap";
    EXPECT_EQ(canvas.dc.GetNearestColor(RGB(1, 2, 3)), RGB(1, 2, 3)) << "a 32-bit DC has every colour";
}

// ---- blits ---------------------------------------------------------------------------------------

TEST(CDCBlitTest, StretchBltScalesEachSourcePixel)
{
    CGdiTestCanvas source(2, 2);
    // Each source pixel has its own colour, so every quadrant of a stretched copy shows which
    // pixel it came from.
    source.dc.SetPixel(0, 0, kRed);
    source.dc.SetPixel(1, 0, kGreen);
    source.dc.SetPixel(0, 1, kBlue);
    source.dc.SetPixel(1, 1, kYellow);

    CGdiTestCanvas target(10, 10);
    // COLORONCOLOR does not average neighbouring pixels, so the scaled blocks keep the exact
    // source colours and can be counted.
    target.dc.SetStretchBltMode(COLORONCOLOR);
    EXPECT_EQ(target.dc.GetStretchBltMode(), COLORONCOLOR);
    // Scaling 2 by 2 up to 8 by 8 turns each pixel into a 4 by 4 block of 16. Starting at (1, 1)
    // leaves a margin one pixel wide, which is the 100 - 64 = 36 white pixels.
    EXPECT_TRUE(target.dc.StretchBlt(1, 1, 8, 8, &source.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(target.Count(CRect(1, 1, 5, 5), kRed), 16);
    EXPECT_EQ(target.Count(CRect(5, 1, 9, 5), kGreen), 16);
    EXPECT_EQ(target.Count(CRect(1, 5, 5, 9), kBlue), 16);
    EXPECT_EQ(target.Count(CRect(5, 5, 9, 9), kYellow), 16);
    EXPECT_EQ(target.CountAll(kWhite), 100 - 64);

    // A negative width mirrors.
    CGdiTestCanvas mirrored(2, 2);
    // With x = 1 and a width of -2 the copy runs leftwards. The first source column lands at x = 1
    // and the second at x = 0, so red and green change places.
    EXPECT_TRUE(mirrored.dc.StretchBlt(1, 0, -2, 2, &source.dc, 0, 0, 2, 2, SRCCOPY));
    ExpectPixels(mirrored, {{0, 0, kGreen}, {1, 0, kRed}, {0, 1, kYellow}, {1, 1, kBlue}});

    CGdiTestCanvas copied(2, 2);
    EXPECT_TRUE(copied.dc.BitBlt(0, 0, 2, 2, &source.dc, 0, 0, SRCCOPY));
    ExpectPixels(copied, {{0, 0, kRed}, {1, 1, kYellow}});
    // The raster operation blackens only the left column, 1 wide and 2 high. Green at (1, 0) shows
    // that the right column is kept.
    EXPECT_TRUE(copied.dc.PatBlt(0, 0, 1, 2, BLACKNESS));
    ExpectPixels(copied, {{0, 0, kBlack}, {0, 1, kBlack}, {1, 0, kGreen}});
}

TEST(CDCBlitTest, TransparentBltSkipsTheTransparentColour)
{
    CGdiTestCanvas source(4, 4, kMagenta);
    // The 16 source pixels are now 4 red ones and, after the next line, 1 blue one. The other 11
    // have the transparent colour.
    source.dc.FillSolidRect(1, 1, 2, 2, kRed);
    source.dc.SetPixel(0, 3, kBlue);

    CGdiTestCanvas target(8, 8, kGreen);
    EXPECT_TRUE(target.dc.TransparentBlt(0, 0, 4, 4, &source.dc, 0, 0, 4, 4, kMagenta));
    ExpectPixels(target, {{0, 0, kGreen}, {1, 1, kRed}, {2, 2, kRed}, {3, 3, kGreen}, {0, 3, kBlue}});
    EXPECT_EQ(target.Count(CRect(0, 0, 4, 4), kMagenta), 0);

    // Scaled up twice into the other corner.
    CGdiTestCanvas scaled(8, 8, kGreen);
    EXPECT_TRUE(scaled.dc.TransparentBlt(0, 0, 8, 8, &source.dc, 0, 0, 4, 4, kMagenta));
    // Doubling both directions turns each source pixel into 4. The 4 red ones give 16, the blue
    // one gives 4, and the remaining 64 - 20 = 44 target pixels stay green.
    EXPECT_EQ(scaled.CountAll(kRed), 16);
    EXPECT_EQ(scaled.CountAll(kBlue), 4);
    EXPECT_EQ(scaled.CountAll(kGreen), 64 - 20);

    // A missing source DC has to be reported as a failure.
    EXPECT_FALSE(target.dc.TransparentBlt(0, 0, 4, 4, NULL, 0, 0, 4, 4, kMagenta));
}

TEST(CDCBlitTest, AlphaBlendMixesByTheConstantAlpha)
{
    CGdiTestCanvas source(2, 2, RGB(200, 0, 0));
    CGdiTestCanvas target(2, 2, RGB(0, 0, 100));
    // Only the constant alpha is used, as the last field asks for no per-pixel alpha. 128 of 255
    // is about one half, so red becomes about 200 / 2 = 100 and blue about 100 / 2 = 50. The
    // tolerance of 2 below allows for rounding.
    const BLENDFUNCTION half = {AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(target.dc.AlphaBlend(0, 0, 2, 2, &source.dc, 0, 0, 2, 2, half));
    const COLORREF mixed = target.Pixel(1, 1);
    EXPECT_NEAR(GetRValue(mixed), 100, 2);
    EXPECT_NEAR(GetBValue(mixed), 50, 2);
}

TEST(CDCBlitTest, DrawStateAndDrawIconPutTheImageAtThePoint)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_GDITEST_COLORS));
    CGdiTestCanvas canvas(20, 20, kGreen);
    // A size of (0, 0) means that the image's own size is used. The probes place it at x 5 to 12
    // and y 6 to 7, so (13, 7) and (5, 8) just outside are still green.
    EXPECT_TRUE(canvas.dc.DrawState(CPoint(5, 6), CSize(0, 0), &bitmap, DSS_NORMAL));
    ExpectPixels(canvas, {{5, 6, kBlack}, {9, 6, kRed}, {10, 6, kBlue}, {5, 7, kBlue}, {12, 7, kRed},
                          {13, 7, kGreen}, {5, 8, kGreen}, {4, 6, kGreen}});

    CGdiTestCanvas handles(20, 20, kGreen);
    // This form takes a raw bitmap handle and an explicit size of 8 by 2. Drawn at (0, 0), the red
    // pixel found at (9, 6) above must now be at (4, 0).
    EXPECT_TRUE(handles.dc.DrawState(CPoint(0, 0), CSize(8, 2), static_cast<HBITMAP>(bitmap), DSS_NORMAL,
                                     static_cast<CBrush*>(nullptr)));
    EXPECT_EQ(handles.Pixel(9, 0), kGreen);
    EXPECT_EQ(handles.Pixel(4, 0), kRed);

    // An icon loaded this way from the system is shared, so the test does not destroy it.
    HICON icon = ::LoadIconA(NULL, MAKEINTRESOURCEA(32512) /* IDI_APPLICATION */);
    ASSERT_NE(icon, HICON(NULL));
    CGdiTestCanvas iconCanvas(40, 40, kGreen);
    EXPECT_TRUE(iconCanvas.dc.DrawIcon(CPoint(4, 4), icon));
    EXPECT_LT(iconCanvas.Count(CRect(4, 4, 36, 36), kGreen), 32 * 32) << "the icon drew something";
    EXPECT_EQ(iconCanvas.Count(CRect(0, 0, 40, 4), kGreen), 40 * 4) << "and only from its point on";
    CGdiTestCanvas stateIcon(40, 40, kGreen);
    EXPECT_TRUE(stateIcon.dc.DrawState(CPoint(4, 4), CSize(0, 0), icon, DSS_NORMAL, HBRUSH(NULL)));
    // The look of the icon depends on the system, so no colour is checked. Both ways of drawing it
    // at the same point must leave the same number of green pixels.
    EXPECT_EQ(stateIcon.Count(CRect(4, 4, 36, 36), kGreen), iconCanvas.Count(CRect(4, 4, 36, 36), kGreen));
}

TEST(CDCBlitTest, DrawStateDrawsTextAndDisabledImagesDifferently)
{
    CGdiTestCanvas plain(80, 30);
    plain.dc.SetTextColor(kBlack);
    EXPECT_TRUE(plain.dc.DrawState(CPoint(2, 2), CSize(0, 0), "&Recorder", DSS_NORMAL));
    // Ink is counted as every pixel that is no longer white, so smoothed glyph edges count as well
    // as pure black.
    const int inkPlain = 80 * 30 - plain.CountAll(kWhite);
    EXPECT_GT(inkPlain, 0);

    CGdiTestCanvas fromString(80, 30);
    fromString.dc.SetTextColor(kBlack);
    EXPECT_TRUE(fromString.dc.DrawState(CPoint(2, 2), CSize(0, 0), CString("&Recorder"), DSS_NORMAL));
    EXPECT_EQ(80 * 30 - fromString.CountAll(kWhite), inkPlain);

    CGdiTestCanvas disabled(80, 30);
    EXPECT_TRUE(disabled.dc.DrawState(CPoint(2, 2), CSize(0, 0), "&Recorder", DSS_DISABLED));
    EXPECT_NE(disabled.CountAll(kBlack), plain.CountAll(kBlack)) << "disabled text is embossed, not black";
}

// ---- text ----------------------------------------------------------------------------------------

TEST(CDCTextTest, ExtentGrowsWithTheText)
{
    CGdiTestCanvas canvas(10, 10);
    const CSize empty = canvas.dc.GetTextExtent("", 0);
    const CSize one = canvas.dc.GetTextExtent("W", 1);
    const CSize two = canvas.dc.GetTextExtent("WW", 2);
    // This form takes the length from the string, while the calls above pass it explicitly.
    const CSize longer = canvas.dc.GetTextExtent(CString("WWWWWWWWWW"));
    EXPECT_EQ(empty.cx, 0);
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_GT(longer.cx, two.cx);
    EXPECT_EQ(one.cy, longer.cy) << "one line stays one line high";
    EXPECT_EQ(canvas.dc.GetTextExtent("WW and more", 2), two) << "only nCount characters count";
    EXPECT_EQ(canvas.dc.GetOutputTextExtent(CString("WW")), two);

    TEXTMETRICA metrics{};
    ASSERT_TRUE(canvas.dc.GetTextMetrics(&metrics));
    // The height of a line of text comes from the font and not from the characters in it, so it
    // must agree with the font metrics.
    EXPECT_EQ(metrics.tmHeight, one.cy);

    CString face;
    char faceText[LF_FACESIZE] = {};
    EXPECT_GT(canvas.dc.GetTextFace(face), 0);
    canvas.dc.GetTextFace(LF_FACESIZE, faceText);
    // The two forms of GetTextFace must give the same name, one through a CString and the other
    // through a caller's buffer.
    EXPECT_EQ(face, CString(faceText));
    EXPECT_FALSE(face.IsEmpty());
}

TEST(CDCTextTest, TextIsDrawnInTheTextColourInsideItsExtent)
{
    CGdiTestCanvas canvas(100, 40);
    canvas.dc.SetTextColor(kRed);
    canvas.dc.SetBkMode(TRANSPARENT);
    EXPECT_EQ(canvas.dc.GetBkMode(), TRANSPARENT);
    EXPECT_TRUE(canvas.dc.TextOut(5, 5, CString("Camera")));
    // The extent is measured with the same DC and thus the same font, so placing it at (5, 5)
    // gives the box the text must fit into.
    const CSize extent = canvas.dc.GetTextExtent("Camera", 6);
    const CRect box(CPoint(5, 5), extent);
    const int red = canvas.CountAll(kRed);
    EXPECT_GT(red, 0);
    EXPECT_EQ(canvas.Count(box, kRed), red) << "nothing drawn outside the extent";

    // An opaque background fills the whole extent.
    CGdiTestCanvas opaque(100, 40);
    opaque.dc.SetBkColor(kBlue);
    opaque.dc.SetBkMode(OPAQUE);
    EXPECT_TRUE(opaque.dc.TextOut(5, 5, "Camera", 6));
    // The background is painted over the whole box, so not even the gaps between letters stay
    // white. The rows above the text are untouched: 100 by 5 is 500 pixels.
    EXPECT_EQ(opaque.Count(box, kWhite), 0);
    EXPECT_EQ(opaque.Count(CRect(0, 0, 100, 5), kWhite), 500);

    CGdiTestCanvas clipped(100, 40);
    const CRect cell(0, 0, 20, 40);
    // ETO_CLIPPED cuts the output at the cell, although the text would run on past x = 20. The
    // remaining 80 columns must stay white over all 40 rows. The NULL means default character
    // spacing.
    EXPECT_TRUE(clipped.dc.ExtTextOut(0, 0, ETO_CLIPPED, cell, CString("Camera Camera"), NULL));
    EXPECT_EQ(clipped.Count(CRect(20, 0, 100, 40), kWhite), 80 * 40);
}

TEST(CDCTextTest, DrawTextMeasuresAndPlacesText)
{
    CGdiTestCanvas canvas(120, 60);
    const CString text("Channel 4");
    CRect measured(0, 0, 0, 0);
    // DT_CALCRECT writes the needed size into the rectangle, which starts out empty, and the
    // return value is the text height.
    const int height = canvas.dc.DrawText(text, measured, DT_SINGLELINE | DT_CALCRECT);
    const CSize extent = canvas.dc.GetTextExtent(text);
    EXPECT_EQ(measured.Width(), extent.cx);
    EXPECT_EQ(measured.Height(), extent.cy);
    EXPECT_EQ(height, extent.cy);
    EXPECT_EQ(canvas.CountAll(kWhite), 120 * 60) << "DT_CALCRECT draws nothing";

    // Right-aligned text ends at the right edge of the rectangle.
    canvas.dc.SetTextColor(kBlack);
    CRect area(0, 0, 120, 60);
    // The text occupies a box of the measured extent in the bottom right corner. The strip to its
    // left and the strip above it are therefore checked separately for being fully white.
    EXPECT_GT(canvas.dc.DrawText(text, text.GetLength(), area, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM), 0);
    EXPECT_EQ(canvas.Count(CRect(0, 0, 120 - extent.cx, 60), kWhite), (120 - extent.cx) * 60);
    EXPECT_EQ(canvas.Count(CRect(0, 0, 120, 60 - extent.cy), kWhite), 120 * (60 - extent.cy));
    EXPECT_LT(canvas.CountAll(kWhite), 120 * 60);

    // Word breaks make more lines.
    CRect narrow(0, 0, extent.cx / 2, 0);
    // At half the width of the first text the longer one cannot fit on one line, so the height
    // must be at least two lines. The length -1 means that the string ends at its terminating
    // null.
    const int wrapped = canvas.dc.DrawText("Channel 4 Channel 5", -1, narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(wrapped, 2 * extent.cy);
}

// ---- state, mapping, clipping ------------------------------------------------------------------------

TEST(CDCStateTest, RestoreDCBringsBackWhatSaveDCSaved)
{
    CGdiTestCanvas canvas(20, 20);
    CDC& dc = canvas.dc;
    CPen pen(PS_SOLID, 1, kRed);
    // The raw handle is kept instead of the CPen pointer, because GetCurrentPen may return a
    // temporary wrapper.
    const HGDIOBJ originalPen = dc.GetCurrentPen()->m_hObject;

    // SaveDC returns the number of the saved level, which must be above 0. Everything changed from
    // here on has to be undone by restoring this level.
    const int level = dc.SaveDC();
    ASSERT_GT(level, 0);
    dc.SetTextColor(kRed);
    dc.SetBkMode(TRANSPARENT);
    dc.SetROP2(R2_XORPEN);
    dc.SetTextAlign(TA_RIGHT);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(&pen);
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.SetPolyFillMode(WINDING);

    const int inner = dc.SaveDC();
    EXPECT_EQ(inner, level + 1);
    dc.SetTextColor(kBlue);
    // A negative argument counts back from the latest save, so this pops only the inner level. The
    // colour returns to red, the value at that save, and not to the original black.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), kRed) << "the last level saved";

    // A positive argument names a level by its number. Restoring it also puts the original pen
    // back, so the local red pen is no longer selected when it is destroyed.
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_LEFT | TA_TOP | TA_NOUPDATECP));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.GetCurrentPen()->m_hObject, originalPen);
    CRect clip;
    dc.GetClipBox(clip);
    EXPECT_EQ(clip, CRect(0, 0, 20, 20));
    EXPECT_FALSE(dc.RestoreDC(level)) << "that level is gone";
}

TEST(CDCStateTest, SettersReturnThePreviousValue)
{
    CGdiTestCanvas canvas(4, 4);
    CDC& dc = canvas.dc;
    // The first value returned by each setter is the default of a new DC, so this test also pins
    // down those defaults.
    EXPECT_EQ(dc.SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc.SetTextColor(kBlue), kRed);
    EXPECT_EQ(dc.SetBkColor(kRed), kWhite);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetROP2(R2_NOT), R2_COPYPEN);
    EXPECT_EQ(dc.SetTextAlign(TA_CENTER), static_cast<UINT>(TA_LEFT));
    EXPECT_EQ(dc.SetMapMode(MM_TWIPS), MM_TEXT);
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_TWIPS);
    EXPECT_EQ(dc.SetBrushOrg(3, 4), CPoint(0, 0));
    EXPECT_EQ(dc.GetBrushOrg(), CPoint(3, 4));
    EXPECT_EQ(dc.SetWindowOrg(5, 6), CPoint(0, 0));
    // The offset is added to the current origin: (5, 6) + (1, 1) = (6, 7). For the viewport below,
    // (2, 2) + (-1, 3) = (1, 5).
    EXPECT_EQ(dc.OffsetWindowOrg(1, 1), CPoint(5, 6));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(6, 7));
    EXPECT_EQ(dc.SetViewportOrg(CPoint(2, 2)), CPoint(0, 0));
    EXPECT_EQ(dc.OffsetViewportOrg(-1, 3), CPoint(2, 2));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(1, 5));
}

TEST(CDCStateTest, SetROP2CombinesThePenWithThePixels)
{
    CGdiTestCanvas canvas(10, 10, kRed);
    CPen pen(PS_SOLID, 1, kWhite);
    CPen* oldPen = canvas.dc.SelectObject(&pen);
    canvas.dc.SetROP2(R2_XORPEN);
    canvas.dc.MoveTo(0, 0);
    canvas.dc.LineTo(10, 0);
    canvas.dc.SelectObject(oldPen);
    // XOR of the white pen with red flips every channel, which gives (0, 255, 255). Row 1 is not
    // on the line and stays red.
    EXPECT_EQ(canvas.Pixel(5, 0), RGB(0, 255, 255));
    EXPECT_EQ(canvas.Pixel(5, 1), kRed);
}

namespace {

struct MappingCase
{
    const char* name;
    int mapMode;
    // The extents are applied only in modes other than MM_TEXT, where the scale is fixed at one to
    // one.
    CSize windowExt, viewportExt;
    CPoint windowOrg, viewportOrg;
    CPoint logical, device; // logical maps to device
    // Sizes are written without a sign, even in the rows where the y axis is turned round.
    CSize logicalSize, deviceSize;
};

} // namespace

TEST(CDCMappingTest, PointsRectanglesAndSizesConvertBothWays)
{
    // The expected device value is (logical - window origin) * viewport extent / window extent +
    // viewport origin. In the row with y up, x is 10 * 200 / 100 + 10 = 30 and y is 10 * -50 / 100
    // + 100 = 95. The size (10, 20) becomes (20, 10), because the origin and the minus sign are
    // left out.
    const MappingCase cases[] = {
        {"text, no origin", MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {15, 25}, {15, 25}, {4, 6}, {4, 6}},
        {"text, window origin", MM_TEXT, {1, 1}, {1, 1}, {10, 20}, {0, 0}, {15, 25}, {5, 5}, {4, 6}, {4, 6}},
        {"text, both origins", MM_TEXT, {1, 1}, {1, 1}, {10, 20}, {100, 50}, {15, 25}, {105, 55}, {4, 6}, {4, 6}},
        {"anisotropic, y up", MM_ANISOTROPIC, {100, 100}, {200, -50}, {0, 0}, {10, 100}, {10, 10}, {30, 95},
         {10, 20}, {20, 10}},
        {"anisotropic, shifted", MM_ANISOTROPIC, {10, 10}, {30, 20}, {5, 5}, {0, 0}, {15, 10}, {30, 10}, {10, 10},
         {30, 20}},
        // Isotropic keeps one scale: the smaller one wins (viewport 200 x -50 becomes 50 x -50).
        {"isotropic", MM_ISOTROPIC, {100, 100}, {200, -50}, {0, 0}, {0, 0}, {40, 40}, {20, -20}, {40, 40}, {20, 20}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas for each case keeps the mode, extents and origins of one row from leaking
        // into the next.
        CGdiTestCanvas canvas(4, 4);
        CDC& dc = canvas.dc;
        dc.SetMapMode(c.mapMode);
        if (c.mapMode != MM_TEXT) {
            // The window extent has to be set before the viewport extent, because in MM_ISOTROPIC
            // the viewport is adjusted to the window extent in force at that moment.
            dc.SetWindowExt(c.windowExt);
            dc.SetViewportExt(c.viewportExt);
        }
        dc.SetWindowOrg(c.windowOrg);
        dc.SetViewportOrg(c.viewportOrg);
        EXPECT_EQ(dc.GetMapMode(), c.mapMode);

        CPoint point = c.logical;
        dc.LPtoDP(&point);
        EXPECT_EQ(point, c.device);
        // The numbers in the table divide evenly, so the way back must give exactly the logical
        // point, with no rounding allowance.
        dc.DPtoLP(&point);
        EXPECT_EQ(point, c.logical);

        POINT points[2] = {c.logical, {0, 0}};
        dc.LPtoDP(points, 2);
        EXPECT_EQ(CPoint(points[0]), c.device);

        // The corners are converted as two points. When y is turned round, the device rectangle
        // has its bottom above its top, and it must not be normalised or the way back would give
        // other corners.
        CRect rect(c.logical, c.logical + CSize(10, 10));
        dc.LPtoDP(&rect);
        EXPECT_EQ(rect.TopLeft(), c.device);
        dc.DPtoLP(&rect);
        EXPECT_EQ(rect, CRect(c.logical, c.logical + CSize(10, 10)));

        CSize size = c.logicalSize;
        dc.LPtoDP(&size);
        EXPECT_EQ(size, c.deviceSize) << "sizes scale without origin or sign";
        dc.DPtoLP(&size);
        EXPECT_EQ(size, c.logicalSize);
    }
}

TEST(CDCMappingTest, ExtentsAreKeptAndMetricModesTurnYUp)
{
    CGdiTestCanvas canvas(4, 4);
    CDC& dc = canvas.dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    // The extents are still (1, 1) from the default mode, and the setter returns them as the
    // previous value.
    EXPECT_EQ(dc.SetWindowExt(300, 200), CSize(1, 1));
    EXPECT_EQ(dc.SetViewportExt(CSize(30, 40)), CSize(1, 1));
    EXPECT_EQ(dc.GetWindowExt(), CSize(300, 200));
    EXPECT_EQ(dc.GetViewportExt(), CSize(30, 40));
    // The arguments are multiplier and divisor for x, then for y. 30 * 2 / 1 = 60 and 40 * 1 / 2 =
    // 20, while the return value is the extent before scaling. Below, the window width becomes 300
    // * 1 / 3 = 100.
    EXPECT_EQ(dc.ScaleViewportExt(2, 1, 1, 2), CSize(30, 40));
    EXPECT_EQ(dc.GetViewportExt(), CSize(60, 20));
    EXPECT_EQ(dc.ScaleWindowExt(1, 3, 1, 1), CSize(300, 200));
    EXPECT_EQ(dc.GetWindowExt(), CSize(100, 200));

    dc.SetMapMode(MM_LOMETRIC); // tenths of a millimetre, y grows upwards
    // With y growing upwards, a negative logical y lies below the origin, which is a positive
    // device y.
    CPoint below(0, -100);
    dc.LPtoDP(&below);
    EXPECT_GT(below.y, 0);
    CPoint right(100, 0);
    dc.LPtoDP(&right);
    EXPECT_GT(right.x, 0);
    CPoint back = below;
    dc.DPtoLP(&back);
    // A pixel can be larger than a tenth of a millimetre, so rounding to whole pixels loses a
    // little and the way back is only approximate.
    EXPECT_NEAR(back.y, -100, 3);
}

TEST(CDCClipTest, DrawingStaysInsideTheClippingRegion)
{
    CGdiTestCanvas canvas(20, 20);
    CRgn region;
    ASSERT_TRUE(region.CreateRectRgn(5, 5, 10, 15));
    EXPECT_EQ(canvas.dc.SelectClipRgn(&region), SIMPLEREGION);
    region.OffsetRgn(5, 0); // the DC holds its own copy
    CRect box;
    EXPECT_EQ(canvas.dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(5, 5, 10, 15));
    // The region includes its left and top edges but not its right and bottom ones, so (5, 5) is
    // visible and (10, 5) is not.
    EXPECT_TRUE(canvas.dc.PtVisible(5, 5));
    EXPECT_FALSE(canvas.dc.PtVisible(CPoint(10, 5)));
    // One shared pixel is enough: the 6 by 6 rectangle reaches (5, 5), while the 5 by 5 one ends
    // just before it.
    EXPECT_TRUE(canvas.dc.RectVisible(CRect(0, 0, 6, 6)));
    EXPECT_FALSE(canvas.dc.RectVisible(CRect(0, 0, 5, 5)));

    // The fill is asked to cover the whole canvas, so the red count shows the clip alone: 5 wide
    // and 10 high.
    canvas.dc.FillSolidRect(0, 0, 20, 20, kRed);
    EXPECT_EQ(canvas.CountAll(kRed), 5 * 10);
    EXPECT_EQ(canvas.Count(CRect(5, 5, 10, 15), kRed), 50);

    // A hole cut out of it.
    EXPECT_EQ(canvas.dc.ExcludeClipRect(CRect(6, 6, 8, 8)), COMPLEXREGION);
    // The hole is 2 by 2, so 50 - 4 = 46 pixels turn blue, and (7, 7) inside the hole keeps the
    // red of the earlier fill.
    canvas.dc.FillSolidRect(0, 0, 20, 20, kBlue);
    EXPECT_EQ(canvas.CountAll(kBlue), 50 - 4);
    EXPECT_EQ(canvas.Pixel(7, 7), kRed);

    // NULL removes clipping; IntersectClipRect starts it again.
    EXPECT_EQ(canvas.dc.SelectClipRgn(NULL), SIMPLEREGION);
    EXPECT_EQ(canvas.dc.GetClipBox(box), SIMPLEREGION);
    // Without a clip region the box is the whole bitmap.
    EXPECT_EQ(box, CRect(0, 0, 20, 20));
    EXPECT_EQ(canvas.dc.IntersectClipRect(0, 0, 2, 2), SIMPLEREGION);
    canvas.dc.FillSolidRect(0, 0, 20, 20, kGreen);
    EXPECT_EQ(canvas.CountAll(kGreen), 4);

    // Combining: RGN_OR adds the region to the clip.
    CRgn more;
    ASSERT_TRUE(more.CreateRectRgn(18, 18, 20, 20));
    EXPECT_EQ(canvas.dc.SelectClipRgn(&more, RGN_OR), COMPLEXREGION);
    canvas.dc.FillSolidRect(0, 0, 20, 20, kYellow);
    // The clip now has two separate squares of 2 by 2 pixels, one at the top left and one at the
    // bottom right, hence 4 + 4 = 8.
    EXPECT_EQ(canvas.CountAll(kYellow), 8);
    // Both squares move by (1, 1). The first now covers (1, 1) to (2, 2), so (2, 2) has become
    // visible and (0, 0) is not any more.
    EXPECT_EQ(canvas.dc.OffsetClipRgn(1, 1), COMPLEXREGION);
    EXPECT_TRUE(canvas.dc.PtVisible(2, 2));
    EXPECT_FALSE(canvas.dc.PtVisible(0, 0));
    EXPECT_EQ(canvas.dc.SelectObject(&more), SIMPLEREGION) << "a selected region becomes the clip";
    EXPECT_EQ(canvas.dc.GetClipBox(box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(18, 18, 20, 20));
}

TEST(CDCClipTest, PathsBecomeRegionsAndClips)
{
    CGdiTestCanvas canvas(20, 20);
    // Between BeginPath and EndPath the shape calls are recorded into the path and do not draw on
    // the canvas.
    ASSERT_TRUE(canvas.dc.BeginPath());
    canvas.dc.Rectangle(2, 2, 12, 8);
    ASSERT_TRUE(canvas.dc.EndPath());
    CRgn fromPath;
    // Turning the path into a region uses it up, so the next part of the test has to record a new
    // one.
    ASSERT_TRUE(fromPath.CreateFromPath(&canvas.dc));
    CRect box;
    EXPECT_NE(fromPath.GetRgnBox(box), ERROR);
    EXPECT_TRUE(fromPath.PtInRegion(5, 5));
    EXPECT_FALSE(fromPath.PtInRegion(15, 5));

    ASSERT_TRUE(canvas.dc.BeginPath());
    canvas.dc.Ellipse(0, 0, 20, 20);
    ASSERT_TRUE(canvas.dc.EndPath());
    // Selecting the path as the clip uses it up too, which is why CreateFromPath finds nothing
    // further down.
    EXPECT_TRUE(canvas.dc.SelectClipPath(RGN_COPY));
    canvas.dc.FillSolidRect(0, 0, 20, 20, kRed);
    // The fill covers the full square, but only the ellipse lets it through: the centre turns red
    // and the corner stays white.
    EXPECT_EQ(canvas.Pixel(10, 10), kRed);
    EXPECT_EQ(canvas.Pixel(0, 0), kWhite);

    CRgn noPath;
    EXPECT_FALSE(noPath.CreateFromPath(&canvas.dc)) << "the path was used up";
    EXPECT_FALSE(noPath.CreateFromPath(NULL));
}

// ---- printing --------------------------------------------------------------------------------------

TEST(CDCPrintTest, PrintingCallsFailWithoutAPrinter)
{
    // No printer is installed here: a document cannot start on a memory DC nor on no DC.
    CGdiTestCanvas canvas(4, 4);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Recording report";
    // A started document would return a job number above 0. Failure may be 0 or a negative error
    // code, so the checks accept both.
    EXPECT_LE(canvas.dc.StartDoc(&info), 0);
    EXPECT_LE(canvas.dc.StartDoc("Recording report"), 0);
    EXPECT_LE(canvas.dc.EndPage(), 0);
    EXPECT_LE(canvas.dc.EndDoc(), 0);
    EXPECT_LE(canvas.dc.AbortDoc(), 0);

    // This object was never given a DC, so each call has to cope with a NULL handle and report
    // failure.
    CDC none;
    EXPECT_LE(none.StartDoc("Recording report"), 0);
    EXPECT_LE(none.StartPage(), 0);
    EXPECT_LE(none.EndPage(), 0);
    EXPECT_LE(none.EndDoc(), 0);
    EXPECT_LE(none.AbortDoc(), 0);
}
