/*
 * Loads bitmaps through CDib from files and from resources, draws them on a memory canvas or in a
 * window, and compares single pixels with colours computed from their coordinates. TrueColour and
 * PaletteColour repeat the formulas the test files were made with, so the tests need no reference
 * picture. CDib does its loading in the constructor and reports a failure there in a message box.
 * The scripted message boxes must therefore exist before the first CDib, either as a fixture
 * member or as the first local of a test.
 */
#include "CDib.h"

#include "AfxGlobals.h"
#include "CDC.h"
#include "BitmapTestNames.h"
#include "CPalette.h"
#include "ControlsTestSupport.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "TestData.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The colours that make_bitmaps.py gives its pixels (see its header).
struct Rgb
{
    int r, g, b;
};

// The remainder keeps each part in a byte: at (5, 0) of the six pixel wide v5-gap.bmp red is 270
// and wraps to 14. The formula must stay equal to the one that made the files, with y counted from
// the top row.
Rgb TrueColour(int x, int y)
{
    return Rgb{(x * 50 + y * 7 + 20) % 256, (y * 60 + x * 3 + 30) % 256, (x * 20 + y * 40 + 90) % 256};
}

// The pixel picks a palette index and the index gives the colour. With 16 colours (1, 1) has index
// 8, which is (133, 127, 51). The index must stay below 16, since 255 - i * 16 is negative from
// there on.
Rgb PaletteColour(int x, int y, int colours)
{
    const int i = (x * 3 + y * 5) % colours;
    return Rgb{(i * 16 + 5) % 256, (255 - i * 16) % 256, (i * 37 + 11) % 256};
}

std::string BitmapPath(const std::string& name)
{
    return TestSupport::DataPath("Ostrevane/Video/dib/" + name);
}

// The shared memory canvas, filled with one colour, read back as Rgb.
class Canvas : public ControlsTest::MemoryCanvas
{
public:
    Canvas(int width, int height, COLORREF fill) : MemoryCanvas(width, height) { Fill(fill); }

    CDC* DC() { return &m_dc; }

    Rgb At(int x, int y) const
    {
        const COLORREF colour = Pixel(x, y);
        return Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    }
};

void ExpectColour(const Rgb& actual, const Rgb& expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// The checks for untouched pixels spell this colour out as Rgb{1, 2, 3}, so both must change
// together.
const COLORREF kFill = RGB(1, 2, 3);

struct GoodBitmap
{
    const char* file;
    int width, height, bitCount;
    int colours;        // 0: true colour
    BOOL windowsHeader;
    int tolerance;      // 16 bits a pixel keep 5 or 6 bits of each colour
};

class CDibGood : public ::testing::TestWithParam<GoodBitmap>
{
protected:
    // Built before the test body runs, so it is in place when the body constructs its CDib.
    TestSupport::ScriptedMessageBoxes m_boxes;
};

// Zero colours must take the true colour branch, because PaletteColour divides by the count.
Rgb Expected(const GoodBitmap& c, int x, int y)
{
    return c.colours != 0 ? PaletteColour(x, y, c.colours) : TrueColour(x, y);
}

TEST_P(CDibGood, LoadsAndDrawsAtItsOwnSizeAndStretched)
{
    const GoodBitmap& c = GetParam();
    CDib dib(BitmapPath(c.file).c_str());
    // Stops here with the loader's own text, as the checks below mean nothing for a bitmap that
    // did not load.
    ASSERT_EQ(m_boxes.Count(), 0u) << (m_boxes.Count() ? m_boxes.Boxes()[0].text : "");
    ASSERT_TRUE(dib.IsLoaded());
    EXPECT_EQ(dib.GetWidth(), c.width);
    EXPECT_EQ(dib.GetHeight(), c.height);
    EXPECT_EQ(dib.GetBitCount(), c.bitCount);
    EXPECT_EQ(dib.GetColourCount(), c.colours);
    EXPECT_EQ(dib.IsWindowsHeader(), c.windowsHeader);
    if (c.colours == 0)
    {
        EXPECT_EQ(dib.GetPalette(), nullptr);
    }
    else
    {
        ASSERT_NE(dib.GetPalette(), nullptr);
        EXPECT_EQ(dib.GetPalette()->GetEntryCount(), c.colours);
    }

    // Each source pixel becomes a 3 x 3 block, and the + 1 below samples its centre, away from the
    // block's edges. Pixel (2, 1) is read at (20 + 6 + 1, 20 + 3 + 1) = (27, 24).
    const int scale = 3;
    Canvas canvas(64, 64, kFill);
    // Width and height 0 ask for the bitmap's own size. The largest extents in the list are 9 x 4,
    // so this copy stays clear of the stretched one that starts at (20, 20).
    dib.Draw(0, 0, 0, 0, canvas.DC());
    dib.Draw(20, 20, c.width * scale, c.height * scale, canvas.DC());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
        {
            const std::string where = std::string(c.file) + " at " + std::to_string(x) + "," + std::to_string(y);
            ExpectColour(canvas.At(x, y), Expected(c, x, y), c.tolerance, where);
            ExpectColour(canvas.At(20 + x * scale + 1, 20 + y * scale + 1), Expected(c, x, y), c.tolerance,
                         where + " stretched");
        }
    // Nothing beyond the bitmap's own size.
    ExpectColour(canvas.At(c.width, 0), Rgb{1, 2, 3}, 0, "right of the bitmap");
    ExpectColour(canvas.At(0, c.height), Rgb{1, 2, 3}, 0, "below the bitmap");
}

// pal8-16.bmp has 8 bits a pixel but 16 colours, so the count cannot be taken from the bit depth
// alone. For bitfields565.bmp a 5-bit part loses its three low bits, up to 7 levels, which the
// tolerance of 8 covers.
INSTANTIATE_TEST_SUITE_P(
    Files, CDibGood,
    ::testing::Values(GoodBitmap{"rgb24.bmp", 5, 3, 24, 0, TRUE, 0}, GoodBitmap{"pal8-16.bmp", 6, 4, 8, 16, TRUE, 0},
                      GoodBitmap{"pal4.bmp", 7, 3, 4, 16, TRUE, 0}, GoodBitmap{"mono1.bmp", 9, 3, 1, 2, TRUE, 0},
                      GoodBitmap{"core4.bmp", 5, 3, 4, 16, FALSE, 0}, GoodBitmap{"core24.bmp", 4, 2, 24, 0, FALSE, 0},
                      GoodBitmap{"v5-gap.bmp", 6, 2, 24, 0, TRUE, 0}, GoodBitmap{"topdown24.bmp", 5, 3, 24, 0, TRUE, 0},
                      GoodBitmap{"bitfields565.bmp", 4, 2, 16, 0, TRUE, 8}),
    VideoTest::FileParamName());

struct BadBitmap
{
    const char* file;
    // Starts with a blank, because it is appended directly to the full path.
    const char* suffix; // the text after the file name
};

class CDibBad : public ::testing::TestWithParam<BadBitmap>
{
protected:
    TestSupport::ScriptedMessageBoxes m_boxes;
};

TEST_P(CDibBad, ShowsItsTextOnceAndDrawsNothing)
{
    const std::string path = BitmapPath(GetParam().file);
    CDib dib(path.c_str());
    ASSERT_EQ(m_boxes.Count(), 1u);
    const auto box = m_boxes.Boxes()[0];
    EXPECT_EQ(box.text, path + GetParam().suffix);
    EXPECT_EQ(box.caption, AfxGetAppName());
    // The type can carry button bits as well, so only the icon bits are compared.
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(std::string(dib.GetErrorText()), box.text);
    EXPECT_FALSE(dib.IsLoaded());
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetBits(), nullptr);
    EXPECT_EQ(dib.GetPalette(), nullptr);

    Canvas canvas(16, 16, kFill);
    // Both ways of calling Draw, with a size and with the bitmap's own, must leave the canvas
    // alone when nothing is loaded.
    dib.Draw(0, 0, 16, 16, canvas.DC());
    dib.Draw(0, 0, 0, 0, canvas.DC());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ExpectColour(canvas.At(x, y), Rgb{1, 2, 3}, 0, "untouched");
}

// The first three failures have a text of their own. The other five share one text, so these rows
// do not tell their causes apart.
INSTANTIATE_TEST_SUITE_P(Files, CDibBad,
                         ::testing::Values(BadBitmap{"no-such-file.bmp", " file not found."},
                                           BadBitmap{"bad-short-header.bmp", " cannot read BMPHEADER!"},
                                           BadBitmap{"bad-not-bm.bmp", " is not a BMP file."},
                                           BadBitmap{"bad-truncated.bmp", " cannot read the file."},
                                           BadBitmap{"bad-bfsize-small.bmp", " cannot read the file."},
                                           BadBitmap{"bad-bfsize-large.bmp", " cannot read the file."},
                                           BadBitmap{"bad-300-colours.bmp", " cannot read the file."},
                                           BadBitmap{"bad-header-20.bmp", " cannot read the file."}),
                         VideoTest::FileParamName());

TEST(CDibResource, CopiesRowsRoundedTo4BytesWhenTheHeaderGivesNoImageSize)
{
    TestSupport::ScriptedMessageBoxes boxes;
    CDib dib(101u);
    ASSERT_EQ(boxes.Count(), 0u);
    ASSERT_TRUE(dib.IsLoaded());
    EXPECT_TRUE(dib.GetFileName().IsEmpty());
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(dib.GetHeight(), 2);
    // The header and two rows of 3 x 3 = 9 bytes, each stored as 12.
    EXPECT_EQ(dib.GetDibSize(), 40u + 2 * 12);
    Canvas canvas(8, 8, kFill);
    dib.Draw(0, 0, 0, 0, canvas.DC());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            ExpectColour(canvas.At(x, y), TrueColour(x, y), 0, "resource pixel " + std::to_string(x));
}

TEST(CDibResource, MissingBitmapIsReportedAsAMissingFile)
{
    TestSupport::ScriptedMessageBoxes boxes;
    CDib dib(999u);
    ASSERT_EQ(boxes.Count(), 1u);
    // A resource has no file name, so only the part after the name is left, with its leading
    // blank.
    EXPECT_EQ(boxes.Boxes()[0].text, " file not found.");
    EXPECT_FALSE(dib.IsLoaded());
}

// The good bitmaps eight times their size on a window that paints them, for people to look at.
struct BitmapStrip
{
    // Borrowed: the test's unique_ptrs own the bitmaps and outlive the window that paints them.
    std::vector<CDib*> dibs;
    int paints = 0;
};

// Paints the strip on WM_PAINT and leaves every other message to the default procedure.
LRESULT CALLBACK BitmapStripProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    // Null until the test stores the strip, so a paint before that draws only the grey ground and
    // is not counted.
    auto* strip = reinterpret_cast<BitmapStrip*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    PAINTSTRUCT paint;
    HDC hdc = ::BeginPaint(hwnd, &paint);
    RECT all;
    ::GetClientRect(hwnd, &all);
    ::FillRect(hdc, &all, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    CDC dc;
    dc.Attach(hdc);
    int x = 4;
    for (CDib* dib : strip != NULL ? strip->dibs : std::vector<CDib*>())
    {
        // Eight times the size, with a gap of 8: the five pixel wide first bitmap starts at 4 and
        // the second at 4 + 40 + 8 = 52.
        dib->Draw(x, 4, dib->GetWidth() * 8, dib->GetHeight() * 8, &dc);
        x += dib->GetWidth() * 8 + 8;
    }
    // The handle belongs to BeginPaint and EndPaint, so the wrapper must let go of it before
    // EndPaint.
    dc.Detach();
    ::EndPaint(hwnd, &paint);
    if (strip != NULL)
        ++strip->paints;
    return 0;
}

TEST(CDibPicture, LeavesAScreenshotOfTheGoodBitmaps)
{
    TestSupport::ScriptedMessageBoxes boxes;
    const char* files[] = {"rgb24.bmp", "pal8-16.bmp", "pal4.bmp", "mono1.bmp", "core4.bmp",
                           "core24.bmp", "v5-gap.bmp", "topdown24.bmp", "bitfields565.bmp"};
    std::vector<std::unique_ptr<CDib>> owned;
    BitmapStrip strip;
    for (const char* file : files)
    {
        owned.push_back(std::make_unique<CDib>(BitmapPath(file).c_str()));
        strip.dibs.push_back(owned.back().get());
    }
    ASSERT_EQ(boxes.Count(), 0u);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = BitmapStripProc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "OstrevaneDibStrip";
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    ::RegisterClassA(&wc);
    // The nine widths add up to 51 pixels, so the strip ends at 4 + 51 * 8 + 8 * 8 = 476 and fits
    // into 480. A borderless popup gives its whole size to the client area, and topmost keeps
    // ordinary windows from covering the pixel read back below.
    HWND hwnd = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP, 0, 0, 480, 44, NULL, NULL,
                                  wc.hInstance, NULL);
    ASSERT_NE(hwnd, nullptr);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&strip));
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);
    MSG msg;
    // Empties the queue without waiting; UpdateWindow has already sent a pending WM_PAINT straight
    // to the procedure.
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    EXPECT_GE(strip.paints, 1);

    // rgb24's top-left pixel, drawn eight times over, as the screen shows it.
    HDC screen = ::GetDC(NULL);
    // The first bitmap starts at (4, 4), so its top-left pixel covers 4 to 11 both ways and (8, 8)
    // lies inside it.
    POINT probe = {8, 8};
    ::ClientToScreen(hwnd, &probe);
    const COLORREF corner = ::GetPixel(screen, probe.x, probe.y);
    ::ReleaseDC(NULL, screen);
    const Rgb first = TrueColour(0, 0);
    // The colour is (20, 30, 90) and is compared exactly, so the screen must keep 8 bits for each
    // part.
    EXPECT_EQ(corner, RGB(first.r, first.g, first.b));
    EXPECT_FALSE(TestSupport::SaveScreenshot(hwnd, "OstrevaneDib_bitmaps").empty());
    ::DestroyWindow(hwnd);
    ::UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

} // namespace
