/*
 * Builds a complete uncompressed 24-bit BMP file in memory from pixel rows packed without padding.
 * BuildBmpFile works out the sizes, writes both headers through the little-endian helpers, then
 * copies each row to its place at a multiple of BmpRowStride. Missing rows, a zero dimension or a
 * file size above kLargestFile give an empty vector.
 */
#include "BmpFileImage.h"

#include <cstring>

namespace ImageSave {
namespace {

const std::size_t kFileHeaderSize = 14;
const std::size_t kInfoHeaderSize = 40;
const std::uint64_t kLargestFile = 0x7FFFFFFF;

void PutLe16(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t value)
{
    PutLe16(p, value & 0xFFFF);
    PutLe16(p + 2, value >> 16);
}

} // namespace

std::size_t BmpRowStride(std::uint32_t width)
{
    // Rounds 3 bytes a pixel up to a multiple of 4, as BMP rows require: width 5 gives 15 + 3 =
    // 18, masked down to 16.
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

std::vector<std::uint8_t> BuildBmpFile(const std::uint8_t* pRows, std::uint32_t width, std::uint32_t height)
{
    if (pRows == nullptr || width == 0 || height == 0)
        return {};
    const std::uint64_t stride = BmpRowStride(width);
    const std::uint64_t imageSize = stride * height;
    const std::uint64_t fileSize = kFileHeaderSize + kInfoHeaderSize + imageSize;
    if (fileSize > kLargestFile)
        return {};

    // The zero fill supplies the reserved words, the colour counts and the row padding, none of
    // which is written below.
    std::vector<std::uint8_t> file(static_cast<std::size_t>(fileSize), 0);
    std::uint8_t* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    PutLe32(p + 2, static_cast<std::uint32_t>(fileSize));
    PutLe32(p + 10, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize)); // bits offset
    std::uint8_t* info = p + kFileHeaderSize;
    PutLe32(info + 0, kInfoHeaderSize);
    PutLe32(info + 4, width);
    PutLe32(info + 8, height); // positive: bottom-up, as the rows come
    PutLe16(info + 12, 1);     // planes
    PutLe16(info + 14, 24);    // bits per pixel
    PutLe32(info + 16, 0);     // BI_RGB
    PutLe32(info + 20, static_cast<std::uint32_t>(imageSize));
    PutLe32(info + 24, 3780); // 96 dpi in pixels per metre
    PutLe32(info + 28, 3780);

    std::uint8_t* bits = info + kInfoHeaderSize;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (std::uint32_t y = 0; y < height; ++y)
        std::memcpy(bits + y * stride, pRows + y * rowBytes, rowBytes); // padding stays 0
    return file;
}

} // namespace ImageSave
