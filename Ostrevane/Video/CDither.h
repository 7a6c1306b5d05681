#pragma once
// CDither: the colour converter of a video pane. It turns the decoder's planar YUV 4:2:0
// pictures into bottom-up 24-bit DIB rows (DrawDib and GDI) or packed YUY2 (DirectDraw YUV
// surfaces), into its own 16-byte-aligned output buffer, and converts between 24-bit DIB
// pixels and YUY2 both ways. Layouts and arithmetic: DitherKernels.h.
//
// Two ways to RGB: the fast path (studio range, BT.601) while the shared MMX flag is set,
// in AVX2, SSSE3 or SSE2 when the processor has them (CPUID); the table path (full range, JFIF) otherwise. The flag
// is shared by every converter: the last Init decides for all.
//
// Used by the pane's decode thread; FreeBuffer also by the pane's owner while decoding is
// stopped. The caller passes planes of the stated size; a converter without a buffer, or a
// picture larger than the one given to Init, converts nothing and hands back NULL.

#include "CReducedPicture.h"
#include "FrameworkBase.h"

#include <atomic>
#include <cstddef>

class CDither
{
public:
    // Tables built (once per run) and the MMX flag set on the first construction.
    CDither();
    virtual ~CDither();

    CDither(const CDither&) = delete;
    CDither& operator=(const CDither&) = delete;

    // Mode 1, 2 or 3 (the program passes 1); anything else, or a size that is not positive,
    // returns FALSE and changes nothing. The MMX flag becomes the MMX test for mode 1 with
    // bNoMMX 0, else 0. Allocates width x 3 x height bytes (and 32 spare for alignment),
    // cleared; FALSE when that fails (no buffer, dirty). TRUE: clean.
    BOOL Init(int nWidth, int nHeight, int nMode, BOOL bNoMMX);
    // Frees the buffer (and the reduced planes); the converter is dirty again.
    void FreeBuffer();

    // Planar 4:2:0 to bottom-up 24-bit rows in the output buffer; *ppOut receives its address.
    void DitherYuv420ToRgb(int nWidth, int nHeight, int nChromaStride, const BYTE* pY, const BYTE* pCb,
                           const BYTE* pCr, BYTE** ppOut);
    // The same picture first reduced by area averaging to nOutWidth x nOutHeight (each at
    // most the picture's; CReducedPicture), then converted as DitherYuv420ToRgb converts:
    // bottom-up rows of CReducedPicture::RowPixels(nOutWidth) pixels (whole DIB rows, the
    // pixels past nOutWidth repeating the last). At the picture's own size the output is
    // exactly DitherYuv420ToRgb's. *ppOut is NULL when nothing could be converted (also
    // when the padded rows would not fit the buffer).
    void DitherYuv420ToRgbReduced(int nWidth, int nHeight, int nChromaStride, const BYTE* pY, const BYTE* pCb,
                                  const BYTE* pCr, int nOutWidth, int nOutHeight, BYTE** ppOut);
    // Planar 4:2:0 to top-down YUY2 in the output buffer; *ppOut receives its address.
    void DitherYuv420ToYuy2(int nWidth, int nHeight, int nChromaStride, const BYTE* pY, const BYTE* pCb,
                            const BYTE* pCr, BYTE** ppOut);

    // Bottom-up 24-bit DIB rows to top-down YUY2 (chroma from the left pixel of each pair).
    static void DitherRgbToYuy2(int nWidth, int nHeight, const BYTE* pSource, BYTE* pDestination);
    // Top-down YUY2 to bottom-up 24-bit DIB rows (full range).
    static void DitherYuy2ToRgb(int nWidth, int nHeight, const BYTE* pSource, BYTE* pDestination);

    // CPUID function 1: MMX present (EDX bit 23).
    static BOOL TestMMX();
    // The shared flag: -1 before the first converter, then 1 (fast path) or 0 (table path).
    static int GetMMXFlag() { return s_nMMX.load(); }

    int GetMode() const { return m_nMode; }
    BOOL IsDirty() const { return m_bDirty; }
    // The output buffer (16-byte aligned), NULL without one; GetBufferSize bytes usable.
    BYTE* GetBuffer() const { return m_pBuffer; }
    std::size_t GetBufferSize() const { return m_nBufferSize; }

private:
    // Into the output buffer, which the caller has checked the picture fits.
    void ConvertToRgb(const Yuv420Picture& picture);

    int m_nMode;
    BYTE* m_pRawBuffer;
    BYTE* m_pBuffer;
    std::size_t m_nBufferSize;
    BOOL m_bDirty;
    CReducedPicture m_reduced;

    static std::atomic<int> s_nMMX;
};
