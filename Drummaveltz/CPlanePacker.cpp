/*
 * Gives out picture planes without gaps between rows, either as the decoder's own pointers or as a
 * copy in one block laid out luma, Cb, Cr. Open must come before Pack, since it sets the size that
 * Pack checks the strides against and allocates the block. Close drops both, and Pack then refuses
 * pictures.
 */
#include "CPlanePacker.h"

#include <cstdlib>
#include <cstring>

BOOL CPlanePacker::Open(int nWidth, int nHeight)
{
    Close();
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // A width of 720 is 45 x 16 and needs no block. A 360x242 picture leaves a remainder of 8 and
    // gets 87120 + 2 x 21780 = 130680 bytes.
    if (nWidth % 16 != 0) {
        const size_t nLuma = size_t(nWidth) * size_t(nHeight);
        const size_t nChroma = size_t(nWidth / 2) * size_t(nHeight / 2);
        m_pPacked = static_cast<BYTE*>(std::malloc(nLuma + 2 * nChroma));
        if (m_pPacked == nullptr)
            return FALSE;
    }
    return TRUE;
}

void CPlanePacker::Close()
{
    std::free(m_pPacked);
    m_pPacked = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    m_bCopied = FALSE;
}

BOOL CPlanePacker::Pack(uint8_t* const ppPlanes[3], int nLumaStride, int nChromaStride, YuvPlanes& planes)
{
    const int nChromaWidth = m_nWidth / 2;
    const int nChromaHeight = m_nHeight / 2;
    if (m_nWidth <= 0 || nLumaStride < m_nWidth || nChromaStride < nChromaWidth)
        return FALSE;
    // Both strides must match: a 360-wide picture with luma rows 368 apart is copied.
    if (nLumaStride == m_nWidth && nChromaStride == nChromaWidth) {
        // Rows already contiguous: the decoder's own planes, without a copy.
        planes.pY = ppPlanes[0];
        planes.pCb = ppPlanes[1];
        planes.pCr = ppPlanes[2];
        m_bCopied = FALSE;
        return TRUE;
    }
    if (m_pPacked == nullptr)
        return FALSE;
    BYTE* pY = m_pPacked;
    BYTE* pCb = pY + size_t(m_nWidth) * size_t(m_nHeight);
    BYTE* pCr = pCb + size_t(nChromaWidth) * size_t(nChromaHeight);
    CopyRows(pY, ppPlanes[0], m_nWidth, m_nHeight, nLumaStride);
    CopyRows(pCb, ppPlanes[1], nChromaWidth, nChromaHeight, nChromaStride);
    CopyRows(pCr, ppPlanes[2], nChromaWidth, nChromaHeight, nChromaStride);
    planes.pY = pY;
    planes.pCb = pCb;
    planes.pCr = pCr;
    m_bCopied = TRUE;
    return TRUE;
}

void CPlanePacker::CopyRows(BYTE* pOut, const uint8_t* pIn, int nWidth, int nHeight, int nStride)
{
    for (int nRow = 0; nRow < nHeight; ++nRow)
        std::memcpy(pOut + size_t(nRow) * size_t(nWidth), pIn + size_t(nRow) * size_t(nStride), size_t(nWidth));
}
