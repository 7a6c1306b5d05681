#include "G711MuLaw.h"

namespace G711
{
namespace
{
// The bias moves every magnitude above 128 so its highest bit names the segment; the clip
// keeps the biased magnitude within 15 bits.
const int kBias = 0x84;
const int kClip = 32635;
} // namespace

std::uint8_t MuLawFromLinear(std::int16_t nSample)
{
    int nValue = nSample;
    int nSign = 0;
    if (nValue < 0)
    {
        nSign = 0x80;
        nValue = -nValue; // int: -32768 is fine here
    }
    if (nValue > kClip)
        nValue = kClip;
    nValue += kBias;

    // The segment is the position of the highest bit above bit 7.
    int nSegment = 7;
    for (int nMask = 0x4000; (nValue & nMask) == 0 && nSegment > 0; nMask >>= 1)
        --nSegment;
    const int nStep = (nValue >> (nSegment + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(nSign | (nSegment << 4) | nStep));
}

std::int16_t LinearFromMuLaw(std::uint8_t nCode)
{
    const int nBits = static_cast<std::uint8_t>(~nCode);
    const int nSegment = (nBits >> 4) & 0x07;
    const int nStep = nBits & 0x0F;
    const int nMagnitude = (((nStep << 3) + kBias) << nSegment) - kBias;
    return static_cast<std::int16_t>((nBits & 0x80) != 0 ? -nMagnitude : nMagnitude);
}

void EncodeMuLaw(const std::int16_t* pSamples, std::size_t nCount, std::uint8_t* pCodes)
{
    for (std::size_t i = 0; i < nCount; ++i)
        pCodes[i] = MuLawFromLinear(pSamples[i]);
}

void DecodeMuLaw(const std::uint8_t* pCodes, std::size_t nCount, std::int16_t* pSamples)
{
    for (std::size_t i = 0; i < nCount; ++i)
        pSamples[i] = LinearFromMuLaw(pCodes[i]);
}
} // namespace G711
