/*
 * Tests the scaling of pictures by fixed-point bilinear interpolation, from a single plane up to
 * zoomed RGB and YUV pictures. Small tables give results worked out by hand, and a slow reference
 * version written from the same rule checks larger noise pictures byte for byte. Targets are
 * filled with 0xEE beforehand, so a write after a refusal or into row padding shows up. Buffer
 * sizes are often exact or one byte short, because the scalers must check every capacity before
 * they write.
 */
#include "PictureScaler.h"

#include "CDither.h"
#include "YuvTestPicture.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One scaling with tightly packed rows; source and expected hold width x height x channels values,
// row by row.
struct ScaleCase
{
    const char* name;
    // Bytes per pixel: 1 for a single plane, 3 for RGB. Neighbours are mixed channel by channel.
    int channels;
    int sourceWidth, sourceHeight;
    std::vector<int> source;
    int targetWidth, targetHeight;
    std::vector<int> expected;
};

class Bilinear : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(Bilinear, ScalesByTheFixedPointRule)
{
    const ScaleCase& c = GetParam();
    std::vector<BYTE> source(c.source.begin(), c.source.end());
    std::vector<BYTE> target(c.expected.size(), 0xEE);
    // Must hold the intermediate picture of target width x channels x source height; the largest
    // case in the table needs 12 bytes.
    std::vector<BYTE> scratch(1024);
    const PlaneView view{source.data(), static_cast<std::size_t>(c.sourceWidth * c.channels), c.sourceWidth,
                         c.sourceHeight};
    const PlaneTarget out{target.data(), target.size(), static_cast<std::size_t>(c.targetWidth * c.channels),
                          c.targetWidth, c.targetHeight};
    ASSERT_TRUE(ScaleBilinear(view, c.channels, out, ScratchBuffer{scratch.data(), scratch.size()}));
    // Widened to int to match the table's type, which also makes a mismatch print as numbers.
    EXPECT_EQ(std::vector<int>(target.begin(), target.end()), c.expected);
}

// The step through the source is (source << 10) / target, truncated. In ThreeFromFour, output 1 is
// at 1365, which is pixel 1 with fraction 341: 30 + ((30 * 341) >> 10) = 39. Output 2 is at 2730,
// pixel 2 with fraction 682: 60 + 19 = 79.
INSTANTIATE_TEST_SUITE_P(
    Table, Bilinear,
    ::testing::Values(
        // Same size: the fraction is always 0, every pixel copied.
        ScaleCase{"SameSizeCopies", 1, 3, 2, {9, 80, 200, 1, 2, 3}, 3, 2, {9, 80, 200, 1, 2, 3}},
        // 2x: halfway values between pixels, the last pixel copied (i + 1 reaches the width).
        ScaleCase{"RampTwice", 1, 3, 1, {0, 100, 200}, 6, 1, {0, 50, 100, 150, 200, 200}},
        ScaleCase{"FallingRampTwice", 1, 3, 1, {200, 100, 0}, 6, 1, {200, 150, 100, 50, 0, 0}},
        // Both ways: rows first, then columns by the same rule.
        ScaleCase{"SquareTwice", 1, 2, 2, {0, 40, 80, 120}, 4, 4,
                  {0, 20, 40, 40, 40, 60, 80, 80, 80, 100, 120, 120, 80, 100, 120, 120}},
        // Per colour byte.
        ScaleCase{"RgbTwice", 3, 2, 1, {10, 20, 30, 50, 100, 230}, 4, 1, {10, 20, 30, 30, 60, 130, 50, 100, 230, 50, 100, 230}},
        // Shrinking: 4 -> 2 takes every other pixel (f is 0).
        ScaleCase{"Halves", 1, 4, 1, {7, 8, 9, 10}, 2, 1, {7, 9}},
        // Three quarters: advance 1365, fractions 0, 341, 682.
        ScaleCase{"ThreeFromFour", 1, 4, 1, {0, 30, 60, 90}, 3, 1, {0, 39, 79}}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// Each refused call changes one value of the setup that the last call accepts, so the refusal can
// only come from that value.
TEST(Bilinear, RefusesATargetOrScratchThatWouldNotFit)
{
    std::vector<BYTE> source(16 * 16, 7);
    std::vector<BYTE> target(32 * 32, 0xEE);
    // Exactly the intermediate picture: 16 source rows, already widened to 32 bytes.
    std::vector<BYTE> scratch(16 * 32);
    const PlaneView view{source.data(), 16, 16, 16};
    // One byte short of the target.
    EXPECT_FALSE(ScaleBilinear(view, 1, PlaneTarget{target.data(), target.size() - 1, 32, 32, 32},
                               ScratchBuffer{scratch.data(), scratch.size()}));
    // One byte short of the intermediate rows (16 rows of 32).
    EXPECT_FALSE(ScaleBilinear(view, 1, PlaneTarget{target.data(), target.size(), 32, 32, 32},
                               ScratchBuffer{scratch.data(), scratch.size() - 1}));
    // A stride narrower than a row.
    EXPECT_FALSE(ScaleBilinear(view, 1, PlaneTarget{target.data(), target.size(), 31, 32, 32},
                               ScratchBuffer{scratch.data(), scratch.size()}));
    // A target width of 0 is refused as well, though the buffers are large enough.
    EXPECT_FALSE(ScaleBilinear(view, 1, PlaneTarget{target.data(), target.size(), 32, 0, 32},
                               ScratchBuffer{scratch.data(), scratch.size()}));
    // Checked after all four refusals: none may have written part of a picture before giving up.
    for (BYTE b : target)
        ASSERT_EQ(b, 0xEE);
    // Exact sizes are enough, so the limits above are not off by one.
    EXPECT_TRUE(ScaleBilinear(view, 1, PlaneTarget{target.data(), target.size(), 32, 32, 32},
                              ScratchBuffer{scratch.data(), scratch.size()}));
    // Mixing equal values gives the same value, so the last byte is 7 if the whole target was
    // written.
    EXPECT_EQ(target[32 * 32 - 1], 7);
}

// The rule written out pixel by pixel: each target byte from the two intermediate rows
// around it, each intermediate byte from the two source pixels around it, weights in 1/1024.
std::vector<BYTE> ReferenceScale(const std::vector<BYTE>& source, int channels, int sw, int sh, int tw, int th,
                                 std::size_t targetStride)
{
    // Gives the source index and the fraction for one output position. The step is truncated
    // before it is multiplied; multiplying first would give other bytes. For 37 to 61 the step is
    // 621, so output 60 is at 37260, index 36 and fraction 396, where the other order would give
    // 402.
    auto weights = [](int from, int to, int out) {
        const long long position = ((static_cast<long long>(from) << 10) / to) * out;
        return std::pair<int, int>(static_cast<int>(position >> 10), static_cast<int>(position & 1023));
    };
    // On a falling edge the product is negative and the shift rounds it down, not towards 0: from
    // 200 to 100 with fraction 341, -34100 >> 10 is -34, giving 166 and not 167.
    auto mix = [](int a, int b, int f) { return static_cast<BYTE>(a + (((b - a) * f) >> 10)); };
    // The horizontal pass keeps every source row at the target width. Its rounded bytes feed the
    // vertical pass, so swapping the two passes could change the result.
    std::vector<BYTE> rows(static_cast<std::size_t>(tw) * channels * sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < tw; ++x)
            for (int c = 0; c < channels; ++c)
            {
                const auto [i, f] = weights(sw, tw, x);
                const int a = source[(static_cast<std::size_t>(y) * sw + i) * channels + c];
                // The last pixel of a row has no right neighbour and is used alone. Without the
                // check the index would run into the next row, or past the end of the picture on
                // the last one.
                const int b = f == 0 || i + 1 >= sw ? a : source[(static_cast<std::size_t>(y) * sw + i + 1) * channels + c];
                rows[(static_cast<std::size_t>(y) * tw + x) * channels + c] = mix(a, b, f);
            }
    // Padding keeps 0xEE here as in the tested target, so the two buffers can be compared whole.
    std::vector<BYTE> target(targetStride * th, 0xEE);
    const std::size_t rowBytes = static_cast<std::size_t>(tw) * channels;
    for (int y = 0; y < th; ++y)
        for (std::size_t k = 0; k < rowBytes; ++k)
        {
            // Depends on y only. The vertical pass mixes bytes that lie directly above each other,
            // so it needs no notion of channels.
            const auto [i, f] = weights(sh, th, y);
            const int a = rows[static_cast<std::size_t>(i) * rowBytes + k];
            const int b = f == 0 || i + 1 >= sh ? a : rows[static_cast<std::size_t>(i + 1) * rowBytes + k];
            target[static_cast<std::size_t>(y) * targetStride + k] = mix(a, b, f);
        }
    return target;
}

// Larger pictures of noise, enlarged and reduced, into a target with a padded stride: every
// byte as the rule gives it, and the padding untouched.
TEST(Bilinear, NoisePicturesScaleByteForByteAsTheRuleSays)
{
    // Covers enlarging and reducing in both directions, a change of height alone (45 wide in and
    // out), and two rows reduced to one while the width grows.
    const struct
    {
        int channels, sw, sh, tw, th;
    } cases[] = {{3, 37, 23, 61, 41}, {3, 61, 41, 37, 23}, {1, 720, 576, 1022, 766}, {1, 45, 36, 45, 71}, {3, 2, 2, 9, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.sw << "x" << c.sh << " to " << c.tw << "x"
                                        << c.th);
        std::vector<BYTE> source(static_cast<std::size_t>(c.sw) * c.sh * c.channels);
        // A fixed seed gives the same noise in each run, so a failing byte can be reproduced. The
        // byte is taken from bit 16 upwards because the low bits of such a generator repeat
        // quickly.
        unsigned seed = 12345;
        for (BYTE& b : source)
            b = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
        // Five spare bytes a row make the stride differ from the row length, which exposes a
        // scaler that confuses the two.
        const std::size_t stride = static_cast<std::size_t>(c.tw) * c.channels + 5;
        std::vector<BYTE> target(stride * c.th, 0xEE);
        // Exactly the size of the intermediate picture, so a scaler that asked for more would fail
        // the call.
        std::vector<BYTE> scratch(static_cast<std::size_t>(c.tw) * c.channels * c.sh);
        const PlaneView view{source.data(), static_cast<std::size_t>(c.sw) * c.channels, c.sw, c.sh};
        ASSERT_TRUE(ScaleBilinear(view, c.channels, PlaneTarget{target.data(), target.size(), stride, c.tw, c.th},
                                  ScratchBuffer{scratch.data(), scratch.size()}));
        const std::vector<BYTE> expected = ReferenceScale(source, c.channels, c.sw, c.sh, c.tw, c.th, stride);
        for (std::size_t k = 0; k < target.size(); ++k)
            ASSERT_EQ(int(target[k]), int(expected[k])) << "byte " << k % stride << " of row " << k / stride;
    }
}

struct RgbZoomCase
{
    const char* name;
    // In picture pixels, with right and bottom exclusive: (8, 6, 40, 30) covers 32 x 24 pixels,
    // the last at (39, 29).
    CRect zoom;
    int areaWidth, areaHeight;
    // Size of the target in bytes; 64 x 48 pixels of 3 bytes need 9216.
    std::size_t capacity;
    // The return value: 1 when the picture was scaled, 0 when it was refused and the target left
    // alone.
    int expected;
};

class RgbZoom : public ::testing::TestWithParam<RgbZoomCase>
{
};

TEST_P(RgbZoom, ScalesOnlyWhenTheAreaIsLargerAndTheTargetFits)
{
    const RgbZoomCase& c = GetParam();
    const int w = 64, h = 48;
    std::vector<BYTE> picture(w * 3 * h);
    // 7 is odd, so any 256 consecutive bytes all differ, and a pixel fetched from a wrong place
    // nearby is noticed.
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<BYTE>(i * 7);
    std::vector<BYTE> target(c.capacity, 0xEE);
    std::vector<BYTE> scratch(128 * 3 * 96);
    EXPECT_EQ(ScaleRgbZoom(picture.data(), w, h, c.zoom, c.areaWidth, c.areaHeight, target.data(), target.size(),
                           ScratchBuffer{scratch.data(), scratch.size()}),
              c.expected);
    // A refusal must leave each byte of the target as it was.
    if (c.expected == 0)
    {
        for (BYTE b : target)
            ASSERT_EQ(b, 0xEE);
    }
    else
    {
        // The rectangle's first and last pixels land in the target's corners.
        const BYTE* first = picture.data() + (c.zoom.top * w + c.zoom.left) * 3;
        // The last output pixel falls on the rectangle's last one, which has no neighbour to mix
        // with and is copied. At twice the size, column 63 is at 63 * 512 = 32256, index 31 of 32.
        const BYTE* last = picture.data() + ((c.zoom.bottom - 1) * w + c.zoom.right - 1) * 3;
        const BYTE* targetLast = target.data() + ((c.areaHeight - 1) * c.areaWidth + c.areaWidth - 1) * 3;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(target[i], first[i]);
            EXPECT_EQ(targetLast[i], last[i]);
        }
    }
}

// The refusals differ in cause. In PictureWiderThanArea the capacity would do but the area is too
// narrow; TargetTooSmall lacks a single byte; RectangleOutsidePicture has the accepted size but
// reaches column 72 of 64.
INSTANTIATE_TEST_SUITE_P(
    Table, RgbZoom,
    ::testing::Values(RgbZoomCase{"ZoomedIntoLargerArea", CRect(8, 6, 40, 30), 64, 48, 64 * 48 * 3, 1},
                      RgbZoomCase{"WholePictureIntoTwiceTheArea", CRect(0, 0, 64, 48), 128, 96, 128 * 96 * 3, 1},
                      RgbZoomCase{"RectangleAsLargeAsArea", CRect(0, 0, 64, 48), 64, 48, 64 * 48 * 3, 0},
                      RgbZoomCase{"PictureWiderThanArea", CRect(8, 6, 40, 30), 32, 48, 64 * 48 * 3, 0},
                      RgbZoomCase{"TargetTooSmall", CRect(8, 6, 40, 30), 64, 48, 64 * 48 * 3 - 1, 0},
                      RgbZoomCase{"RectangleOutsidePicture", CRect(40, 6, 72, 30), 64, 48, 64 * 48 * 3, 0}),
    [](const ::testing::TestParamInfo<RgbZoomCase>& info) { return std::string(info.param.name); });

// A 32 x 16 picture with half-size chroma, and output planes that hold exactly one picture of that
// size.
class YuvZoom : public ::testing::Test
{
protected:
    YuvZoom()
        : picture(32, 16), lumaPlane(32 * 16, 0xEE), cbPlane(16 * 8, 0xEE), crPlane(16 * 8, 0xEE), scratch(32 * 16)
    {
        // Luma rises by 1 per column and 8 per row, up to 151, so it fits a byte. Cb varies only
        // across and Cr only down, so swapped planes or directions give wrong values.
        for (int row = 0; row < 16; ++row)
            for (int x = 0; x < 32; ++x)
            {
                picture.Y(x, row) = static_cast<BYTE>(row * 8 + x);
                picture.Cb(x, row) = static_cast<BYTE>(100 + x / 2);
                picture.Cr(x, row) = static_cast<BYTE>(200 - row / 2);
            }
    }

    // The luma capacity is only what the scaler is told, so a test can claim one byte less while
    // the real buffer stays full size.
    ZoomPlanes Planes(std::size_t lumaCapacity)
    {
        return ZoomPlanes{lumaPlane.data(), cbPlane.data(), crPlane.data(), lumaCapacity, cbPlane.size()};
    }

    VideoTest::YuvTestPicture picture;
    std::vector<BYTE> lumaPlane, cbPlane, crPlane, scratch;
};

TEST_F(YuvZoom, ScalesEachPlanesRectangleToThePictureSize)
{
    ASSERT_TRUE(ScaleYuvZoom(picture.View(), CRect(16, 8, 32, 16), Planes(lumaPlane.size()),
                             ScratchBuffer{scratch.data(), scratch.size()}));
    // Luma: (16, 8) to the top left, (31, 15) to the bottom right; 2x in both directions.
    EXPECT_EQ(lumaPlane[0], 8 * 8 + 16);
    // Halfway between 80 and 81; both the fixed-point rule and the integer division here drop the
    // half and give 80.
    EXPECT_EQ(lumaPlane[1], (8 * 8 + 16 + 8 * 8 + 17) / 2);
    EXPECT_EQ(lumaPlane[32 * 16 - 1], 15 * 8 + 31);
    // Chroma: the rectangle (8, 4)-(16, 8) of the half-size planes.
    EXPECT_EQ(cbPlane[0], 108);
    // Column 31 of the picture: 100 + 31 / 2 = 115.
    EXPECT_EQ(cbPlane[16 * 8 - 1], 115);
    // Row 8 of the picture: 200 - 8 / 2 = 196; the last row, 15, gives 193.
    EXPECT_EQ(crPlane[0], 196);
    EXPECT_EQ(crPlane[16 * 8 - 1], 193);
}

TEST_F(YuvZoom, RefusesPlanesThatWouldNotHoldThePicture)
{
    EXPECT_FALSE(ScaleYuvZoom(picture.View(), CRect(16, 8, 32, 16), Planes(lumaPlane.size() - 1),
                              ScratchBuffer{scratch.data(), scratch.size()}));
    // The luma rectangle has 8 rows, each widened to 32 bytes, so 256 bytes are needed and 255 are
    // offered.
    EXPECT_FALSE(ScaleYuvZoom(picture.View(), CRect(16, 8, 32, 16), Planes(lumaPlane.size()),
                              ScratchBuffer{scratch.data(), 8 * 32 - 1}));
    // The right edge at 34 lies outside the picture's 32 columns.
    EXPECT_FALSE(ScaleYuvZoom(picture.View(), CRect(16, 8, 34, 16), Planes(lumaPlane.size()),
                              ScratchBuffer{scratch.data(), scratch.size()}));
    EXPECT_EQ(lumaPlane[0], 0xEE);
}

// Follows the three outcomes of ScaleYuy2Zoom: direct conversion of the whole picture, conversion
// through the zoom planes, and a NULL result.
TEST_F(YuvZoom, Yuy2ScalerConvertsTheWholePictureAsItIs)
{
    CDither dither;
    ASSERT_TRUE(dither.Init(32, 16, 1, FALSE));
    BYTE* pOut = NULL;
    ScaleYuy2Zoom(dither, picture.View(), CRect(0, 0, 32, 16), Planes(lumaPlane.size()),
                  ScratchBuffer{scratch.data(), scratch.size()}, &pOut);
    ASSERT_EQ(pOut, dither.GetBuffer());
    EXPECT_EQ(pOut[0], picture.Y(0, 0));
    // YUY2 takes two bytes per pixel in the order Y, Cb, Y, Cr. Rows are 64 bytes, and pixel 31
    // has its luma at byte 62.
    EXPECT_EQ(pOut[32 * 2 * 15 + 62], picture.Y(31, 15));
    EXPECT_EQ(lumaPlane[0], 0xEE); // the zoom planes were not needed

    // A smaller rectangle goes through the zoom planes first, so the first pixels now come from
    // (16, 8).
    ScaleYuy2Zoom(dither, picture.View(), CRect(16, 8, 32, 16), Planes(lumaPlane.size()),
                  ScratchBuffer{scratch.data(), scratch.size()}, &pOut);
    ASSERT_EQ(pOut, dither.GetBuffer());
    EXPECT_EQ(pOut[0], 8 * 8 + 16);
    EXPECT_EQ(pOut[1], 108);
    EXPECT_EQ(pOut[3], 196);

    ScaleYuy2Zoom(dither, picture.View(), CRect(16, 8, 32, 16), Planes(lumaPlane.size() - 1),
                  ScratchBuffer{scratch.data(), scratch.size()}, &pOut);
    // The failed call clears the pointer left by the one before, so a caller cannot mistake the
    // old picture for a new one.
    EXPECT_EQ(pOut, nullptr);
}

} // namespace
