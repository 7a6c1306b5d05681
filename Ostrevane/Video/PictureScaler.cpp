#include "PictureScaler.h"

#include "CDither.h"

#include <cstdint>

namespace {

const int kFractionBits = 10;
const int kFractionMask = (1 << kFractionBits) - 1;

bool FitsBytes(std::uint64_t needed, std::size_t capacity)
{
    return needed <= capacity;
}

// One line of count samples (channels bytes apart within a pixel, step bytes from one pixel
// to the next) scaled from sourceLength to targetLength pixels.
void ScaleLine(const BYTE* pSource, std::size_t sourceStep, int sourceLength, BYTE* pTarget, std::size_t targetStep,
               int targetLength, int channels)
{
    const std::int64_t advance = (static_cast<std::int64_t>(sourceLength) << kFractionBits) / targetLength;
    std::int64_t position = 0;
    for (int out = 0; out < targetLength; ++out, position += advance)
    {
        const int i = static_cast<int>(position >> kFractionBits);
        const int f = static_cast<int>(position & kFractionMask);
        const BYTE* s = pSource + static_cast<std::size_t>(i) * sourceStep;
        BYTE* d = pTarget + static_cast<std::size_t>(out) * targetStep;
        if (f == 0 || i + 1 >= sourceLength)
        {
            for (int c = 0; c < channels; ++c)
                d[c] = s[c];
        }
        else
        {
            const BYTE* next = s + sourceStep;
            for (int c = 0; c < channels; ++c)
                d[c] = static_cast<BYTE>(s[c] + (((next[c] - s[c]) * f) >> kFractionBits));
        }
    }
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

    const std::size_t c = static_cast<std::size_t>(channels);
    const std::size_t scratchRow = static_cast<std::size_t>(targetRow);
    for (int y = 0; y < source.height; ++y)
        ScaleLine(source.pData + static_cast<std::size_t>(y) * source.stride, c, source.width,
                  scratch.pData + static_cast<std::size_t>(y) * scratchRow, c, target.width, channels);
    // Columns: each byte of a target row is one column of the intermediate rows.
    for (std::size_t column = 0; column < scratchRow; ++column)
        ScaleLine(scratch.pData + column, scratchRow, source.height, target.pData + column, target.stride,
                  target.height, 1);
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
