// The default alarm sound of the language library (WAVE 359) is a short PCM tone that
// winmm's PlaySound plays from the library, and PlaySound through the seam stops again.
#include "CSiteAlarm.h"
#include "CWinmmSoundOutput.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <cstdint>
#include <cstring>

namespace {

// The alarm sound is checked twice: once by reading its WAVE bytes from the locked resource, once
// by playing it through CWinmmSoundOutput. The two helpers build little-endian numbers byte by
// byte, so alignment does not matter, and the top byte is widened first because 0x80 or more
// shifted by 24 would overflow an int. Header fields are read at fixed offsets, so the sound has
// to keep its data chunk at byte 36.
std::uint32_t Word32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
// The result is unsigned; callers reading samples cast it to 16 bits signed, so bytes FF FF become
// -1.
std::uint16_t Word16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

TEST(AlarmSoundResource, IsAShortAudiblePcmTone)
{
    static_assert(IDWAVE_ALARM == CSiteAlarm::kAlarmSoundResource, "the site plays the library's sound");
    // The resource bytes read below belong to the loaded module, so library has to outlive p.
    TestSupport::ResourceLibrary library;
    ASSERT_NE(library.Handle(), nullptr);
    HRSRC hResource = ::FindResourceA(library.Handle(), MAKEINTRESOURCEA(IDWAVE_ALARM), "WAVE");
    ASSERT_NE(hResource, nullptr);
    const DWORD dwSize = ::SizeofResource(library.Handle(), hResource);
    const BYTE* p = static_cast<const BYTE*>(::LockResource(::LoadResource(library.Handle(), hResource)));
    ASSERT_NE(p, nullptr);
    // Stops here if the header is incomplete, because the reads below go up to byte 43.
    ASSERT_GE(dwSize, 44u);
    EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
    // The RIFF size leaves out its own 8 bytes of tag and length.
    EXPECT_EQ(Word32(p + 4), dwSize - 8);
    EXPECT_EQ(std::memcmp(p + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Word16(p + 20), WAVE_FORMAT_PCM);
    const unsigned nChannels = Word16(p + 22);
    const std::uint32_t nRate = Word32(p + 24);
    const unsigned nBits = Word16(p + 34);
    EXPECT_EQ(nChannels, 1u);
    EXPECT_EQ(nBits, 16u);
    ASSERT_EQ(std::memcmp(p + 36, "data", 4), 0);
    const std::uint32_t nDataBytes = Word32(p + 40);
    // Keeps the sample loop inside the resource.
    ASSERT_LE(nDataBytes, dwSize - 44);
    const double seconds = double(nDataBytes) / (nRate * nChannels * nBits / 8);
    EXPECT_GE(seconds, 0.2);
    EXPECT_LE(seconds, 2.0);
    // Loud enough to hear, and no click at the loop point.
    int nPeak = 0;
    // The i + 1 test leaves out a last odd byte, which would be half a sample.
    for (std::uint32_t i = 0; i + 1 < nDataBytes; i += 2)
    {
        const int nSample = static_cast<std::int16_t>(Word16(p + 44 + i));
        nPeak = std::max(nPeak, nSample < 0 ? -nSample : nSample);
    }
    EXPECT_GT(nPeak, 8000);
    EXPECT_LT(std::abs(static_cast<std::int16_t>(Word16(p + 44))), 200);
    EXPECT_LT(std::abs(static_cast<std::int16_t>(Word16(p + 44 + nDataBytes - 2))), 200);
}

TEST(AlarmSoundResource, PlaySoundPlaysItFromTheLibraryAndStops)
{
    TestSupport::ResourceLibrary library;
    ASSERT_NE(library.Handle(), nullptr);
    CWinmmSoundOutput output;
    // Synchronous and without the default sound, so that only this resource can succeed.
    EXPECT_TRUE(output.Play(MAKEINTRESOURCE(IDWAVE_ALARM), library.Handle(), SND_RESOURCE | SND_SYNC | SND_NODEFAULT));
    // Without the default sound a missing resource must fail, which shows that the success above
    // came from the real one.
    EXPECT_FALSE(output.Play(MAKEINTRESOURCE(IDWAVE_ALARM + 1000), library.Handle(),
                             SND_RESOURCE | SND_SYNC | SND_NODEFAULT));
    EXPECT_TRUE(output.Play(MAKEINTRESOURCE(IDWAVE_ALARM), library.Handle(),
                            SND_RESOURCE | SND_ASYNC | SND_LOOP | SND_NODEFAULT));
    // A null name stops the looping sound, and this happens before library is destroyed and its
    // bytes go.
    EXPECT_TRUE(output.Play(nullptr, nullptr, 0));
}

} // namespace
