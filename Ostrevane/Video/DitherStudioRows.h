#pragma once
// The vector form of the studio-range planar-to-RGB conversion, shared by the SSE2 and
// SSSE3 sources: each includes it and instantiates it with its own way of storing 16
// pixels as 48 bytes of B G R. Everything here has internal linkage, so each source keeps
// the instructions it was compiled for.
//
// Both luma rows of a chroma row are converted together, so each chroma term is worked
// out once for two rows. 16 pixels a step; row tails go through the scalar form.

#include "DitherKernels.h"

#include <emmintrin.h>

namespace {

struct StudioTerms
{
    __m128i sixteen = _mm_set1_epi16(16);
    __m128i chromaOffset = _mm_set1_epi16(128);
    __m128i lumaFactor = _mm_set1_epi16(9576);
    __m128i crToR = _mm_set1_epi16(13123);
    __m128i cbToG = _mm_set1_epi16(-3218);
    __m128i crToG = _mm_set1_epi16(-6686);
    __m128i cbToB = _mm_set1_epi16(16591);
};

// Eight bytes widened to 16 bits.
inline __m128i Widen(__m128i bytes)
{
    return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

// (v << 3) x f, high 16 bits: (v x f) >> 13 with an arithmetic shift. shifted is v << 3.
inline __m128i Scaled(__m128i shifted, __m128i f)
{
    return _mm_mulhi_epi16(shifted, f);
}

// max(Y - 16, 0) x 9576 >> 13 for eight luma bytes.
inline __m128i LumaTerm(__m128i bytes8, const StudioTerms& k)
{
    return Scaled(_mm_slli_epi16(_mm_subs_epu16(Widen(bytes8), k.sixteen), 3), k.lumaFactor);
}

// One chroma term for 8 samples, doubled to 16 pixels (low and high halves).
struct DoubledTerm
{
    __m128i low;
    __m128i high;
};

inline DoubledTerm Double(__m128i term)
{
    return DoubledTerm{_mm_unpacklo_epi16(term, term), _mm_unpackhi_epi16(term, term)};
}

inline __m128i Channel(__m128i lumaLow, __m128i lumaHigh, const DoubledTerm& term)
{
    return _mm_packus_epi16(_mm_add_epi16(lumaLow, term.low), _mm_add_epi16(lumaHigh, term.high));
}

// A wider form's steps before the 16-pixel ones: none.
struct NoWideSteps
{
    int operator()(const BYTE* const*, BYTE* const*, int, const BYTE*, const BYTE*, int) const { return 0; }
};

// Store48(b, g, r, pOut): 16 pixels, one byte a channel in each vector, to 48 bytes.
// wide(pY, pBgr, rows, pCb, pCr, width) converts what it can of the row pair from the left
// and returns how many pixels it did (a multiple of 2).
template <typename Store48, typename WideSteps = NoWideSteps>
void StudioRgbRows(const Yuv420Picture& picture, BYTE* pOut, Store48 store, WideSteps wide = WideSteps())
{
    const StudioTerms k;
    const std::size_t outRow = static_cast<std::size_t>(picture.width) * 3;
    for (int top = 0; top < picture.height; top += 2)
    {
        const int rows = top + 1 < picture.height ? 2 : 1;
        const std::size_t chromaRow = static_cast<std::size_t>(top / 2) * picture.chromaStride;
        const BYTE* pCb = picture.pCb + chromaRow;
        const BYTE* pCr = picture.pCr + chromaRow;
        const BYTE* pY[2];
        BYTE* pBgr[2];
        for (int r = 0; r < rows; ++r)
        {
            // Output row 0 is the bottom picture row.
            pY[r] = picture.pY + static_cast<std::size_t>(top + r) * picture.width;
            pBgr[r] = pOut + static_cast<std::size_t>(picture.height - 1 - (top + r)) * outRow;
        }
        int x = wide(pY, pBgr, rows, pCb, pCr, picture.width);
        for (; x + 16 <= picture.width; x += 16)
        {
            const __m128i cb = _mm_slli_epi16(
                _mm_sub_epi16(Widen(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pCb + x / 2))), k.chromaOffset), 3);
            const __m128i cr = _mm_slli_epi16(
                _mm_sub_epi16(Widen(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pCr + x / 2))), k.chromaOffset), 3);
            const DoubledTerm rTerm = Double(Scaled(cr, k.crToR));
            const DoubledTerm gTerm = Double(_mm_add_epi16(Scaled(cb, k.cbToG), Scaled(cr, k.crToG)));
            const DoubledTerm bTerm = Double(Scaled(cb, k.cbToB));
            for (int r = 0; r < rows; ++r)
            {
                const __m128i luma16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pY[r] + x));
                const __m128i yLow = LumaTerm(luma16, k);
                const __m128i yHigh = LumaTerm(_mm_srli_si128(luma16, 8), k);
                store(Channel(yLow, yHigh, bTerm), Channel(yLow, yHigh, gTerm), Channel(yLow, yHigh, rTerm),
                      pBgr[r] + static_cast<std::size_t>(x) * 3);
            }
        }
        for (int r = 0; r < rows; ++r)
            for (int tail = x; tail < picture.width; ++tail)
                DitherKernels::StudioPixel(pY[r][tail], pCb[tail / 2], pCr[tail / 2],
                                           pBgr[r] + static_cast<std::size_t>(tail) * 3);
    }
}

} // namespace
