/*
 * Converts a decoded 4:2:0 picture to 24-bit RGB or YUY2 and remembers where the result lies.
 * Convert tries a reduced RGB picture first if one is asked for, then a full-size one; YUY2 takes
 * a plain or a zoomed path. CopyTo reads through the stored pointer, so the buffer behind it must
 * still be alive.
 */
#include "CPaneConvertedPicture.h"

#include "CSingleLock.h"
#include "CVideoPaneShared.h"
#include "PictureScaler.h"

BYTE* CPaneConvertedPicture::Convert(CVideoPaneShared& shared, const Yuv420Picture& picture, BOOL bYuy2,
                                     const CRect& rcZoom, CSize reduceTo)
{
    BYTE* pOut = nullptr;
    // Full size is assumed until a reduction really yields a picture; a failed one leaves pOut
    // null and falls through to the full-size conversion.
    m_bReduced = FALSE;
    m_size = CSize(picture.width, picture.height);
    if (!bYuy2 && reduceTo.cx > 0 && reduceTo.cy > 0 && reduceTo != m_size)
    {
        m_dither.DitherYuv420ToRgbReduced(picture.width, picture.height, picture.chromaStride, picture.pY,
                                          picture.pCb, picture.pCr, reduceTo.cx, reduceTo.cy, &pOut);
        if (pOut != nullptr)
        {
            m_bReduced = TRUE;
            m_size = reduceTo;
        }
    }
    if (!bYuy2)
    {
        if (pOut == nullptr)
            m_dither.DitherYuv420ToRgb(picture.width, picture.height, picture.chromaStride, picture.pY, picture.pCb,
                                       picture.pCr, &pOut);
    }
    else if (rcZoom == CRect(0, 0, picture.width, picture.height))
        m_dither.DitherYuv420ToYuy2(picture.width, picture.height, picture.chromaStride, picture.pY, picture.pCb,
                                    picture.pCr, &pOut);
    else
    {
        // A zoomed picture is scaled through the shared zoom planes.
        CSingleLock lock(&shared.Lock(), TRUE);
        ScaleYuy2Zoom(m_dither, picture, rcZoom, shared.m_zoomPlanes, shared.m_scratch, &pOut);
    }
    // Stored even when null, so a failed conversion does not leave the previous picture in place.
    m_pConverted = pOut;
    m_bYuy2 = bYuy2;
    return pOut;
}

void CPaneConvertedPicture::CopyTo(PanePictureCopy& copy, int nWidth, int nHeight) const
{
    copy.bYuy2 = m_bYuy2;
    copy.bytes.clear();
    if (m_bReduced)
    {
        // A reduced picture overrides the caller's size: its rows may be wider than the pixels
        // shown, and the zoom rectangle marks the shown part.
        nWidth = RowPixels();
        nHeight = m_size.cy;
        copy.nWidth = nWidth;
        copy.nHeight = nHeight;
        copy.zoom = CRect(CPoint(0, 0), m_size);
    }
    if (m_pConverted == nullptr || nWidth <= 0 || nHeight <= 0)
        return;
    // For 352 x 288 this is 202752 bytes in YUY2 and 304128 in RGB.
    const std::size_t bytes = static_cast<std::size_t>(nWidth) * (m_bYuy2 ? 2 : 3) * static_cast<std::size_t>(nHeight);
    copy.bytes.assign(m_pConverted, m_pConverted + bytes);
}
