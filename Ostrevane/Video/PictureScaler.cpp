#include "PictureScaler.h"

#include "CDither.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const int kFractionBits = 10;
const int kFractionMask = (1 << kFractionBits) - 1;

bool FitsBytes(std::uint64_t needed, std::size_t capacity)
{
    return needed <= capacity;
}

// Where one target pixel of a line takes its samples: the source pixel at or before it and
// the weight of the next one in 1/1024 (0: that pixel alone, also at the line's end).
struct LineTap
{
    int index;
    int weight;
};

// The taps of a line scaled from sourceLength to targetLength pixels by the fixed-point rule:
// target pixel n sits at n * (sourceLength * 1024 / targetLength) in 1/1024 of a pixel.
std::vector<LineTap> LineTaps(int sourceLength, int targetLength)
{
    std::vector<LineTap> taps(static_cast<std::size_t>(targetLength));
    const std::int64_t advance = (static_cast<std::int64_t>(sourceLength) << kFractionBits) / targetLength;
    std::int64_t position = 0;
    for (LineTap& tap : taps)
    {
        tap.index = static_cast<int>(position >> kFractionBits);
        tap.weight = tap.index + 1 >= sourceLength ? 0 : static_cast<int>(position & kFractionMask);
        position += advance;
    }
    return taps;
}

BYTE Mix(BYTE a, BYTE b, int weight)
{
    return static_cast<BYTE>(a + (((static_cast<int>(b) - static_cast<int>(a)) * weight) >> kFractionBits));
}

// One row of pixels of Channels bytes (0: channels bytes, given at run time) scaled by taps.
template <int Channels>
void ScaleRow(const BYTE* pSource, BYTE* pTarget, const std::vector<LineTap>& taps, int channels)
{
    const std::size_t c = Channels != 0 ? static_cast<std::size_t>(Channels) : static_cast<std::size_t>(channels);
    for (const LineTap& tap : taps)
    {
        const BYTE* s = pSource + static_cast<std::size_t>(tap.index) * c;
        if (tap.weight == 0)
            for (std::size_t k = 0; k < c; ++k)
                pTarget[k] = s[k];
        else
            for (std::size_t k = 0; k < c; ++k)
                pTarget[k] = Mix(s[k], s[k + c], tap.weight);
        pTarget += c;
    }
}

// One target row between two source rows by the same rule, for every byte at once: a whole
// row has one weight, so rows are read and written in order (a pass down the columns would
// touch a new cache line for every byte).
void BlendRows(const BYTE* pRow, const BYTE* pNext, BYTE* pTarget, std::size_t count, int weight)
{
    std::size_t k = 0;
#if defined(__SSE2__)
    // (b - a) * w >> 10 as ((b - a) * 2) * (w * 32) >> 16: both factors fit in 16 bits, and
    // the high half of the product rounds down as the shift does.
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight << 5));
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= count; k += 16)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pNext + k));
        const __m128i aLow = _mm_unpacklo_epi8(a, zero);
        const __m128i aHigh = _mm_unpackhi_epi8(a, zero);
        const __m128i dLow = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(b, zero), aLow), 1), w);
        const __m128i dHigh = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(b, zero), aHigh), 1), w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pTarget + k),
                         _mm_packus_epi16(_mm_add_epi16(aLow, dLow), _mm_add_epi16(aHigh, dHigh)));
    }
#endif
    for (; k < count; ++k)
        pTarget[k] = Mix(pRow[k], pNext[k], weight);
}

} // namespace

BOOL ScaleBilinear(const PlaneView& source, int channels, const PlaneTarget& target, const ScratchBuffer& scratch)
{
    if (source.pData == NULL || target.pData == NULL || scratch.pData == NULL || channels < 1 || source.width <= 0 ||
        source.height <= 0 || target.width <= 0 || target.height <= 0)
        return FALSE;
    const std::uint64_t targetRow = static_cast<std::uint64_t>(target.width) * channels;
    if (target.stride < targetRow || source.stride < static_cast<std::uint64_t>(source.width) * channels)
        return FALSE;
    if (!FitsBytes(target.stride * static_cast<std::uint64_t>(target.height - 1) + targetRow, target.capacity))
        return FALSE;
    if (!FitsBytes(targetRow * static_cast<std::uint64_t>(source.height), scratch.capacity))
        return FALSE;

    const std::size_t scratchRow = static_cast<std::size_t>(targetRow);
    // Rows first, into the intermediate rows of the target's width.
    const std::vector<LineTap> columns = LineTaps(source.width, target.width);
    for (int y = 0; y < source.height; ++y)
    {
        const BYTE* pIn = source.pData + static_cast<std::size_t>(y) * source.stride;
        BYTE* pOut = scratch.pData + static_cast<std::size_t>(y) * scratchRow;
        if (channels == 1)
            ScaleRow<1>(pIn, pOut, columns, channels);
        else if (channels == 3)
            ScaleRow<3>(pIn, pOut, columns, channels);
        else
            ScaleRow<0>(pIn, pOut, columns, channels);
    }
    // Then each target row from the two intermediate rows around it.
    const std::vector<LineTap> rows = LineTaps(source.height, target.height);
    for (int out = 0; out < target.height; ++out)
    {
        const LineTap& tap = rows[static_cast<std::size_t>(out)];
        const BYTE* pRow = scratch.pData + static_cast<std::size_t>(tap.index) * scratchRow;
        BYTE* pOut = target.pData + static_cast<std::size_t>(out) * target.stride;
        if (tap.weight == 0)
            std::memcpy(pOut, pRow, scratchRow);
        else
            BlendRows(pRow, pRow + scratchRow, pOut, scratchRow, tap.weight);
    }
    return TRUE;
}

BOOL ScaleYuvZoom(const Yuv420Picture& source, const CRect& zoom, const ZoomPlanes& target,
                  const ScratchBuffer& scratch)
{
    const int w = source.width;
    const int h = source.height;
    if (w < 2 || h < 2 || zoom.IsRectEmpty() || zoom.left < 0 || zoom.top < 0 || zoom.right > w || zoom.bottom > h)
        return FALSE;
    const int cw = w / 2;
    const int ch = h / 2;
    const std::uint64_t lumaBytes = static_cast<std::uint64_t>(w) * h;
    const std::uint64_t chromaBytes = static_cast<std::uint64_t>(cw) * ch;
    if (!FitsBytes(lumaBytes, target.lumaCapacity) || !FitsBytes(chromaBytes, target.chromaCapacity))
        return FALSE;
    // The largest intermediate: the luma rectangle's rows at the full width.
    if (!FitsBytes(static_cast<std::uint64_t>(zoom.Height()) * w, scratch.capacity))
        return FALSE;

    const PlaneView luma{source.pY + static_cast<std::size_t>(zoom.top) * w + zoom.left, static_cast<std::size_t>(w),
                         zoom.Width(), zoom.Height()};
    if (!ScaleBilinear(luma, 1, PlaneTarget{target.pY, target.lumaCapacity, static_cast<std::size_t>(w), w, h},
                       scratch))
        return FALSE;

    // Chroma rectangles at half the luma coordinates, at least one sample each way.
    const int cl = zoom.left / 2;
    const int ct = zoom.top / 2;
    const int cr = zoom.right / 2 > cl ? zoom.right / 2 : cl + 1;
    const int cb = zoom.bottom / 2 > ct ? zoom.bottom / 2 : ct + 1;
    if (cr > cw || cb > ch)
        return FALSE;
    const std::size_t stride = static_cast<std::size_t>(source.chromaStride);
    const std::size_t offset = static_cast<std::size_t>(ct) * stride + static_cast<std::size_t>(cl);
    const PlaneTarget cbTarget{target.pCb, target.chromaCapacity, static_cast<std::size_t>(cw), cw, ch};
    const PlaneTarget crTarget{target.pCr, target.chromaCapacity, static_cast<std::size_t>(cw), cw, ch};
    return ScaleBilinear(PlaneView{source.pCb + offset, stride, cr - cl, cb - ct}, 1, cbTarget, scratch) &&
           ScaleBilinear(PlaneView{source.pCr + offset, stride, cr - cl, cb - ct}, 1, crTarget, scratch);
}

void ScaleYuy2Zoom(CDither& dither, const Yuv420Picture& source, const CRect& zoom, const ZoomPlanes& target,
                   const ScratchBuffer& scratch, BYTE** ppOut)
{
    *ppOut = NULL;
    if (zoom == CRect(0, 0, source.width, source.height))
    {
        dither.DitherYuv420ToYuy2(source.width, source.height, source.chromaStride, source.pY, source.pCb, source.pCr,
                                  ppOut);
        return;
    }
    if (!ScaleYuvZoom(source, zoom, target, scratch))
        return;
    dither.DitherYuv420ToYuy2(source.width, source.height, source.width / 2, target.pY, target.pCb, target.pCr,
                              ppOut);
}

BOOL RgbZoomScales(const CRect& zoom, int pictureWidth, int areaWidth, int areaHeight)
{
    return (zoom.Width() < areaWidth || zoom.Height() < areaHeight) && pictureWidth <= areaWidth;
}

int ScaleRgbZoom(const BYTE* pPicture, int pictureWidth, int pictureHeight, const CRect& zoom, int areaWidth,
                 int areaHeight, BYTE* pTarget, std::size_t targetCapacity, const ScratchBuffer& scratch)
{
    if (!RgbZoomScales(zoom, pictureWidth, areaWidth, areaHeight))
        return 0;
    if (pPicture == NULL || zoom.IsRectEmpty() || zoom.left < 0 || zoom.top < 0 || zoom.right > pictureWidth ||
        zoom.bottom > pictureHeight)
        return 0;
    const std::size_t rowBytes = static_cast<std::size_t>(pictureWidth) * 3;
    const PlaneView view{pPicture + static_cast<std::size_t>(zoom.top) * rowBytes + static_cast<std::size_t>(zoom.left) * 3,
                         rowBytes, zoom.Width(), zoom.Height()};
    const PlaneTarget target{pTarget, targetCapacity, static_cast<std::size_t>(areaWidth) * 3, areaWidth, areaHeight};
    return ScaleBilinear(view, 3, target, scratch) ? 1 : 0;
}
