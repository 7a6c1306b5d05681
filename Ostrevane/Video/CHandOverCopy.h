#pragma once
// CHandOverCopy: what a pane keeps of the last picture handed over to it from another pane,
// for repainting: the presented source rectangle's pixels in the format they were presented
// in (24-bit rows, or a whole YUY2 picture), never more than the picture holds. Used under
// the receiving pane's picture lock.

#include "CRect.h"
#include "FrameworkBase.h"

#include <windows.h>

class CHandOverCopy
{
public:
    CHandOverCopy() = default;
    ~CHandOverCopy() { Free(); }
    CHandOverCopy(const CHandOverCopy&) = delete;
    CHandOverCopy& operator=(const CHandOverCopy&) = delete;

    // Keeps the picture as presented: pPicture with header's size, the source rectangle of
    // it (24 bits), or the whole picture (bYuy2: header width x height x 2 bytes). The block
    // is made again only when the rectangle or the format changes.
    void Keep(const BYTE* pPicture, const BITMAPINFOHEADER& header, const CRect& rcSource, BOOL bYuy2);
    void Free();

    BOOL IsHeld() const { return m_pBuffer != nullptr; }
    const BYTE* GetBits() const { return m_pBuffer; }
    BOOL IsYuy2() const { return m_bYuy2; }
    // The header for drawing the copy whole.
    BITMAPINFOHEADER GetHeader(const BITMAPINFOHEADER& base) const;

private:
    BYTE* m_pBuffer = nullptr;
    CRect m_rect;
    BOOL m_bYuy2 = FALSE;
};
