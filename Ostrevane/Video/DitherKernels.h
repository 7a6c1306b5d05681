#pragma once
// The pixel arithmetic of the colour converters (CDither), as free functions over one
// picture, so that each form can be tested and measured on its own.
//
// Layouts: planar 4:2:0 has a luma plane of width bytes per row and height rows, and two
// chroma planes of half width and half height whose rows lie chromaStride bytes apart; the
// pixel at (x, y) takes its chroma from (x / 2, y / 2). 24-bit rows are width x 3 bytes
// (B, G, R) without padding, the bottom picture row first. YUY2 rows are width x 2 bytes,
// Y0 U Y1 V for each pixel pair, top row first.
//
// Studio-range conversion (the fast path, ITU-R BT.601): with Y' = max(Y - 16, 0),
// c = Cr - 128 and b = Cb - 128, and every product taken as (v x f) >> 13 with an arithmetic
// shift: R = Y'' + (c x 13123 >> 13), G = Y'' + (b x -3218 >> 13) + (c x -6686 >> 13),
// B = Y'' + (b x 16591 >> 13), where Y'' = Y' x 9576 >> 13; each saturated to 0..255.
// The vector forms (SSE2, SSSE3, AVX2) give exactly what the scalar forms give; they take
// 16 or 32 pixels a step and leave row tails that do not fill a vector to the scalar form.

#include "FrameworkBase.h"

#include <cstddef>

struct Yuv420Picture
{
    const BYTE* pY;
    const BYTE* pCb;
    const BYTE* pCr;
    int width;
    int height;
    int chromaStride;
};

namespace DitherKernels {

// Studio range to bottom-up 24-bit rows (width x 3 x height bytes at pOut).
void Yuv420ToRgbStudioScalar(const Yuv420Picture& picture, BYTE* pOut);
void Yuv420ToRgbStudioSse2(const Yuv420Picture& picture, BYTE* pOut);
// The same with SSSE3 byte shuffles laying out the 24-bit pixels.
void Yuv420ToRgbStudioSsse3(const Yuv420Picture& picture, BYTE* pOut);
// The same 32 pixels a step in AVX2.
void Yuv420ToRgbStudioAvx2(const Yuv420Picture& picture, BYTE* pOut);

// Full range through the lookup tables (the converter's table path).
void Yuv420ToRgbTable(const Yuv420Picture& picture, BYTE* pOut);

// Planar to top-down YUY2 (width x 2 x height bytes at pOut).
void Yuv420ToYuy2Scalar(const Yuv420Picture& picture, BYTE* pOut);
void Yuv420ToYuy2Sse2(const Yuv420Picture& picture, BYTE* pOut);

// Bottom-up 24-bit rows to top-down YUY2; chroma from the left pixel of each pair.
void RgbToYuy2(int width, int height, const BYTE* pSource, BYTE* pDestination);
// Top-down YUY2 to bottom-up 24-bit rows, full range through the tables.
void Yuy2ToRgb(int width, int height, const BYTE* pSource, BYTE* pDestination);

// Pixels from .. width of one YUY2 row (from even), from its luma and chroma rows.
void Yuv420ToYuy2Span(const BYTE* pY, const BYTE* pCb, const BYTE* pCr, BYTE* pDst, int from, int width);

// One studio-range pixel, B, G, R into pBgr (the scalar form of the arithmetic above).
void StudioPixel(int y, int cb, int cr, BYTE* pBgr);

} // namespace DitherKernels
