/*
 * Checks the YUV 4:2:0 conversions against each other and against worked values. The hand-computed
 * table pins down StudioPixel, and the scalar picture conversions then serve as the reference that
 * the vector forms must match byte for byte. Guard bytes behind the output show whether a
 * conversion writes too far. A vector form may run only where ProcessorFeatures reports its
 * instruction set, so tests either skip through the Sse2Kernels fixture or ask before adding a
 * form.
 */
#include "DitherKernels.h"
#include "ProcessorFeatures.h"

#include "YuvTestPicture.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using VideoTest::YuvTestPicture;

namespace {

// Inputs in the order Y, Cb, Cr, and expected outputs in the order the bytes are written: blue,
// green, red.
struct StudioCase
{
    int y, cb, cr;
    int b, g, r;
};

class StudioPixelValues : public ::testing::TestWithParam<StudioCase>
{
};

// Values worked out by hand from the arithmetic: Y'' = max(Y - 16, 0) x 9576 >> 13, and
// each chroma product (v x f) >> 13 rounded towards minus infinity.
TEST_P(StudioPixelValues, FollowTheFixedPointArithmetic)
{
    const StudioCase& c = GetParam();
    BYTE bgr[3] = {};
    DitherKernels::StudioPixel(c.y, c.cb, c.cr, bgr);
    EXPECT_EQ(bgr[0], c.b);
    EXPECT_EQ(bgr[1], c.g);
    EXPECT_EQ(bgr[2], c.r);
}

// Y 235 gives 219 x 9576 = 2097144, just under 256 x 8192, so the shift yields 255. Y 255 gives
// 279 and is clamped to 255, while Y 0 is raised to 0 by the max before the multiplication.
INSTANTIATE_TEST_SUITE_P(Table, StudioPixelValues,
                         ::testing::Values(StudioCase{16, 128, 128, 0, 0, 0}, StudioCase{235, 128, 128, 255, 255, 255},
                                           StudioCase{0, 128, 128, 0, 0, 0}, StudioCase{255, 128, 128, 255, 255, 255},
                                           // (81, 90, 240): Y'' 75, R 75 + 179, G 75 + 14 - 92, B 75 - 77
                                           StudioCase{81, 90, 240, 0, 0, 254},
                                           // (126, 128, 0): Y'' 128, R 128 - 206, G 128 + 104
                                           StudioCase{126, 128, 0, 128, 232, 0},
                                           // (126, 255, 128): B 128 + 257, G 128 - 50
                                           StudioCase{126, 255, 128, 255, 78, 128}));

using Converter = void (*)(const Yuv420Picture&, BYTE*);

// The SSE2 form against the scalar form on one picture; both outputs compared whole.
void ExpectSameOutput(const YuvTestPicture& picture, Converter scalar, Converter simd, std::size_t bytesPerPixel)
{
    const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * bytesPerPixel;
    // The two buffers start with different fill bytes, so a byte that both forms leave unwritten
    // still shows up as a difference.
    std::vector<BYTE> expected(size, 0xCD);
    std::vector<BYTE> actual(size, 0x5A);
    scalar(picture.View(), expected.data());
    simd(picture.View(), actual.data());
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < size; ++i)
        ASSERT_EQ(actual[i], expected[i]) << "byte " << i << " of " << picture.width << "x" << picture.height;
}

// The vector forms of the studio-range conversion that this processor can run.
struct VectorForm
{
    const char* name;
    Converter convert;
};

// Each instruction set is asked for separately, and the list is empty on a processor that has none
// of them, so loops over it then check nothing.
std::vector<VectorForm> VectorForms()
{
    std::vector<VectorForm> forms;
    if (ProcessorFeatures::HasSse2())
        forms.push_back({"SSE2", DitherKernels::Yuv420ToRgbStudioSse2});
    if (ProcessorFeatures::HasSsse3())
        forms.push_back({"SSSE3", DitherKernels::Yuv420ToRgbStudioSsse3});
    if (ProcessorFeatures::HasAvx2())
        forms.push_back({"AVX2", DitherKernels::Yuv420ToRgbStudioAvx2});
    return forms;
}

// A skip in SetUp keeps the test body from running. Tests built on this fixture can therefore call
// the SSE2 kernels without asking again.
class Sse2Kernels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ProcessorFeatures::HasSse2())
            GTEST_SKIP() << "the processor has no SSE2";
    }
};

// Every (Y, Cb, Cr) triple: for each Cr a 512 x 256 picture whose row y has luma y and
// whose chroma column c has Cb c.
TEST_F(Sse2Kernels, StudioRgbEqualsTheScalarFormForEveryTriple)
{
    const std::vector<VectorForm> forms = VectorForms();
    // One chroma sample spans two pixels, so 512 columns are needed for 256 Cb values. With 256
    // rows of luma and 256 rounds of Cr that covers 256 x 256 x 256 = 16777216 triples.
    YuvTestPicture picture(512, 256);
    for (int row = 0; row < 256; ++row)
        for (int x = 0; x < 512; ++x)
        {
            picture.Y(x, row) = static_cast<BYTE>(row);
            picture.Cb(x, row) = static_cast<BYTE>(x / 2);
        }
    const std::size_t size = 512u * 256 * 3;
    std::vector<BYTE> expected(size), actual(size);
    for (int cr = 0; cr < 256; ++cr)
    {
        // Only the Cr plane changes between rounds; luma and Cb stay as filled above.
        std::fill(picture.cr.begin(), picture.cr.end(), static_cast<BYTE>(cr));
        DitherKernels::Yuv420ToRgbStudioScalar(picture.View(), expected.data());
        for (const VectorForm& form : forms)
        {
            form.convert(picture.View(), actual.data());
            ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), size)) << form.name << ", Cr " << cr;
        }
    }
}

struct PictureSize
{
    int width;
    int height;
    int chromaStride; // 0: width / 2
};

class Sse2RandomPictures : public Sse2Kernels, public ::testing::WithParamInterface<PictureSize>
{
};

TEST_P(Sse2RandomPictures, StudioRgbAndYuy2EqualTheScalarForms)
{
    const PictureSize& size = GetParam();
    YuvTestPicture picture(size.width, size.height, size.chromaStride);
    // The argument depends on the size alone, 720576 for 720 x 576, so a size gets the same one on
    // each run.
    picture.Randomise(static_cast<std::uint32_t>(size.width * 1000 + size.height));
    for (const VectorForm& form : VectorForms())
    {
        SCOPED_TRACE(form.name);
        ExpectSameOutput(picture, DitherKernels::Yuv420ToRgbStudioScalar, form.convert, 3);
    }
    // Calls the SSE2 form directly, relying on the skip inherited from Sse2Kernels.
    ExpectSameOutput(picture, DitherKernels::Yuv420ToYuy2Scalar, DitherKernels::Yuv420ToYuy2Sse2, 2);
}

// The sizes exercise row ends: 17 leaves one pixel after a block of 16 and an odd width for the
// chroma, and 80 leaves 16 after blocks of 32. The 48-wide picture has a chroma stride of 40 where
// 24 would do, so a kernel that ignores the stride reads the wrong samples.
INSTANTIATE_TEST_SUITE_P(Sizes, Sse2RandomPictures,
                         ::testing::Values(PictureSize{720, 576, 0}, PictureSize{200, 150, 0}, PictureSize{8, 2, 0},
                                           PictureSize{17, 3, 0}, PictureSize{48, 5, 40}, PictureSize{80, 3, 0}),
                         [](const ::testing::TestParamInfo<PictureSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.chromaStride ? "Padded" : "");
                         });

// Both forms write exactly width x bytes x height bytes and nothing beyond.
TEST(DitherKernels, WriteNothingPastThePicture)
{
    YuvTestPicture picture(36, 6);
    picture.Randomise(3);
    struct Form
    {
        Converter convert;
        std::size_t bytesPerPixel;
    };
    std::vector<Form> forms = {{DitherKernels::Yuv420ToRgbStudioScalar, 3},
                               {DitherKernels::Yuv420ToRgbTable, 3},
                               {DitherKernels::Yuv420ToYuy2Scalar, 2}};
    // This test does not use the Sse2Kernels fixture, so it has to ask for SSE2 itself.
    if (ProcessorFeatures::HasSse2())
        forms.push_back({DitherKernels::Yuv420ToYuy2Sse2, 2});
    for (const VectorForm& form : VectorForms())
        forms.push_back({form.convert, 3});
    for (const Form& form : forms)
    {
        const std::size_t size = 36u * 6 * form.bytesPerPixel;
        // At 3 bytes per pixel the picture takes 36 x 6 x 3 = 648 bytes, followed by 64 guard
        // bytes that must keep their 0xEE.
        std::vector<BYTE> out(size + 64, 0xEE);
        form.convert(picture.View(), out.data());
        for (std::size_t i = size; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << "byte " << i;
    }
}

} // namespace
