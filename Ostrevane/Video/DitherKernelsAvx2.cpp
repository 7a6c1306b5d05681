// The AVX2 form of the studio-range planar-to-RGB conversion: the arithmetic of the SSE2
// form, 32 pixels a step, the 24-bit pixels laid out by byte shuffles; what is left of a
// row goes 16 pixels a step, then through the scalar form. This source alone is compiled
// for AVX2 (and, on x86, to realign the stack); callers reach it only when the processor
// and the system report AVX2.

#include "DitherKernels.h"

#if defined(__AVX2__)
#include "DitherShuffleStore.h"
#include "DitherStudioRows.h"

#include <immintrin.h>
#endif

namespace DitherKernels {

#if defined(__AVX2__)

namespace {

// The byte shuffles of the 16-pixel store, in both lanes.
struct WideMasks
{
    __m256i masks[3][3];

    explicit WideMasks(const ShuffleMasks& narrow)
    {
        for (int part = 0; part < 3; ++part)
            for (int channel = 0; channel < 3; ++channel)
                masks[part][channel] = _mm256_broadcastsi128_si256(narrow.masks[part][channel]);
    }
};

// (v << 3) x f, high 16 bits.
inline __m256i Scaled(__m256i shifted, __m256i f)
{
    return _mm256_mulhi_epi16(shifted, f);
}

struct WideSteps
{
    const WideMasks* wide;

    int operator()(const BYTE* const* pY, BYTE* const* pBgr, int rows, const BYTE* pCb, const BYTE* pCr,
                   int width) const
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i sixteen = _mm256_set1_epi16(16);
        const __m256i chromaOffset = _mm256_set1_epi16(128);
        const __m256i lumaFactor = _mm256_set1_epi16(9576);
        const __m256i crToR = _mm256_set1_epi16(13123);
        const __m256i cbToG = _mm256_set1_epi16(-3218);
        const __m256i crToG = _mm256_set1_epi16(-6686);
        const __m256i cbToB = _mm256_set1_epi16(16591);
        int x = 0;
        for (; x + 32 <= width; x += 32)
        {
            // 16 chroma samples, lanes [c0..c7 | c8..c15], less 128, shifted by 3.
            const __m256i cb = _mm256_slli_epi16(
                _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pCb + x / 2))),
                                 chromaOffset),
                3);
            const __m256i cr = _mm256_slli_epi16(
                _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pCr + x / 2))),
                                 chromaOffset),
                3);
            const __m256i terms[3] = {Scaled(cb, cbToB), _mm256_add_epi16(Scaled(cb, cbToG), Scaled(cr, crToG)),
                                      Scaled(cr, crToR)};
            // Doubled for pixel pairs: low [p0..p7 | p16..p23], high [p8..p15 | p24..p31].
            __m256i low[3], high[3];
            for (int c = 0; c < 3; ++c)
            {
                low[c] = _mm256_unpacklo_epi16(terms[c], terms[c]);
                high[c] = _mm256_unpackhi_epi16(terms[c], terms[c]);
            }
            for (int r = 0; r < rows; ++r)
            {
                const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pY[r] + x));
                // The same halves as the chroma terms: [p0..p7 | p16..p23] and [p8..p15 | p24..p31].
                const __m256i yLow = Scaled(
                    _mm256_slli_epi16(_mm256_subs_epu16(_mm256_unpacklo_epi8(luma, zero), sixteen), 3), lumaFactor);
                const __m256i yHigh = Scaled(
                    _mm256_slli_epi16(_mm256_subs_epu16(_mm256_unpackhi_epi8(luma, zero), sixteen), 3), lumaFactor);
                // Packed back in pixel order: lanes [p0..p15 | p16..p31].
                __m256i channel[3];
                for (int c = 0; c < 3; ++c)
                    channel[c] =
                        _mm256_packus_epi16(_mm256_add_epi16(yLow, low[c]), _mm256_add_epi16(yHigh, high[c]));
                __m256i parts[3];
                for (int part = 0; part < 3; ++part)
                    parts[part] = _mm256_or_si256(
                        _mm256_or_si256(_mm256_shuffle_epi8(channel[0], wide->masks[part][0]),
                                        _mm256_shuffle_epi8(channel[1], wide->masks[part][1])),
                        _mm256_shuffle_epi8(channel[2], wide->masks[part][2]));
                // Each lane holds 48 bytes in three parts: pixels 0..15, then 16..31.
                BYTE* pOut = pBgr[r] + static_cast<std::size_t>(x) * 3;
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), _mm256_permute2x128_si256(parts[0], parts[1], 0x20));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + 32),
                                    _mm256_permute2x128_si256(parts[2], parts[0], 0x30));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + 64),
                                    _mm256_permute2x128_si256(parts[1], parts[2], 0x31));
            }
        }
        return x;
    }
};

} // namespace

void Yuv420ToRgbStudioAvx2(const Yuv420Picture& picture, BYTE* pOut)
{
    const ShuffleMasks shuffles;
    const WideMasks wide(shuffles);
    StudioRgbRows(picture, pOut, Store48Shuffled{&shuffles}, WideSteps{&wide});
}

#else

void Yuv420ToRgbStudioAvx2(const Yuv420Picture& picture, BYTE* pOut)
{
    Yuv420ToRgbStudioSsse3(picture, pOut);
}

#endif

} // namespace DitherKernels
