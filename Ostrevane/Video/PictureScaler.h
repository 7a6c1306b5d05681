#pragma once
// Bilinear scaling of pictures for digital zoom, fixed point with 10 fraction bits.
//
// For each output row the source position advances by (source width x 1024) / output
// width per output pixel; the output is s[i] + ((s[i+1] - s[i]) x f) >> 10, with i the
// integer part and f the low 10 bits; when f is 0 or i + 1 reaches the source width the
// source pixel is copied. Rows are scaled horizontally into an intermediate buffer first,
// then columns vertically by the same rule. 24-bit pictures are scaled per colour byte.
// Every buffer comes with its capacity; a scale that would not fit is refused.

#include "CRect.h"
#include "DitherKernels.h"
#include "FrameworkBase.h"

#include <cstddef>

struct PlaneView
{
    const BYTE* pData;
    std::size_t stride;     // bytes from one row to the next
    int width;              // in pixels
    int height;
};

struct PlaneTarget
{
    BYTE* pData;
    std::size_t capacity;   // bytes
    std::size_t stride;
    int width;
    int height;
};

struct ScratchBuffer
{
    BYTE* pData;
    std::size_t capacity;
};

// Scales source (channels bytes per pixel: 1 for a plane, 3 for B G R) into target. FALSE,
// and nothing written, when a size is not positive or the target or the intermediate rows
// (source height x target width x channels bytes) would not fit.
BOOL ScaleBilinear(const PlaneView& source, int channels, const PlaneTarget& target, const ScratchBuffer& scratch);

class CDither;

// The zoom planes: three planes, rows packed (chroma width / 2 apart), sized for the
// largest picture zoomed this way.
struct ZoomPlanes
{
    BYTE* pY;
    BYTE* pCb;
    BYTE* pCr;
    std::size_t lumaCapacity;
    std::size_t chromaCapacity;
};

// Scales the zoom rectangle of each plane of the picture (chroma rectangles at half the
// luma coordinates) to the full picture size into the zoom planes. FALSE, and nothing
// written, when the rectangle is empty or does not lie inside the picture, or the picture
// does not fit the zoom planes or the scratch rows.
BOOL ScaleYuvZoom(const Yuv420Picture& source, const CRect& zoom, const ZoomPlanes& target,
                  const ScratchBuffer& scratch);

// The YUY2 zoom scaler: the whole picture (zoom rectangle 0, 0, width, height) is converted
// as it is; any other rectangle is scaled into the zoom planes first, which are then
// converted. The YUY2 picture lands in the converter's buffer, its address in *ppOut
// (NULL when nothing could be converted).
void ScaleYuy2Zoom(CDither& dither, const Yuv420Picture& source, const CRect& zoom, const ZoomPlanes& target,
                   const ScratchBuffer& scratch, BYTE** ppOut);

// Whether ScaleRgbZoom scales for these sizes at all (its other refusals aside): FALSE when
// the rectangle is at least as wide and as high as the area or the picture is wider than
// the area.
BOOL RgbZoomScales(const CRect& zoom, int pictureWidth, int areaWidth, int areaHeight);

// Scales the zoom rectangle of a bottom-up 24-bit picture (rows pictureWidth x 3 bytes;
// the rectangle in row order as stored) to areaWidth x areaHeight into target. Returns 0
// without scaling when the rectangle is at least as wide and as high as the area, when the
// picture is wider than the area (the drawing call stretches then), or when the scale would
// not fit; 1 when it scaled.
int ScaleRgbZoom(const BYTE* pPicture, int pictureWidth, int pictureHeight, const CRect& zoom, int areaWidth,
                 int areaHeight, BYTE* pTarget, std::size_t targetCapacity, const ScratchBuffer& scratch);
