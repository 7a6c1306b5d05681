#pragma once
// What the snapshot tests read back from the files a pane saved.

#include <windows.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SnapshotTest {

// The picture rows of a 24-bit .bmp file, unpadded, bottom-up as stored; empty (and the
// size 0 x 0 or the header's) when the file is shorter than its header says.
inline std::vector<BYTE> BmpRows(const std::string& path, int& width, int& height)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    width = height = 0;
    if (bytes.size() < 54)
        return {};
    width = static_cast<int>(bytes[18] | (bytes[19] << 8) | (bytes[20] << 16) | (bytes[21] << 24));
    height = static_cast<int>(bytes[22] | (bytes[23] << 8) | (bytes[24] << 16) | (bytes[25] << 24));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t stride = (rowBytes + 3) & ~static_cast<std::size_t>(3);
    if (width <= 0 || height <= 0 || bytes.size() < 54 + stride * height)
        return {};
    std::vector<BYTE> rows;
    for (int y = 0; y < height; ++y)
        rows.insert(rows.end(), bytes.begin() + 54 + y * stride, bytes.begin() + 54 + y * stride + rowBytes);
    return rows;
}

inline bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace SnapshotTest
