/*
 * Feeds bitmaps to the layout parser and checks either the exact layout it reports or the exact
 * refusal. Most inputs start from a bitmap in the test data, used whole, cut short or with a few
 * bytes overwritten, while MakeDib builds others from nothing. The same picture can go in two
 * ways: ParseDibFile expects a 14-byte file header in front, and ParseDibResource starts at the
 * information header. Offsets in a layout count from the start of the DIB, not of the file, so
 * expected values leave those 14 bytes out. The last test covers DibSourceRow, which turns a band
 * of picture rows into a source row for either row order.
 */
#include "DibLayout.h"

#include "BitmapTestNames.h"
#include "TestData.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<BYTE> ReadBitmap(const std::string& name)
{
    // The bytes travel through a string as char; converting each to BYTE keeps its bit pattern, so
    // 0xFF stays 255 even where char is signed.
    const std::string bytes = TestSupport::ReadDataFile("Ostrevane/Video/dib/" + name);
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// What the parser must report for one valid file. tableOffset and bitsOffset are relative to the
// DIB, so bits directly after a 40-byte header are at 40 here, although they are at 54 in the
// file.
struct GoodFile
{
    const char* file;
    DibHeaderKind kind;
    std::uint32_t headerSize;
    int width, height;
    BOOL topDown;
    int bitCount;
    int colours;
    std::size_t tableOffset;
    std::size_t bitsOffset;
    std::size_t imageSize;
};

class DibLayoutGood : public ::testing::TestWithParam<GoodFile>
{
};

TEST_P(DibLayoutGood, DescribesTheFile)
{
    const GoodFile& c = GetParam();
    const std::vector<BYTE> bytes = ReadBitmap(c.file);
    // Stops the test on an empty read, because bytes.size() - 14 below is unsigned and would wrap
    // round to a huge number.
    ASSERT_FALSE(bytes.empty());
    const DibLayout layout = ParseDibFile(bytes.data(), bytes.size());
    ASSERT_EQ(layout.result, DibParseResult::Ok);
    EXPECT_EQ(layout.kind, c.kind);
    EXPECT_EQ(layout.headerSize, c.headerSize);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.topDown, c.topDown);
    EXPECT_EQ(layout.bitCount, c.bitCount);
    EXPECT_EQ(layout.colourCount, c.colours);
    EXPECT_EQ(layout.colourTableOffset, c.tableOffset);
    EXPECT_EQ(layout.bitsOffset, c.bitsOffset);
    EXPECT_EQ(layout.imageSize, c.imageSize);
    EXPECT_EQ(layout.dibOffset, 14u);
    EXPECT_EQ(layout.dibSize, bytes.size() - 14);
}

// Image sizes follow from rows padded to 4 bytes. In rgb24.bmp 5 pixels take 15 bytes, padded to
// 16, and 3 rows make 48. In mono1.bmp 9 pixels take 2 bytes, padded to 4, and 3 rows make 12.
// Table sizes are entries times entry size: 16 x 4 = 64 behind an information header, 16 x 3 = 48
// behind a core header.
INSTANTIATE_TEST_SUITE_P(
    Files, DibLayoutGood,
    ::testing::Values(
        GoodFile{"rgb24.bmp", DibHeaderKind::Info, 40, 5, 3, FALSE, 24, 0, 40, 40, 48},
        // 16 colours used of 256: the table is 16 entries.
        GoodFile{"pal8-16.bmp", DibHeaderKind::Info, 40, 6, 4, FALSE, 8, 16, 40, 40 + 64, 32},
        GoodFile{"pal4.bmp", DibHeaderKind::Info, 40, 7, 3, FALSE, 4, 16, 40, 40 + 64, 12},
        GoodFile{"mono1.bmp", DibHeaderKind::Info, 40, 9, 3, FALSE, 1, 2, 40, 40 + 8, 12},
        // Core headers: 3-byte table entries.
        GoodFile{"core4.bmp", DibHeaderKind::Core, 12, 5, 3, FALSE, 4, 16, 12, 12 + 48, 12},
        GoodFile{"core24.bmp", DibHeaderKind::Core, 12, 4, 2, FALSE, 24, 0, 12, 12, 24},
        // A V5 header is an information header; the bits start past an 8-byte gap.
        GoodFile{"v5-gap.bmp", DibHeaderKind::Info, 124, 6, 2, FALSE, 24, 0, 124, 124 + 8, 40},
        GoodFile{"topdown24.bmp", DibHeaderKind::Info, 40, 5, 3, TRUE, 24, 0, 40, 40, 48},
        // The three masks after a 40-byte header come before the (empty) table.
        GoodFile{"bitfields565.bmp", DibHeaderKind::Info, 40, 4, 2, FALSE, 16, 0, 52, 52, 16}),
    VideoTest::FileParamName());

struct BadFile
{
    const char* file;
    // The exact result, so a file refused for a different reason than the expected one fails the
    // test too.
    DibParseResult expected;
};

class DibLayoutBad : public ::testing::TestWithParam<BadFile>
{
};

TEST_P(DibLayoutBad, IsRefused)
{
    const std::vector<BYTE> bytes = ReadBitmap(GetParam().file);
    EXPECT_EQ(ParseDibFile(bytes.data(), bytes.size()).result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DibLayoutBad,
                         ::testing::Values(BadFile{"bad-not-bm.bmp", DibParseResult::NotBmp},
                                           BadFile{"bad-short-header.bmp", DibParseResult::ShortFileHeader},
                                           BadFile{"bad-truncated.bmp", DibParseResult::Unreadable},
                                           BadFile{"bad-bfsize-small.bmp", DibParseResult::Unreadable},
                                           BadFile{"bad-bfsize-large.bmp", DibParseResult::Unreadable},
                                           BadFile{"bad-300-colours.bmp", DibParseResult::Unreadable},
                                           BadFile{"bad-header-20.bmp", DibParseResult::Unreadable}),
                         VideoTest::FileParamName());

// Hand-made headers: one field changed in a good 24-bit file at a time.
struct HeaderEdit
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::size_t offset; // in the file
    std::vector<BYTE> bytes;
    DibParseResult expected;
};

class DibLayoutEdits : public ::testing::TestWithParam<HeaderEdit>
{
};

// Overwrites bytes in place, so the file keeps its length and only the edited field disagrees with
// the rest. The assertion ahead of the memcpy keeps a mistyped offset from writing past the
// vector.
TEST_P(DibLayoutEdits, ChecksBeforeReading)
{
    std::vector<BYTE> file = ReadBitmap("rgb24.bmp");
    const HeaderEdit& c = GetParam();
    ASSERT_LE(c.offset + c.bytes.size(), file.size());
    std::memcpy(file.data() + c.offset, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(ParseDibFile(file.data(), file.size()).result, c.expected);
}

// Offsets count from the start of the file: 2 is the file size, 10 the offset of the bits, 14 the
// header size, 18 the width, 22 the height, 28 the bit count, 30 the compression and 46 the
// colours used. Values are little-endian, so {0, 0, 0, 0x80} is the most negative height, which
// has no positive counterpart in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, DibLayoutEdits,
    ::testing::Values(
        // bfSize exactly the file: fine; 14 leaves no header.
        HeaderEdit{"HeaderSize108", 14, {108, 0, 0, 0}, DibParseResult::Unreadable},
        HeaderEdit{"HeaderSize0", 14, {0, 0, 0, 0}, DibParseResult::Unreadable},
        HeaderEdit{"FileSize14", 2, {14, 0, 0, 0}, DibParseResult::Unreadable},
        HeaderEdit{"WidthZero", 18, {0, 0, 0, 0}, DibParseResult::Unreadable},
        HeaderEdit{"WidthNegative", 18, {0xFF, 0xFF, 0xFF, 0xFF}, DibParseResult::Unreadable},
        HeaderEdit{"HeightZero", 22, {0, 0, 0, 0}, DibParseResult::Unreadable},
        HeaderEdit{"HeightMostNegative", 22, {0, 0, 0, 0x80}, DibParseResult::Unreadable},
        HeaderEdit{"WidthHuge", 18, {0xFF, 0xFF, 0xFF, 0x7F}, DibParseResult::Unreadable},
        HeaderEdit{"BitCount7", 28, {7, 0}, DibParseResult::Unreadable},
        HeaderEdit{"CompressionJpeg", 30, {4, 0, 0, 0}, DibParseResult::Unreadable},
        HeaderEdit{"BitFieldsOn24Bits", 30, {3, 0, 0, 0}, DibParseResult::Unreadable},
        // A table of 2 colours on 24 bits fits only if the bits move: they do not here.
        HeaderEdit{"ColoursUsedPushBitsOut", 46, {2, 0, 0, 0}, DibParseResult::Unreadable},
        HeaderEdit{"BitsOffsetBeforeTable", 10, {20, 0, 0, 0}, DibParseResult::Ok},
        HeaderEdit{"BitsOffsetPastTheEnd", 10, {100, 0, 0, 0}, DibParseResult::Unreadable}),
    [](const ::testing::TestParamInfo<HeaderEdit>& info) { return std::string(info.param.name); });

TEST(DibLayout, EightBitsAllowAtMost256Colours)
{
    std::vector<BYTE> file = ReadBitmap("pal4.bmp");
    // 4 bits allow 16 colours; 17 is refused even though the bytes are there.
    file[46] = 17;
    EXPECT_EQ(ParseDibFile(file.data(), file.size()).result, DibParseResult::Unreadable);
    // Three entries end at 40 + 3 x 4 = 52, well before the bits at 104, so this also shows that a
    // gap between table and bits is accepted.
    file[46] = 3;
    const DibLayout layout = ParseDibFile(file.data(), file.size());
    ASSERT_EQ(layout.result, DibParseResult::Ok);
    EXPECT_EQ(layout.colourCount, 3);
    // bfOffBits still points past the 16 entries written: the bits start there.
    EXPECT_EQ(layout.bitsOffset, 40u + 64);
}

TEST(DibLayout, ResourceWithoutImageSizeTakesRowsRoundedTo4Bytes)
{
    const std::vector<BYTE> file = ReadBitmap("resource-no-image-size.bmp");
    // Dropping the 14-byte file header leaves what a bitmap resource holds. With no file header
    // there is no stored offset to the bits, so they are expected straight after the 40-byte
    // header.
    std::vector<BYTE> resource(file.begin() + 14, file.end());
    resource.resize(resource.size() + 20, 0x77); // whatever follows in the module
    const DibLayout layout = ParseDibResource(resource.data(), resource.size());
    ASSERT_EQ(layout.result, DibParseResult::Ok);
    EXPECT_EQ(layout.dibOffset, 0u);
    EXPECT_EQ(layout.bitsOffset, 40u);
    EXPECT_EQ(layout.imageSize, 12u * 2);
    // 40 + 24 = 64, without the 20 filler bytes: the size has to come from the header and not from
    // the length passed in.
    EXPECT_EQ(layout.dibSize, 40u + 12 * 2);
}

TEST(DibLayout, ResourceShorterThanItsBitsIsRefused)
{
    const std::vector<BYTE> file = ReadBitmap("resource-no-image-size.bmp");
    // One byte short of the picture's last row. The two calls below pass smaller lengths over the
    // same buffer: 3 is too short even for the 4-byte header size, and 39 is one byte short of the
    // header.
    const std::vector<BYTE> resource(file.begin() + 14, file.end() - 1);
    EXPECT_EQ(ParseDibResource(resource.data(), resource.size()).result, DibParseResult::Unreadable);
    EXPECT_EQ(ParseDibResource(resource.data(), 3).result, DibParseResult::Unreadable);
    EXPECT_EQ(ParseDibResource(resource.data(), 39).result, DibParseResult::Unreadable);
}

// The loop stops before the full length, so each prefix must be refused, including the empty one,
// for which data() may be null.
TEST(DibLayout, EveryPrefixOfAGoodFileIsRefusedOrWhole)
{
    const std::vector<BYTE> file = ReadBitmap("pal8-16.bmp");
    for (std::size_t length = 0; length < file.size(); ++length)
    {
        // A copy of exactly length bytes, so a read past it is caught by the sanitizers.
        std::vector<BYTE> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(ParseDibFile(prefix.data(), prefix.size()).result, DibParseResult::Ok) << length;
    }
}

// Hand-made DIBs: a header declaring bits and colours used, the whole table it declares and
// the bits, as a resource and behind a file header. The splash sizes its palette from this.
struct DeclaredTable
{
    const char* name;
    std::uint32_t headerSize;
    int bitCount;
    // Written into the header as it stands. A core header has no such field, so MakeDib ignores
    // the value there.
    std::uint32_t coloursUsed;
    // The number of entries the parser must report, and also the number MakeDib makes room for.
    int colours;
};

std::vector<BYTE> MakeDib(const DeclaredTable& c)
{
    const int width = 8, height = 4;
    std::vector<BYTE> dib;
    // Appends the low bytes first, as the format stores them: put(2835, 4) gives 0x13, 0x0B, 0, 0.
    auto put = [&dib](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            dib.push_back(static_cast<BYTE>(value >> (8 * i)));
    };
    put(c.headerSize, 4);
    if (c.headerSize == kCoreHeaderSize)
    {
        put(width, 2);
        put(height, 2);
        put(1, 2);
        put(static_cast<std::uint32_t>(c.bitCount), 2);
    }
    else
    {
        put(width, 4);
        put(height, 4);
        put(1, 2);
        put(static_cast<std::uint32_t>(c.bitCount), 2);
        put(0, 4); // uncompressed
        put(0, 4); // image size: computed
        put(2835, 4);
        put(2835, 4);
        put(c.coloursUsed, 4);
        put(0, 4);
        // The fields above fill exactly 40 bytes, so this changes nothing for a 40-byte header and
        // pads a V5 header with zeros up to 124.
        dib.resize(c.headerSize, 0);
    }
    const std::size_t entry = c.headerSize == kCoreHeaderSize ? 3 : 4;
    // Bits per row rounded up to whole 32-bit words, in bytes. At 8 pixels, 1 bit gives 39 / 32 =
    // 1 word or 4 bytes, and 24 bits give 223 / 32 = 6 words or 24 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * c.bitCount + 31) / 32 * 4;
    dib.resize(dib.size() + static_cast<std::size_t>(c.colours) * entry + stride * height, 0x5A);
    return dib;
}

class DibLayoutDeclaredTable : public ::testing::TestWithParam<DeclaredTable>
{
};

TEST_P(DibLayoutDeclaredTable, CountsTheColoursTheHeaderDeclares)
{
    const DeclaredTable& c = GetParam();
    const std::vector<BYTE> dib = MakeDib(c);
    const DibLayout resource = ParseDibResource(dib.data(), dib.size());
    ASSERT_EQ(resource.result, DibParseResult::Ok);
    EXPECT_EQ(resource.bitCount, c.bitCount);
    EXPECT_EQ(resource.colourCount, c.colours);
    // MakeDib adds nothing after the bits, so header, table and rows must account for each byte.
    // EightBits16Used gives 40 + 64 + 8 x 4 = 136.
    EXPECT_EQ(resource.dibSize, dib.size());

    std::vector<BYTE> file = {'B', 'M'};
    // The size field counts the file header as well, hence the 14.
    const std::uint32_t fileSize = static_cast<std::uint32_t>(14 + dib.size());
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<BYTE>(fileSize >> (8 * i)));
    file.insert(file.end(), {0, 0, 0, 0, 14, 0, 0, 0}); // reserved; bits after the table
    file.insert(file.end(), dib.begin(), dib.end());
    const DibLayout fromFile = ParseDibFile(file.data(), file.size());
    ASSERT_EQ(fromFile.result, DibParseResult::Ok);
    EXPECT_EQ(fromFile.bitCount, c.bitCount);
    EXPECT_EQ(fromFile.colourCount, c.colours);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DibLayoutDeclaredTable,
    ::testing::Values(DeclaredTable{"EightBits16Used", 40, 8, 16, 16},
                      // 0 colours used: all 2^bitCount.
                      DeclaredTable{"EightBits0Used", 40, 8, 0, 256},
                      DeclaredTable{"FourBits0Used", 40, 4, 0, 16},
                      DeclaredTable{"OneBit0Used", 40, 1, 0, 2},
                      DeclaredTable{"EightBitsV5Header20Used", 124, 8, 20, 20},
                      DeclaredTable{"CoreHeaderOneBit", 12, 1, 0, 2},
                      DeclaredTable{"TwentyFourBits", 40, 24, 0, 0},
                      DeclaredTable{"ThirtyTwoBits", 40, 32, 0, 0}),
    [](const ::testing::TestParamInfo<DeclaredTable>& info) { return std::string(info.param.name); });

} // namespace

// nTop is inclusive and nBottom exclusive. For a positive height the expected row is biHeight -
// nBottom, as in 576 - 300 = 276; for a negative height it is nTop unchanged.
TEST(DibLayout, SourceRowsCountFromTheLastLineOfABottomUpPicture)
{
    struct Case
    {
        LONG biHeight;
        int nTop;
        int nBottom;
        int nRow;
    };
    const Case cases[] = {
        {576, 0, 576, 0},     // the whole bottom-up picture
        {576, 100, 300, 276}, // rows 100..299 from the top are rows 276..475 from the bottom
        {576, 500, 576, 0},   // the picture's bottom band starts at its last line
        {-576, 100, 300, 100}, // top-down: as given
        {-576, 0, 576, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DibSourceRow(c.biHeight, c.nTop, c.nBottom), c.nRow) << c.biHeight << " " << c.nTop;
}
