/*
 * Converts between planar 4:2:0, YUY2 and 24-bit pixels, one pixel or pair at a time. The studio
 * path works through StudioPixel, which the vector forms also call for their row tails, so its
 * shifts and rounding must stay matched to theirs. The other RGB conversions add entries of the
 * shared tables, some of them whole pixel values and some 16.16 fixed point. 24-bit rows run
 * bottom up while planar and YUY2 rows run top down, so conversions between them mirror the row
 * index. Sizes and pointers are not checked here.
 */
#include "DitherKernels.h"

#include "DitherTables.h"

namespace DitherKernels {

namespace {

inline BYTE Clamp255(int v)
{
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// (v x f) >> 13 with an arithmetic shift: what a signed high-half multiply of (v << 3)
// and f gives.
inline int Scaled(int v, int f)
{
    // The shift rounds towards minus infinity, not zero: v = 1 with f = -3218 gives -1. A division
    // by 8192 would give 0 and break the match with the vector forms.
    return (v * f) >> 13;
}

inline std::size_t RgbRowBytes(int width)
{
    return static_cast<std::size_t>(width) * 3;
}

// The luma row y of a picture and the chroma rows it takes its colour from.
struct SourceRow
{
    const BYTE* pY;
    const BYTE* pCb;
    const BYTE* pCr;
};

SourceRow RowOf(const Yuv420Picture& picture, int y)
{
    // Two luma rows share a chroma row, and an odd height still needs one for its last line: at
    // height 5, row 4 reads chroma row 2.
    const std::size_t chromaRow = static_cast<std::size_t>(y / 2) * picture.chromaStride;
    return SourceRow{picture.pY + static_cast<std::size_t>(y) * picture.width, picture.pCb + chromaRow,
                     picture.pCr + chromaRow};
}

} // namespace

void StudioPixel(int y, int cb, int cr, BYTE* pBgr)
{
    // Luma 235 gives 219 x 9576 >> 13 = 255, and 16 or less gives 0.
    const int luma = Scaled(y > 16 ? y - 16 : 0, 9576);
    const int b = cb - 128;
    const int c = cr - 128;
    pBgr[0] = Clamp255(luma + Scaled(b, 16591));
    // The two products are shifted separately, as in the vector forms. With Cb and Cr both 127
    // each gives 0, while shifting their sum, 9904, would give 1.
    pBgr[1] = Clamp255(luma + Scaled(b, -3218) + Scaled(c, -6686));
    pBgr[2] = Clamp255(luma + Scaled(c, 13123));
}

void Yuv420ToRgbStudioScalar(const Yuv420Picture& picture, BYTE* pOut)
{
    for (int row = 0; row < picture.height; ++row)
    {
        // Output row 0 is the bottom picture row.
        const SourceRow source = RowOf(picture, picture.height - 1 - row);
        BYTE* pBgr = pOut + static_cast<std::size_t>(row) * RgbRowBytes(picture.width);
        for (int x = 0; x < picture.width; ++x, pBgr += 3)
            StudioPixel(source.pY[x], source.pCb[x / 2], source.pCr[x / 2], pBgr);
    }
}

void Yuv420ToRgbTable(const Yuv420Picture& picture, BYTE* pOut)
{
    const DitherTables& t = GetDitherTables();
    for (int row = 0; row < picture.height; ++row)
    {
        const SourceRow source = RowOf(picture, picture.height - 1 - row);
        BYTE* pBgr = pOut + static_cast<std::size_t>(row) * RgbRowBytes(picture.width);
        for (int x = 0; x < picture.width; ++x, pBgr += 3)
        {
            const int luma = source.pY[x];
            const int cb = source.pCb[x / 2];
            const int cr = source.pCr[x / 2];
            pBgr[0] = Clamp255(luma + t.bFromCb[cb]);
            // Both green entries are 16.16 and are summed before the one shift, so the rounding
            // half held in gFromCb counts once; the red and blue entries are already whole.
            pBgr[1] = Clamp255(luma + ((t.gFromCb[cb] + t.gFromCr[cr]) >> 16));
            pBgr[2] = Clamp255(luma + t.rFromCr[cr]);
        }
    }
}

// An even start puts U after the first luma; an odd one would put it in V's place. When from
// equals width nothing is written.
void Yuv420ToYuy2Span(const BYTE* pY, const BYTE* pCb, const BYTE* pCr, BYTE* pDst, int from, int width)
{
    int x = from;
    for (; x + 1 < width; x += 2)
    {
        BYTE* p = pDst + static_cast<std::size_t>(x) * 2;
        p[0] = pY[x];
        p[1] = pCb[x / 2];
        p[2] = pY[x + 1];
        p[3] = pCr[x / 2];
    }
    if (x < width)
    {
        // An odd width leaves one pixel: its luma and the pair's U fill the row.
        BYTE* p = pDst + static_cast<std::size_t>(x) * 2;
        p[0] = pY[x];
        // At width 5 these are bytes 8 and 9, the last of a 10-byte row, so V has no room.
        p[1] = pCb[x / 2];
    }
}

void Yuv420ToYuy2Scalar(const Yuv420Picture& picture, BYTE* pOut)
{
    const std::size_t outRow = static_cast<std::size_t>(picture.width) * 2;
    for (int y = 0; y < picture.height; ++y)
    {
        const SourceRow source = RowOf(picture, y);
        Yuv420ToYuy2Span(source.pY, source.pCb, source.pCr, pOut + static_cast<std::size_t>(y) * outRow, 0,
                         picture.width);
    }
}

void RgbToYuy2(int width, int height, const BYTE* pSource, BYTE* pDestination)
{
    const DitherTables& t = GetDitherTables();
    const std::size_t srcRow = RgbRowBytes(width);
    const std::size_t dstRow = static_cast<std::size_t>(width) * 2;
    for (int row = 0; row < height; ++row)
    {
        // Source row 0 is the bottom picture row; it becomes the last destination row.
        const BYTE* pSrc = pSource + static_cast<std::size_t>(row) * srcRow;
        BYTE* pDst = pDestination + static_cast<std::size_t>(height - 1 - row) * dstRow;
        int x = 0;
        for (; x + 1 < width; x += 2, pSrc += 6, pDst += 4)
        {
            const int b0 = pSrc[0], g0 = pSrc[1], r0 = pSrc[2];
            const int b1 = pSrc[3], g1 = pSrc[4], r1 = pSrc[5];
            // The rounding half is already in yFromB. White sums to 65536 x 255 + 32768, which
            // shifts to 255.
            pDst[0] = Clamp255((t.yFromB[b0] + t.yFromG[g0] + t.yFromR[r0]) >> 16);
            pDst[1] = Clamp255((t.uFromB[b0] + t.uFromG[g0] + t.uFromR[r0]) >> 16);
            pDst[2] = Clamp255((t.yFromB[b1] + t.yFromG[g1] + t.yFromR[r1]) >> 16);
            pDst[3] = Clamp255((t.vFromB[b0] + t.vFromG[g0] + t.vFromR()[r0]) >> 16);
        }
        if (x < width)
        {
            const int b0 = pSrc[0], g0 = pSrc[1], r0 = pSrc[2];
            pDst[0] = Clamp255((t.yFromB[b0] + t.yFromG[g0] + t.yFromR[r0]) >> 16);
            pDst[1] = Clamp255((t.uFromB[b0] + t.uFromG[g0] + t.uFromR[r0]) >> 16);
        }
    }
}

void Yuy2ToRgb(int width, int height, const BYTE* pSource, BYTE* pDestination)
{
    const DitherTables& t = GetDitherTables();
    const std::size_t srcRow = static_cast<std::size_t>(width) * 2;
    const std::size_t dstRow = RgbRowBytes(width);
    for (int row = 0; row < height; ++row)
    {
        const BYTE* pSrc = pSource + static_cast<std::size_t>(height - 1 - row) * srcRow;
        BYTE* pDst = pDestination + static_cast<std::size_t>(row) * dstRow;
        for (int x = 0; x < width; x += 2, pSrc += 4)
        {
            const int u = pSrc[1];
            // The last pixel of an odd row has no V byte, and reading one would run into the next
            // row or past the buffer. 128 is neutral: its red and green entries are both 0.
            const int v = (x + 1 < width) ? pSrc[3] : 128;
            const int dR = t.rFromCr[v];
            const int dG = (t.gFromCb[u] + t.gFromCr[v]) >> 16;
            const int dB = t.bFromCb[u];
            for (int k = 0; k < 2 && x + k < width; ++k, pDst += 3)
            {
                const int luma = pSrc[k * 2];
                pDst[0] = Clamp255(luma + dB);
                pDst[1] = Clamp255(luma + dG);
                pDst[2] = Clamp255(luma + dR);
            }
        }
    }
}

} // namespace DitherKernels
