// The decoder against a reference decode of the same clips by Debian's own libmpeg2 on the
// build machine (mpeg2-reference), bit for bit. The test program runs twice: as shipped,
// against the reference made with libmpeg2's SIMD, and with DRUMMAVELTZ_TEST_NO_ACCEL=1,
// against the reference made with its portable C only. Each clip is fed one picture unit per
// read, as the main program does, and in small pieces after the first unit; and each clip
// also without its closing sequence end code, as a stream cut off anywhere ends: the
// pictures libmpeg2 holds back for reordering must still all come out.
#include <windows.h>

#include <algorithm>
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
// libmpeg2's MPEG2_ACCEL_X86_SSE2: the reference with SIMD has it on any x86-64 processor.
const unsigned long kAccelSse2 = 8;

std::string ClipTestName(const testing::TestParamInfo<Clip>& info)
{
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class DecoderMatchesReference : public RegisteredDecoderTest, public testing::WithParamInterface<Clip>
{
protected:
    // Decodes stream fed in chunks by a fresh decoder; what the frame callback got.
    PictureRecorder DecodeClip(const Bytes& stream, std::vector<Bytes> chunks)
    {
        const Clip& clip = GetParam();
        PictureRecorder recorder(clip.nWidth, clip.nHeight);
        EXPECT_EQ(DecodeWithFreshDecoder(stream, std::move(chunks), recorder), S_OK);
        return recorder;
    }

    // The reference for this run, checked for the clip's size and the acceleration used.
    static ReferenceDecode Reference(const Clip& clip, bool bCut)
    {
        ReferenceDecode reference = LoadMatchingReference(clip.name, bCut);
        for (const ReferencePicture& picture : reference.pictures) {
            EXPECT_EQ(picture.nWidth, clip.nWidth);
            EXPECT_EQ(picture.nHeight, clip.nHeight);
        }
        if (DecoderAccelerationOff())
            EXPECT_EQ(reference.acceleration, 0u) << "the portable-C reference";
        else
            EXPECT_NE(reference.acceleration & kAccelSse2, 0u) << "the SIMD reference uses SSE2";
        return reference;
    }
};

TEST_P(DecoderMatchesReference, EveryPictureIsBitIdentical)
{
    const Clip& clip = GetParam();
    const ReferenceDecode reference = Reference(clip, false);
    ASSERT_EQ(reference.pictures.size(), std::size_t(kPicturesPerClip)) << "the reference shows every picture";
    const std::vector<std::uint64_t> expected = reference.Checksums();
    const Bytes stream = LoadClip(clip.name);

    const PictureRecorder units = DecodeClip(stream, StreamUnits::Split(stream));
    EXPECT_EQ(units.numbers, FirstNumbers(expected.size()));
    EXPECT_EQ(units.checksums, expected) << "one unit per read";

    const PictureRecorder pieces = DecodeClip(stream, StreamFeed::FirstUnitThenPieces(stream, 1000));
    EXPECT_EQ(pieces.numbers, FirstNumbers(expected.size()));
    EXPECT_EQ(pieces.checksums, expected) << "1000-byte pieces after the first unit";
}

TEST_P(DecoderMatchesReference, ClipWithoutItsSequenceEndGivesEveryPicture)
{
    const Clip& clip = GetParam();
    const ReferenceDecode reference = Reference(clip, true);
    EXPECT_EQ(reference.pictures.size(), std::size_t(kPicturesPerClip)) << "the reference flushes at the end too";
    const std::vector<std::uint64_t> expected = reference.Checksums();
    EXPECT_EQ(expected, Reference(clip, false).Checksums()) << "the same pictures as the whole clip";

    const Bytes stream = WithoutSequenceEnd(LoadClip(clip.name));
    const PictureRecorder units = DecodeClip(stream, StreamUnits::Split(stream));
    EXPECT_EQ(units.numbers, FirstNumbers(expected.size()));
    EXPECT_EQ(units.checksums, expected);
}

INSTANTIATE_TEST_SUITE_P(Clips, DecoderMatchesReference, testing::ValuesIn(kClips), ClipTestName);

} // namespace
