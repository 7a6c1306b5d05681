#pragma once
// The checksum of one decoded picture, shared by the reference tool (native Linux, Debian's
// libmpeg2) and the decoder tests (under Wine): FNV-1a, 64 bits, over the packed planes
// Y, Cb, Cr in that order. Standard C++ only.

#include <cstddef>
#include <cstdint>

namespace PictureChecksum {

inline constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t kPrime = 0x100000001b3ull;

// Folds size bytes at data into hash.
inline std::uint64_t Fold(std::uint64_t hash, const unsigned char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= kPrime;
    }
    return hash;
}

// The checksum of a 4:2:0 picture whose planes are packed (rows contiguous): width x height
// luma bytes and two chroma planes of (width / 2) x (height / 2).
inline std::uint64_t OfPackedPicture(const unsigned char* y, const unsigned char* cb, const unsigned char* cr,
                                     std::size_t width, std::size_t height)
{
    const std::size_t chroma = (width / 2) * (height / 2);
    std::uint64_t hash = Fold(kOffsetBasis, y, width * height);
    hash = Fold(hash, cb, chroma);
    return Fold(hash, cr, chroma);
}

} // namespace PictureChecksum
