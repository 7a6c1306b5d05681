/*
 * Works out where the header, colour table and pixel bits of a bitmap lie in a block of memory,
 * without copying or decoding pixels. A BMP file and a bare DIB enter through separate functions,
 * but both pass through ReadHeader, which checks the header and sizes the table and image. The
 * caller then places the bits, and Finish accepts the layout only if they fit. Offsets to the
 * table and bits count from the start of the DIB, not of the file. A failure returns a fresh
 * layout carrying the reason, so no half-filled one gets out.
 */
#include "DibLayout.h"

#include <limits>

namespace {

const std::uint32_t kRgb = 0;
const std::uint32_t kRle8 = 1;
const std::uint32_t kRle4 = 2;
const std::uint32_t kBitFields = 3;
const std::size_t kBitFieldMasksSize = 12;

std::uint16_t Le16(const BYTE* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const BYTE* p)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit. Reading by bytes also works at any alignment.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

DibLayout Failed(DibParseResult result)
{
    DibLayout layout{};
    layout.result = result;
    return layout;
}

int ColoursForBitCount(int bitCount)
{
    switch (bitCount)
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

bool BitCountAllowed(DibHeaderKind kind, int bitCount)
{
    switch (bitCount)
    {
    case 1: case 4: case 8: case 24: return true;
    case 16: case 32: return kind == DibHeaderKind::Info;
    default: return false;
    }
}

// The header and colour table of the DIB at pDib (available bytes): everything but where
// the bits start and whether they fit. The image size for uncompressed bits is stride x
// |height|; for run-length bits the header's image size. headerImageSize receives the
// header's own image-size field (0 for a core header).
bool ReadHeader(const BYTE* pDib, std::size_t available, DibLayout& layout, std::uint32_t& headerImageSize)
{
    // The size field itself takes four bytes, and it decides which header form is read.
    if (available < 4)
        return false;
    layout.headerSize = Le32(pDib);
    headerImageSize = 0;
    std::int64_t height = 0;
    std::uint32_t coloursUsed = 0;
    if (layout.headerSize == kCoreHeaderSize)
    {
        if (available < kCoreHeaderSize)
            return false;
        layout.kind = DibHeaderKind::Core;
        layout.width = Le16(pDib + 4);
        // Core header sides are unsigned 16-bit values, so this height is never negative and such
        // a DIB is always bottom-up.
        height = Le16(pDib + 6);
        layout.bitCount = Le16(pDib + 10);
        layout.compression = kRgb;
        layout.colourEntrySize = 3;
    }
    else if (layout.headerSize >= kInfoHeaderSize)
    {
        // The whole stated header must be present before its fields are read; it may be longer
        // than the plain info header, and the table then starts after the longer one.
        if (available < layout.headerSize)
            return false;
        layout.kind = DibHeaderKind::Info;
        layout.width = static_cast<std::int32_t>(Le32(pDib + 4));
        height = static_cast<std::int32_t>(Le32(pDib + 8));
        layout.bitCount = Le16(pDib + 14);
        layout.compression = Le32(pDib + 16);
        headerImageSize = Le32(pDib + 20);
        coloursUsed = Le32(pDib + 32);
        layout.colourEntrySize = 4;
    }
    else
    {
        return false;
    }

    // The smallest 32-bit height is refused because its negation does not fit the int that holds
    // the height.
    if (layout.width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return false;
    layout.topDown = height < 0 ? TRUE : FALSE;
    layout.height = static_cast<int>(height < 0 ? -height : height);
    if (!BitCountAllowed(layout.kind, layout.bitCount))
        return false;
    switch (layout.compression)
    {
    case kRgb: break;
    case kBitFields:
        if (layout.bitCount != 16 && layout.bitCount != 32)
            return false;
        break;
    case kRle8:
    case kRle4:
        // Run-length bits are bottom-up, 8 or 4 bits, and say their own size.
        if (layout.bitCount != (layout.compression == kRle8 ? 8 : 4) || layout.topDown || headerImageSize == 0)
            return false;
        break;
    default:
        return false;
    }

    const int byBitCount = ColoursForBitCount(layout.bitCount);
    // A count of 0 means the full table for the depth: 256 entries at 8 bits, none at 24. A 24-bit
    // DIB may still state a table, which is then stepped over to reach the bits.
    const std::uint32_t count = coloursUsed != 0 ? coloursUsed : static_cast<std::uint32_t>(byBitCount);
    if (count > static_cast<std::uint32_t>(kMaxColourCount))
        return false;
    if (layout.bitCount <= 8 && count > (1u << layout.bitCount))
        return false;
    layout.colourCount = static_cast<int>(count);

    layout.colourTableOffset = layout.headerSize;
    // Only the plain info header is followed by separate masks; longer headers hold them within
    // their own size.
    if (layout.headerSize == kInfoHeaderSize && layout.compression == kBitFields)
        layout.colourTableOffset += kBitFieldMasksSize;
    if (layout.colourTableOffset + static_cast<std::size_t>(layout.colourCount) * layout.colourEntrySize > available)
        return false;

    if (layout.compression == kRle8 || layout.compression == kRle4)
    {
        layout.imageSize = headerImageSize;
    }
    else
    {
        // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 * 4 =
        // 16 bytes. In 64 bits the product with the height cannot wrap, even for the largest sides
        // at 32 bits a pixel.
        const std::uint64_t stride = (static_cast<std::uint64_t>(layout.width) * layout.bitCount + 31) / 32 * 4;
        const std::uint64_t size = stride * static_cast<std::uint64_t>(layout.height);
        // A first bound, which also makes the narrowing to size_t below lossless; Finish tests the
        // exact place.
        if (size > available)
            return false;
        layout.imageSize = static_cast<std::size_t>(size);
    }
    return true;
}

std::size_t ColourTableEnd(const DibLayout& layout)
{
    return layout.colourTableOffset + static_cast<std::size_t>(layout.colourCount) * layout.colourEntrySize;
}

// The bits at bitsOffset must lie inside the DIB's bytes.
DibLayout Finish(DibLayout layout)
{
    // The offset is tested first so that the subtraction cannot go below zero; adding offset and
    // size instead could wrap.
    if (layout.bitsOffset > layout.dibSize || layout.imageSize > layout.dibSize - layout.bitsOffset)
        return Failed(DibParseResult::Unreadable);
    layout.result = DibParseResult::Ok;
    return layout;
}

} // namespace

DibLayout ParseDibFile(const BYTE* pBytes, std::size_t length)
{
    if (pBytes == NULL || length < kBitmapFileHeaderSize)
        return Failed(DibParseResult::ShortFileHeader);
    if (Le16(pBytes) != kBitmapFileType)
        return Failed(DibParseResult::NotBmp);
    const std::uint32_t fileSize = Le32(pBytes + 2);
    const std::uint32_t bitsAt = Le32(pBytes + 10);
    // The stated file size may be smaller than the buffer, and bytes beyond it are then left out
    // of the DIB.
    if (fileSize < kBitmapFileHeaderSize || fileSize > length)
        return Failed(DibParseResult::Unreadable);

    DibLayout layout{};
    layout.dibOffset = kBitmapFileHeaderSize;
    layout.dibSize = fileSize - kBitmapFileHeaderSize;
    std::uint32_t headerImageSize = 0;
    if (!ReadHeader(pBytes + layout.dibOffset, layout.dibSize, layout, headerImageSize))
        return Failed(DibParseResult::Unreadable);
    // The bits follow the colour table unless the file header places them further on
    // (a gap, or masks the table does not count).
    layout.bitsOffset = ColourTableEnd(layout);
    // A stated position at or before the table's end is ignored, 0 included. With a 40-byte header
    // and no table, 54 gives 54 - 14 = 40 and changes nothing, while 60 moves the bits to 46.
    if (bitsAt >= kBitmapFileHeaderSize && bitsAt - kBitmapFileHeaderSize > layout.bitsOffset)
        layout.bitsOffset = bitsAt - kBitmapFileHeaderSize;
    return Finish(layout);
}

DibLayout ParseDibResource(const BYTE* pBytes, std::size_t length)
{
    if (pBytes == NULL)
        return Failed(DibParseResult::Unreadable);
    DibLayout layout{};
    layout.dibOffset = 0;
    std::uint32_t headerImageSize = 0;
    if (!ReadHeader(pBytes, length, layout, headerImageSize))
        return Failed(DibParseResult::Unreadable);
    layout.bitsOffset = ColourTableEnd(layout);
    // The header's own size may include trailing padding: 322 stated for 320 computed bytes widens
    // dibSize by two, while imageSize stays 320.
    const std::uint64_t imageBytes = headerImageSize != 0 ? headerImageSize : layout.imageSize;
    const std::uint64_t wanted = static_cast<std::uint64_t>(layout.bitsOffset) + imageBytes;
    // Cut to the bytes at hand, so a resource that ends early reaches Finish with its true length
    // and fails there if bits are lacking.
    layout.dibSize = wanted < length ? static_cast<std::size_t>(wanted) : length;
    return Finish(layout);
}

// Gives the first source row for the picture rows nTop to nBottom, counted from the top. Bottom-up
// bits count from the other end: at height 100, rows 10 to 30 start at 100 - 30 = 70; at height
// -100 they start at 10.
int DibSourceRow(LONG biHeight, int nTop, int nBottom)
{
    return biHeight < 0 ? nTop : static_cast<int>(biHeight) - nBottom;
}
