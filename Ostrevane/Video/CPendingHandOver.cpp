/*
 * Passes pictures between threads through two slots: Put overwrites m_waiting, and Take swaps it
 * into m_taken, which the window thread then reads without the lock. m_bWaiting and m_bPosted are
 * separate because Drop can empty the slot while a post is still on its way.
 */
#include "CPendingHandOver.h"

#include "CSingleLock.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Copies nCopy bytes of pSource into a block of at least nSize bytes (the rest zero).
void CopyPlane(std::vector<BYTE>& plane, const BYTE* pSource, std::size_t nCopy, std::size_t nSize)
{
    plane.resize(std::max(nCopy, nSize));
    if (nCopy < plane.size())
        std::fill(plane.begin() + static_cast<std::ptrdiff_t>(nCopy), plane.end(), BYTE(0));
    if (pSource != nullptr && nCopy > 0)
        std::memcpy(plane.data(), pSource, nCopy);
}

} // namespace

BOOL CPendingHandOver::Put(const YuvPlanes* pPlanes, const PICTUREINFO* pInfo, DWORD dwFrameNumber)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_bWaiting)
        ++m_nSkipped;
    m_waiting.dwFrameNumber = dwFrameNumber;
    m_waiting.bHasInfo = pInfo != nullptr;
    m_waiting.info = pInfo != nullptr ? *pInfo : PICTUREINFO{};
    m_waiting.bHasPlanes = FALSE;
    if (pPlanes != nullptr && pPlanes->pY != nullptr && pPlanes->pCb != nullptr && pPlanes->pCr != nullptr &&
        pInfo != nullptr && pInfo->wWidth != 0 && pInfo->wHeight != 0)
    {
        // The converter reads the chroma planes as half the picture each way.
        const std::size_t nLuma = std::size_t(pInfo->wWidth) * pInfo->wHeight;
        const std::size_t nHalf = std::size_t(pInfo->wWidth / 2) * (pInfo->wHeight / 2);
        // A 704 x 576 picture needs 352 x 288 = 101376 bytes per chroma plane. If it states 352 x
        // 144, only 50688 are copied and CopyPlane zeroes the rest; a larger stated size is cut to
        // 101376.
        const std::size_t nChroma = pInfo->wChromaWidth != 0 && pInfo->wChromaHeight != 0
                                        ? std::min(std::size_t(pInfo->wChromaWidth) * pInfo->wChromaHeight, nHalf)
                                        : nHalf;
        CopyPlane(m_waiting.luma, pPlanes->pY, nLuma, nLuma);
        CopyPlane(m_waiting.cb, pPlanes->pCb, nChroma, nHalf);
        CopyPlane(m_waiting.cr, pPlanes->pCr, nChroma, nHalf);
        m_waiting.bHasPlanes = TRUE;
    }
    m_bWaiting = TRUE;
    // The outstanding post will fetch this newer picture.
    if (m_bPosted)
        return FALSE;
    m_bPosted = TRUE;
    return TRUE;
}

HandedPicture* CPendingHandOver::Take()
{
    CSingleLock lock(&m_lock, TRUE);
    // Cleared even when nothing waits; otherwise, after a Drop, no later Put would ask for a post.
    m_bPosted = FALSE;
    if (!m_bWaiting)
        return nullptr;
    m_bWaiting = FALSE;
    // The blocks change hands: neither side allocates again once both are sized.
    std::swap(m_waiting, m_taken);
    return &m_taken;
}

void CPendingHandOver::Drop()
{
    // Declared outside the locked block so that the planes are freed after the lock is released.
    HandedPicture dropped;
    {
        CSingleLock lock(&m_lock, TRUE);
        m_bWaiting = FALSE;
        std::swap(m_waiting, dropped);
    }
}

void CPendingHandOver::FreeTaken()
{
    // Freed outside the lock, as in Drop; the picture the last Take returned is empty from here
    // on.
    HandedPicture freed;
    {
        CSingleLock lock(&m_lock, TRUE);
        std::swap(m_taken, freed);
    }
}

void CPendingHandOver::PostFailed()
{
    CSingleLock lock(&m_lock, TRUE);
    // The picture keeps waiting; if the next Put replaces it, it counts as skipped.
    m_bPosted = FALSE;
}
