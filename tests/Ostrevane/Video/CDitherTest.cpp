/*
 * Runs small made-up pictures through CDither and checks the bytes of its planar YUV, YUY2 and RGB
 * conversions. Init sizes the converter's own buffer and also sets a flag shared by all converters
 * that selects the fast or the table path, so the latest Init on any object decides how the next
 * RGB conversion works. The planar conversions write into that buffer and hand it back through a
 * pointer, or hand back null when they cannot run. The static RGB and YUY2 conversions use the
 * caller's buffers instead. RGB rows are stored bottom row first and YUY2 rows top row first,
 * which is why many checks flip the row number.
 */
#include "CDither.h"

#include "YuvTestPicture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using VideoTest::YuvTestPicture;

namespace {

struct GreyCase
{
    const char* name;
    int mode;
    BOOL noMMX;
    BYTE luma;
    // The fast path stretches luma 16..235 to 0..255 and clamps what lies outside; the table path
    // hands these luma values on unchanged.
    BYTE expected;
};

class DitherGrey : public ::testing::TestWithParam<GreyCase>
{
};

// Neutral chroma: every byte of every pixel is the expected grey.
TEST_P(DitherGrey, NeutralChromaGivesGrey)
{
    const GreyCase& c = GetParam();
    CDither dither;
    ASSERT_TRUE(dither.Init(16, 4, c.mode, c.noMMX));
    YuvTestPicture picture(16, 4);
    picture.Fill(c.luma, 128, 128);
    BYTE* pOut = NULL;
    // The 8 is the chroma stride, half the width. The pointer comes back aimed at the converter's
    // own buffer, so the caller must not free it.
    dither.DitherYuv420ToRgb(16, 4, 8, picture.y.data(), picture.cb.data(), picture.cr.data(), &pOut);
    ASSERT_EQ(pOut, dither.GetBuffer());
    // Three bytes a pixel and no padding between rows: 16 * 3 * 4 = 192 bytes.
    for (int i = 0; i < 16 * 3 * 4; ++i)
        ASSERT_EQ(pOut[i], c.expected) << "byte " << i;
}

// White on the fast path is (235 - 16) * 9576 >> 13 = 255. Luma 250 would give 273 and is clamped
// to 255, and luma 3 would be negative and is clamped to 0. Modes 2 and 3 give the table path's
// values even with noMMX FALSE.
INSTANTIATE_TEST_SUITE_P(
    Paths, DitherGrey,
    ::testing::Values(GreyCase{"FastBlack", 1, FALSE, 16, 0}, GreyCase{"FastWhite", 1, FALSE, 235, 255},
                      GreyCase{"FastBelowBlack", 1, FALSE, 3, 0}, GreyCase{"FastAboveWhite", 1, FALSE, 250, 255},
                      GreyCase{"TableBlack", 1, TRUE, 16, 16}, GreyCase{"TableWhite", 1, TRUE, 235, 235},
                      GreyCase{"TableMode2", 2, FALSE, 16, 16}, GreyCase{"TableMode3", 3, FALSE, 235, 235}),
    [](const ::testing::TestParamInfo<GreyCase>& info) { return std::string(info.param.name); });

TEST(CDither, StartsDirtyWithoutBufferAndInitMakesItClean)
{
    CDither dither;
    EXPECT_TRUE(dither.IsDirty());
    EXPECT_EQ(dither.GetBuffer(), nullptr);
    EXPECT_NE(CDither::GetMMXFlag(), -1); // the first converter decided
    ASSERT_TRUE(dither.Init(20, 6, 1, FALSE));
    EXPECT_FALSE(dither.IsDirty());
    ASSERT_NE(dither.GetBuffer(), nullptr);
    // The buffer must start on a 16 byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(dither.GetBuffer()) % 16, 0u);
    EXPECT_EQ(dither.GetBufferSize(), 20u * 3 * 6);
    // Init clears the whole buffer, so a picture shown before the first conversion is all zero
    // bytes.
    for (std::size_t i = 0; i < dither.GetBufferSize(); ++i)
        ASSERT_EQ(dither.GetBuffer()[i], 0) << i;
    dither.FreeBuffer();
    EXPECT_TRUE(dither.IsDirty());
    EXPECT_EQ(dither.GetBuffer(), nullptr);
}

// A refused Init must change nothing: buffer, size, mode, clean state and the shared path flag all
// stay as the last good Init left them.
TEST(CDither, InitWithUnknownModeFailsAndKeepsTheBuffer)
{
    CDither dither;
    ASSERT_TRUE(dither.Init(16, 4, 2, FALSE));
    BYTE* pBuffer = dither.GetBuffer();
    const int flag = CDither::GetMMXFlag();
    for (int mode : {0, 4, -1})
    {
        // 32 x 8 would need 768 bytes instead of the 192 held, so an Init that resized before it
        // checked the mode would show up in the size.
        EXPECT_FALSE(dither.Init(32, 8, mode, FALSE)) << mode;
        EXPECT_EQ(dither.GetBuffer(), pBuffer);
        EXPECT_EQ(dither.GetBufferSize(), 16u * 3 * 4);
        EXPECT_EQ(dither.GetMode(), 2);
        EXPECT_FALSE(dither.IsDirty());
        EXPECT_EQ(CDither::GetMMXFlag(), flag);
    }
    // The mode is valid here, so it is the zero width alone that is refused.
    EXPECT_FALSE(dither.Init(0, 8, 1, FALSE));
    EXPECT_EQ(dither.GetBuffer(), pBuffer);
}

// The flag is static: the second converter's Init switches the first one to the table path too.
TEST(CDither, TheLastInitDecidesThePathForEveryConverter)
{
    CDither first;
    CDither second;
    ASSERT_TRUE(first.Init(16, 2, 1, FALSE));
    ASSERT_TRUE(second.Init(16, 2, 1, TRUE));
    EXPECT_EQ(CDither::GetMMXFlag(), 0);
    YuvTestPicture picture(16, 2);
    // Luma 16 tells the paths apart, as the fast one turns it into 0 and the table one leaves it
    // at 16.
    picture.Fill(16, 128, 128);
    BYTE* pOut = NULL;
    first.DitherYuv420ToRgb(16, 2, 8, picture.y.data(), picture.cb.data(), picture.cr.data(), &pOut);
    EXPECT_EQ(pOut[0], 16); // the table path, although first asked for the fast one
    // Another Init takes the flag back, but the fast path is granted only if the processor test
    // passes.
    ASSERT_TRUE(first.Init(16, 2, 1, FALSE));
    EXPECT_EQ(CDither::GetMMXFlag(), CDither::TestMMX() ? 1 : 0);
}

TEST(CDither, ConvertsNothingWithoutBufferOrForALargerPicture)
{
    CDither dither;
    YuvTestPicture picture(32, 8);
    picture.Fill(100, 128, 128);
    // Any address that is not null will do. It is never read through, and it shows that the
    // converter itself sets the pointer to null.
    BYTE* pOut = reinterpret_cast<BYTE*>(&dither);
    dither.DitherYuv420ToRgb(32, 8, 16, picture.y.data(), picture.cb.data(), picture.cr.data(), &pOut);
    EXPECT_EQ(pOut, nullptr);
    // Room for 16 * 3 * 8 = 384 bytes, while a 32 x 8 RGB picture needs 768.
    ASSERT_TRUE(dither.Init(16, 8, 1, FALSE));
    pOut = dither.GetBuffer();
    dither.DitherYuv420ToRgb(32, 8, 16, picture.y.data(), picture.cb.data(), picture.cr.data(), &pOut);
    EXPECT_EQ(pOut, nullptr);
    pOut = dither.GetBuffer();
    // 32 * 2 * 12 = 768 bytes do not fit either. The picture has only 8 rows, so the size must be
    // refused before any pixel is read.
    dither.DitherYuv420ToYuy2(32, 12, 16, picture.y.data(), picture.cb.data(), picture.cr.data(), &pOut);
    EXPECT_EQ(pOut, nullptr);
    // YUY2 takes two bytes a pixel: 24 x 8 fits the 16 x 8 x 3 bytes.
    dither.DitherYuv420ToYuy2(24, 8, 16, picture.y.data(), picture.cb.data(), picture.cr.data(), &pOut);
    EXPECT_EQ(pOut, dither.GetBuffer());
}

// Row order: luma rows 40, 80, 120, 160 from the top of a 16 x 4 picture.
struct RowOrderPath
{
    const char* name;
    BOOL noMMX;
};

class DitherRowOrder : public ::testing::TestWithParam<RowOrderPath>
{
};

// Gives each luma row its own value, so that the order of the output rows can be read from the
// grey levels.
TEST_P(DitherRowOrder, PlanarToRgbWritesTheBottomRowFirst)
{
    CDither dither;
    ASSERT_TRUE(dither.Init(16, 4, 1, GetParam().noMMX));
    YuvTestPicture picture(16, 4);
    picture.Fill(0, 128, 128);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 16; ++x)
            picture.Y(x, row) = static_cast<BYTE>(40 * (row + 1));
    BYTE* pOut = NULL;
    dither.DitherYuv420ToRgb(16, 4, 8, picture.y.data(), picture.cb.data(), picture.cr.data(), &pOut);
    for (int outRow = 0; outRow < 4; ++outRow)
    {
        // Output row 0 is the picture's bottom row with luma 160, and output row 3 its top row
        // with 40. On the fast path these become 168 and 28. The flag is read after Init, so the
        // expected value follows the path really taken.
        const int luma = 40 * (4 - outRow);
        // Table path: Y itself; fast path: (Y - 16) x 9576 >> 13.
        const int expected = CDither::GetMMXFlag() ? ((luma - 16) * 9576) >> 13 : luma;
        for (int i = 0; i < 16 * 3; ++i)
            ASSERT_EQ(pOut[outRow * 48 + i], expected) << "output row " << outRow;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, DitherRowOrder,
                         ::testing::Values(RowOrderPath{"Fast", FALSE}, RowOrderPath{"Table", TRUE}),
                         [](const ::testing::TestParamInfo<RowOrderPath>& info) { return std::string(info.param.name); });

TEST(CDither, PlanarToYuy2KeepsTheTopRowFirstAndPairsChroma)
{
    CDither dither;
    ASSERT_TRUE(dither.Init(16, 4, 1, FALSE));
    YuvTestPicture picture(16, 4);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 16; ++x)
        {
            // Luma stays within 0..63, Cb within 100..115 and Cr within 200..215, so a byte taken
            // from the wrong plane cannot pass.
            picture.Y(x, row) = static_cast<BYTE>(row * 16 + x);
            // The halved row and column give all four pixels of a 2 x 2 block the same value, so
            // writing the shared chroma sample repeatedly does no harm.
            picture.Cb(x, row) = static_cast<BYTE>(100 + row / 2 * 8 + x / 2);
            picture.Cr(x, row) = static_cast<BYTE>(200 + row / 2 * 8 + x / 2);
        }
    BYTE* pOut = NULL;
    dither.DitherYuv420ToYuy2(16, 4, 8, picture.y.data(), picture.cb.data(), picture.cr.data(), &pOut);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 16; x += 2)
        {
            // Two pixels take four bytes in the order Y, Cb, Y, Cr. For row 3 and x 14 they start
            // at 3 * 32 + 28 = 124 and hold 62, 115, 63 and 215. Rows 2 and 3 share one chroma
            // row.
            const BYTE* p = pOut + row * 32 + x * 2;
            EXPECT_EQ(p[0], row * 16 + x);
            EXPECT_EQ(p[1], 100 + row / 2 * 8 + x / 2);
            EXPECT_EQ(p[2], row * 16 + x + 1);
            EXPECT_EQ(p[3], 200 + row / 2 * 8 + x / 2);
        }
}

TEST(CDither, RgbToYuy2TurnsBottomUpRowsTopDownAndBack)
{
    // 16 x 4 grey rows 30, 60, 90, 120 as stored (bottom row first).
    std::vector<BYTE> rgb(16 * 3 * 4);
    for (int row = 0; row < 4; ++row)
        std::fill(rgb.begin() + row * 48, rgb.begin() + (row + 1) * 48, static_cast<BYTE>(30 * (row + 1)));
    std::vector<BYTE> yuy2(16 * 2 * 4);
    CDither::DitherRgbToYuy2(16, 4, rgb.data(), yuy2.data());
    for (int row = 0; row < 4; ++row)
    {
        const int grey = 30 * (4 - row); // the top YUY2 row is the last stored RGB row
        for (int x = 0; x < 16; x += 2)
        {
            const BYTE* p = yuy2.data() + row * 32 + x * 2;
            // One level is allowed for rounding; grey has no colour, so both chroma bytes lie at
            // the neutral 128.
            EXPECT_NEAR(p[0], grey, 1);
            EXPECT_NEAR(p[1], 128, 1);
            EXPECT_NEAR(p[2], grey, 1);
            EXPECT_NEAR(p[3], 128, 1);
        }
    }
    std::vector<BYTE> back(rgb.size());
    // Turns the rows over a second time, so the result is compared with the source at the same
    // index.
    CDither::DitherYuy2ToRgb(16, 4, yuy2.data(), back.data());
    for (std::size_t i = 0; i < rgb.size(); ++i)
        ASSERT_NEAR(back[i], rgb[i], 1) << "byte " << i;
}

// The weights add up to 1, so a grey keeps its value. The arguments go red, green, blue, while the
// pixels in memory are blue, green, red, hence the falling indexes at the calls.
double Luma(int r, int g, int b)
{
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

TEST(CDither, RgbToYuy2AndBackKeepsLumaAndTakesChromaFromTheLeftPixel)
{
    // Pairs of different colours, far enough from the ends of the range that a right pixel
    // given its left neighbour's chroma is not clamped.
    const int colours[][3] = {{150, 110, 100}, {100, 150, 120}, {110, 110, 160}, {128, 128, 128},
                              {140, 125, 105}, {105, 135, 150}, {150, 145, 110}, {120, 120, 120}};
    const int width = 16, height = 4;
    std::vector<BYTE> rgb(width * 3 * height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
        {
            // Each row starts three colours further on, so rows differ and a wrong row order is
            // noticed. Row 1 starts with colours 3 and 4.
            const int* c = colours[(x + row * 3) % 8];
            BYTE* p = rgb.data() + (row * width + x) * 3;
            p[0] = static_cast<BYTE>(c[2]);
            p[1] = static_cast<BYTE>(c[1]);
            p[2] = static_cast<BYTE>(c[0]);
        }
    std::vector<BYTE> yuy2(width * 2 * height);
    CDither::DitherRgbToYuy2(width, height, rgb.data(), yuy2.data());
    std::vector<BYTE> back(rgb.size());
    CDither::DitherYuy2ToRgb(width, height, yuy2.data(), back.data());

    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; x += 2)
        {
            // In row 0 the first pair is (150, 110, 100) and (100, 150, 120). The left pixel gives
            // U 116.3 and V 148.8, while the right one would give U 121.4, well beyond the
            // tolerance of 1.
            const BYTE* left = rgb.data() + (row * width + x) * 3;
            // The YUY2 rows run the other way: RGB row 0 is found in YUY2 row 3, at byte 96.
            const BYTE* p = yuy2.data() + ((height - 1 - row) * width + x) * 2;
            // U and V of the left pixel (JFIF), not of the right one.
            const double u = -0.16874 * left[2] - 0.33126 * left[1] + 0.5 * left[0] + 128;
            const double v = 0.5 * left[2] - 0.41869 * left[1] - 0.08131 * left[0] + 128;
            EXPECT_NEAR(p[1], u, 1.0) << row << "," << x;
            EXPECT_NEAR(p[3], v, 1.0) << row << "," << x;
            for (int k = 0; k < 2; ++k)
            {
                const BYTE* src = rgb.data() + (row * width + x + k) * 3;
                EXPECT_NEAR(p[k * 2], Luma(src[2], src[1], src[0]), 1.0);
            }
            // The left pixel comes back whole; both keep their luma within rounding.
            const BYTE* leftBack = back.data() + (row * width + x) * 3;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(leftBack[i], left[i], 2) << row << "," << x;
            // The right pixel comes back with its neighbour's chroma, so its colour bytes may
            // differ from the source and only its luma can be compared.
            for (int k = 0; k < 2; ++k)
            {
                const BYTE* src = rgb.data() + (row * width + x + k) * 3;
                const BYTE* got = back.data() + (row * width + x + k) * 3;
                EXPECT_NEAR(Luma(got[2], got[1], got[0]), Luma(src[2], src[1], src[0]), 2.0) << row << "," << x + k;
            }
        }
}

// Every path steps chroma rows by the stride it is given, not by width / 2.
class DitherChromaStride : public ::testing::TestWithParam<BOOL>
{
};

TEST_P(DitherChromaStride, PaddedChromaRowsGiveWhatPackedRowsGive)
{
    const int width = 40, height = 6;
    YuvTestPicture packed(width, height);
    packed.Randomise(7);
    // Each chroma row takes 20 + 12 = 32 bytes instead of 20. A converter that stepped by half the
    // width would read padding from the second chroma row on.
    YuvTestPicture padded(width, height, width / 2 + 12);
    padded.Randomise(99); // the padding holds other bytes
    padded.y = packed.y;
    // Copies one sample for each 2 x 2 block and leaves the 12 padding bytes of each row random,
    // so the two pictures agree only where a converter may look.
    for (int row = 0; row < height; row += 2)
        for (int x = 0; x < width; x += 2)
        {
            padded.Cb(x, row) = packed.Cb(x, row);
            padded.Cr(x, row) = packed.Cr(x, row);
        }
    // Both Init calls ask for the same path, so the shared flag suits both converters.
    CDither a, b;
    ASSERT_TRUE(a.Init(width, height, 1, GetParam()));
    ASSERT_TRUE(b.Init(width, height, 1, GetParam()));
    BYTE* pA = NULL;
    BYTE* pB = NULL;
    a.DitherYuv420ToRgb(width, height, packed.chromaStride, packed.y.data(), packed.cb.data(), packed.cr.data(), &pA);
    b.DitherYuv420ToRgb(width, height, padded.chromaStride, padded.y.data(), padded.cb.data(), padded.cr.data(), &pB);
    EXPECT_EQ(0, std::memcmp(pA, pB, width * 3 * height));
    // Writes over the RGB result in the same buffer, so the RGB comparison has to come first.
    a.DitherYuv420ToYuy2(width, height, packed.chromaStride, packed.y.data(), packed.cb.data(), packed.cr.data(), &pA);
    b.DitherYuv420ToYuy2(width, height, padded.chromaStride, padded.y.data(), padded.cb.data(), padded.cr.data(), &pB);
    EXPECT_EQ(0, std::memcmp(pA, pB, width * 2 * height));
}

// The parameter is noMMX: FALSE asks for the fast path and TRUE forces the table path.
INSTANTIATE_TEST_SUITE_P(Paths, DitherChromaStride, ::testing::Values(FALSE, TRUE));

} // namespace
