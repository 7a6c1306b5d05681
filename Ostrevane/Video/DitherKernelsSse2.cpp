// The SSE2 forms of the planar converters. This source alone is compiled for SSE2 (and,
// on x86, to realign the stack: thread stacks there are only 4-byte aligned); callers
// reach it only when the processor reports SSE2.

#include "DitherKernels.h"

#if defined(__SSE2__)
#include "DitherStudioRows.h"
#endif

namespace DitherKernels {

#if defined(__SSE2__)

namespace {

// Four B G R 0 pixels (one per 32-bit lane) to 12 bytes at the bottom of the result.
inline __m128i SqueezeFour(__m128i bgr0)
{
    const __m128i lowPixel = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const __m128i highPixel =
        _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000), 0x0000FFFF, static_cast<int>(0xFF000000));
    const __m128i lowLane = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
    const __m128i highLane = _mm_set_epi32(0x0000FFFF, -1, 0, 0);
    // Within each 64-bit half: pixel 0 stays in bytes 0..2, pixel 1 moves to bytes 3..5.
    const __m128i halves =
        _mm_or_si128(_mm_and_si128(bgr0, lowPixel), _mm_and_si128(_mm_srli_epi64(bgr0, 8), highPixel));
    // The upper half's six bytes follow the lower half's six.
    return _mm_or_si128(_mm_and_si128(halves, lowLane), _mm_srli_si128(_mm_and_si128(halves, highLane), 2));
}

// 16 pixels to 48 bytes by interleaving to B G R 0 and squeezing out the zeros.
struct Store48Sse2
{
    void operator()(__m128i b, __m128i g, __m128i r, BYTE* pOut) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i bgLow = _mm_unpacklo_epi8(b, g);
        const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
        const __m128i r0Low = _mm_unpacklo_epi8(r, zero);
        const __m128i r0High = _mm_unpackhi_epi8(r, zero);
        const __m128i p0 = SqueezeFour(_mm_unpacklo_epi16(bgLow, r0Low));
        const __m128i p1 = SqueezeFour(_mm_unpackhi_epi16(bgLow, r0Low));
        const __m128i p2 = SqueezeFour(_mm_unpacklo_epi16(bgHigh, r0High));
        const __m128i p3 = SqueezeFour(_mm_unpackhi_epi16(bgHigh, r0High));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 16),
                         _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 32),
                         _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
    }
};

} // namespace

void Yuv420ToRgbStudioSse2(const Yuv420Picture& picture, BYTE* pOut)
{
    StudioRgbRows(picture, pOut, Store48Sse2());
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
        Yuv420ToYuy2Span(pY, pCb, pCr, pDst, x, picture.width);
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
