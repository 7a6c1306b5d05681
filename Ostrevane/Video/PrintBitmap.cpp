/*
 * Picks the pixels a snapshot is printed from, trying the high-quality enlargement first, then the
 * 640 x 480 one, then the picture at its own size. A scale that is refused falls through to the
 * next choice. The result points into a work buffer, the caller's picture or the repacked rows, so
 * that memory must stay unchanged until printing is done.
 */
#include "PrintBitmap.h"

#include "PictureScaler.h"

#include <cstring>

namespace {

// The zoom rectangle when it lies inside the picture and is not empty, else the whole.
CRect SourceRect(const CRect& zoom, int nWidth, int nHeight)
{
    if (zoom.left < 0 || zoom.top < 0 || zoom.right > nWidth || zoom.bottom > nHeight || zoom.Width() <= 0 ||
        zoom.Height() <= 0)
        return CRect(0, 0, nWidth, nHeight);
    return zoom;
}

BOOL ScaleInto(const BYTE* pPicture, int nWidth, const CRect& source, int nOutWidth, int nOutHeight,
               const PrintWorkBuffers& buffers)
{
    if (buffers.pOutput == NULL || buffers.pScratch == NULL)
        return FALSE;
    const std::size_t stride = static_cast<std::size_t>(nWidth) * 3;
    const PlaneView view = {pPicture + static_cast<std::size_t>(source.top) * stride + static_cast<std::size_t>(source.left) * 3,
                            stride, source.Width(), source.Height()};
    const PlaneTarget target = {buffers.pOutput, buffers.capacity, static_cast<std::size_t>(nOutWidth) * 3, nOutWidth,
                                nOutHeight};
    // One capacity bounds both buffers, yet a tall source can need more scratch than output: 1200
    // rows scaled to 1280 x 960 take 4608000 bytes against 3686400.
    const ScratchBuffer scratch = {buffers.pScratch, buffers.capacity};
    return ScaleBilinear(view, 3, target, scratch);
}

} // namespace

PrintBitmap PreparePrintBitmap(const BYTE* pPicture, int nWidth, int nHeight, const CRect& zoom, int nFactor,
                               const PrintWorkBuffers& normal, const PrintWorkBuffers& highQuality,
                               std::vector<BYTE>& repacked)
{
    if (pPicture == NULL || nWidth <= 0 || nHeight <= 0)
        return PrintBitmap{NULL, 0, 0, CRect()};
    const CRect source = SourceRect(zoom, nWidth, nHeight);

    if (nFactor >= 2)
    {
        const int nOutWidth = 640 * nFactor;
        const int nOutHeight = 480 * nFactor;
        if (ScaleInto(pPicture, nWidth, source, nOutWidth, nOutHeight, highQuality))
            return PrintBitmap{highQuality.pOutput, nOutWidth, nOutHeight, CRect(0, 0, nOutWidth, nOutHeight)};
    }

    const bool bLargeEnough = source.Width() >= 640 && source.Height() >= 480;
    // The width limit is 640 pixels: 352 x 288 is enlarged, while 704 x 240 (2112 bytes a row)
    // keeps its own pixels.
    if (nHeight < 480 && !bLargeEnough && nWidth * 3 <= 1920 && ScaleInto(pPicture, nWidth, source, 640, 480, normal))
        return PrintBitmap{normal.pOutput, 640, 480, CRect(0, 0, 640, 480)};

    const std::size_t rowBytes = static_cast<std::size_t>(nWidth) * 3;
    // DIB rows must start on 4-byte boundaries: 642 pixels give 1926 bytes, padded to 1928, while
    // 640 give 1920 and need no copy. The scaled widths, multiples of 640, are aligned already.
    const std::size_t stride = (rowBytes + 3) & ~static_cast<std::size_t>(3);
    if (stride == rowBytes)
        return PrintBitmap{pPicture, nWidth, nHeight, source};
    repacked.assign(stride * static_cast<std::size_t>(nHeight), 0);
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(&repacked[static_cast<std::size_t>(y) * stride], pPicture + static_cast<std::size_t>(y) * rowBytes,
                    rowBytes);
    return PrintBitmap{repacked.data(), nWidth, nHeight, source};
}
