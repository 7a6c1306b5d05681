#pragma once
// The outlined caption: from the coverage of a text drawn once, white on black, the pixels of
// a patch that shows the text in its colour over a dark outline one pixel wide all round (the
// coverage widened by one pixel in every direction, twice as opaque as the coverage it
// borders, so that anti-aliased glyph edges still lie on a solid outline), as premultiplied
// 32-bit pixels that are
// blended over the picture. Over any picture the glyphs then border only on the outline
// colour. Portable.

#include "CaptionLayout.h"

#include <cstddef>

// The room a patch leaves around the text's extent: the outline and a glyph's overhang.
const int kCaptionPatchMargin = 2;

// pCoverage: nWidth x nHeight pixels of 4 bytes (blue, green, red, unused), nCoverageStride
// bytes from row to row; a pixel's coverage is its brightest channel. pPatch receives as many
// pixels (blue, green, red, alpha; colour premultiplied by alpha), nPatchStride bytes from row
// to row. Pixels on the edge take the outline of their neighbours inside only.
void ComposeOutlinedCaption(const BYTE* pCoverage, std::ptrdiff_t nCoverageStride, int nWidth, int nHeight,
                            COLORREF_VALUE colour, BYTE* pPatch, std::ptrdiff_t nPatchStride);
