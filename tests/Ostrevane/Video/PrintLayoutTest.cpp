// The printed page's geometry and text rules, and the bitmap a print hands over.
#include "PrintBitmap.h"
#include "PrintLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace PrintLayout;

// Both widths have to be small for the 320 x 240 rectangle; otherwise it is 640 x 480. Both
// rectangles share the centre (375, 390), so the picture stays centred on a page 750 units wide.
TEST(PrintLayout, SmallPicturesInSmallPanesPrintAtHalfSize)
{
    struct Case
    {
        int pictureWidth;
        int areaWidth;
        CRect rect;
    };
    // A pane of 321 or a picture of 352 is each enough to select the large rectangle, even when
    // the other width is small.
    const Case cases[] = {
        {320, 320, CRect(215, 270, 535, 510)}, {176, 200, CRect(215, 270, 535, 510)},
        {320, 321, CRect(55, 150, 695, 630)},  {320, 640, CRect(55, 150, 695, 630)},
        {352, 320, CRect(55, 150, 695, 630)},  {720, 1024, CRect(55, 150, 695, 630)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureRect(c.pictureWidth, c.areaWidth), c.rect) << c.pictureWidth << " in " << c.areaWidth;
}

// The factor steps up exactly at 600 and 1200 dpi. Zero and negative resolutions fall back to 1,
// so the factor can be used as a multiplier.
TEST(PrintLayout, HighQualityFactorFromTheResolution)
{
    const int cases[][2] = {{0, 1},   {96, 1},  {300, 1},  {599, 1},  {600, 2},  {900, 2},
                            {1199, 2}, {1200, 4}, {2400, 4}, {-600, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(HighQualityFactor(c[0]), c[1]) << c[0] << " dpi";
}

// The left edge is (750 - average width * characters) / 2. An empty title starts at the centre,
// 375, and an overlong one gets a negative edge instead of being clamped to 0.
TEST(PrintLayout, TitleIsPlacedByTheAverageCharacterWidth)
{
    EXPECT_EQ(TitleLeft(8, 24), 279);  // (750 - 192) / 2
    EXPECT_EQ(TitleLeft(7, 25), 287);  // (750 - 175) / 2 = 287.5, truncated
    EXPECT_EQ(TitleLeft(10, 0), 375);
    EXPECT_EQ(TitleLeft(20, 40), -25); // wider than the page: truncated towards 0
}

// Only a lower-case h with no other h beside it is doubled, at each place it occurs. Longer runs,
// capital H and an h in quotes stay as they are.
TEST(PrintLayout, HoursStandingAloneGetTwoDigits)
{
    struct Case
    {
        const char* format;
        const char* result;
    };
    const Case cases[] = {
        {"h:mm:ss tt", "hh:mm:ss tt"}, {"hh:mm:ss tt", "hh:mm:ss tt"}, {"H:mm:ss", "H:mm:ss"},
        {"HH:mm", "HH:mm"},            {"tt h:mm", "tt hh:mm"},          {"h 'h' mm", "hh 'h' mm"},
        {"h.mm.h", "hh.mm.hh"},        {"", ""},                         {"hhh:mm", "hhh:mm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TwoDigitHourFormat(c.format), c.result) << c.format;
}

namespace {

// A bottom-up picture whose every row has its own colour: row y is (y, y >> 8, 0x5A).
std::vector<BYTE> StripedPicture(int width, int height)
{
    // Rows are packed without padding, width * 3 bytes each.
    std::vector<BYTE> picture(static_cast<std::size_t>(width) * 3 * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            BYTE* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<BYTE>(y);
            // Needed for pictures of more than 256 rows: rows 44 and 300 share the low byte 44,
            // and only this byte (0 or 1) tells them apart.
            p[1] = static_cast<BYTE>(y >> 8);
            p[2] = 0x5A;
        }
    return picture;
}

// Owns the memory behind a PrintWorkBuffers. The view holds bare pointers, so this object must
// outlive every bitmap made from it.
struct Buffers
{
    explicit Buffers(std::size_t size) : output(size, 0xEE), scratch(size) {}
    // Passes one size for both buffers, which holds because the constructor makes them equally
    // large.
    PrintWorkBuffers View() { return PrintWorkBuffers{output.data(), scratch.data(), output.size()}; }
    std::vector<BYTE> output;
    std::vector<BYTE> scratch;
};

// Stands for high-quality buffers that could not be had; a size of 0 goes with the null pointers.
const PrintWorkBuffers kNoBuffers = {nullptr, nullptr, 0};

} // namespace

// A factor above 1 with buffers wins and gives 640k x 480k. Otherwise a picture with fewer than
// 480 lines and rows of at most 1920 bytes is scaled to 640 x 480, and others are handed over as
// they are.
TEST(PrintBitmap, ChoosesTheBitmapByPictureSizeZoomAndFactor)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        CRect zoom;
        int factor;
        bool highQualityBuffers;
        int bitmapWidth;
        int bitmapHeight;
        CRect source;
        // True when the bits must lie in the normal work buffer; otherwise they are in the
        // high-quality buffer or are the picture itself.
        bool fromNormal;
    };
    // No zoom has to give the same result as a rectangle around the whole picture.
    const CRect none;
    // 704 pixels make rows of 2112 bytes, over 1920, so even 240 lines are not scaled. An unscaled
    // picture is not cropped either: the zoom is passed on as the source rectangle, as in the
    // 576-line case.
    const Case cases[] = {
        {"320x240 scaled up", 320, 240, CRect(0, 0, 320, 240), 1, false, 640, 480, CRect(0, 0, 640, 480), true},
        {"no zoom rectangle", 352, 288, none, 1, false, 640, 480, CRect(0, 0, 640, 480), true},
        {"480 lines as they are", 352, 480, CRect(0, 0, 352, 480), 1, false, 352, 480, CRect(0, 0, 352, 480), false},
        {"576 lines zoomed", 720, 576, CRect(100, 40, 460, 328), 1, false, 720, 576, CRect(100, 40, 460, 328), false},
        {"rows over 1920 bytes", 704, 240, CRect(0, 0, 704, 240), 1, false, 704, 240, CRect(0, 0, 704, 240), false},
        {"high quality k=2", 352, 240, CRect(0, 0, 352, 240), 2, true, 1280, 960, CRect(0, 0, 1280, 960), false},
        {"high quality k=4", 720, 576, CRect(0, 0, 720, 576), 4, true, 2560, 1920, CRect(0, 0, 2560, 1920), false},
        {"k=2 without buffers", 352, 240, CRect(0, 0, 352, 240), 2, false, 640, 480, CRect(0, 0, 640, 480), true},
    };
    for (const Case& c : cases)
    {
        // Must live as long as the bitmap, whose pBits may point straight into it.
        const std::vector<BYTE> picture = StripedPicture(c.width, c.height);
        Buffers normal(kPrintWorkBytes);
        // Room for the largest output, factor 4: 2560 x 1920 pixels of 3 bytes.
        Buffers shared(c.highQualityBuffers ? 2560u * 1920u * 3u : 0u);
        std::vector<BYTE> repacked;
        const PrintBitmap bitmap = PreparePrintBitmap(picture.data(), c.width, c.height, c.zoom, c.factor, normal.View(),
                                                      c.highQualityBuffers ? shared.View() : kNoBuffers, repacked);
        EXPECT_EQ(bitmap.width, c.bitmapWidth) << c.name;
        EXPECT_EQ(bitmap.height, c.bitmapHeight) << c.name;
        EXPECT_EQ(bitmap.source, c.source) << c.name;
        // Comparing addresses shows which path was taken, which the sizes alone would not prove.
        if (c.fromNormal)
            EXPECT_EQ(bitmap.pBits, normal.output.data()) << c.name;
        else if (c.highQualityBuffers)
            EXPECT_EQ(bitmap.pBits, shared.output.data()) << c.name;
        else
            EXPECT_EQ(bitmap.pBits, picture.data()) << c.name << ": the picture itself";
    }
}

TEST(PrintBitmap, ScaledRowsKeepTheirPlace)
{
    // 240 striped rows scaled to 480: output row 2y is source row y exactly (f = 0).
    const std::vector<BYTE> picture = StripedPicture(320, 240);
    Buffers normal(kPrintWorkBytes);
    std::vector<BYTE> repacked;
    const PrintBitmap bitmap =
        PreparePrintBitmap(picture.data(), 320, 240, CRect(0, 0, 320, 240), 1, normal.View(), kNoBuffers, repacked);
    ASSERT_EQ(bitmap.pBits, normal.output.data());
    // The step is 512, so output row 2y is at y * 1024 with no fraction. The three columns show
    // that the whole row came from one source row.
    for (int y = 0; y < 240; ++y)
        for (int x : {0, 333, 639})
            ASSERT_EQ(bitmap.pBits[(static_cast<std::size_t>(2 * y) * 640 + x) * 3], static_cast<BYTE>(y))
                << "row " << y << " x " << x;
}

// DIB rows start on multiples of 4 bytes, so 1059 bytes become 1060. A picture of 480 lines would
// otherwise be handed over directly; here it is copied row by row into repacked.
TEST(PrintBitmap, RowsOfOddLengthArePaddedForTheDib)
{
    const std::vector<BYTE> picture = StripedPicture(353, 480); // 1059 bytes a row
    Buffers normal(kPrintWorkBytes);
    std::vector<BYTE> repacked;
    const PrintBitmap bitmap =
        PreparePrintBitmap(picture.data(), 353, 480, CRect(0, 0, 353, 480), 1, normal.View(), kNoBuffers, repacked);
    // The caller's vector owns the copy and has to stay alive and unchanged while the bitmap is in
    // use.
    ASSERT_EQ(bitmap.pBits, repacked.data());
    ASSERT_EQ(repacked.size(), 1060u * 480u);
    for (int y = 0; y < 480; ++y)
    {
        // A copy that ignored the padding would drift by one byte a row and fail from row 1 on.
        ASSERT_EQ(repacked[static_cast<std::size_t>(y) * 1060], static_cast<BYTE>(y)) << "row " << y;
        ASSERT_EQ(repacked[static_cast<std::size_t>(y) * 1060 + 1059], 0) << "padding of row " << y;
    }
}

// The work buffers are valid here, so the null picture alone leads to the null pBits that a caller
// can test for.
TEST(PrintBitmap, NothingWithoutAPicture)
{
    Buffers normal(kPrintWorkBytes);
    std::vector<BYTE> repacked;
    const PrintBitmap bitmap = PreparePrintBitmap(nullptr, 320, 240, CRect(), 1, normal.View(), kNoBuffers, repacked);
    EXPECT_EQ(bitmap.pBits, nullptr);
}
