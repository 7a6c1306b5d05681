// DitherBench: our planar 4:2:0 converters against libswscale's, at 720 x 576, YUV to
// 24-bit RGB and to YUY2, and to 24-bit RGB reduced to the size of one pane of sixteen
// (253 x 190: ours averages the planes' areas and converts the small picture; libswscale
// with its area filter). Both convert the same picture in alternating rounds; printed are
// the frames per second of both, their ratio (ours / libswscale), and for the full-size
// forms each one's mean absolute difference from a double-precision form of our
// studio-range formula; for the reduction, how much faster ours is than our full-size
// conversion (which the pane would then still have to stretch).
//
//   DitherBench [ROUNDS] [FRAMES_PER_ROUND]

#include "CDither.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

const int kWidth = 720;
const int kHeight = 576;
// One pane of the 16-pane layout on a 1024 x 768 screen.
const int kPaneWidth = 253;
const int kPaneHeight = 190;

struct Planes
{
    std::vector<BYTE> y, cb, cr;
};

// A picture with smooth gradients, edges and noise, over the whole byte range.
Planes MakePicture()
{
    Planes p;
    p.y.resize(kWidth * kHeight);
    p.cb.resize(kWidth / 2 * kHeight / 2);
    p.cr.resize(p.cb.size());
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x)
        {
            int v = (x * 255 / kWidth + row * 255 / kHeight) / 2 + ((x / 90 + row / 72) % 2 ? 40 : -40) + noise(random);
            p.y[row * kWidth + x] = static_cast<BYTE>(std::clamp(v, 0, 255));
        }
    for (int row = 0; row < kHeight / 2; ++row)
        for (int x = 0; x < kWidth / 2; ++x)
        {
            p.cb[row * (kWidth / 2) + x] = static_cast<BYTE>(std::clamp(x * 255 / (kWidth / 2) + noise(random), 0, 255));
            p.cr[row * (kWidth / 2) + x] = static_cast<BYTE>(std::clamp(row * 255 / (kHeight / 2) + noise(random), 0, 255));
        }
    return p;
}

// Our formula in double precision, rounded: B, G, R of one pixel.
void Reference(int y, int cb, int cr, double* bgr)
{
    const double luma = std::max(y - 16, 0) * 9576.0 / 8192.0;
    const double b = cb - 128, c = cr - 128;
    const double values[3] = {luma + b * 16591.0 / 8192.0, luma + b * -3218.0 / 8192.0 + c * -6686.0 / 8192.0,
                              luma + c * 13123.0 / 8192.0};
    for (int i = 0; i < 3; ++i)
        bgr[i] = std::clamp(std::round(values[i]), 0.0, 255.0);
}

// Mean absolute difference of 24-bit rows (bottomUp: the first row is the bottom one).
double RgbDifference(const Planes& p, const BYTE* pRgb, bool bottomUp)
{
    double sum = 0;
    for (int row = 0; row < kHeight; ++row)
    {
        const BYTE* out = pRgb + static_cast<std::size_t>(bottomUp ? kHeight - 1 - row : row) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x)
        {
            double bgr[3];
            Reference(p.y[row * kWidth + x], p.cb[row / 2 * (kWidth / 2) + x / 2], p.cr[row / 2 * (kWidth / 2) + x / 2],
                      bgr);
            for (int i = 0; i < 3; ++i)
                sum += std::fabs(out[x * 3 + i] - bgr[i]);
        }
    }
    return sum / (static_cast<double>(kWidth) * kHeight * 3);
}

double Yuy2Difference(const Planes& p, const BYTE* pYuy2)
{
    double sum = 0;
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; x += 2)
        {
            const BYTE* out = pYuy2 + (static_cast<std::size_t>(row) * kWidth + x) * 2;
            const int c = row / 2 * (kWidth / 2) + x / 2;
            sum += std::abs(out[0] - p.y[row * kWidth + x]) + std::abs(out[1] - p.cb[c]) +
                   std::abs(out[2] - p.y[row * kWidth + x + 1]) + std::abs(out[3] - p.cr[c]);
        }
    return sum / (static_cast<double>(kWidth) * kHeight * 2);
}

using Clock = std::chrono::steady_clock;

template <typename F>
double Seconds(int frames, F&& convert)
{
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        convert();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Result
{
    double ours = 0, theirs = 0;
};

void Report(const char* what, int frames, const Result& time, double oursDiff, double theirsDiff)
{
    const double oursFps = frames / time.ours;
    const double theirsFps = frames / time.theirs;
    std::printf("%-12s ours %8.1f frames/s   libswscale %8.1f frames/s   ratio %.2f   "
                "mean abs diff: ours %.3f, libswscale %.3f\n",
                what, oursFps, theirsFps, oursFps / theirsFps, oursDiff, theirsDiff);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int framesPerRound = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const Planes picture = MakePicture();

    CDither dither;
    if (!dither.Init(kWidth, kHeight, 1, FALSE) || CDither::GetMMXFlag() != 1)
    {
        std::fprintf(stderr, "the converter's fast path is not available here\n");
        return 1;
    }
    // The fastest flags; no scaling, so the unscaled converters run.
    SwsContext* toRgb = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_BGR24,
                                       SWS_FAST_BILINEAR, NULL, NULL, NULL);
    SwsContext* toYuy2 = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_YUYV422,
                                        SWS_FAST_BILINEAR, NULL, NULL, NULL);
    SwsContext* toPane = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kPaneWidth, kPaneHeight,
                                        AV_PIX_FMT_BGR24, SWS_AREA, NULL, NULL, NULL);
    if (toRgb == NULL || toYuy2 == NULL || toPane == NULL)
    {
        std::fprintf(stderr, "libswscale has no context for these formats\n");
        return 1;
    }
    const uint8_t* const source[4] = {picture.y.data(), picture.cb.data(), picture.cr.data(), NULL};
    const int sourceStrides[4] = {kWidth, kWidth / 2, kWidth / 2, 0};
    std::vector<uint8_t> theirRgb(kWidth * kHeight * 3 + 64), theirYuy2(kWidth * kHeight * 2 + 64);
    uint8_t* rgbOut[4] = {theirRgb.data(), NULL, NULL, NULL};
    uint8_t* yuy2Out[4] = {theirYuy2.data(), NULL, NULL, NULL};
    const int rgbStride[4] = {kWidth * 3, 0, 0, 0};
    const int yuy2Stride[4] = {kWidth * 2, 0, 0, 0};
    std::vector<uint8_t> theirPane(kPaneWidth * kPaneHeight * 3 + 64);
    uint8_t* paneOut[4] = {theirPane.data(), NULL, NULL, NULL};
    const int paneStride[4] = {kPaneWidth * 3, 0, 0, 0};

    BYTE* pOurs = NULL;
    auto oursRgb = [&] {
        dither.DitherYuv420ToRgb(kWidth, kHeight, kWidth / 2, picture.y.data(), picture.cb.data(), picture.cr.data(),
                                 &pOurs);
    };
    auto oursYuy2 = [&] {
        dither.DitherYuv420ToYuy2(kWidth, kHeight, kWidth / 2, picture.y.data(), picture.cb.data(),
                                  picture.cr.data(), &pOurs);
    };
    auto oursPane = [&] {
        dither.DitherYuv420ToRgbReduced(kWidth, kHeight, kWidth / 2, picture.y.data(), picture.cb.data(),
                                        picture.cr.data(), kPaneWidth, kPaneHeight, &pOurs);
    };
    auto swsPane = [&] { sws_scale(toPane, source, sourceStrides, 0, kHeight, paneOut, paneStride); };
    auto swsRgb = [&] { sws_scale(toRgb, source, sourceStrides, 0, kHeight, rgbOut, rgbStride); };
    auto swsYuy2 = [&] { sws_scale(toYuy2, source, sourceStrides, 0, kHeight, yuy2Out, yuy2Stride); };

    // Warm-up, and the differences.
    oursRgb();
    swsRgb();
    const double oursRgbDiff = RgbDifference(picture, pOurs, true);
    const double theirsRgbDiff = RgbDifference(picture, theirRgb.data(), false);
    oursYuy2();
    swsYuy2();
    const double oursYuy2Diff = Yuy2Difference(picture, pOurs);
    const double theirsYuy2Diff = Yuy2Difference(picture, theirYuy2.data());

    oursPane();
    swsPane();
    if (pOurs == NULL)
    {
        std::fprintf(stderr, "the reduced conversion refused the pane's size\n");
        return 1;
    }

    Result rgb, yuy2, pane;
    for (int round = 0; round < rounds; ++round)
    {
        rgb.ours += Seconds(framesPerRound, oursRgb);
        rgb.theirs += Seconds(framesPerRound, swsRgb);
        yuy2.ours += Seconds(framesPerRound, oursYuy2);
        yuy2.theirs += Seconds(framesPerRound, swsYuy2);
        pane.ours += Seconds(framesPerRound, oursPane);
        pane.theirs += Seconds(framesPerRound, swsPane);
    }
    const int frames = rounds * framesPerRound;
    std::printf("%dx%d, %d frames each, %d alternating rounds\n", kWidth, kHeight, frames, rounds);
    Report("YUV to RGB24", frames, rgb, oursRgbDiff, theirsRgbDiff);
    Report("YUV to YUY2", frames, yuy2, oursYuy2Diff, theirsYuy2Diff);
    std::printf("%-12s ours %8.1f frames/s   libswscale %8.1f frames/s   ratio %.2f   "
                "%.2f times our full-size conversion\n",
                "to 253x190", frames / pane.ours, frames / pane.theirs, pane.theirs / pane.ours,
                rgb.ours / pane.ours);
    sws_freeContext(toPane);
    sws_freeContext(toRgb);
    sws_freeContext(toYuy2);
    return 0;
}
