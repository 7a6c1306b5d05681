// The SSE2 forms of the planar converters. This source alone is compiled for SSE2 (and,
// on x86, to realign the stack: thread stacks there are only 4-byte aligned); callers
// reach it only when the processor reports SSE2.

#include "DitherKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DitherKernels {

#if defined(__SSE2__)

namespace {

struct StudioConstants
{
    __m128i sixteen = _mm_set1_epi16(16);
    __m128i chromaOffset = _mm_set1_epi16(128);
    __m128i lumaFactor = _mm_set1_epi16(9576);
    __m128i crToR = _mm_set1_epi16(13123);
    __m128i cbToG = _mm_set1_epi16(-3218);
    __m128i crToG = _mm_set1_epi16(-6686);
    __m128i cbToB = _mm_set1_epi16(16591);
    // Masks that squeeze B G R 0 pixels into three bytes each (see Pack48).
    __m128i lowPixel = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    __m128i highPixel = _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000), 0x0000FFFF, static_cast<int>(0xFF000000));
    __m128i lowLane = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
    __m128i highLane = _mm_set_epi32(0x0000FFFF, -1, 0, 0);
};

// (v << 3) x f, high 16 bits: (v x f) >> 13 with an arithmetic shift.
inline __m128i Scaled(__m128i v, __m128i f)
{
    return _mm_mulhi_epi16(_mm_slli_epi16(v, 3), f);
}

// Four B G R 0 pixels (one per 32-bit lane) to 12 bytes at the bottom of the result.
inline __m128i SqueezeFour(__m128i bgr0, const StudioConstants& k)
{
    // Within each 64-bit half: pixel 0 stays in bytes 0..2, pixel 1 moves to bytes 3..5.
    const __m128i halves = _mm_or_si128(_mm_and_si128(bgr0, k.lowPixel),
                                        _mm_and_si128(_mm_srli_epi64(bgr0, 8), k.highPixel));
    // The upper half's six bytes follow the lower half's six.
    return _mm_or_si128(_mm_and_si128(halves, k.lowLane),
                        _mm_srli_si128(_mm_and_si128(halves, k.highLane), 2));
}

// 16 pixels, B, G and R as bytes, to 48 bytes of B G R at pOut.
inline void Store48(__m128i b, __m128i g, __m128i r, BYTE* pOut, const StudioConstants& k)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bgLow = _mm_unpacklo_epi8(b, g);
    const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
    const __m128i r0Low = _mm_unpacklo_epi8(r, zero);
    const __m128i r0High = _mm_unpackhi_epi8(r, zero);
    const __m128i p0 = SqueezeFour(_mm_unpacklo_epi16(bgLow, r0Low), k);
    const __m128i p1 = SqueezeFour(_mm_unpackhi_epi16(bgLow, r0Low), k);
    const __m128i p2 = SqueezeFour(_mm_unpacklo_epi16(bgHigh, r0High), k);
    const __m128i p3 = SqueezeFour(_mm_unpackhi_epi16(bgHigh, r0High), k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 16),
                     _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 32),
                     _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
}

// Eight luma bytes widened to 16 bits, less 16 with unsigned saturation, scaled.
inline __m128i Luma(__m128i bytes8, const StudioConstants& k)
{
    const __m128i wide = _mm_unpacklo_epi8(bytes8, _mm_setzero_si128());
    return Scaled(_mm_subs_epu16(wide, k.sixteen), k.lumaFactor);
}

} // namespace

void Yuv420ToRgbStudioSse2(const Yuv420Picture& picture, BYTE* pOut)
{
    const StudioConstants k;
    const __m128i zero = _mm_setzero_si128();
    const std::size_t outRow = static_cast<std::size_t>(picture.width) * 3;
    for (int row = 0; row < picture.height; ++row)
    {
        const int y = picture.height - 1 - row;
        const BYTE* pY = picture.pY + static_cast<std::size_t>(y) * picture.width;
        const std::size_t chromaRow = static_cast<std::size_t>(y / 2) * picture.chromaStride;
        const BYTE* pCb = picture.pCb + chromaRow;
        const BYTE* pCr = picture.pCr + chromaRow;
        BYTE* pBgr = pOut + static_cast<std::size_t>(row) * outRow;
        int x = 0;
        for (; x + 16 <= picture.width; x += 16)
        {
            const __m128i cb = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pCb + x / 2)), zero),
                k.chromaOffset);
            const __m128i cr = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pCr + x / 2)), zero),
                k.chromaOffset);
            // One term per chroma sample, then each doubled for its pixel pair.
            const __m128i rTerm = Scaled(cr, k.crToR);
            const __m128i gTerm = _mm_add_epi16(Scaled(cb, k.cbToG), Scaled(cr, k.crToG));
            const __m128i bTerm = Scaled(cb, k.cbToB);

            const __m128i luma16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pY + x));
            const __m128i yLow = Luma(luma16, k);
            const __m128i yHigh = Luma(_mm_srli_si128(luma16, 8), k);

            const __m128i r = _mm_packus_epi16(_mm_add_epi16(yLow, _mm_unpacklo_epi16(rTerm, rTerm)),
                                               _mm_add_epi16(yHigh, _mm_unpackhi_epi16(rTerm, rTerm)));
            const __m128i g = _mm_packus_epi16(_mm_add_epi16(yLow, _mm_unpacklo_epi16(gTerm, gTerm)),
                                               _mm_add_epi16(yHigh, _mm_unpackhi_epi16(gTerm, gTerm)));
            const __m128i b = _mm_packus_epi16(_mm_add_epi16(yLow, _mm_unpacklo_epi16(bTerm, bTerm)),
                                               _mm_add_epi16(yHigh, _mm_unpackhi_epi16(bTerm, bTerm)));
            Store48(b, g, r, pBgr + static_cast<std::size_t>(x) * 3, k);
        }
        for (; x < picture.width; ++x)
            StudioPixel(pY[x], pCb[x / 2], pCr[x / 2], pBgr + static_cast<std::size_t>(x) * 3);
    }
}

void Yuv420ToYuy2Sse2(const Yuv420Picture& picture, BYTE* pOut)
{
    const std::size_t outRow = static_cast<std::size_t>(picture.width) * 2;
    for (int y = 0; y < picture.height; ++y)
    {
        const BYTE* pY = picture.pY + static_cast<std::size_t>(y) * picture.width;
        const std::size_t chromaRow = static_cast<std::size_t>(y / 2) * picture.chromaStride;
        const BYTE* pCb = picture.pCb + chromaRow;
        const BYTE* pCr = picture.pCr + chromaRow;
        BYTE* pDst = pOut + static_cast<std::size_t>(y) * outRow;
        int x = 0;
        for (; x + 16 <= picture.width; x += 16)
        {
            const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pY + x));
            const __m128i uv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pCb + x / 2)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pCr + x / 2)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x * 2), _mm_unpacklo_epi8(luma, uv));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x * 2 + 16), _mm_unpackhi_epi8(luma, uv));
        }
        for (; x + 1 < picture.width; x += 2)
        {
            BYTE* p = pDst + static_cast<std::size_t>(x) * 2;
            p[0] = pY[x];
            p[1] = pCb[x / 2];
            p[2] = pY[x + 1];
            p[3] = pCr[x / 2];
        }
        if (x < picture.width)
        {
            BYTE* p = pDst + static_cast<std::size_t>(x) * 2;
            p[0] = pY[x];
            p[1] = pCb[x / 2];
        }
    }
}

#else

// Without SSE2 in the compiler the scalar forms stand in (the arithmetic is the same).
void Yuv420ToRgbStudioSse2(const Yuv420Picture& picture, BYTE* pOut)
{
    Yuv420ToRgbStudioScalar(picture, pOut);
}

void Yuv420ToYuy2Sse2(const Yuv420Picture& picture, BYTE* pOut)
{
    Yuv420ToYuy2Scalar(picture, pOut);
}

#endif

} // namespace DitherKernels
