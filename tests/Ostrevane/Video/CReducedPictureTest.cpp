#include "CDither.h"
#include "CReducedPicture.h"

#include "YuvTestPicture.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using VideoTest::YuvTestPicture;

namespace {

// width x height bytes of a plane whose rows lie stride bytes apart.
std::vector<BYTE> Rows(const BYTE* p, int stride, int width, int height)
{
    std::vector<BYTE> out;
    for (int row = 0; row < height; ++row)
        out.insert(out.end(), p + static_cast<std::size_t>(row) * stride,
                   p + static_cast<std::size_t>(row) * stride + width);
    return out;
}

// The reduced luma and chroma planes without their padding.
std::vector<BYTE> Luma(const CReducedPicture& r)
{
    return Rows(r.View().pY, r.View().width, r.GetWidth(), r.GetHeight());
}

std::vector<BYTE> Chroma(const BYTE* p, const CReducedPicture& r)
{
    return Rows(p, r.View().chromaStride, (r.GetWidth() + 1) / 2, (r.GetHeight() + 1) / 2);
}

// The converter's output for the picture at full size, and reduced to (w, h).
struct Converted
{
    std::vector<BYTE> full;
    std::vector<BYTE> reduced;
};

Converted Convert(const YuvTestPicture& picture, int w, int h, BOOL bNoMMX)
{
    CDither dither;
    EXPECT_TRUE(dither.Init(picture.width, picture.height, 1, bNoMMX));
    Converted out;
    BYTE* p = NULL;
    dither.DitherYuv420ToRgb(picture.width, picture.height, picture.chromaStride, picture.y.data(), picture.cb.data(),
                             picture.cr.data(), &p);
    EXPECT_NE(p, nullptr);
    if (p != NULL)
        out.full.assign(p, p + static_cast<std::size_t>(picture.width) * 3 * picture.height);
    dither.DitherYuv420ToRgbReduced(picture.width, picture.height, picture.chromaStride, picture.y.data(),
                                    picture.cb.data(), picture.cr.data(), w, h, &p);
    EXPECT_NE(p, nullptr);
    // Reduced rows are padded to whole DIB rows; the full-size picture's rows are packed.
    const bool bReduced = w != picture.width || h != picture.height;
    const int rowBytes = (bReduced ? CReducedPicture::RowPixels(w) : w) * 3;
    EXPECT_EQ(rowBytes % 4 == 0, bReduced || (w * 3) % 4 == 0);
    if (p != NULL)
        out.reduced = Rows(p, rowBytes, w * 3, h);
    return out;
}

// The converted colour of one Y, Cb, Cr triple, as the converter makes it.
std::vector<BYTE> ColourOf(BYTE y, BYTE cb, BYTE cr, BOOL bNoMMX)
{
    YuvTestPicture one(2, 2);
    one.Fill(y, cb, cr);
    const std::vector<BYTE> full = Convert(one, 2, 2, bNoMMX).full;
    return std::vector<BYTE>(full.begin(), full.begin() + 3);
}

struct SizeCase
{
    const char* name;
    int width, height;
};

class ReducedAtFullSize : public ::testing::TestWithParam<SizeCase>
{};

// At the picture's own size the reduction copies every plane, and the converter's reduced
// output is its ordinary output, on both of its paths.
TEST_P(ReducedAtFullSize, EqualsTheConverter)
{
    const SizeCase& c = GetParam();
    YuvTestPicture picture(c.width, c.height);
    picture.Randomise(c.width * 1000 + c.height);

    CReducedPicture reduced;
    ASSERT_TRUE(reduced.Reduce(picture.View(), c.width, c.height));
    const int cw = (c.width + 1) / 2, ch = (c.height + 1) / 2;
    EXPECT_EQ(Luma(reduced), picture.y);
    EXPECT_EQ(Chroma(reduced.View().pCb, reduced), Rows(picture.cb.data(), picture.chromaStride, cw, ch));
    EXPECT_EQ(Chroma(reduced.View().pCr, reduced), Rows(picture.cr.data(), picture.chromaStride, cw, ch));
    // The padding repeats each row's last pixel.
    const Yuv420Picture view = reduced.View();
    ASSERT_EQ(view.width, CReducedPicture::RowPixels(c.width));
    for (int row = 0; row < c.height; ++row)
        for (int x = c.width; x < view.width; ++x)
            ASSERT_EQ(view.pY[row * view.width + x], picture.Y(c.width - 1, row)) << row << ", " << x;

    for (BOOL bNoMMX : {FALSE, TRUE})
    {
        const Converted out = Convert(picture, c.width, c.height, bNoMMX);
        EXPECT_EQ(out.reduced, out.full) << "table path: " << bNoMMX;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReducedAtFullSize,
                         ::testing::Values(SizeCase{"D1", 720, 576}, SizeCase{"Cif", 352, 288},
                                           SizeCase{"OddSizes", 33, 17}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// A flat picture stays its colour at any size.
TEST(ReducedPicture, FlatColourKeepsItsColour)
{
    YuvTestPicture picture(720, 576);
    picture.Fill(81, 90, 240);
    for (BOOL bNoMMX : {FALSE, TRUE})
    {
        const std::vector<BYTE> colour = ColourOf(81, 90, 240, bNoMMX);
        for (const SizeCase& size :
             {SizeCase{"Quarter", 360, 288}, SizeCase{"PaneOf16", 253, 190}, SizeCase{"OnePixel", 1, 1}})
        {
            const Converted out = Convert(picture, size.width, size.height, bNoMMX);
            ASSERT_EQ(out.reduced.size(), static_cast<std::size_t>(size.width) * size.height * 3);
            for (std::size_t i = 0; i < out.reduced.size(); i += 3)
                ASSERT_EQ(std::vector<BYTE>(out.reduced.begin() + i, out.reduced.begin() + i + 3), colour)
                    << size.name << " pixel " << i / 3 << " table path: " << bNoMMX;
        }
    }
}

// A one-pixel checkerboard, which point sampling turns black or white, averages to grey:
// exactly mid grey at half size, greys near the middle at a pane's uneven ratio.
TEST(ReducedPicture, OnePixelCheckerboardBecomesGrey)
{
    YuvTestPicture picture(720, 576);
    picture.Fill(0, 128, 128);
    for (int row = 0; row < picture.height; ++row)
        for (int x = 0; x < picture.width; ++x)
            picture.Y(x, row) = ((x + row) & 1) != 0 ? 255 : 0;

    CReducedPicture half;
    ASSERT_TRUE(half.Reduce(picture.View(), 360, 288));
    const std::vector<BYTE> luma = Luma(half);
    EXPECT_EQ(luma, std::vector<BYTE>(luma.size(), 128));

    const Converted out = Convert(picture, 360, 288, FALSE);
    const std::vector<BYTE> grey = ColourOf(128, 128, 128, FALSE);
    for (std::size_t i = 0; i < out.reduced.size(); i += 3)
        ASSERT_EQ(std::vector<BYTE>(out.reduced.begin() + i, out.reduced.begin() + i + 3), grey) << "pixel " << i / 3;

    CReducedPicture pane;
    ASSERT_TRUE(pane.Reduce(picture.View(), 253, 190));
    for (BYTE y : Luma(pane))
        ASSERT_TRUE(y >= 85 && y <= 170) << int(y);
}

// Each output pixel averages its own span of source pixels (rounded to nearest): 4 columns
// into 3 take 1, 1 and 2; 2 rows into 1 take both.
TEST(ReducedPicture, AveragesEachOutputPixelsSpan)
{
    YuvTestPicture picture(4, 2);
    picture.y = {0, 30, 60, 90, 10, 40, 70, 101};
    picture.cb = {100, 200};
    picture.cr = {7, 9};
    CReducedPicture reduced;
    ASSERT_TRUE(reduced.Reduce(picture.View(), 3, 1));
    EXPECT_EQ(Luma(reduced), (std::vector<BYTE>{5, 35, 80}));
    // Chroma: 2 x 1 stays 2 x 1.
    EXPECT_EQ(Chroma(reduced.View().pCb, reduced), (std::vector<BYTE>{100, 200}));
    EXPECT_EQ(Chroma(reduced.View().pCr, reduced), (std::vector<BYTE>{7, 9}));
    // Rows padded to 4 pixels: the fourth repeats the third.
    EXPECT_EQ(reduced.View().width, 4);
    EXPECT_EQ(reduced.View().pY[3], 80);
}

// The span rule written out plainly, for one plane: the reduction must give exactly this
// for any picture and size.
std::vector<BYTE> PlainReduce(const BYTE* p, std::size_t stride, int w, int h, int dw, int dh)
{
    std::vector<BYTE> out;
    for (int row = 0; row < dh; ++row)
        for (int column = 0; column < dw; ++column)
        {
            const int y0 = row * h / dh, y1 = std::max(y0 + 1, (row + 1) * h / dh);
            const int x0 = column * w / dw, x1 = std::max(x0 + 1, (column + 1) * w / dw);
            unsigned long long sum = 0, count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++count)
                    sum += p[static_cast<std::size_t>(y) * stride + x];
            out.push_back(static_cast<BYTE>((sum + count / 2) / count));
        }
    return out;
}

TEST(ReducedPicture, RandomPicturesGiveThePlainAverages)
{
    YuvTestPicture picture(720, 576);
    picture.Randomise(99);
    const int cw = 360, ch = 288;
    CReducedPicture reduced;
    for (const SizeCase& size :
         {SizeCase{"PaneOf16", 253, 190}, SizeCase{"PaneOf4", 508, 380}, SizeCase{"Odd", 101, 77},
          SizeCase{"Tiny", 7, 5}, SizeCase{"OnePixel", 1, 1}, SizeCase{"NarrowOnly", 719, 576}})
    {
        ASSERT_TRUE(reduced.Reduce(picture.View(), size.width, size.height)) << size.name;
        const int dcw = (size.width + 1) / 2, dch = (size.height + 1) / 2;
        EXPECT_EQ(Luma(reduced), PlainReduce(picture.y.data(), 720, 720, 576, size.width, size.height)) << size.name;
        EXPECT_EQ(Chroma(reduced.View().pCb, reduced), PlainReduce(picture.cb.data(), cw, cw, ch, dcw, dch))
            << size.name;
        EXPECT_EQ(Chroma(reduced.View().pCr, reduced), PlainReduce(picture.cr.data(), cw, cw, ch, dcw, dch))
            << size.name;
    }
}

// White over the longest row spans the narrow column sums can hold (257 rows) and just
// past them (258) stays white: a sum that wrapped would come out dark.
TEST(ReducedPicture, WhiteStaysWhiteAtTheLimitOfTheNarrowSums)
{
    for (const int nRowsPerSpan : {257, 258})
    {
        YuvTestPicture picture(8, nRowsPerSpan * 2);
        picture.Fill(255, 255, 255);
        CReducedPicture reduced;
        ASSERT_TRUE(reduced.Reduce(picture.View(), 4, 2)) << nRowsPerSpan;
        EXPECT_EQ(Luma(reduced), std::vector<BYTE>(8, 255)) << nRowsPerSpan;
        EXPECT_EQ(Chroma(reduced.View().pCb, reduced), std::vector<BYTE>(2, 255)) << nRowsPerSpan;
    }
}

// A stopped pane gives the planes back; the next reduction takes them again and gives the
// same picture.
TEST(ReducedPicture, FreedPlanesComeBackOnTheNextReduction)
{
    YuvTestPicture picture(64, 48);
    picture.Randomise(7);
    CReducedPicture reduced;
    ASSERT_TRUE(reduced.Reduce(picture.View(), 21, 15));
    const std::vector<BYTE> first = Luma(reduced);
    reduced.Free();
    EXPECT_EQ(reduced.GetWidth(), 0);
    EXPECT_EQ(reduced.View().pY, nullptr);
    ASSERT_TRUE(reduced.Reduce(picture.View(), 21, 15));
    EXPECT_EQ(Luma(reduced), first);
}

TEST(ReducedPicture, RefusesSizesItCannotMake)
{
    YuvTestPicture picture(16, 8);
    picture.Fill(50, 60, 70);
    CReducedPicture reduced;
    for (const SizeCase& size : {SizeCase{"Wider", 17, 8}, SizeCase{"Taller", 16, 9}, SizeCase{"NoWidth", 0, 4},
                                 SizeCase{"NegativeHeight", 8, -1}})
        EXPECT_FALSE(reduced.Reduce(picture.View(), size.width, size.height)) << size.name;

    CDither dither;
    ASSERT_TRUE(dither.Init(16, 8, 1, FALSE));
    // 12 x 9 fits the buffer but is taller than the picture.
    for (const SizeCase& size : {SizeCase{"Wider", 17, 8}, SizeCase{"TallerThanThePicture", 12, 9}})
    {
        BYTE* p = reinterpret_cast<BYTE*>(&dither);
        dither.DitherYuv420ToRgbReduced(16, 8, 8, picture.y.data(), picture.cb.data(), picture.cr.data(), size.width,
                                        size.height, &p);
        EXPECT_EQ(p, nullptr) << size.name;
    }
    CDither withoutBuffer;
    BYTE* p = reinterpret_cast<BYTE*>(&dither);
    withoutBuffer.DitherYuv420ToRgbReduced(16, 8, 8, picture.y.data(), picture.cb.data(), picture.cr.data(), 8, 4, &p);
    EXPECT_EQ(p, nullptr);
}

} // namespace
