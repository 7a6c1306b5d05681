/*
 * Holds the sample bytes that dither tests feed in: a test builds a picture, sets samples
 * plane-wide or through Y, Cb and Cr, then passes View() on.
 */
#pragma once
// Planar 4:2:0 test pictures: three planes owned together, chroma rows chromaStride apart.

#include "DitherKernels.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace VideoTest {

struct YuvTestPicture
{
    int width;
    int height;
    int chromaStride;
    std::vector<BYTE> y;
    std::vector<BYTE> cb;
    std::vector<BYTE> cr;

    // A stride of 0 means tightly packed chroma. Odd sizes round up: 5 x 3 gives a chroma stride
    // of 3 and 2 chroma rows, 6 bytes a plane. The initialisers need chromaStride declared before
    // cb, and cb before cr.
    YuvTestPicture(int w, int h, int stride = 0)
        : width(w), height(h), chromaStride(stride != 0 ? stride : (w + 1) / 2),
          y(static_cast<std::size_t>(w) * h), cb(static_cast<std::size_t>(chromaStride) * ((h + 1) / 2)),
          cr(cb.size())
    {
    }

    void Fill(BYTE luma, BYTE blue, BYTE red)
    {
        std::fill(y.begin(), y.end(), luma);
        std::fill(cb.begin(), cb.end(), blue);
        std::fill(cr.begin(), cr.end(), red);
    }

    void Randomise(std::uint32_t seed)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> byte(0, 255);
        for (auto* plane : {&y, &cb, &cr})
            for (BYTE& b : *plane)
                b = static_cast<BYTE>(byte(random));
    }

    BYTE& Y(int x, int row) { return y[static_cast<std::size_t>(row) * width + x]; }
    BYTE& Cb(int x, int row) { return cb[static_cast<std::size_t>(row / 2) * chromaStride + x / 2]; }
    BYTE& Cr(int x, int row) { return cr[static_cast<std::size_t>(row / 2) * chromaStride + x / 2]; }

    // Borrows the planes without copying, so the picture must outlive the view.
    Yuv420Picture View() const { return Yuv420Picture{y.data(), cb.data(), cr.data(), width, height, chromaStride}; }
};

} // namespace VideoTest
