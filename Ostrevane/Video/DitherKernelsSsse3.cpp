// The SSSE3 form of the studio-range planar-to-RGB conversion: the arithmetic of the SSE2
// form, with the 48 bytes of B G R laid out by byte shuffles. This source alone is compiled
// for SSSE3 (and, on x86, to realign the stack); callers reach it only when the processor
// reports SSSE3.

#include "DitherKernels.h"

#if defined(__SSSE3__)
#include "DitherStudioRows.h"

#include <tmmintrin.h>

#include <array>
#endif

namespace DitherKernels {

#if defined(__SSSE3__)

namespace {

// For output vector part (0..2) and channel (0 B, 1 G, 2 R): the shuffle that takes that
// channel's bytes to their places in the part; -128 (0x80) leaves a zero.
constexpr std::array<signed char, 16> ShuffleMask(int part, int channel)
{
    std::array<signed char, 16> mask{};
    for (int j = 0; j < 16; ++j)
    {
        const int byte = part * 16 + j;
        mask[j] = static_cast<signed char>(byte % 3 == channel ? byte / 3 : -128);
    }
    return mask;
}

inline __m128i LoadMask(const std::array<signed char, 16>& mask)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
}

struct Store48Ssse3
{
    __m128i masks[3][3];

    Store48Ssse3()
    {
        for (int part = 0; part < 3; ++part)
            for (int channel = 0; channel < 3; ++channel)
                masks[part][channel] = LoadMask(ShuffleMask(part, channel));
    }

    void operator()(__m128i b, __m128i g, __m128i r, BYTE* pOut) const
    {
        for (int part = 0; part < 3; ++part)
        {
            const __m128i bytes = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(b, masks[part][0]), _mm_shuffle_epi8(g, masks[part][1])),
                _mm_shuffle_epi8(r, masks[part][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + part * 16), bytes);
        }
    }
};

} // namespace

void Yuv420ToRgbStudioSsse3(const Yuv420Picture& picture, BYTE* pOut)
{
    StudioRgbRows(picture, pOut, Store48Ssse3());
}

#else

void Yuv420ToRgbStudioSsse3(const Yuv420Picture& picture, BYTE* pOut)
{
    Yuv420ToRgbStudioSse2(picture, pOut);
}

#endif

} // namespace DitherKernels
