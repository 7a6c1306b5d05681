#pragma once
// G.711 mu-law: the telephony companding that maps one 16-bit linear sample to one 8-bit
// code and back. Self-contained and portable (standard C++ only), so any side of the
// system that handles recorder audio can build it.
//
// A code is the complement of sign (bit 7), segment (bits 6-4) and step (bits 3-0) of the
// biased magnitude; decoding gives the middle of the step, so one round trip is off by at
// most half a step: (|x| + 132) / 32 for inputs within +-32635 (larger ones are clipped,
// and decode to +-32124 at most).

#include <cstddef>
#include <cstdint>

namespace G711
{
// One linear 16-bit sample to its mu-law code.
std::uint8_t MuLawFromLinear(std::int16_t nSample);
// One mu-law code to its linear 16-bit sample.
std::int16_t LinearFromMuLaw(std::uint8_t nCode);

// nCount samples to nCount codes.
void EncodeMuLaw(const std::int16_t* pSamples, std::size_t nCount, std::uint8_t* pCodes);
// nCount codes to nCount samples.
void DecodeMuLaw(const std::uint8_t* pCodes, std::size_t nCount, std::int16_t* pSamples);
} // namespace G711
