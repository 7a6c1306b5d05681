#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// Encodes 8-bit RGB rows (top row first, 3 bytes a pixel, no padding) as a PNG file image.
// Uncompressed deflate blocks: pictures for people to look at, not for storage.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// Writes EncodePng's result to a file; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace TestSupport
