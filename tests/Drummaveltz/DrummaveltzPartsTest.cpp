// The decoder's parts below its COM class: the last-error text and the plane packer.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CDecoderErrorText.h"
#include "CPlanePacker.h"

namespace {

// Checks the last-error text and the plane packer directly, without creating the COM decoder. The
// text tests set, replace and clear a message, then copy it out as wide characters into buffers of
// exact and short size. The packer tests build a StridedPicture whose bytes can be recomputed from
// their position, call Open with the picture size and then Pack with the strides. An accepted
// picture is checked by pointer when nothing was copied and byte by byte through ExpectPacked when
// rows were; a refused one must make Pack return false.
TEST(DecoderErrorText, KeepsUpTo255BytesAndReplacesLongerTexts)
{
    CDecoderErrorText text;
    EXPECT_STREQ(text.Get(), "");

    const std::string longest(255, 'x');
    text.Set(longest.c_str());
    EXPECT_EQ(text.Get(), longest);

    // One byte over the limit: the text is replaced as a whole, not cut down to its first 255
    // bytes.
    const std::string tooLong(256, 'y');
    text.Set(tooLong.c_str());
    EXPECT_STREQ(text.Get(), "Too long error message.");

    text.Set(std::string(4000, 'z').c_str());
    EXPECT_STREQ(text.Get(), "Too long error message.");

    text.Clear();
    EXPECT_STREQ(text.Get(), "");
}

TEST(DecoderErrorText, CopiesWideWithTheTerminatorOrNothing)
{
    CDecoderErrorText text;
    text.Set("Decoder is not initialized.");
    const int nChars = 27;

    std::vector<WCHAR> out(40, L'#');
    ASSERT_TRUE(text.CopyTo(out.data(), nChars + 1));
    EXPECT_EQ(std::wstring(out.data()), L"Decoder is not initialized.");
    // The 27 characters and the terminator fill elements 0 to 27, so element 28 must still hold
    // the filler.
    EXPECT_EQ(out[nChars + 1], L'#');

    std::fill(out.begin(), out.end(), L'#');
    // One element short, for the terminator: the result is an empty string, not a truncated one,
    // and nothing past element 0 is touched.
    EXPECT_FALSE(text.CopyTo(out.data(), nChars));
    EXPECT_EQ(out[0], L'\0');
    EXPECT_EQ(out[1], L'#');

    EXPECT_FALSE(text.CopyTo(out.data(), 0));
    EXPECT_FALSE(text.CopyTo(nullptr, 40));

    // A 255-byte text needs 256 characters.
    text.Set(std::string(255, 'a').c_str());
    std::vector<WCHAR> big(300, L'#');
    EXPECT_FALSE(text.CopyTo(big.data(), 255));
    ASSERT_TRUE(text.CopyTo(big.data(), 256));
    EXPECT_EQ(std::wstring(big.data()), std::wstring(255, L'a'));
}

// Planes as libmpeg2 lays them out: rows stride bytes apart, every byte telling its plane,
// row and column, and the padding bytes 0xEE.
struct StridedPicture
{
    StridedPicture(int nWidth, int nHeight, int nStride)
        : luma(std::size_t(nStride) * std::size_t(nHeight), 0xEE),
          cb(std::size_t(nStride / 2) * std::size_t(nHeight / 2), 0xEE),
          cr(cb.size(), 0xEE)
    {
        Fill(luma, nWidth, nHeight, nStride, 0);
        Fill(cb, nWidth / 2, nHeight / 2, nStride / 2, 1);
        Fill(cr, nWidth / 2, nHeight / 2, nStride / 2, 2);
        planes[0] = luma.data();
        planes[1] = cb.data();
        planes[2] = cr.data();
    }
    // The sum wraps at 256: plane 2, row 10, column 30 gives 160 + 70 + 30 = 260, stored as 4.
    // ExpectPacked calls the same function, so both sides wrap alike.
    static std::uint8_t Value(int nPlane, int nRow, int nColumn) { return std::uint8_t(nPlane * 80 + nRow * 7 + nColumn); }
    static void Fill(std::vector<std::uint8_t>& plane, int nWidth, int nHeight, int nStride, int nPlane)
    {
        for (int r = 0; r < nHeight; ++r)
            for (int c = 0; c < nWidth; ++c)
                plane[std::size_t(r) * std::size_t(nStride) + std::size_t(c)] = Value(nPlane, r, c);
    }
    // The order matters: cr is sized from cb.size(), so cb has to be declared, and thus
    // initialised, before it.
    std::vector<std::uint8_t> luma, cb, cr;
    // These point into this object's own vectors, so they are valid only while it lives.
    std::uint8_t* planes[3];
};

// Indexes by the width, not the stride, so padding left between rows shows up: at 200 wide with
// stride 208, index 200 must be 7 (row 1, column 0), not 0xEE. A mismatch ends the check of this
// plane only, and the caller carries on.
void ExpectPacked(const BYTE* pPlane, int nWidth, int nHeight, int nPlane)
{
    for (int r = 0; r < nHeight; ++r)
        for (int c = 0; c < nWidth; ++c)
            ASSERT_EQ(pPlane[std::size_t(r) * std::size_t(nWidth) + std::size_t(c)], StridedPicture::Value(nPlane, r, c))
                << "plane " << nPlane << " row " << r << " column " << c;
}

TEST(DecoderPlanePacker, HandsContiguousPlanesOverWithoutACopy)
{
    CPlanePacker packer;
    ASSERT_TRUE(packer.Open(352, 150)); // the height needs no multiple of 16
    StridedPicture picture(352, 150, 352);
    YuvPlanes planes{};
    ASSERT_TRUE(packer.Pack(picture.planes, 352, 176, planes));
    EXPECT_FALSE(packer.Copied());
    EXPECT_EQ(planes.pY, picture.luma.data());
    EXPECT_EQ(planes.pCb, picture.cb.data());
    EXPECT_EQ(planes.pCr, picture.cr.data());
}

TEST(DecoderPlanePacker, PacksRowsOfPicturesNarrowerThanTheirStride)
{
    const int sizes[][2] = {{200, 150}, {201, 151}, {8, 2}, {722, 576}};
    for (const auto& size : sizes) {
        const int nWidth = size[0];
        const int nHeight = size[1];
        SCOPED_TRACE(testing::Message() << nWidth << "x" << nHeight);
        // Rounds up to a multiple of 16: 200 and 201 give 208, 8 gives 16, 722 gives 736. No width
        // in the list is such a multiple, so each one needs the copy.
        const int nStride = (nWidth + 15) & ~15;
        CPlanePacker packer;
        ASSERT_TRUE(packer.Open(nWidth, nHeight));
        StridedPicture picture(nWidth, nHeight, nStride);
        YuvPlanes planes{};
        ASSERT_TRUE(packer.Pack(picture.planes, nStride, nStride / 2, planes));
        EXPECT_TRUE(packer.Copied());
        ExpectPacked(planes.pY, nWidth, nHeight, 0);
        ExpectPacked(planes.pCb, nWidth / 2, nHeight / 2, 1);
        ExpectPacked(planes.pCr, nWidth / 2, nHeight / 2, 2);
        EXPECT_EQ(planes.pCb, planes.pY + std::size_t(nWidth) * std::size_t(nHeight)) << "one packed block";
    }
}

TEST(DecoderPlanePacker, RefusesRowsNarrowerThanThePicture)
{
    CPlanePacker packer;
    ASSERT_TRUE(packer.Open(200, 150));
    StridedPicture picture(200, 150, 208);
    YuvPlanes planes{};
    // First the luma rows are too short (192 < 200), then only the chroma rows (96 < 100).
    EXPECT_FALSE(packer.Pack(picture.planes, 192, 104, planes));
    EXPECT_FALSE(packer.Pack(picture.planes, 208, 96, planes));
    EXPECT_EQ(planes.pY, nullptr);

    // A width that is a multiple of 16 has no copy buffer: a wider stride is refused, not overrun.
    ASSERT_TRUE(packer.Open(320, 240));
    StridedPicture wide(320, 240, 336);
    EXPECT_FALSE(packer.Pack(wide.planes, 336, 168, planes));

    packer.Close();
    // These strides match the opened width of 320, so the refusal comes from Close.
    EXPECT_FALSE(packer.Pack(wide.planes, 320, 160, planes)) << "closed";
    EXPECT_FALSE(packer.Open(0, 240));
}

} // namespace
