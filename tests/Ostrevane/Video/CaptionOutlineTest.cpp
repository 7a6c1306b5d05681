// The outlined caption patch made from a text's coverage: the text's colour where it is
// drawn, an opaque dark ring one pixel wide around it, nothing elsewhere.

#include "CaptionOutline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Pixel
{
    int b, g, r, a;
    bool operator==(const Pixel& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

std::ostream& operator<<(std::ostream& os, const Pixel& p)
{
    return os << "(b " << p.b << ", g " << p.g << ", r " << p.r << ", a " << p.a << ")";
}

// A coverage picture of w x h with nPad spare pixels a row, the spare ones fully covered
// (they belong to the scratch beyond the patch and must never be read).
class Coverage
{
public:
    Coverage(int w, int h, int nPad = 0) : m_w(w), m_h(h), m_stride((w + nPad) * 4), m_bytes(m_stride * h, 0)
    {
        for (int y = 0; y < h; ++y)
            for (int x = w; x < w + nPad; ++x)
                Set(x, y, 255, 255, 255);
    }
    void Set(int x, int y, int b, int g, int r)
    {
        BYTE* p = &m_bytes[y * m_stride + x * 4];
        p[0] = static_cast<BYTE>(b);
        p[1] = static_cast<BYTE>(g);
        p[2] = static_cast<BYTE>(r);
    }
    void Set(int x, int y, int v) { Set(x, y, v, v, v); }

    std::vector<Pixel> Compose(COLORREF_VALUE colour) const
    {
        std::vector<BYTE> out(static_cast<std::size_t>(m_w) * m_h * 4, 0xCD);
        ComposeOutlinedCaption(m_bytes.data(), m_stride, m_w, m_h, colour, out.data(), m_w * 4);
        std::vector<Pixel> pixels;
        for (std::size_t i = 0; i < out.size(); i += 4)
            pixels.push_back(Pixel{out[i], out[i + 1], out[i + 2], out[i + 3]});
        return pixels;
    }

private:
    int m_w;
    int m_h;
    std::ptrdiff_t m_stride;
    std::vector<BYTE> m_bytes;
};

const Pixel kClear{0, 0, 0, 0};
const Pixel kOutline{0, 0, 0, 255};

Pixel Solid(COLORREF_VALUE colour)
{
    return Pixel{static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                 static_cast<int>(colour & 0xFF), 255};
}

class OutlineColours : public testing::TestWithParam<COLORREF_VALUE>
{
};

// One glyph pixel in the middle: it keeps the caption's colour, its eight neighbours are the
// outline, the ring beyond stays clear.
TEST_P(OutlineColours, SurroundOneGlyphPixelOnAllEightSides)
{
    Coverage coverage(5, 5);
    coverage.Set(2, 2, 255);
    const std::vector<Pixel> patch = coverage.Compose(GetParam());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const bool bCentre = x == 2 && y == 2;
            const bool bRing = !bCentre && x >= 1 && x <= 3 && y >= 1 && y <= 3;
            const Pixel expected = bCentre ? Solid(GetParam()) : bRing ? kOutline : kClear;
            EXPECT_EQ(patch[y * 5 + x], expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(CaptionKinds, OutlineColours,
                         testing::Values(kCaptionWhite, kCaptionRed, kModeIndicatorGreen, kNoticeColour));

// An anti-aliased edge beside a glyph pixel lies on the outline: opaque, the colour blended
// with black by its coverage. The outline around a partly covered pixel is twice as opaque
// as that pixel's coverage, and solid from half coverage on.
TEST(CaptionOutline, PartlyCoveredPixelsBlendTheirColourIntoTheOutline)
{
    Coverage coverage(7, 1);
    coverage.Set(0, 0, 255);
    coverage.Set(1, 0, 51);
    coverage.Set(5, 0, 128);
    const std::vector<Pixel> patch = coverage.Compose(kCaptionWhite);
    EXPECT_EQ(patch[0], Solid(kCaptionWhite));
    EXPECT_EQ(patch[1], (Pixel{51, 51, 51, 255}));
    EXPECT_EQ(patch[2], (Pixel{0, 0, 0, 102})) << "beside the pixel covered a fifth";
    EXPECT_EQ(patch[3], kClear);
    EXPECT_EQ(patch[4], kOutline) << "beside the pixel covered half";
    EXPECT_EQ(patch[5], (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(patch[6], kOutline);
}

// Sub-pixel rendering colours the fringes: a pixel's coverage is its brightest channel.
TEST(CaptionOutline, CoverageIsTheBrightestChannel)
{
    Coverage coverage(1, 1);
    coverage.Set(0, 0, 10, 255, 40);
    EXPECT_EQ(coverage.Compose(kCaptionRed)[0], Solid(kCaptionRed));
}

// Glyphs on the patch's edges are outlined inside it only, and the scratch's pixels beyond
// the patch's width (all covered here) never reach it.
TEST(CaptionOutline, EdgesStayInsideThePatchAndItsRows)
{
    Coverage coverage(4, 3, 3);
    coverage.Set(0, 0, 255);
    const std::vector<Pixel> patch = coverage.Compose(kCaptionWhite);
    EXPECT_EQ(patch[0], Solid(kCaptionWhite));
    EXPECT_EQ(patch[1], kOutline);
    EXPECT_EQ(patch[4], kOutline);
    EXPECT_EQ(patch[5], kOutline);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(patch[y * 4 + 3], kClear) << "last column, row " << y;
    EXPECT_EQ(patch[2 * 4 + 0], kClear);
}

} // namespace
