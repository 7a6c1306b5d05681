#pragma once
// DibHeader: the colour format a bitmap's own header declares (bits per pixel and the
// number of colours used), read from a BMP file's first bytes or from a bitmap resource.
// Loaded images do not keep it: a DIB section made from an 8-bit image reports a full
// 256-entry colour table whatever the file said.

#include <cstddef>
#include <cstdint>

struct DibHeader
{
    static const size_t kFileHeaderSize = 14;

    unsigned bitCount = 0;
    // As the header gives it; 0 means all 2^bitCount colours.
    uint32_t colorsUsed = 0;

    // The entries of the colour table the image declares: the colours used (at most 256),
    // or 2^bitCount when that is 0, for images of at most 8 bits per pixel; 0 for deeper.
    unsigned TableColours() const;

    // From a bitmap resource (the info header comes first). FALSE when the bytes hold no
    // header it knows.
    static bool FromInfo(const unsigned char* data, size_t size, DibHeader& header);
    // From a BMP file (the "BM" file header, then the info header).
    static bool FromFile(const unsigned char* data, size_t size, DibHeader& header);
};
