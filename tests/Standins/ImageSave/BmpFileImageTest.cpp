// The bitmap file layout and the choice of file type, natively.
#include "BmpFileImage.h"
#include "ImageFileType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

using ImageSave::BuildBmpFile;
using ImageSave::FileTypeOf;
using ImageSave::ImageFileType;

namespace {

// The top byte is widened to unsigned before the shift, since a value of 0x80 or more shifted by
// 24 would not fit a signed int. The caller must make sure that four bytes exist from this offset
// on.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

} // namespace

TEST(BmpFileImage, RowsArePaddedToFourBytesWithZeros)
{
    struct Case
    {
        std::uint32_t width;
        std::uint32_t height;
        std::size_t stride;
    };
    // The stride is three bytes per pixel rounded up to a multiple of 4. Width 1 needs 3 bytes and
    // gets 4, width 350 needs 1050 and gets 1052, and widths 4 and 320 come out even and need no
    // padding.
    const Case cases[] = {{1, 3, 4}, {2, 2, 8}, {3, 1, 12}, {4, 2, 12}, {5, 1, 16}, {320, 2, 960}, {350, 3, 1052}};
    for (const Case& c : cases)
    {
        // The input rows are packed tightly, width times 3 bytes each; only the file has padding.
        std::vector<std::uint8_t> rows(c.width * 3 * c.height);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint8_t>(1 + i % 251); // never 0: padding shows
        const std::vector<std::uint8_t> file = BuildBmpFile(rows.data(), c.width, c.height);
        // The pixels follow a 14-byte file header and a 40-byte info header, hence 54. For 350 by
        // 3 the file has 54 + 3156 = 3210 bytes.
        ASSERT_EQ(file.size(), 54 + c.stride * c.height) << "width " << c.width;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Le32(file, 2), file.size());
        EXPECT_EQ(Le32(file, 10), 54u);
        EXPECT_EQ(Le32(file, 14), 40u);
        EXPECT_EQ(Le32(file, 18), c.width);
        EXPECT_EQ(Le32(file, 22), c.height) << "positive: bottom-up like the rows handed in";
        EXPECT_EQ(Le16(file, 26), 1u);
        EXPECT_EQ(Le16(file, 28), 24u);
        EXPECT_EQ(Le32(file, 30), 0u) << "BI_RGB";
        EXPECT_EQ(Le32(file, 34), c.stride * c.height);
        for (std::uint32_t y = 0; y < c.height; ++y)
        {
            // Row y starts at a multiple of the stride in the file but at a multiple of width
            // times 3 in the input. The same y on both sides shows that the rows are not flipped.
            const std::size_t row = 54 + y * c.stride;
            for (std::size_t x = 0; x < c.width * 3; ++x)
                ASSERT_EQ(file[row + x], rows[y * c.width * 3 + x]) << "width " << c.width << " row " << y;
            for (std::size_t x = c.width * 3; x < c.stride; ++x)
                ASSERT_EQ(file[row + x], 0) << "padding, width " << c.width << " row " << y;
        }
    }
}

TEST(BmpFileImage, NothingForAnEmptyOrMissingPicture)
{
    // Three bytes hold one pixel only, so the large picture below must be refused from its
    // dimensions alone: 40000 * 3 * 20000 is 2,400,000,000 bytes, more than the 2,147,483,647 of a
    // signed 32-bit size.
    const std::uint8_t pixel[3] = {1, 2, 3};
    EXPECT_TRUE(BuildBmpFile(nullptr, 1, 1).empty());
    EXPECT_TRUE(BuildBmpFile(pixel, 0, 1).empty());
    EXPECT_TRUE(BuildBmpFile(pixel, 1, 0).empty());
    // A picture whose file would pass 2 GB is refused before anything is read.
    EXPECT_TRUE(BuildBmpFile(pixel, 40000, 20000).empty());
}

TEST(ImageFileType, TheExtensionOfTheLastComponentDecides)
{
    struct Case
    {
        const wchar_t* path;
        ImageFileType type;
    };
    // Letter case does not matter, and only the last dot of the last path component counts. The
    // dot in "C:\snap.bmp\picture" belongs to a directory, so that path has no extension, and
    // "a.bmp.txt" is judged by its txt.
    const Case cases[] = {
        {L"C:\\snap\\a.bmp", ImageFileType::Bmp},       {L"C:\\snap\\a.BMP", ImageFileType::Bmp},
        {L"a.jpg", ImageFileType::Jpeg},                {L"a.JPEG", ImageFileType::Jpeg},
        {L"C:/x/a.png", ImageFileType::Png},            {L"a.gif", ImageFileType::Unsupported},
        {L"C:\\snap.bmp\\picture", ImageFileType::Unsupported}, {L"picture", ImageFileType::Unsupported},
        {L"a.bmp.txt", ImageFileType::Unsupported},     {L"", ImageFileType::Unsupported},
    };
    // The wide path is narrowed for the failure message, which loses nothing because the paths in
    // the table are plain ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(FileTypeOf(c.path), c.type) << std::string(c.path, c.path + std::wcslen(c.path));
}
