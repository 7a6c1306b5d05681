/*
 * Keeps a private copy of a picture, either a whole YUY2 frame or the source rectangle cut out of
 * a 24-bit one. Keep reuses its buffer while size and format stay the same, and GetHeader then
 * describes the copy.
 */
#include "CHandOverCopy.h"

#include <cstdlib>
#include <cstring>

void CHandOverCopy::Free()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
}

void CHandOverCopy::Keep(const BYTE* pPicture, const BITMAPINFOHEADER& header, const CRect& rcSource, BOOL bYuy2)
{
    const int nWidth = bYuy2 ? header.biWidth : rcSource.Width();
    const int nHeight = bYuy2 ? header.biHeight : rcSource.Height();
    const CRect rcCopy(0, 0, nWidth, nHeight);
    if (m_pBuffer != nullptr && (m_rect != rcCopy || m_bYuy2 != bYuy2))
        Free();
    // A null picture of unchanged size leaves the earlier copy in place.
    if (nWidth <= 0 || nHeight <= 0 || pPicture == nullptr)
        return;
    if (m_pBuffer == nullptr)
    {
        m_pBuffer = static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(nWidth) * nHeight * 3, 1));
        m_rect = rcCopy;
        m_bYuy2 = bYuy2;
        // The buffer stays null, so the next Keep tries to allocate again.
        if (m_pBuffer == nullptr)
            return;
    }
    if (bYuy2)
    {
        std::memcpy(m_pBuffer, pPicture, static_cast<std::size_t>(nWidth) * nHeight * 2);
        return;
    }
    // Source rows are taken as exactly biWidth x 3 bytes apart. With biWidth 8, top 1 and left 2,
    // copying starts at byte 24 + 6 = 30.
    const std::size_t nRowBytes = static_cast<std::size_t>(header.biWidth) * 3;
    const std::size_t nCopyRow = static_cast<std::size_t>(nWidth) * 3;
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(m_pBuffer + static_cast<std::size_t>(y) * nCopyRow,
                    pPicture + static_cast<std::size_t>(rcSource.top + y) * nRowBytes +
                        static_cast<std::size_t>(rcSource.left) * 3,
                    nCopyRow);
}

BITMAPINFOHEADER CHandOverCopy::GetHeader(const BITMAPINFOHEADER& base) const
{
    BITMAPINFOHEADER header = base;
    header.biWidth = m_rect.Width();
    header.biHeight = m_rect.Height();
    return header;
}
