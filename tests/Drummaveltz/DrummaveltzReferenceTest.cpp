// The decoder against a reference decode of the same clips by Debian's own libmpeg2 on the
// build machine (mpeg2-reference, CPU acceleration off):
//   DecoderBitExact     with the decoder's acceleration off too (run with
//                       DRUMMAVELTZ_TEST_NO_ACCEL=1): every picture bit for bit the same;
//   DecoderAccelerated  with its acceleration as shipped: every picture at least 45 dB PSNR
//                       from the reference's.
// Both feed the clips one picture unit per read, as the main program does, and the bit-exact
// run also in small pieces after the first unit.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DecoderTestSupport.h"

namespace {

using namespace DecoderTest;

struct Clip
{
    const char* name;
    int nWidth;
    int nHeight;
};

const Clip kClips[] = {
    {"mpeg1_320x240_ip.m1v", 320, 240},   {"mpeg2_320x240_ipb.m2v", 320, 240}, {"mpeg1_352x288_ipb.m1v", 352, 288},
    {"mpeg2_352x288_ip.m2v", 352, 288},   {"mpeg1_704x480_ipb.m1v", 704, 480}, {"mpeg2_704x480_ip.m2v", 704, 480},
    {"mpeg1_720x576_ip.m1v", 720, 576},   {"mpeg2_720x576_ipb.m2v", 720, 576}, {"mpeg2_200x150_ipb.m2v", 200, 150},
    {"mpeg1_320x176_ip.m1v", 320, 176},
};
const int kPicturesPerClip = 10;
const double kMinimumPsnr = 45.0;

std::string ClipTestName(const testing::TestParamInfo<Clip>& info)
{
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class ReferenceComparison : public RegisteredDecoderTest, public testing::WithParamInterface<Clip>
{
protected:
    // Decodes the clip fed in chunks; the recorder keeps the planes when asked.
    void DecodeClip(const Bytes& stream, std::vector<Bytes> chunks, PictureRecorder& recorder)
    {
        StreamFeed feed(std::move(chunks));
        ASSERT_EQ(Open(m_pDecoder, stream, feed, recorder), S_OK);
        ASSERT_EQ(m_pDecoder->BeginDecode(), S_OK);
    }

    // The reference decode, checked for the clip's pictures.
    static ReferenceDecode Reference(const Clip& clip, bool withPlanes)
    {
        ReferenceDecode reference = LoadReference(clip.name, withPlanes);
        EXPECT_EQ(reference.pictures.size(), std::size_t(kPicturesPerClip)) << "the reference shows every picture";
        for (const ReferencePicture& picture : reference.pictures) {
            EXPECT_EQ(picture.nWidth, clip.nWidth);
            EXPECT_EQ(picture.nHeight, clip.nHeight);
        }
        return reference;
    }
};

// ---- acceleration off: bit for bit -------------------------------------------------------------

class DecoderBitExact : public ReferenceComparison
{
protected:
    static void SetUpTestSuite()
    {
        char value[4] = {};
        ASSERT_EQ(GetEnvironmentVariableA("DRUMMAVELTZ_TEST_NO_ACCEL", value, sizeof value), 1u)
            << "run these with DRUMMAVELTZ_TEST_NO_ACCEL=1 (ctest test DrummaveltzBitExactTest)";
        ASSERT_STREQ(value, "1");
        RegisteredDecoderTest::SetUpTestSuite();
    }
};

TEST_P(DecoderBitExact, EveryPictureMatchesTheReference)
{
    const Clip& clip = GetParam();
    const ReferenceDecode reference = Reference(clip, false);
    std::vector<std::uint64_t> expected;
    for (const ReferencePicture& picture : reference.pictures)
        expected.push_back(picture.checksum);

    const Bytes stream = LoadClip(clip.name);
    PictureRecorder units(clip.nWidth, clip.nHeight);
    DecodeClip(stream, StreamUnits::Split(stream), units);
    EXPECT_EQ(units.numbers, FirstNumbers(expected.size()));
    EXPECT_EQ(units.checksums, expected) << "one unit per read";

    IVideoDecoder* pSecond = CreateDecoder();
    ASSERT_NE(pSecond, nullptr);
    std::swap(pSecond, m_pDecoder);
    PictureRecorder pieces(clip.nWidth, clip.nHeight);
    DecodeClip(stream, StreamFeed::FirstUnitThenPieces(stream, 1000), pieces);
    std::swap(pSecond, m_pDecoder);
    EXPECT_EQ(pSecond->Release(), 0u);
    EXPECT_EQ(pieces.numbers, FirstNumbers(expected.size()));
    EXPECT_EQ(pieces.checksums, expected) << "1000-byte pieces after the first unit";
}

INSTANTIATE_TEST_SUITE_P(Clips, DecoderBitExact, testing::ValuesIn(kClips), ClipTestName);

// ---- acceleration on: close to the reference -----------------------------------------------

class DecoderAccelerated : public ReferenceComparison
{
};

TEST_P(DecoderAccelerated, EveryPictureHasAtLeast45DecibelsPsnrAgainstTheReference)
{
    const Clip& clip = GetParam();
    const ReferenceDecode reference = Reference(clip, true);
    const Bytes stream = LoadClip(clip.name);
    PictureRecorder recorder(clip.nWidth, clip.nHeight, true);
    DecodeClip(stream, StreamUnits::Split(stream), recorder);
    ASSERT_EQ(recorder.numbers, FirstNumbers(reference.pictures.size()));

    const std::size_t nBytes = PictureBytes(clip.nWidth, clip.nHeight);
    ASSERT_EQ(recorder.planes.size(), nBytes * reference.pictures.size());
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < reference.pictures.size(); ++i) {
        const double psnr = Psnr(recorder.planes.data() + i * nBytes,
                                 reference.planes.data() + reference.pictures[i].planeOffset, nBytes);
        EXPECT_GE(psnr, kMinimumPsnr) << "picture " << i;
        lowest = std::min(lowest, psnr);
    }
    RecordProperty("lowest_psnr_db", std::isinf(lowest) ? "identical" : std::to_string(lowest));
}

INSTANTIATE_TEST_SUITE_P(Clips, DecoderAccelerated, testing::ValuesIn(kClips), ClipTestName);

} // namespace
