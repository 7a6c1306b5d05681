// BeginDecode gives its caller back xmm6-xmm15 as it found them, as the Windows x64
// convention requires of every callee: libmpeg2's SIMD routines, which run inside it, use
// those registers. The decode runs with libmpeg2's acceleration as shipped.
#include <windows.h>

#include <gtest/gtest.h>

#include "DecoderTestSupport.h"
#include "XmmCanaryCall.h"

namespace {

using namespace DecoderTest;

#if defined(__x86_64__)

struct CanaryCase
{
    const char* clip;
    int nWidth;
    int nHeight;
    std::uint64_t seed; // the canary values are drawn from it
};

const CanaryCase kCases[] = {
    {"mpeg2_720x576_ipb.m2v", 720, 576, 0x0123456789ABCDEFull},
    {"mpeg1_352x288_ipb.m1v", 352, 288, 0xFEDCBA9876543210ull},
    {"mpeg2_200x150_ipb.m2v", 200, 150, 0x5A5AA5A5C3C33C3Cull},
};

// IVideoDecoder's slot of BeginDecode: after IUnknown's three and Initialize.
const int kBeginDecodeSlot = 4;

// Ten distinct register values drawn from seed.
void MakeCanaries(std::uint64_t seed, XmmValue (&canaries)[10])
{
    for (XmmValue& canary : canaries) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        canary.low = seed;
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        canary.high = seed;
    }
}

TEST(XmmCanaryCall, SeesACalleeThatOverwritesTheRegisters)
{
    XmmValue before[10];
    MakeCanaries(0x1122334455667788ull, before);
    XmmValue after[10] = {};
    EXPECT_EQ(XmmCanaryCall(&XmmClobberingCallee, nullptr, before, after), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(after[i].low, ~0ull) << "xmm" << (6 + i);
        EXPECT_EQ(after[i].high, ~0ull) << "xmm" << (6 + i);
    }
}

class DecoderXmmCanary : public RegisteredDecoderTest
{
};

TEST_F(DecoderXmmCanary, BeginDecodeKeepsXmm6ToXmm15)
{
    for (const CanaryCase& test : kCases) {
        SCOPED_TRACE(test.clip);
        const Bytes stream = LoadClip(test.clip);
        IVideoDecoder* pDecoder = CreateDecoder();
        ASSERT_NE(pDecoder, nullptr);
        StreamFeed feed(StreamUnits::Split(stream));
        PictureRecorder recorder(test.nWidth, test.nHeight);
        ASSERT_EQ(Open(pDecoder, stream, feed, recorder), S_OK);

        XmmValue before[10];
        XmmValue after[10];
        MakeCanaries(test.seed, before);
        for (XmmValue& out : after)
            out = XmmValue{~before[0].low, ~before[0].high};

        using BeginDecodeFn = long (*)(void*);
        void** vtable = *reinterpret_cast<void***>(pDecoder);
        const auto beginDecode = reinterpret_cast<BeginDecodeFn>(vtable[kBeginDecodeSlot]);
        const long hr = XmmCanaryCall(beginDecode, pDecoder, before, after);
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(recorder.numbers, FirstNumbers(10)) << "the decode ran through";
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(after[i].low, before[i].low) << "xmm" << (6 + i) << ", low half";
            EXPECT_EQ(after[i].high, before[i].high) << "xmm" << (6 + i) << ", high half";
        }
        EXPECT_EQ(pDecoder->Release(), 0u);
    }
}

#endif

} // namespace
