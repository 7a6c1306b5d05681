/*
 * Checks the encoder by taking its output apart: the fixed start and end of a small picture, then
 * the stored blocks of a large one, joined again and compared row by row with the input pixels.
 */
#include "PngWriter.h"

#include <gtest/gtest.h>

using TestSupport::EncodePng;

namespace {

std::uint32_t BE32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

} // namespace

TEST(PngWriter, WritesSignatureHeaderAndWellKnownEndChunk)
{
    const std::vector<std::uint8_t> rgb(2 * 3 * 3, 0x7F);
    const auto png = EncodePng(2, 3, rgb);
    // 8 bytes of signature, 25 of IHDR (length 4, type 4, body 13, CRC 4) and 12 of an empty IEND.
    ASSERT_GE(png.size(), 8u + 25u + 12u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(BE32(png, 8), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(BE32(png, 16), 2u);
    EXPECT_EQ(BE32(png, 20), 3u);
    // The IEND chunk of every PNG ends with the same CRC.
    EXPECT_EQ(BE32(png, png.size() - 4), 0xAE426082u);
}

TEST(PngWriter, SplitsLargePicturesIntoStoredBlocksThatCoverEveryRow)
{
    const int w = 200, h = 150; // 90150 bytes of rows: two stored blocks
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    // The bytes differ from row to row: a row is 600 bytes, and 600 * 7 leaves 104 modulo 256, so
    // a row taken from its neighbour's place would not match.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 7);
    const auto png = EncodePng(w, h, rgb);
    const std::size_t idat = 8 + 25;
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    std::size_t pos = idat + 8 + 2; // after the zlib header
    std::vector<std::uint8_t> raw;
    bool last = false;
    int blocks = 0;
    while (!last) {
        last = png[pos] & 1;
        const unsigned len = png[pos + 1] | (png[pos + 2] << 8);
        const unsigned nlen = png[pos + 3] | (png[pos + 4] << 8);
        ASSERT_EQ(len ^ 0xFFFFu, nlen);
        raw.insert(raw.end(), png.begin() + pos + 5, png.begin() + pos + 5 + len);
        pos += 5 + len;
        ++blocks;
    }
    EXPECT_EQ(blocks, 2);
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(h) * (w * 3 + 1));
    // The first block ends inside row 109, which starts at 109 * 601 = 65509, so that row matches
    // only if the blocks join without a gap.
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * (w * 3 + 1);
        ASSERT_EQ(raw[row], 0) << "row " << y;
        ASSERT_TRUE(std::equal(rgb.begin() + y * w * 3, rgb.begin() + (y + 1) * w * 3, raw.begin() + row + 1)) << "row " << y;
    }
}
