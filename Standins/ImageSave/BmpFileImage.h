#pragma once
// The bytes of a Windows bitmap file (.bmp) holding a 24-bit picture: file header,
// BITMAPINFOHEADER (BI_RGB, bottom-up), then the rows, each padded with zeros to a multiple
// of 4 bytes. Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ImageSave {

// Bytes of one stored row of a 24-bit picture width pixels wide (padded to 4).
std::size_t BmpRowStride(std::uint32_t width);

// The whole file for a picture of width x height pixels whose bottom-up rows of width x 3
// bytes (no padding) start at pRows. Empty when a size is 0 or the file would pass 2 GB.
std::vector<std::uint8_t> BuildBmpFile(const std::uint8_t* pRows, std::uint32_t width, std::uint32_t height);

} // namespace ImageSave
