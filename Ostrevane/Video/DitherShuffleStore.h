#pragma once
// Stores 16 pixels, B, G and R one byte a channel in three vectors, as 48 bytes of B G R
// with SSSE3 byte shuffles. Shared by the SSSE3 and AVX2 sources, each compiled for its
// own instructions; everything here has internal linkage.

#include "FrameworkBase.h"

#include <tmmintrin.h>

#include <array>

namespace {

// For output part (0..2) and channel (0 B, 1 G, 2 R): the shuffle that takes that channel's
// bytes of 16 pixels to their places in the part; -128 leaves a zero.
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

struct ShuffleMasks
{
    __m128i masks[3][3];

    ShuffleMasks()
    {
        for (int part = 0; part < 3; ++part)
            for (int channel = 0; channel < 3; ++channel)
            {
                const std::array<signed char, 16> mask = ShuffleMask(part, channel);
                masks[part][channel] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data()));
            }
    }
};

struct Store48Shuffled
{
    const ShuffleMasks* shuffles;

    void operator()(__m128i b, __m128i g, __m128i r, BYTE* pOut) const
    {
        for (int part = 0; part < 3; ++part)
        {
            const __m128i bytes = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, shuffles->masks[part][0]),
                                                            _mm_shuffle_epi8(g, shuffles->masks[part][1])),
                                               _mm_shuffle_epi8(r, shuffles->masks[part][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + part * 16), bytes);
        }
    }
};

} // namespace
