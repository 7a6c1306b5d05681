// The colour format a bitmap's own header declares, from BMP files and bitmap resources:
// core and info headers, the table size each declares, and bytes that hold no header.

#include "DibHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Appends the low 16 bits of value, low byte first as BMP data is stored; the casts drop
// everything above.
void Put16(std::vector<unsigned char>& bytes, uint32_t value)
{
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

// Low half first, so 2835 = 0x0B13 goes in as 13 0B 00 00.
void Put32(std::vector<unsigned char>& bytes, uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// An info header of headerSize bytes (40, or longer for the later versions).
std::vector<unsigned char> InfoHeader(unsigned bits, uint32_t colorsUsed, uint32_t headerSize = 40)
{
    std::vector<unsigned char> bytes;
    Put32(bytes, headerSize);
    Put32(bytes, 16); // width
    Put32(bytes, 8);  // height
    Put16(bytes, 1);
    Put16(bytes, bits);
    Put32(bytes, 0); // BI_RGB
    Put32(bytes, 0);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, colorsUsed);
    Put32(bytes, 0);
    // The fields above fill exactly 40 bytes. A size of 124 adds 84 zero bytes, while 20 cuts the
    // header off after the compression field, before the colours-used value.
    bytes.resize(headerSize, 0);
    return bytes;
}

// A core header has 16-bit width and height and no colours-used field, so its table size can only
// follow from the bit count: 4 bits give 16 colours.
std::vector<unsigned char> CoreHeader(unsigned bits)
{
    std::vector<unsigned char> bytes;
    Put32(bytes, 12);
    Put16(bytes, 16);
    Put16(bytes, 8);
    Put16(bytes, 1);
    Put16(bytes, bits);
    return bytes;
}

// Puts the 14-byte file header in front. No table or pixels follow, so file size and pixel offset
// are the same number, 14 + 40 = 54 for a plain info header.
std::vector<unsigned char> File(const std::vector<unsigned char>& info)
{
    std::vector<unsigned char> bytes = {'B', 'M'};
    Put32(bytes, static_cast<uint32_t>(14 + info.size()));
    Put32(bytes, 0);
    Put32(bytes, static_cast<uint32_t>(14 + info.size()));
    bytes.insert(bytes.end(), info.begin(), info.end());
    return bytes;
}

// Works on its own copy. The size field inside still says 40 when only 30 bytes are left, which is
// what makes the header incomplete.
std::vector<unsigned char> CutShort(std::vector<unsigned char> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// bits and tableColours are compared only for rows marked readable.
struct Case
{
    const char* name;
    std::vector<unsigned char> info;
    bool readable;
    unsigned bits;
    unsigned tableColours;
};

std::vector<Case> Cases()
{
    return {
        {"8-bit, 16 colours used", InfoHeader(8, 16), true, 8, 16},
        {"8-bit, colours used 0: all 256", InfoHeader(8, 0), true, 8, 256},
        {"4-bit, colours used 0", InfoHeader(4, 0), true, 4, 16},
        {"1-bit", InfoHeader(1, 0), true, 1, 2},
        {"8-bit claiming more than 256 colours", InfoHeader(8, 100000), true, 8, 256},
        {"24-bit: no table", InfoHeader(24, 0), true, 24, 0},
        {"32-bit with a colours-used value: no table", InfoHeader(32, 16), true, 32, 0},
        {"version 5 header", InfoHeader(8, 20, 124), true, 8, 20},
        {"core header", CoreHeader(4), true, 4, 16},
        {"header size too small", InfoHeader(8, 16, 20), false, 0, 0},
        {"cut short", CutShort(InfoHeader(8, 16), 30), false, 0, 0},
        {"nothing", {}, false, 0, 0},
    };
}

TEST(DibHeaderTest, ResourceHeadersDeclareTheirTable)
{
    for (const Case& c : Cases()) {
        DibHeader header;
        // ASSERT rather than EXPECT, since the fields of a header that was wrongly refused or
        // accepted tell nothing more.
        ASSERT_EQ(c.readable, DibHeader::FromInfo(c.info.data(), c.info.size(), header)) << c.name;
        if (!c.readable)
            continue;
        EXPECT_EQ(c.bits, header.bitCount) << c.name;
        EXPECT_EQ(c.tableColours, header.TableColours()) << c.name;
    }
}

TEST(DibHeaderTest, FilesHaveTheirOwnHeaderFirst)
{
    for (const Case& c : Cases()) {
        const std::vector<unsigned char> file = File(c.info);
        DibHeader header;
        ASSERT_EQ(c.readable, DibHeader::FromFile(file.data(), file.size(), header)) << c.name;
        if (c.readable) {
            EXPECT_EQ(c.tableColours, header.TableColours()) << c.name;
        }
    }

    // The same header is accepted in the loop above, so changing the one signature byte is what
    // causes the refusal.
    std::vector<unsigned char> notBmp = File(InfoHeader(8, 16));
    notBmp[0] = 'P';
    DibHeader header;
    EXPECT_FALSE(DibHeader::FromFile(notBmp.data(), notBmp.size(), header)) << "no BM signature";
    // The length of 100 would be enough for a header, so the null pointer itself has to be
    // noticed.
    EXPECT_FALSE(DibHeader::FromFile(nullptr, 100, header));
    EXPECT_FALSE(DibHeader::FromFile(notBmp.data(), 10, header)) << "shorter than the file header";
}
} // namespace
