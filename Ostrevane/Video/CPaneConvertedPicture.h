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
    // whole picture. A 24-bit picture is made at reduceTo instead when that is given (not
    // empty, at most the picture's size): reduced by area averaging, its rows padded to whole
    // DIB rows (RowPixels); where that cannot be made, at full size. The picture, or null.
    BYTE* Convert(CVideoPaneShared& shared, const Yuv420Picture& picture, BOOL bYuy2, const CRect& rcZoom,
                  CSize reduceTo = CSize(0, 0));
    BYTE* Bits() const { return m_pConverted; }
    BOOL IsYuy2() const { return m_bYuy2; }
    // The picture was made at a reduced size: Size() pixels shown of rows RowPixels() wide.
    BOOL IsReduced() const { return m_bReduced; }
    CSize Size() const { return m_size; }
    int RowPixels() const { return m_bReduced ? CReducedPicture::RowPixels(m_size.cx) : m_size.cx; }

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

    // The picture's bytes (a picture of nWidth x nHeight, or the reduced one's whole rows) and
    // kind into copy; none without one.
    void CopyTo(PanePictureCopy& copy, int nWidth, int nHeight) const;

private:
    CDither m_dither;
    BYTE* m_pConverted = nullptr;
    BOOL m_bYuy2 = FALSE;
    BOOL m_bReduced = FALSE;
    CSize m_size{0, 0};
};
