#pragma once
// The layout of a device-independent bitmap, read from the bytes of a ".bmp" file or of a
// bitmap resource, checked before anything is read from it: CDib copies and draws only
// what this says lies inside the bytes it has.
//
// A DIB is a header (12 bytes: an older core header; 40 or more: an information header,
// 108 and 124 being its later forms), a colour table (4 bytes an entry after an
// information header, 3 after a core header; after a 40-byte header with bit-field
// compression the three masks come first), then the bits: rows of width x bit count bits
// rounded up to 4 bytes, bottom row first unless the height is negative (top-down).

#include "FrameworkBase.h"

#include <cstddef>
#include <cstdint>

enum class DibHeaderKind
{
    Core,   // 12 bytes
    Info,   // 40 bytes or more
};

enum class DibParseResult
{
    Ok,
    ShortFileHeader,    // fewer than 14 bytes: "%s cannot read BMPHEADER!"
    NotBmp,             // the type is not "BM": "%s is not a BMP file."
    Unreadable,         // anything else: "%s cannot read the file."
};

struct DibLayout
{
    DibParseResult result;
    // Where the DIB (header, table, bits) starts in the bytes given, and how many of its
    // bytes to copy: from a file, bfSize - 14; from a resource, the computed size, at most
    // what the resource holds.
    std::size_t dibOffset;
    std::size_t dibSize;
    DibHeaderKind kind;
    std::uint32_t headerSize;
    int width;
    int height;             // always positive
    BOOL topDown;
    int bitCount;
    std::uint32_t compression;
    int colourCount;        // entries of the colour table, 0..256
    std::size_t colourTableOffset;  // from the DIB's start
    std::size_t colourEntrySize;    // 4 (information header) or 3 (core header)
    std::size_t bitsOffset;         // from the DIB's start
    std::size_t imageSize;          // bytes of bits
};

const std::uint16_t kBitmapFileType = 0x4D42; // "BM"
const std::size_t kBitmapFileHeaderSize = 14;
const std::uint32_t kCoreHeaderSize = 12;
const std::uint32_t kInfoHeaderSize = 40;
const int kMaxColourCount = 256;

// The bytes of a whole ".bmp" file. The file header's size must be at least 14 and lie
// within the bytes; the bits start at bfOffBits when that lies past the colour table.
DibLayout ParseDibFile(const BYTE* pBytes, std::size_t length);

// The bytes of a bitmap resource (a DIB without a file header). Its size is the header,
// the colour table (2, 16 or 256 entries for 1, 4 and 8 bits) and the image size (the
// header's, or rows rounded up to 4 bytes times the height when that is 0); at most
// length bytes of it are taken.
DibLayout ParseDibResource(const BYTE* pBytes, std::size_t length);

// The row a source rectangle of rows [nTop, nBottom), counted from the picture's top line,
// starts at as StretchDIBits counts DIB rows: from the last line up in a bottom-up DIB
// (positive biHeight), from the top in a top-down one.
int DibSourceRow(LONG biHeight, int nTop, int nBottom);
