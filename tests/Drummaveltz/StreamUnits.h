#pragma once
// Splits an MPEG-1/MPEG-2 video elementary stream into the units a recorder sends: one coded
// picture each, with the sequence and GOP headers that come before it, as the main
// program's feed hands them to the decoder one per read. Standard C++ only.

#include <cstddef>
#include <vector>

namespace StreamUnits {

using Bytes = std::vector<unsigned char>;

// A unit ends before a picture, sequence or GOP start code that follows a picture of its
// own; extensions and user data stay with what they follow. The sequence end code stays
// with the last picture.
inline std::vector<Bytes> Split(const Bytes& stream)
{
    std::vector<Bytes> units;
    std::size_t start = 0;
    bool hasPicture = false;
    for (std::size_t i = 0; i + 3 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1)
            continue;
        const unsigned char code = stream[i + 3];
        const bool opensUnit = code == 0x00 || code == 0xB3 || code == 0xB8;
        if (opensUnit && hasPicture) {
            units.emplace_back(stream.begin() + std::ptrdiff_t(start), stream.begin() + std::ptrdiff_t(i));
            start = i;
            hasPicture = false;
        }
        if (code == 0x00)
            hasPicture = true;
    }
    if (start < stream.size())
        units.emplace_back(stream.begin() + std::ptrdiff_t(start), stream.end());
    return units;
}

} // namespace StreamUnits
