/*
 * Checks G.711 mu-law conversion in both directions. Fixed pairs pin single values, then round
 * trips run over all 256 codes and over each sample up to the clipping level, with Tolerance
 * giving the allowed error. Clipped samples have a test of their own, and the buffer functions are
 * compared with the single-sample ones.
 */
#include "G711MuLaw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// Half a quantisation step at x: the most a round trip may be off by.
int Tolerance(int nSample)
{
    // Steps grow with the biased magnitude, which is the sample plus 132. At 0 the result is 4,
    // half of the smallest step of 8; at 1000 it is 35, just above half of that segment's step of
    // 64.
    return (std::abs(nSample) + 132) / 32;
}
} // namespace

TEST(G711MuLawTest, DecodesTheCodesOfTheStandardTable)
{
    struct Case
    {
        std::uint8_t nCode;
        std::int16_t nSample;
    };
    // Codes are stored with their bits inverted, so 0xFF is zero and a set top bit means positive.
    // 0xEF inverts to 0x10, segment 1 and step 0: 132 shifted left by 1, less 132, is 132.
    const Case cases[] = {
        {0x00, -32124}, {0x01, -31100}, {0x0F, -16764}, {0x10, -15996}, {0x70, -120}, {0x7E, -8},
        {0x7F, 0},      {0x80, 32124},  {0x81, 31100},  {0xEF, 132},    {0xF0, 120},  {0xFE, 8},
        {0xFF, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G711::LinearFromMuLaw(c.nCode), c.nSample) << "code 0x" << std::hex << int(c.nCode);
}

TEST(G711MuLawTest, EncodesSamplesToTheirSegmentAndStep)
{
    struct Case
    {
        std::int16_t nSample;
        std::uint8_t nCode;
    };
    // For 1000 the biased value is 1132, in segment 3 at step 1. That makes 0x31, which inverts to
    // 0xCE; the negative sample differs only in the top bit, giving 0x4E.
    const Case cases[] = {
        {0, 0xFF},       {-1, 0x7F},     {8, 0xFE},      {-8, 0x7E},     {1000, 0xCE},
        {-1000, 0x4E},   {32124, 0x80},  {32635, 0x80},  {32767, 0x80},  {-32768, 0x00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G711::MuLawFromLinear(c.nSample), c.nCode) << "sample " << c.nSample;
}

TEST(G711MuLawTest, EveryCodeSurvivesARoundTrip)
{
    for (int nCode = 0; nCode < 256; ++nCode)
    {
        // 0x7F and 0xFF both decode to 0, and 0 encodes to 0xFF, so 0x7F is the one code that
        // cannot come back.
        const std::uint8_t nExpected = nCode == 0x7F ? 0xFF : static_cast<std::uint8_t>(nCode); // -0 is +0
        EXPECT_EQ(G711::MuLawFromLinear(G711::LinearFromMuLaw(static_cast<std::uint8_t>(nCode))), nExpected)
            << "code " << nCode;
    }
}

TEST(G711MuLawTest, EverySampleComesBackWithinHalfAStep)
{
    int nWorst = 0;
    // 32635 plus the bias of 132 is 32767, the largest magnitude that needs no clipping.
    for (int nSample = -32635; nSample <= 32635; ++nSample)
    {
        const int nBack = G711::LinearFromMuLaw(G711::MuLawFromLinear(static_cast<std::int16_t>(nSample)));
        const int nError = std::abs(nBack - nSample);
        if (nError > Tolerance(nSample))
        {
            ADD_FAILURE() << "sample " << nSample << " came back as " << nBack;
            // Stops at the first bad sample, as one fault could otherwise report thousands of
            // failures.
            break;
        }
        // The sign survives, apart from the samples that round to zero.
        if (nBack != 0 && ((nBack < 0) != (nSample < 0)))
        {
            ADD_FAILURE() << "sample " << nSample << " changed sign: " << nBack;
            break;
        }
        nWorst = std::max(nWorst, nError);
    }
    EXPECT_GT(nWorst, 0) << "mu-law is lossy";
}

TEST(G711MuLawTest, SamplesBeyondTheClipComeBackAtFullScale)
{
    for (int nSample : {32636, 32700, 32767})
    {
        EXPECT_EQ(G711::LinearFromMuLaw(G711::MuLawFromLinear(static_cast<std::int16_t>(nSample))), 32124);
        EXPECT_EQ(G711::LinearFromMuLaw(G711::MuLawFromLinear(static_cast<std::int16_t>(-nSample))), -32124);
    }
    // Kept out of the loop because 32768, its negation, does not fit in 16 bits.
    EXPECT_EQ(G711::LinearFromMuLaw(G711::MuLawFromLinear(-32768)), -32124);
}

TEST(G711MuLawTest, BuffersCodeSampleBySample)
{
    std::vector<std::int16_t> samples;
    // The 80 samples run from -32440 to 31629, so the cast loses nothing.
    for (int i = -40; i < 40; ++i)
        samples.push_back(static_cast<std::int16_t>(i * 811));
    std::vector<std::uint8_t> codes(samples.size(), 0);
    G711::EncodeMuLaw(samples.data(), samples.size(), codes.data());
    std::vector<std::int16_t> decoded(samples.size(), 0x5555);
    G711::DecodeMuLaw(codes.data(), codes.size(), decoded.data());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        EXPECT_EQ(codes[i], G711::MuLawFromLinear(samples[i]));
        EXPECT_EQ(decoded[i], G711::LinearFromMuLaw(codes[i]));
    }

    // Nothing is touched for an empty buffer.
    std::uint8_t nUntouched = 0xAB;
    G711::EncodeMuLaw(samples.data(), 0, &nUntouched);
    EXPECT_EQ(nUntouched, 0xAB);
}
