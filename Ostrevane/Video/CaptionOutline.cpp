#include "CaptionOutline.h"

#include <algorithm>

namespace {

inline int CoverageAt(const BYTE* pCoverage, std::ptrdiff_t nStride, int x, int y)
{
    const BYTE* p = pCoverage + y * nStride + x * 4;
    return std::max(p[0], std::max(p[1], p[2]));
}

// a * b / 255, rounded.
inline int Scale(int a, int b)
{
    const int n = a * b + 128;
    return (n + (n >> 8)) >> 8;
}

} // namespace

void ComposeOutlinedCaption(const BYTE* pCoverage, std::ptrdiff_t nCoverageStride, int nWidth, int nHeight,
                            COLORREF_VALUE colour, BYTE* pPatch, std::ptrdiff_t nPatchStride)
{
    const int red = static_cast<int>(colour & 0xFF);
    const int green = static_cast<int>((colour >> 8) & 0xFF);
    const int blue = static_cast<int>((colour >> 16) & 0xFF);
    for (int y = 0; y < nHeight; ++y)
    {
        BYTE* pOut = pPatch + y * nPatchStride;
        const int yFirst = std::max(y - 1, 0);
        const int yLast = std::min(y + 1, nHeight - 1);
        for (int x = 0; x < nWidth; ++x, pOut += 4)
        {
            const int text = CoverageAt(pCoverage, nCoverageStride, x, y);
            int outline = text;
            const int xFirst = std::max(x - 1, 0);
            const int xLast = std::min(x + 1, nWidth - 1);
            for (int yy = yFirst; yy <= yLast && outline < 255; ++yy)
                for (int xx = xFirst; xx <= xLast; ++xx)
                    outline = std::max(outline, CoverageAt(pCoverage, nCoverageStride, xx, yy));
            // The outline is twice as opaque as the coverage it borders, so that glyphs drawn
            // only partly over a pixel edge still border on a solid outline.
            outline = std::min(255, 2 * outline);
            // The text over its outline (whose colour, black, adds nothing premultiplied).
            pOut[0] = static_cast<BYTE>(Scale(blue, text));
            pOut[1] = static_cast<BYTE>(Scale(green, text));
            pOut[2] = static_cast<BYTE>(Scale(red, text));
            pOut[3] = static_cast<BYTE>(text + Scale(outline, 255 - text));
        }
    }
}
