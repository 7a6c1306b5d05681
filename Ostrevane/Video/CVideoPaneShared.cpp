/*
 * Keeps one reference-counted set of drawing resources for the video panes. AddPane builds the set
 * on the first call and only counts on later ones, and RemovePane deletes it when the count
 * returns to zero, so each AddPane needs one matching RemovePane. The registry lock covers the set
 * pointer and the count, while the set's own lock covers the presenter and the zoom planes. Where
 * both are needed, the registry lock is taken first.
 */
#include "CVideoPaneShared.h"

#include "CDib.h"
#include "CDither.h"
#include "CSingleLock.h"
#include "CVideoDraw.h"

#include <cstdlib>
#include <cstring>

namespace {

// The set and its pane count; panes come and go on the main thread, but tests and the
// bench read the count from others.
CCriticalSection s_registryLock;
CVideoPaneShared* s_pShared = nullptr;
int s_nPanes = 0;

// The zoom planes start at a 640 x 480 picture and grow with the pictures zoomed.
const int kZoomStartWidth = 640;
const int kZoomStartHeight = 480;

BYTE* AlignTo16(BYTE* p)
{
    // Rounds up by adding 15 and clearing the low four bits: 0x1008 becomes 0x1010, and 0x1000
    // stays. The result can lie up to 15 bytes into the block, so the caller allocates spare bytes
    // and frees the original pointer.
    return reinterpret_cast<BYTE*>((reinterpret_cast<ULONG_PTR>(p) + 15) & ~ULONG_PTR(15));
}

} // namespace

CVideoPaneShared* CVideoPaneShared::Get()
{
    return s_pShared;
}

int CVideoPaneShared::GetPaneCount()
{
    CSingleLock lock(&s_registryLock, TRUE);
    return s_nPanes;
}

BOOL CVideoPaneShared::GetFirstProbe(int& nUnsuitable)
{
    CSingleLock lock(&s_registryLock, TRUE);
    if (s_pShared == nullptr)
        return FALSE;
    nUnsuitable = s_pShared->m_nFirstProbe;
    return TRUE;
}

CVideoPaneShared* CVideoPaneShared::AddPane(AppImageSet* pImages, BOOL bDirectDraw, BOOL bProbeAllowed)
{
    CSingleLock lock(&s_registryLock, TRUE);
    if (s_pShared == nullptr)
        s_pShared = new CVideoPaneShared(pImages, bDirectDraw, bProbeAllowed);
    else if (s_pShared->m_pImages == nullptr && pImages != nullptr)
    {
        // A set first made without images gets them, and its logo, from the first later pane that
        // brings some.
        CSingleLock shared(&s_pShared->m_lock, TRUE);
        s_pShared->m_pImages = pImages;
        s_pShared->MakeLogo();
    }
    ++s_nPanes;
    return s_pShared;
}

BOOL CVideoPaneShared::RemovePane()
{
    CSingleLock lock(&s_registryLock, TRUE);
    // The first test stops a surplus call before the decrement, so the count cannot go negative.
    // With two panes it drops to 1 and the set stays.
    if (s_nPanes <= 0 || --s_nPanes > 0)
        return FALSE;
    delete s_pShared;
    s_pShared = nullptr;
    return TRUE;
}

CVideoPaneShared::CVideoPaneShared(AppImageSet* pImages, BOOL bDirectDraw, BOOL bProbeAllowed)
    : m_pImages(pImages),
      m_bDirectDraw(bDirectDraw),
      m_pPresenter(std::make_unique<CVideoDraw>()),
      m_hSelectedBrush(::CreateSolidBrush(RGB(0xFF, 0xFF, 0x00))),
      m_hNormalBrush(::CreateSolidBrush(RGB(0x80, 0x00, 0x80))),
      m_hAlarmBrush(::CreateSolidBrush(RGB(0xFF, 0x00, 0x00))),
      m_pLogoYuy2(nullptr),
      m_zoomPlanes{},
      m_scratch{},
      m_pZoomRgb(nullptr),
      m_nZoomRgbCapacity(0),
      m_pWorkBuffers{},
      m_nPresenterUnsuitable(0),
      m_nFirstProbe(bProbeAllowed ? 0 : 1),
      m_bPresenterTried(FALSE),
      m_pLogoRaw(nullptr),
      m_pZoomRaw{}
{
    // When the probe forbids it, the presenter stays untried, so a later OpenPresenter call can
    // still open it.
    if (bProbeAllowed)
        OpenPresenter(0);
    EnsureZoomPlanes(kZoomStartWidth, kZoomStartHeight);
    m_scratch.pData = static_cast<BYTE*>(std::calloc(kScalerBufferBytes, 1));
    // A failed allocation leaves capacity 0 beside the null pointer, so the two stay consistent.
    m_scratch.capacity = m_scratch.pData != nullptr ? kScalerBufferBytes : 0;
    m_pZoomRgb = static_cast<BYTE*>(std::calloc(kScalerBufferBytes, 1));
    m_nZoomRgbCapacity = m_pZoomRgb != nullptr ? kScalerBufferBytes : 0;
    MakeLogo();
    for (BYTE*& pWork : m_pWorkBuffers)
        pWork = static_cast<BYTE*>(
            ::VirtualAlloc(nullptr, kWorkBufferBytes, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
}

CVideoPaneShared::~CVideoPaneShared()
{
    if (m_bDirectDraw)
        m_pPresenter->Close();
    m_pPresenter.reset();
    for (BYTE* pWork : m_pWorkBuffers)
    {
        if (pWork != nullptr)
        {
            ::VirtualFree(pWork, kWorkBufferBytes, MEM_DECOMMIT);
            ::VirtualFree(pWork, 0, MEM_RELEASE);
        }
    }
    // m_pLogoYuy2 points into this block and m_zoomPlanes repeats the m_pZoomRaw pointers, so only
    // the raw pointers are freed.
    std::free(m_pLogoRaw);
    for (BYTE* pPlane : m_pZoomRaw)
        std::free(pPlane);
    std::free(m_scratch.pData);
    std::free(m_pZoomRgb);
    ::DeleteObject(m_hSelectedBrush);
    ::DeleteObject(m_hNormalBrush);
    ::DeleteObject(m_hAlarmBrush);
}

BOOL CVideoPaneShared::OpenPresenter(int nUnsuitable)
{
    // The presenter opens once; a failed DirectDraw switches DirectDraw off for all panes.
    CSingleLock lock(&m_lock, TRUE);
    if (!m_bDirectDraw)
        return FALSE;
    // Later calls ignore nUnsuitable and report the mode the first attempt ended in.
    if (m_bPresenterTried)
        return m_pPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib;
    m_bPresenterTried = TRUE;
    m_nPresenterUnsuitable = nUnsuitable;
    m_pPresenter->SetUnsuitableFlag(&m_nPresenterUnsuitable);
    if (!m_pPresenter->Open(NULL, 1))
        m_bDirectDraw = FALSE;
    return m_bDirectDraw;
}

void CVideoPaneShared::MakeLogo()
{
    if (m_pLogoYuy2 != nullptr || m_pImages == nullptr || m_pImages->pChannelLogo == nullptr)
        return;
    const CDib& logo = *m_pImages->pChannelLogo;
    if (!logo.IsLoaded() || logo.GetWidth() != kLogoWidth || logo.GetHeight() != kLogoHeight ||
        logo.GetBitCount() != 24 || logo.GetBits() == nullptr)
        return;
    // The YUY2 logo takes 320 x 240 x 2 = 153,600 bytes, which the constant exceeds by 32; the
    // added 16 make room for the alignment shift.
    m_pLogoRaw = static_cast<BYTE*>(std::calloc(kLogoYuy2Bytes + 16, 1));
    if (m_pLogoRaw == nullptr)
        return;
    m_pLogoYuy2 = AlignTo16(m_pLogoRaw);
    CDither::DitherRgbToYuy2(kLogoWidth, kLogoHeight, logo.GetBits(), m_pLogoYuy2);
}

BOOL CVideoPaneShared::EnsureZoomPlanes(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    CSingleLock lock(&m_lock, TRUE);
    const std::size_t nLuma = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    // Chroma halves round up for odd sizes: 5 x 3 needs 15 luma bytes and 3 x 2 = 6 per chroma
    // plane.
    const std::size_t nChroma = static_cast<std::size_t>((nWidth + 1) / 2) * static_cast<std::size_t>((nHeight + 1) / 2);
    // Byte counts are compared, not dimensions, so 480 x 640 fits planes made for 640 x 480.
    if (nLuma <= m_zoomPlanes.lumaCapacity && nChroma <= m_zoomPlanes.chromaCapacity)
        return TRUE;
    BYTE* pY = static_cast<BYTE*>(std::calloc(nLuma, 1));
    BYTE* pCb = static_cast<BYTE*>(std::calloc(nChroma, 1));
    BYTE* pCr = static_cast<BYTE*>(std::calloc(nChroma, 1));
    if (pY == nullptr || pCb == nullptr || pCr == nullptr)
    {
        std::free(pY);
        std::free(pCb);
        std::free(pCr);
        return FALSE;
    }
    // Old planes go only once all three new ones exist. Their contents are not copied, and
    // pointers read earlier from m_zoomPlanes become invalid, so users must hold the lock from
    // reading them to their last use.
    for (BYTE* pOld : m_pZoomRaw)
        std::free(pOld);
    m_pZoomRaw[0] = pY;
    m_pZoomRaw[1] = pCb;
    m_pZoomRaw[2] = pCr;
    m_zoomPlanes = ZoomPlanes{pY, pCb, pCr, nLuma, nChroma};
    return TRUE;
}
