#pragma once
// CPaneConvertedPicture: a video pane's picture as its presenter takes it: the converter
// (CDither) and the picture it converted last (24-bit RGB rows bottom-up, or YUY2), which the
// pane repaints, saves and prints. Used under the pane's picture lock; a zoomed YUY2
// conversion takes the shared lock too, for the panes' shared zoom planes.

#include "CDither.h"
#include "CPanePrinting.h"
#include "CRect.h"
#include "DitherKernels.h"

#include <windows.h>

class CVideoPaneShared;

class CPaneConvertedPicture
{
public:
    CPaneConvertedPicture() = default;
    CPaneConvertedPicture(const CPaneConvertedPicture&) = delete;
    CPaneConvertedPicture& operator=(const CPaneConvertedPicture&) = delete;

    // Converts picture into the converter's buffer and keeps it: 24-bit RGB, or (bYuy2) YUY2
    // of the zoom rectangle rcZoom, scaled through the shared zoom planes unless it is the
    // whole picture. The picture, or null.
    BYTE* Convert(CVideoPaneShared& shared, const Yuv420Picture& picture, BOOL bYuy2, const CRect& rcZoom);
    BYTE* Bits() const { return m_pConverted; }
    BOOL IsYuy2() const { return m_bYuy2; }

    // The converter waits for its size (Prepare) and converts nothing meanwhile.
    BOOL IsDirty() const { return m_dither.IsDirty(); }
    void Prepare(int nWidth, int nHeight) { m_dither.Init(nWidth, nHeight, 1, FALSE); }
    // Forgets the picture and frees the converter's buffers.
    void Free()
    {
        m_dither.FreeBuffer();
        m_pConverted = nullptr;
    }
    // Forgets the picture; the converter keeps its buffers.
    void Forget() { m_pConverted = nullptr; }

    // The picture's bytes (a picture of nWidth x nHeight) and kind into copy; none without one.
    void CopyTo(PanePictureCopy& copy, int nWidth, int nHeight) const;

private:
    CDither m_dither;
    BYTE* m_pConverted = nullptr;
    BOOL m_bYuy2 = FALSE;
};
