#pragma once
// The bitmap a printed snapshot hands to the printer, made from the pane's 24-bit picture
// (bottom-up rows of width x 3 bytes, no padding) and its zoom rectangle (picture pixels,
// rows in stored order; the whole picture when not zoomed).
//
//  - High quality (factor k of 2 or 4, with the shared work buffers): the zoom rectangle
//    scaled bilinearly to 640k x 480k.
//  - Otherwise, a picture under 480 lines: the zoom rectangle scaled to 640 x 480, unless
//    the rectangle is at least 640 x 480 already or a picture row passes 1920 bytes.
//  - Otherwise the picture as it is, with its own size in the header and the zoom rectangle
//    as the source (the printer stretches it into the layout's rectangle). Rows whose
//    length is no multiple of 4 are copied into padded rows first, as a DIB needs them.
//
// Standard C++ and the portable core only.

#include "CRect.h"
#include "FrameworkBase.h"

#include <cstddef>
#include <vector>

struct PrintWorkBuffers
{
    BYTE* pOutput;
    BYTE* pScratch;
    std::size_t capacity; // bytes of each
};

struct PrintBitmap
{
    const BYTE* pBits; // bottom-up rows, each padded to 4 bytes; NULL: nothing to print
    int width;
    int height;
    CRect source;      // the part of the bitmap to print
};

// The bytes of each standard working buffer: 640 x 480 x 3.
inline constexpr std::size_t kPrintWorkBytes = 640u * 480u * 3u;

// nFactor: 1, 2 or 4. normal: two buffers of at least kPrintWorkBytes; highQuality: the
// panes' shared work buffers (pOutput NULL when there are none). repacked holds padded rows
// when they are needed and must live as long as the result is used.
PrintBitmap PreparePrintBitmap(const BYTE* pPicture, int nWidth, int nHeight, const CRect& zoom, int nFactor,
                               const PrintWorkBuffers& normal, const PrintWorkBuffers& highQuality,
                               std::vector<BYTE>& repacked);
