/*
 * Reads bit depth and colours used out of raw header bytes, assembling little-endian values byte
 * by byte so the data needs no alignment. FromFile checks the file header and hands the rest to
 * FromInfo, whose two results TableColours turns into a table size. A refused header leaves the
 * caller's struct as it was.
 */
#include "DibHeader.h"

namespace
{
const uint32_t kCoreHeaderSize = 12; // BITMAPCOREHEADER: no colours-used field
const uint32_t kInfoHeaderSize = 40; // BITMAPINFOHEADER and its longer successors
const unsigned kMaxTableColours = 256;

uint32_t Read16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

uint32_t Read32(const unsigned char* p)
{
    return Read16(p) | (Read16(p + 2) << 16);
}
} // namespace

unsigned DibHeader::TableColours() const
{
    if (bitCount == 0 || bitCount > 8)
        return 0;
    // The cap bounds a count taken straight from the header: 300 gives 256, while 0 at 4 bits
    // falls through to 1 << 4 = 16.
    if (colorsUsed != 0)
        return colorsUsed < kMaxTableColours ? static_cast<unsigned>(colorsUsed) : kMaxTableColours;
    return 1u << bitCount;
}

bool DibHeader::FromInfo(const unsigned char* data, size_t size, DibHeader& header)
{
    if (data == nullptr || size < 4)
        return false;
    const uint32_t headerSize = Read32(data);
    if (headerSize == kCoreHeaderSize && size >= kCoreHeaderSize) {
        header.bitCount = Read16(data + 10);
        header.colorsUsed = 0;
        return true;
    }
    // Longer headers pass with only their first 40 bytes present, because the reads below end at
    // byte 36.
    if (headerSize < kInfoHeaderSize || size < kInfoHeaderSize)
        return false;
    header.bitCount = Read16(data + 14);
    header.colorsUsed = Read32(data + 32);
    return true;
}

bool DibHeader::FromFile(const unsigned char* data, size_t size, DibHeader& header)
{
    if (data == nullptr || size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M')
        return false;
    return FromInfo(data + kFileHeaderSize, size - kFileHeaderSize, header);
}
