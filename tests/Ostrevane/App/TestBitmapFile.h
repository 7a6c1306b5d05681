#pragma once
// Bitmap files for the start-up tests: a bottom-up .bmp of a given size and depth (8 bits
// with a grey palette), its pixels a repeating pattern.

#include <cstddef>
#include <string>

namespace AppTestFiles {

inline std::string BitmapFile(int width, int height, int bits)
{
    const int palette = bits == 8 ? 256 * 4 : 0;
    const int stride = ((width * bits / 8) + 3) & ~3;
    const int offset = 14 + 40 + palette;
    std::string file(static_cast<std::size_t>(offset + stride * height), '\0');
    auto put16 = [&](int at, int v) {
        file[static_cast<std::size_t>(at)] = char(v & 0xFF);
        file[static_cast<std::size_t>(at + 1)] = char((v >> 8) & 0xFF);
    };
    auto put32 = [&](int at, int v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, (v >> 16) & 0xFFFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<int>(file.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, bits);
    put32(34, stride * height);
    for (int i = 0; i < (bits == 8 ? 256 : 0); ++i) {
        const std::size_t at = static_cast<std::size_t>(54 + i * 4);
        file[at] = file[at + 1] = file[at + 2] = char(i);
    }
    for (std::size_t i = static_cast<std::size_t>(offset); i < file.size(); ++i)
        file[i] = char(i * 7);
    return file;
}

} // namespace AppTestFiles
