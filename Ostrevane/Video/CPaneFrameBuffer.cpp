/*
 * Keeps one memory DC with a bitmap between pictures: Begin hands it out for drawing, remaking
 * both through Free only when the size changes, and Present copies the result out in one blit.
 */
#include "CPaneFrameBuffer.h"

#include "TopDownBitmap.h"

CPaneFrameBuffer::CPaneFrameBuffer() : m_hDC(NULL), m_hBitmap(NULL), m_hInitialBitmap(NULL), m_nWidth(0), m_nHeight(0)
{
}

CPaneFrameBuffer::~CPaneFrameBuffer()
{
    Free();
}

void CPaneFrameBuffer::Free()
{
    // The first bitmap goes back in before the DC is deleted, because GDI does not delete a bitmap
    // that is still selected into a DC.
    if (m_hDC != NULL)
    {
        ::SelectObject(m_hDC, m_hInitialBitmap);
        ::DeleteDC(m_hDC);
        m_hDC = NULL;
    }
    if (m_hBitmap != NULL)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = NULL;
    // With the sizes at 0, GetBytes reports 0 for a freed buffer.
    m_nWidth = m_nHeight = 0;
}

HDC CPaneFrameBuffer::Begin(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return NULL;
    if (m_hDC != NULL && nWidth == m_nWidth && nHeight == m_nHeight)
        return m_hDC;
    Free();
    m_hDC = ::CreateCompatibleDC(NULL);
    if (m_hDC == NULL)
        return NULL;
    BYTE* pBits = nullptr;
    m_hBitmap = CreateTopDownBitmap(nWidth, nHeight, &pBits);
    if (m_hBitmap == NULL)
    {
        Free();
        return NULL;
    }
    m_hInitialBitmap = ::SelectObject(m_hDC, m_hBitmap);
    // As the pane's own DC: larger pictures shrink by dropping rows and columns.
    ::SetStretchBltMode(m_hDC, COLORONCOLOR);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return m_hDC;
}

BOOL CPaneFrameBuffer::Present(HDC hTarget)
{
    if (m_hDC == NULL || hTarget == NULL)
        return FALSE;
    return ::BitBlt(hTarget, 0, 0, m_nWidth, m_nHeight, m_hDC, 0, 0, SRCCOPY);
}
