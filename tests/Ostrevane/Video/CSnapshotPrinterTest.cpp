// Printing a snapshot onto a memory page: where the picture, the images and the title land,
// which bitmap the printer receives at each resolution, the caption texts, a refused page
// and a machine without a printer. The printed page is kept as a PNG for review.

#include "CSnapshotPrinter.h"

#include "CDC.h"
#include "CDib.h"
#include "CPrintDialog.h"
#include "MemoryPageTarget.h"
#include "PrintLayout.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using PrintTest::MemoryPageTarget;

namespace {

// Gives colours as text so that a failed comparison prints readable hex. A COLORREF keeps red in
// its lowest byte, so RGB(0x90, 0x60, 0x30) reads 0x306090.
std::string Hex(COLORREF colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(colour));
    return text;
}

// The colour the tests expect wherever nothing was printed.
const COLORREF kWhite = RGB(255, 255, 255);

// A bottom-up picture in one colour (given as B, G, R bytes).
std::vector<BYTE> SolidPicture(int width, int height, BYTE b, BYTE g, BYTE r)
{
    // Rows are packed without padding. That matches DIB rows, which end on 4-byte boundaries, only
    // while width x 3 is a multiple of 4: 320 gives 960 and 352 gives 1056. A width such as 321
    // would need padding here.
    std::vector<BYTE> picture(static_cast<std::size_t>(width) * 3 * height);
    for (std::size_t i = 0; i < picture.size(); i += 3)
    {
        picture[i] = b;
        picture[i + 1] = g;
        picture[i + 2] = r;
    }
    return picture;
}

// The result only borrows the pixels: rgb must stay alive and unchanged in size until the page is
// printed. The zoom rectangle covers the whole picture, so no test here prints a cut-out.
SnapshotPicture PictureOf(const std::vector<BYTE>& rgb, int width, int height, int areaWidth)
{
    SnapshotPicture picture;
    picture.pRgb = rgb.data();
    picture.width = width;
    picture.height = height;
    picture.zoom = CRect(0, 0, width, height);
    picture.areaWidth = areaWidth;
    return picture;
}

// Each test gets a fresh fixture from gtest, so the message boxes counted in m_boxes are those of
// that test alone.
class SnapshotPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed time keeps the printed page repeatable. Seconds stay 0 from the initialiser,
        // which is where the ":00" in the expected times comes from, and the zero wDayOfWeek means
        // Sunday, which fits this date.
        m_time.wYear = 2026;
        m_time.wMonth = 12;
        m_time.wDay = 13;
        m_time.wHour = 9;
        m_time.wMinute = 5;
    }

    // Art with nothing filled in, for tests that look only at the picture, the bitmap or the
    // calls.
    SnapshotPrintArt NoArt() const { return SnapshotPrintArt(); }

    TestSupport::ScriptedMessageBoxes m_boxes;
    SYSTEMTIME m_time = {};
};

} // namespace

TEST_F(SnapshotPrinterTest, PicturePlacementFollowsPictureAndPaneSize)
{
    struct Case
    {
        int width;
        int height;
        int areaWidth;
        // Expected rectangles are multiplied by this to get page pixels: at 2, the left edge 215
        // is looked for at pixel 430.
        int pageScale; // the page is 750 x 1000 times this
        CRect expected; // in canvas units
    };
    // The rectangles share the centre (375, 390). A 320 x 240 picture in a pane 320 wide keeps its
    // size, so its left is (750 - 320) / 2 = 215; in a pane 640 wide it fills 640 x 480 from 55. A
    // 352 x 288 picture fills that same large rectangle even in a pane of its own width.
    const Case cases[] = {
        {320, 240, 320, 1, CRect(215, 270, 535, 510)},
        {320, 240, 640, 1, CRect(55, 150, 695, 630)},
        {320, 240, 320, 2, CRect(215, 270, 535, 510)},
        {352, 288, 352, 2, CRect(55, 150, 695, 630)},
    };
    for (const Case& c : cases)
    {
        MemoryPageTarget page(750 * c.pageScale, 1000 * c.pageScale, 300);
        const std::vector<BYTE> rgb = SolidPicture(c.width, c.height, 0x30, 0x60, 0x90);
        CSnapshotPrinter printer(NoArt());
        ASSERT_TRUE(printer.PrintPage(page, "Ostrevane", PictureOf(rgb, c.width, c.height, c.areaWidth), &m_time, 1,
                                      "Gate", nullptr));
        // SolidPicture takes blue first and RGB takes red first, so the same three bytes appear
        // here in reverse.
        const COLORREF picture = RGB(0x90, 0x60, 0x30);
        const int s = c.pageScale;
        const CRect& e = c.expected;
        const std::string name = std::to_string(c.width) + " in " + std::to_string(c.areaWidth) + " x" + std::to_string(s);
        // Right and bottom are exclusive, so the last picture pixel is one before them. These two
        // probes hit opposite corners; the four after them lie one pixel outside each side, so a
        // shift or a size error of a single pixel shows.
        EXPECT_EQ(Hex(page.Pixel(e.left * s, e.top * s)), Hex(picture)) << name;
        EXPECT_EQ(Hex(page.Pixel(e.right * s - 1, e.bottom * s - 1)), Hex(picture)) << name;
        EXPECT_EQ(Hex(page.Pixel(e.left * s - 1, e.top * s + 5)), Hex(kWhite)) << name;
        EXPECT_EQ(Hex(page.Pixel(e.right * s, e.bottom * s - 5)), Hex(kWhite)) << name;
        EXPECT_EQ(Hex(page.Pixel(e.left * s + 5, e.top * s - 1)), Hex(kWhite)) << name;
        EXPECT_EQ(Hex(page.Pixel(e.left * s + 5, e.bottom * s)), Hex(kWhite)) << name;
        EXPECT_EQ(page.m_calls, "doc(Ostrevane) page endpage enddoc") << name;
    }
}

TEST_F(SnapshotPrinterTest, ATallPictureOfAnotherWidthFillsTheRectangleRowByRow)
{
    // 352 x 480, every row its own colour: printed at its own size, stretched to 640 x 480.
    const int width = 352;
    const int height = 480;
    // The row number is spread over blue (low byte) and green (high byte), because 480 rows do not
    // fit in one byte: row 300 is stored as 44 and 1. Any swapped, doubled or lost row therefore
    // changes a colour.
    std::vector<BYTE> rgb(static_cast<std::size_t>(width) * 3 * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            BYTE* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<BYTE>(y);
            p[1] = static_cast<BYTE>(y >> 8);
            p[2] = 0x5A;
        }
    MemoryPageTarget page(750, 1000, 300);
    CSnapshotPrinter printer(NoArt());
    ASSERT_TRUE(printer.PrintPage(page, "Ostrevane", PictureOf(rgb, width, height, 640), &m_time, 1, "Gate", nullptr));
    // The bitmap reaches the page target at its own 352 x 480; the widening to 640 happens only
    // when it is drawn.
    EXPECT_EQ(page.m_header.biWidth, width);
    EXPECT_EQ(page.m_header.biHeight, height);
    for (int y = 0; y < height; ++y)
    {
        const COLORREF expected = RGB(0x5A, y >> 8, y & 0xFF);
        // Picture row 0 is the lowest on the page, at 150 + 479 = 629, and row 479 lands at 150.
        // The height is not scaled, so each picture row has exactly one page row.
        const int pageY = 150 + (height - 1 - y); // stored bottom-up
        // The first column, one inside, and the last column of the rectangle from 55 to 695.
        for (int x : {55, 300, 694})
            ASSERT_EQ(Hex(page.Pixel(x, pageY)), Hex(expected)) << "picture row " << y << " x " << x;
    }
    EXPECT_EQ(Hex(page.Pixel(695, 400)), Hex(kWhite));
}

TEST_F(SnapshotPrinterTest, HighQualityHandsOverMorePixelsForTheSameArea)
{
    // 0xE10000 is 14,745,600 bytes, exactly 2560 x 1920 pixels of 3 bytes, the largest bitmap
    // expected below. The one size in PrintWorkBuffers is given for both buffers, so they must be
    // equally long.
    std::vector<BYTE> output(0xE10000);
    std::vector<BYTE> scratch(0xE10000);
    const PrintWorkBuffers shared = {output.data(), scratch.data(), output.size()};
    struct Case
    {
        int dpi;
        bool buffers;
        int bitmapWidth;
    };
    // The bitmap width goes up in steps, not in proportion: 900 dpi still gets the 1280 of 600
    // dpi. Without work buffers even 1200 dpi falls back to 640.
    const Case cases[] = {{300, true, 640},   {600, true, 1280},  {900, true, 1280},
                          {1200, true, 2560}, {1200, false, 640}};
    const std::vector<BYTE> rgb = SolidPicture(352, 240, 0x10, 0x20, 0x30);
    for (const Case& c : cases)
    {
        MemoryPageTarget page(750, 1000, c.dpi);
        CSnapshotPrinter printer(NoArt());
        ASSERT_TRUE(printer.PrintPage(page, "Ostrevane", PictureOf(rgb, 352, 240, 352), &m_time, 1, "Gate",
                                      c.buffers ? &shared : nullptr));
        EXPECT_EQ(page.m_header.biWidth, c.bitmapWidth) << c.dpi << " dpi";
        EXPECT_EQ(page.m_header.biHeight, c.bitmapWidth * 3 / 4) << c.dpi << " dpi";
        // The whole bitmap is the source while the destination stays 640 x 480 units, so a larger
        // bitmap means finer detail and not a larger print.
        EXPECT_EQ(page.m_source.right, c.bitmapWidth) << c.dpi << " dpi";
        EXPECT_EQ(CRect(page.m_destination), CRect(55, 150, 695, 630)) << c.dpi << " dpi";
        EXPECT_EQ(Hex(page.Pixel(400, 400)), Hex(RGB(0x30, 0x20, 0x10))) << c.dpi << " dpi";
    }
}

TEST_F(SnapshotPrinterTest, DecorationsStandWhereTheLayoutPutsThem)
{
    // Must come before the images and strings, which are loaded by resource id.
    TestSupport::ResourceLibrary library;
    CDib header(IDB_PRINT_HEADER);
    CDib footer(IDB_PRINT_FOOTER);
    CDib stamp(IDB_PRINT_STAMP);
    ASSERT_TRUE(header.IsLoaded() && footer.IsLoaded() && stamp.IsLoaded());
    // The upper rule starts at row 650 and so ends above 674, clear of the title rows that are
    // searched from 685 on.
    EXPECT_EQ(stamp.GetHeight(), 24);
    // The test owns this font and deletes it at the very end, since both the printing and the
    // measuring below use it.
    HFONT hFont = ::CreateFontA(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    SnapshotPrintArt art;
    art.pHeader = &header;
    art.pFooter = &footer;
    art.pStamp = &stamp;
    art.hFont = hFont;
    art.strTitle.LoadString(IDS_PRINT_TITLE);
    // Relies on the four label ids being consecutive, in the order date, time, channel, site.
    for (int i = 0; i < 4; ++i)
        art.strLabels[i].LoadString(IDS_PRINT_DATE_LABEL + i);

    MemoryPageTarget page(750, 1000, 300);
    const std::vector<BYTE> rgb = SolidPicture(352, 240, 0x40, 0x40, 0x40);
    CSnapshotPrinter printer(art);
    ASSERT_TRUE(printer.PrintPage(page, "Ostrevane", PictureOf(rgb, 352, 240, 352), &m_time, 1, "Gate 3", nullptr));
    EXPECT_TRUE(page.SavePng("print-page"));

    // Each image where the layout says, pixel for pixel (drawn 1:1 on this page).
    struct Placed
    {
        const char* name;
        CDib* pDib;
        int top;
    };
    const Placed placed[] = {{"header", &header, 10}, {"rule", &stamp, 650}, {"rule again", &stamp, 840},
                             {"footer", &footer, 910}};
    for (const Placed& p : placed)
    {
        // The same image is drawn alone on a page of its own size and serves as the reference, so
        // no colours are written into the test and a changed resource needs no change here. Every
        // third column is compared.
        MemoryPageTarget reference(p.pDib->GetWidth(), p.pDib->GetHeight(), 96);
        p.pDib->Draw(0, 0, 0, 0, CDC::FromHandle(reference.GetPageDC()));
        int differing = 0;
        for (int y = 0; y < p.pDib->GetHeight(); ++y)
            for (int x = 0; x < p.pDib->GetWidth(); x += 3)
                differing += page.Pixel(55 + x, p.top + y) != reference.Pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << p.name;
    }

    // The title starts at (750 - average width x characters) / 2.
    HDC hMeasure = ::CreateCompatibleDC(NULL);
    // The metrics are those of the font selected at the time, so the font goes in before they are
    // read. The old one is put back before the DC is deleted, leaving hFont free to be deleted
    // later.
    const HGDIOBJ hOld = ::SelectObject(hMeasure, hFont);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(hMeasure, &metrics);
    ::SelectObject(hMeasure, hOld);
    ::DeleteDC(hMeasure);
    const int titleLeft = PrintLayout::TitleLeft(metrics.tmAveCharWidth, art.strTitle.GetLength());
    // Searches column by column from the left for the first pixel in the title's rows that is not
    // white. If the title is missing this stays -1 and the lower bound below fails.
    int firstInk = -1;
    for (int x = 0; x < 750 && firstInk < 0; ++x)
        for (int y = 685; y < 685 + metrics.tmHeight; ++y)
            if (page.Pixel(x, y) != kWhite)
            {
                firstInk = x;
                break;
            }
    EXPECT_GE(firstInk, titleLeft);
    // A glyph may begin slightly to the right of its origin, so up to one average character width
    // is allowed.
    EXPECT_LT(firstInk, titleLeft + metrics.tmAveCharWidth);

    // The caption lines are written in black, starting at x 200.
    for (int top : PrintLayout::kCaptionTops)
    {
        // Only pure black counts, so smoothed glyph edges are left out both here and in the check
        // of the left margin. The minimum of 20 keeps a few stray pixels from passing as a line of
        // text.
        int ink = 0;
        for (int y = top; y < top + metrics.tmHeight; ++y)
            for (int x = 0; x < 750; ++x)
                if (page.Pixel(x, y) == RGB(0, 0, 0))
                {
                    ink += 1;
                    EXPECT_GE(x, 200) << "line at " << top;
                }
        EXPECT_GT(ink, 20) << "line at " << top;
    }
    ::DeleteObject(hFont);
}

TEST_F(SnapshotPrinterTest, CaptionLinesJoinLabelAndText)
{
    TestSupport::ResourceLibrary library;
    SnapshotPrintArt art;
    for (int i = 0; i < 4; ++i)
        art.strLabels[i].LoadString(IDS_PRINT_DATE_LABEL + i);
    CString lines[4];
    CSnapshotPrinter::BuildCaptionLines(art, "Sunday, December 13, 2026", "09:05:00 AM", 1, "Gate 3", lines);
    EXPECT_STREQ(lines[0], "Date: Sunday, December 13, 2026");
    EXPECT_STREQ(lines[1], "Time: 09:05:00 AM");
    // The number is printed as passed, so the caller must already have added the one.
    EXPECT_STREQ(lines[2], "Channel: 1") << "the site's channel 0 arrives as 1";
    EXPECT_STREQ(lines[3], "Site: Gate 3");
    // Empty texts are accepted, and the same array is filled again, so the line checked next comes
    // from this second call.
    CSnapshotPrinter::BuildCaptionLines(art, "", "", 16, "", lines);
    EXPECT_STREQ(lines[2], "Channel: 16");
}

TEST_F(SnapshotPrinterTest, HoursPrintWithTwoDigits)
{
    struct Case
    {
        WORD hour;
        const char* format;
        const char* printed;
    };
    // A single h is widened to two digits in the morning and in the evening, and an hh that
    // already has two gains no third.
    const Case cases[] = {
        {9, "h:mm:ss tt", "09:05:00 AM"},
        {21, "h:mm:ss tt", "09:05:00 PM"},
        {9, "hh:mm:ss tt", "09:05:00 AM"},
        {9, "H:mm:ss", "9:05:00"}, // a 24-hour field is left as the system gives it
    };
    for (const Case& c : cases)
    {
        SYSTEMTIME time = m_time;
        time.wHour = c.hour;
        EXPECT_STREQ(CSnapshotPrinter::FormatPrintTime(time, c.format), c.printed) << c.format << " at " << c.hour;
    }
}

TEST_F(SnapshotPrinterTest, ARefusedPageIsToldAndTheDocumentAbandoned)
{
    MemoryPageTarget page(750, 1000, 300);
    // Must be set before printing, as the page is refused during PrintPage.
    page.m_bRefusePage = true;
    const std::vector<BYTE> rgb = SolidPicture(320, 240, 0, 0, 0);
    CSnapshotPrinter printer(NoArt());
    EXPECT_FALSE(printer.PrintPage(page, "Ostrevane", PictureOf(rgb, 320, 240, 640), &m_time, 1, "Gate", nullptr));
    // Stops the test if no box came, because the next lines read the first entry.
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Could not start page (printing)");
    // The type also carries button bits; the mask leaves only the icon to compare.
    EXPECT_EQ(m_boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    // After the refusal the document is aborted, with neither endpage nor enddoc.
    EXPECT_EQ(page.m_calls, "doc(Ostrevane) page-refused abort");
    // This point lies inside the rectangle from (55, 150) to (695, 630) that a 320 x 240 picture
    // fills in a pane 640 wide, so the black picture would show here had it been drawn.
    EXPECT_EQ(Hex(page.Pixel(300, 300)), Hex(kWhite)) << "nothing drawn";
}

TEST_F(SnapshotPrinterTest, APaneWithoutAPicturePrintsNothing)
{
    MemoryPageTarget page(750, 1000, 300);
    CSnapshotPrinter printer(NoArt());
    // Size is given but no pixels, so it is the lack of a picture that stops the printing. No
    // document is begun, and the operator sees no message.
    SnapshotPicture none;
    none.width = 320;
    none.height = 240;
    EXPECT_FALSE(printer.PrintPage(page, "Ostrevane", none, &m_time, 1, "Gate", nullptr));
    EXPECT_EQ(page.m_calls, "");
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SnapshotPrinterTest, WithoutAPrinterTheOperatorIsToldAndNoDialogShows)
{
    // With a default printer present, the call below could open a real dialog and wait for someone
    // to answer it.
    if (PrintTest::HasDefaultPrinter())
        GTEST_SKIP() << "this machine has a printer";
    // A print dialog would block here: none may show.
    EXPECT_EQ(CSnapshotPrinter::ChoosePrinter(nullptr), static_cast<HDC>(NULL));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "No printer is installed.");
}
