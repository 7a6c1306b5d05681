#include "CVideoWnd.h"

#include "AfxGlobals.h"
#include "CDC.h"
#include "CDib.h"
#include "CFont.h"
#include "CSingleLock.h"
#include "CVideoDraw.h"
#include "CVideoPaneShared.h"
#include "DirectDrawProbe.h"
#include "CWinApp.h"
#include "PictureScaler.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

std::atomic<int> s_nForcedProbe{-1};
BOOL* s_pContextMenuFlag = nullptr;

// The DirectDraw probe, or the result a test forced for every pane. The panes are made
// together at start-up, on the main thread: the first asks DirectDraw, the others take its
// answer from the shared set (some drivers take a quarter of a second to make and drop a
// DirectDraw object, and sixteen of them kept the main window from answering for seconds).
int ProbedUnsuitability()
{
    const int nForced = s_nForcedProbe.load();
    if (nForced >= 0)
        return nForced;
    int nFirst = 0;
    return CVideoPaneShared::GetFirstProbe(nFirst) ? nFirst : ProbeDirectDraw();
}

} // namespace

BEGIN_MESSAGE_MAP(CVideoWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_DROPFILES()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_PANE_HANDED_PICTURE, OnHandedPicture)
END_MESSAGE_MAP()

CVideoPaneShared* CVideoWnd::Shared()
{
    return CVideoPaneShared::Get();
}

void CVideoWnd::ForceDirectDrawProbe(int nUnsuitable)
{
    s_nForcedProbe.store(nUnsuitable);
}

int CVideoWnd::GetInstanceCount()
{
    return CVideoPaneShared::GetPaneCount();
}

void CVideoWnd::SetContextMenuFlag(BOOL* pFlag)
{
    s_pContextMenuFlag = pFlag;
}

// ---- construction -------------------------------------------------------------------------

CVideoWnd::CVideoWnd(AppImageSet* pImages, BOOL bDirectDraw)
    : CPanePrinting(this, *this)
    , CPaneDecodeThread(*this, *this)
    , m_pParent(nullptr)
    , m_nPaneIndex(0)
    , m_presenter(ProbedUnsuitability())
    , m_pictureInfo{}
    , m_nAreaWidth(0)
    , m_nAreaHeight(0)
    , m_outputHeader{}
    , m_bPresentationChanged(FALSE)
    , m_bPictureReset(FALSE)
    , m_hBorderBrush(NULL)
    , m_hOwnDC(NULL)
    , m_nFrameNumber(0)
    , m_zoom(::ResetZoom(kLogoWidth, kLogoHeight))
    , m_lastPlanes{}
    , m_bFeedEnded(FALSE)
{
    m_pictureInfo.wWidth = kLogoWidth;
    m_pictureInfo.wHeight = kLogoHeight;
    m_pictureInfo.wChromaWidth = kLogoWidth / 2;
    m_pictureInfo.wChromaHeight = kLogoHeight / 2;
    m_outputHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_outputHeader.biPlanes = 1;
    m_outputHeader.biBitCount = 24;
    m_outputHeader.biCompression = BI_RGB;
    m_outputHeader.biWidth = kLogoWidth;
    m_outputHeader.biHeight = kLogoHeight;

    CVideoPaneShared* pShared = CVideoPaneShared::AddPane(pImages, bDirectDraw, !m_presenter.IsDirectDrawUnsuitable());
    m_hBorderBrush = pShared->m_hNormalBrush;
    m_presenter.FollowSwitch(pShared->m_bDirectDraw.load());
}

CVideoWnd::~CVideoWnd()
{
    // The decode ends before anything it draws with goes.
    StopDecode(FALSE);
    WaitDecodeEnd(FALSE);
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_presenter.Close();
        m_picture.Free();
        m_handOver.Copy().Free();
        m_composition.Free();
    }
    if (m_hOwnDC != NULL && m_hWnd != NULL)
        ::ReleaseDC(m_hWnd, m_hOwnDC);
    m_hOwnDC = NULL;
    if (m_hWnd != NULL)
        DestroyWindow();
    CVideoPaneShared::RemovePane();
}

BOOL CVideoWnd::Create(DWORD dwStyle, CWnd* pParent, UINT nPaneIndex)
{
    m_pParent = pParent;
    m_nPaneIndex = nPaneIndex;
    AttachCaptions(NULL, nPaneIndex);
    if (nPaneIndex != 0xFFFFFFFF)
        m_captions.SetServerCaption(nPaneIndex, CString());
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_OWNDC | CS_DBLCLKS, NULL, NULL, NULL);
    if (!CreateEx(0, lpszClass, "Video Window", dwStyle & ~WS_CAPTION, 0, 0, 0, 0,
                  pParent != nullptr ? pParent->GetSafeHwnd() : NULL, NULL))
    {
        AfxMessageBox("Window Creation Fail", MB_ICONHAND);
        return FALSE;
    }
    AttachCaptions(m_hWnd, nPaneIndex);
    m_hOwnDC = ::GetDC(m_hWnd);
    // The pane's own DC keeps this for its whole life: a picture larger than the pane is
    // shrunk by dropping rows and columns, not by combining every source pixel (the default
    // mode), which costs a D1 picture's worth of work per small pane and darkens thin lines.
    if (m_hOwnDC != NULL)
        ::SetStretchBltMode(m_hOwnDC, COLORONCOLOR);

    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_presenter.Open(*Shared(), m_hWnd, m_pictureInfo.wWidth, m_pictureInfo.wHeight);
    }
    DragAcceptFiles(TRUE);
    return TRUE;
}

// ---- decoding -------------------------------------------------------------------------------

void CVideoWnd::OnStreamStarting(BOOL bHandsOn)
{
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_handOver.SetHandsOn(bHandsOn);
        m_handOver.EndShowingHanded();
        m_bPresentationChanged = FALSE;
        m_zoom = ::ResetZoom(m_pictureInfo.wWidth, m_pictureInfo.wHeight);
    }
    // A picture handed over before this stream is not shown after its start.
    m_handOver.Pending().Drop();
    m_captions.SetTimeText("00 : 00 : 00");
}

void CVideoWnd::OnStreamStopping(BOOL bDropHandOver)
{
    m_handOver.Pending().Drop();
    CSingleLock lock(&m_csPicture, TRUE);
    m_handOver.EndShowingHanded();
    if (bDropHandOver)
    {
        m_handOver.SetHandsOn(FALSE);
        m_handOver.Copy().Free();
    }
}

void CVideoWnd::OnStreamEnded(BOOL bKeepLastPicture, BOOL bDecoderFailed)
{
    BOOL bInvalidate = m_captions.EndAlarm();
    CSingleLock lock(&m_csPicture, TRUE);
    if (!bKeepLastPicture || bDecoderFailed)
    {
        m_picture.Free();
        // A picture that was not kept is not brought back by the next stream.
        m_bPictureReset = TRUE;
        if (bDecoderFailed)
            bInvalidate = TRUE;
    }
    m_lastPlanes = YuvPlanes{};
    lock.Unlock();
    // Pictures handed over are drawn on this window's thread: only there may the last one's
    // planes go (elsewhere they wait for the next end there).
    if (m_hWnd != NULL && ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId())
        m_handOver.Pending().FreeTaken();
    if (bInvalidate)
        RepaintPane();
}

PICTUREINFO CVideoWnd::OnDecoderOpening()
{
    CSingleLock lock(&m_csPicture, TRUE);
    m_bFeedEnded = FALSE;
    return m_pictureInfo;
}

void CVideoWnd::OnDecoderReady(const PICTUREINFO& info, const PICTUREINFO& previous)
{
    CSingleLock lock(&m_csPicture, TRUE);
    m_pictureInfo = info;
    ApplyPictureSize(info.wWidth, info.wHeight);
    if (previous.wWidth != info.wWidth || previous.wHeight != info.wHeight || m_bPictureReset)
    {
        m_picture.Free();
        m_bPictureReset = FALSE;
    }
    if (m_picture.IsDirty())
        m_picture.Prepare(info.wWidth, info.wHeight);
}

void CVideoWnd::ForgetPlanes(BOOL bFeedEnded)
{
    CSingleLock lock(&m_csPicture, TRUE);
    if (bFeedEnded)
        m_bFeedEnded = TRUE;
    m_lastPlanes = YuvPlanes{};
}

void CVideoWnd::ApplyPictureSize(int nWidth, int nHeight)
{
    m_zoom = ::ResetZoom(nWidth, nHeight);
    m_outputHeader.biWidth = nWidth;
    m_outputHeader.biHeight = nHeight;
    // Zoomed pictures of this size must fit the shared zoom planes.
    Shared()->EnsureZoomPlanes(nWidth, nHeight);
}

void CVideoWnd::ResetPicture()
{
    CSingleLock lock(&m_csPicture, TRUE);
    m_picture.Free();
    m_lastPlanes = YuvPlanes{};
    m_bPictureReset = TRUE;
}

// ---- pictures -------------------------------------------------------------------------------

DecodedPictureFate CVideoWnd::PresentDecoded(YuvPlanes* pPlanes, int nFrameNumber, PICTUREINFO* pHandedInfo)
{
    CSingleLock lock(&m_csPicture, TRUE);
    m_nFrameNumber = nFrameNumber;
    m_lastPlanes = *pPlanes;
    m_keptPlanes.MarkFresh();
    DecodedPictureFate fate = DecodedPictureFate::Dropped;
    if (!m_picture.IsDirty())
    {
        if (!m_handOver.ShowsOwnPictures())
        {
            // An own picture ends the hand-over shown here.
            const BOOL bHooked = m_handOver.EndShowingHanded();
            if (m_handOver.HandsOn())
            {
                *pHandedInfo = m_pictureInfo;
                fate = DecodedPictureFate::HandOn;
            }
            else if (bHooked && !m_handOver.Copy().IsHeld())
            {
                DrawOwnPicture(FALSE);
                fate = DecodedPictureFate::Shown;
            }
        }
        else
        {
            DrawOwnPicture(TRUE);
            fate = DecodedPictureFate::Shown;
        }
    }
    // A picture the decoder hands over while it closes the stream is drawn, not kept.
    if (m_bFeedEnded)
        m_lastPlanes = YuvPlanes{};
    return fate;
}

void CVideoWnd::DrawOwnPicture(BOOL bTimed)
{
    CPaneStageCounters* pCounters = bTimed ? &StageCounters() : nullptr;
    CSingleLock presenter(&Shared()->Lock(), m_presenter.ThroughShared());
    {
        std::optional<CPaneStageCounters::Stage> convert;
        if (pCounters != nullptr)
            convert.emplace(*pCounters, CPaneStageCounters::Stage::Convert);
        ConvertLastPlanes(m_presenter.TakesYuy2());
    }
    HDC hComposed = NULL;
    {
        std::optional<CPaneStageCounters::Stage> draw;
        if (pCounters != nullptr)
            draw.emplace(*pCounters, CPaneStageCounters::Stage::Draw);
        hComposed = m_composition.Begin(m_presenter, m_hOwnDC, m_nAreaWidth, m_nAreaHeight);
        DrawCurrent(hComposed);
    }
    // The captions, and the picture with them to the window.
    std::optional<CPaneStageCounters::Stage> captions;
    if (pCounters != nullptr)
        captions.emplace(*pCounters, CPaneStageCounters::Stage::Captions);
    FinishComposition(hComposed, m_hOwnDC, FALSE);
}

void CVideoWnd::KeepDroppedPlanes(const YuvPlanes* pPlanes)
{
    // The decoder keeps only the last picture's buffers for the pane: planes of an older
    // picture may be freed under a repaint. A dropped picture does not wait for the lock
    // of the pane (a late pane would only fall further behind): when a repaint holds it,
    // the planes kept are marked stale and no repaint converts them.
    if (!::TryEnterCriticalSection(&m_csPicture.m_sect))
    {
        // A repaint converting the kept planes right now is waited for (that one only).
        m_keptPlanes.MarkStale();
        return;
    }
    m_lastPlanes = m_bFeedEnded ? YuvPlanes{} : *pPlanes;
    m_keptPlanes.MarkFresh();
    ::LeaveCriticalSection(&m_csPicture.m_sect);
}

CSize CVideoWnd::ReducedSize(int nWidth, int nHeight) const
{
    // The picture is then made at the size it is shown and drawn 1:1. Zoom, DirectDraw and
    // full screen keep the full-size picture.
    if (m_presenter.UsesDirectDraw() || !m_presenter.ComposesInMemory() ||
        m_zoom.rect != CRect(0, 0, nWidth, nHeight) || m_nAreaWidth <= 0 || m_nAreaHeight <= 0 ||
        m_nAreaWidth > nWidth || m_nAreaHeight > nHeight || (m_nAreaWidth == nWidth && m_nAreaHeight == nHeight))
        return CSize(0, 0);
    return CSize(m_nAreaWidth, m_nAreaHeight);
}

BYTE* CVideoWnd::ConvertLastPlanes(BOOL bYuy2, BOOL bFullSize)
{
    const CKeptPlanesGuard::Read read(m_keptPlanes);
    if (m_lastPlanes.pY == nullptr || m_picture.IsDirty() || !read.Allowed())
        return m_picture.Bits();
    const int nWidth = m_pictureInfo.wWidth;
    const int nHeight = m_pictureInfo.wHeight;
    return m_picture.Convert(
        *Shared(), Yuv420Picture{m_lastPlanes.pY, m_lastPlanes.pCb, m_lastPlanes.pCr, nWidth, nHeight, nWidth / 2},
        bYuy2, m_zoom.rect, bFullSize ? CSize(0, 0) : ReducedSize(nWidth, nHeight));
}

void CVideoWnd::DrawPictureBits(HDC hDC, const BYTE* pBits, const BITMAPINFOHEADER& header, const CRect& rcSource,
                                BOOL bYuy2)
{
    m_presenter.Draw(hDC, pBits, header, rcSource, bYuy2, m_nAreaWidth, m_nAreaHeight);
}

void CVideoWnd::DrawLogo(HDC hDC)
{
    CVideoPaneShared* pShared = Shared();
    if (m_presenter.TakesYuy2() && pShared->m_pLogoYuy2 != nullptr)
    {
        BITMAPINFOHEADER header = m_outputHeader;
        header.biWidth = kLogoWidth;
        header.biHeight = kLogoHeight;
        DrawPictureBits(hDC, pShared->m_pLogoYuy2, header, CRect(), TRUE);
        return;
    }
    const CDib* pLogo = pShared->m_pImages != nullptr ? pShared->m_pImages->pChannelLogo : nullptr;
    if (pLogo == nullptr || !pLogo->IsLoaded() || pLogo->GetBitmapInfo() == nullptr)
    {
        // No logo: the pane's black background, so that captions never land on older ones.
        if (hDC != NULL)
        {
            const RECT rcArea{0, 0, m_nAreaWidth, m_nAreaHeight};
            ::FillRect(hDC, &rcArea, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        }
        return;
    }
    const BITMAPINFOHEADER& header = pLogo->GetBitmapInfo()->bmiHeader;
    DrawPictureBits(hDC, pLogo->GetBits(), header, CRect(0, 0, pLogo->GetWidth(), pLogo->GetHeight()), FALSE);
}

void CVideoWnd::DrawCurrent(HDC hDC)
{
    const BYTE* pConverted = m_picture.Bits();
    if (pConverted == nullptr)
    {
        DrawLogo(hDC);
        return;
    }
    BITMAPINFOHEADER header = m_outputHeader;
    header.biWidth = m_pictureInfo.wWidth;
    header.biHeight = m_pictureInfo.wHeight;
    if (m_picture.IsYuy2())
    {
        DrawPictureBits(hDC, pConverted, header, CRect(), TRUE);
        return;
    }
    if (m_picture.IsReduced())
    {
        // Made at the area's size (rows padded to whole DIB rows): drawn 1:1.
        header.biWidth = m_picture.RowPixels();
        header.biHeight = m_picture.Size().cy;
        DrawPictureBits(hDC, pConverted, header, CRect(CPoint(0, 0), m_picture.Size()), FALSE);
        return;
    }
    if (!m_presenter.UsesDirectDraw() && RgbZoomScales(m_zoom.rect, header.biWidth, m_nAreaWidth, m_nAreaHeight))
    {
        // Scaled into the shared zoom buffer and drawn from it at once.
        CVideoPaneShared* pShared = Shared();
        CSingleLock shared(&pShared->Lock(), TRUE);
        if (ScaleRgbZoom(pConverted, header.biWidth, header.biHeight, m_zoom.rect, m_nAreaWidth, m_nAreaHeight,
                         pShared->m_pZoomRgb, pShared->m_nZoomRgbCapacity, pShared->m_scratch))
        {
            header.biWidth = m_nAreaWidth;
            header.biHeight = m_nAreaHeight;
            DrawPictureBits(hDC, pShared->m_pZoomRgb, header, CRect(), FALSE);
            return;
        }
    }
    DrawPictureBits(hDC, pConverted, header, m_presenter.UsesDirectDraw() ? CRect() : m_zoom.rect, FALSE);
}

void CVideoWnd::RepaintPicture(CDC* pDC)
{
    CSingleLock lock(&m_csPicture, TRUE);
    CSingleLock presenter(&Shared()->Lock(), m_presenter.ThroughShared());
    HDC hDC = pDC != nullptr && pDC->GetSafeHdc() != NULL ? pDC->GetSafeHdc() : m_hOwnDC;
    const BOOL bOwn = m_handOver.ShowsOwnPictures();
    if (bOwn)
    {
        const BOOL bYuy2 = m_presenter.TakesYuy2();
        if ((m_bPresentationChanged || bYuy2) && m_lastPlanes.pY != nullptr)
        {
            m_bPresentationChanged = FALSE;
            ConvertLastPlanes(bYuy2);
        }
        HDC hComposed = m_composition.Begin(m_presenter, hDC, m_nAreaWidth, m_nAreaHeight);
        DrawCurrent(hComposed);
        FinishComposition(hComposed, hDC, FALSE);
        return;
    }
    HDC hComposed = m_composition.Begin(m_presenter, hDC, m_nAreaWidth, m_nAreaHeight);
    CHandOverCopy& copy = m_handOver.Copy();
    if (copy.IsHeld())
        DrawPictureBits(hComposed, copy.GetBits(), copy.GetHeader(m_outputHeader), CRect(), copy.IsYuy2());
    else
    {
        DrawLogo(hComposed);
        m_handOver.SetFrameNumber(m_nFrameNumber);
    }
    FinishComposition(hComposed, hDC, TRUE);
}

void CVideoWnd::PresentFrame(YuvPlanes* pPlanes, PICTUREINFO* pInfo, CString /*strTimeText*/, DWORD dwFrameNumber)
{
    // The handing pane's thread copies and posts; the window's thread draws.
    if (!m_handOver.Pending().Put(pPlanes, pInfo, dwFrameNumber))
        return;
    if (m_hWnd == NULL || !::PostMessageA(m_hWnd, WM_PANE_HANDED_PICTURE, 0, 0))
        m_handOver.Pending().PostFailed();
}

LRESULT CVideoWnd::OnHandedPicture(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (HandedPicture* pPicture = m_handOver.Pending().Take())
        ShowHandedPicture(*pPicture);
    return 0;
}

void CVideoWnd::ShowHandedPicture(HandedPicture& picture)
{
    CSingleLock lock(&m_csPicture, TRUE);
    m_handOver.ShowHanded(static_cast<int>(picture.dwFrameNumber));
    if (picture.bHasInfo)
        m_pictureInfo = picture.info;
    const int nWidth = m_pictureInfo.wWidth;
    const int nHeight = m_pictureInfo.wHeight;
    if (m_picture.IsDirty() || m_outputHeader.biWidth != nWidth || m_outputHeader.biHeight != nHeight)
    {
        m_picture.Free();
        ApplyPictureSize(nWidth, nHeight);
        m_lastPlanes = YuvPlanes{};
        m_picture.Prepare(nWidth, nHeight);
    }
    if (!picture.bHasPlanes || m_picture.IsDirty())
        return;
    const YuvPlanes planes = picture.Planes();
    const YuvPlanes* pPlanes = &planes;

    // Convert the handed planes as the pane's own would be.
    CSingleLock presenter(&Shared()->Lock(), m_presenter.ThroughShared());
    const BOOL bYuy2 = m_presenter.TakesYuy2();
    BYTE* pOut = m_picture.Convert(*Shared(),
                                   Yuv420Picture{pPlanes->pY, pPlanes->pCb, pPlanes->pCr, nWidth, nHeight, nWidth / 2},
                                   bYuy2, m_zoom.rect, ReducedSize(nWidth, nHeight));
    if (pOut == nullptr)
        return;

    // What is presented: the picture, or its zoomed area scaled to the picture area.
    BITMAPINFOHEADER header = m_outputHeader;
    const BYTE* pPicture = pOut;
    CRect rcSource(0, 0, nWidth, nHeight);
    CVideoPaneShared* pShared = Shared();
    const BOOL bReduced = !bYuy2 && m_picture.IsReduced();
    const BOOL bScales = !bYuy2 && !bReduced && !m_presenter.UsesDirectDraw() &&
                         RgbZoomScales(m_zoom.rect, nWidth, m_nAreaWidth, m_nAreaHeight);
    CSingleLock shared(&pShared->Lock(), bScales);
    if (bReduced)
        rcSource = CRect(CPoint(0, 0), m_picture.Size());
    else if (bScales && ScaleRgbZoom(pOut, nWidth, nHeight, m_zoom.rect, m_nAreaWidth, m_nAreaHeight,
                                     pShared->m_pZoomRgb, pShared->m_nZoomRgbCapacity, pShared->m_scratch))
    {
        pPicture = pShared->m_pZoomRgb;
        rcSource = CRect(0, 0, m_nAreaWidth, m_nAreaHeight);
    }
    else if (!bYuy2 && !m_presenter.UsesDirectDraw())
        rcSource = m_zoom.rect;
    header.biWidth = pPicture != pOut ? m_nAreaWidth : bReduced ? m_picture.RowPixels() : nWidth;
    header.biHeight = pPicture != pOut ? m_nAreaHeight : m_picture.Size().cy;

    // The copy kept for repainting: what was presented, in its format.
    m_handOver.Copy().Keep(pPicture, header, rcSource, bYuy2);

    m_nFrameNumber = static_cast<int>(picture.dwFrameNumber);
    HDC hComposed = m_composition.Begin(m_presenter, m_hOwnDC, m_nAreaWidth, m_nAreaHeight);
    DrawPictureBits(hComposed, pPicture, header, rcSource, bYuy2);
    shared.Unlock();
    FinishComposition(hComposed, m_hOwnDC, FALSE);
}

// ---- captions -------------------------------------------------------------------------------

void CVideoWnd::LayoutPaneCaptions(ICaptionSink& sink)
{
    CSingleLock lock(&m_captions.Lock(), TRUE);
    LayoutCaptions(m_captions.Snapshot(m_nAreaWidth, m_nAreaHeight, m_nFrameNumber), sink);
}

void CVideoWnd::FinishComposition(HDC hComposed, HDC hWindowDC, BOOL bHooked)
{
    if (hComposed == NULL || hWindowDC == NULL)
        return;
    CaptionState state;
    {
        CSingleLock lock(&m_captions.Lock(), TRUE);
        // A pane that shows another's picture (or its logo instead) numbers it as handed.
        state = m_captions.Snapshot(m_nAreaWidth, m_nAreaHeight, bHooked ? m_handOver.FrameNumber() : m_nFrameNumber);
    }
    CVideoPaneShared* pShared = Shared();
    m_composition.Finish(m_presenter, hComposed, hWindowDC, state, pShared->m_pImages, pShared->m_hAlarmBrush);
}

void CVideoWnd::InvalidatePane()
{
    RepaintPane();
}

int CVideoWnd::GetFrameNumber()
{
    CSingleLock lock(&m_csPicture, TRUE);
    return m_nFrameNumber;
}

// ---- placement, presenter, zoom ----------------------------------------------------------------

void CVideoWnd::MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    {
        CSingleLock lock(&m_csPicture, TRUE);
        CSingleLock shared(&Shared()->Lock(), TRUE);
        if (nWidth != m_nAreaWidth && m_zoom.rect != CRect(0, 0, m_pictureInfo.wWidth, m_pictureInfo.wHeight))
            m_zoom = ::ResetZoom(m_pictureInfo.wWidth, m_pictureInfo.wHeight);
        m_nAreaWidth = nWidth;
        m_nAreaHeight = nHeight;
        m_bPresentationChanged = TRUE;
        // Back from full screen: the own presenter again; then the one for the new area.
        m_presenter.ReturnToOwn(*Shared(), FALSE);
        const BOOL bShowsOwn = m_handOver.ShowsOwnPictures();
        if (m_presenter.ChooseForArea(*Shared(), m_hWnd, nWidth, nHeight, bShowsOwn) && !HasDecoder())
            m_picture.Forget();
    }
    if (m_hWnd != NULL)
        ::MoveWindow(m_hWnd, x, y, nWidth + 2, nHeight + 2, bRepaint);
}

BOOL CVideoWnd::ShowVideo(BOOL bShow)
{
    if (m_hWnd == NULL)
        return FALSE;
    CVideoPaneShared* pShared = Shared();
    CSingleLock lock(&m_csPicture, TRUE);
    if (!bShow && m_presenter.UsesDirectDraw() && pShared->m_bDirectDraw && m_presenter.ThroughShared())
    {
        CSingleLock shared(&pShared->Lock(), TRUE);
        m_presenter.ReturnToOwn(*pShared, TRUE);
        m_nAreaWidth = 0;
        m_nAreaHeight = 0;
        shared.Unlock();
        lock.Unlock();
        ::MoveWindow(m_hWnd, 0, 0, 2, 2, FALSE);
        return TRUE;
    }
    lock.Unlock();
    return ::ShowWindow(m_hWnd, bShow ? SW_SHOW : SW_HIDE);
}

BOOL CVideoWnd::IsSelected() const
{
    CVideoPaneShared* pShared = Shared();
    return pShared != nullptr && m_hBorderBrush == pShared->m_hSelectedBrush;
}

void CVideoWnd::FrameBorder(HDC hDC, HBRUSH hBrush)
{
    if (hDC == NULL || hBrush == NULL)
        return;
    const RECT rc{0, 0, m_nAreaWidth + 2, m_nAreaHeight + 2};
    ::FrameRect(hDC, &rc, hBrush);
}

void CVideoWnd::DrawSelectFrame(BOOL bSelected)
{
    CVideoPaneShared* pShared = Shared();
    m_hBorderBrush = bSelected ? pShared->m_hSelectedBrush : pShared->m_hNormalBrush;
    CSingleLock lock(&m_csPicture, TRUE);
    CSingleLock presenter(&Shared()->Lock(), m_presenter.ThroughShared());
    if (m_presenter.DrawsOnTheWindow())
        FrameBorder(m_hOwnDC, m_hBorderBrush);
}

void CVideoWnd::Zoom(BOOL bZoomIn, int x, int y)
{
    BOOL bChanged = FALSE;
    {
        CSingleLock lock(&m_csPicture, TRUE);
        const ZoomView view{m_pictureInfo.wWidth, m_pictureInfo.wHeight, m_nAreaWidth, m_nAreaHeight,
                            m_presenter.UsesDirectDraw()};
        bChanged = ZoomStep(m_zoom, view, bZoomIn, x, y);
        if (bChanged)
            m_bPresentationChanged = TRUE;
    }
    if (bChanged)
        RepaintPane();
}

void CVideoWnd::ResetZoom()
{
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_zoom = ::ResetZoom(m_pictureInfo.wWidth, m_pictureInfo.wHeight);
        m_bPresentationChanged = TRUE;
    }
    RepaintPane();
}

BOOL CVideoWnd::IsZoomed()
{
    CSingleLock lock(&m_csPicture, TRUE);
    return m_zoom.level != 0;
}

BOOL CVideoWnd::EnterFullScreen(int nScreenWidth, int nScreenHeight)
{
    {
        CSingleLock lock(&m_csPicture, TRUE);
        if (nScreenWidth != m_nAreaWidth && m_zoom.level != 0)
            m_zoom = ::ResetZoom(m_pictureInfo.wWidth, m_pictureInfo.wHeight);
        m_nAreaWidth = nScreenWidth;
        m_nAreaHeight = nScreenHeight;
        m_bPresentationChanged = TRUE;
        CSingleLock shared(&Shared()->Lock(), TRUE);
        CWnd* pMain = AfxGetMainWnd();
        HWND hMain = pMain != nullptr ? pMain->GetSafeHwnd() : ::GetAncestor(m_hWnd, GA_ROOT);
        if (!m_presenter.EnterFullScreen(*Shared(), hMain, m_pictureInfo.wWidth, m_pictureInfo.wHeight, nScreenWidth,
                                         nScreenHeight))
            return FALSE;
    }
    ::MoveWindow(m_hWnd, 0, 0, nScreenWidth + 2, nScreenHeight + 2, FALSE);
    RepaintPicture(nullptr);
    return TRUE;
}

// ---- painting and input ----------------------------------------------------------------------

void CVideoWnd::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC hPaintDC = ::BeginPaint(m_hWnd, &ps);
    if (GetDecodeState() == DECODE_IDLE)
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_lastPlanes = YuvPlanes{};
    }
    CDC* pDC = hPaintDC != NULL ? CDC::FromHandle(hPaintDC) : nullptr;
    RepaintPicture(pDC);
    {
        CSingleLock lock(&m_csPicture, TRUE);
        CSingleLock presenter(&Shared()->Lock(), m_presenter.ThroughShared());
        if (m_presenter.DrawsOnTheWindow())
            FrameBorder(hPaintDC != NULL ? hPaintDC : m_hOwnDC, m_hBorderBrush);
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CVideoWnd::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;
}

BOOL CVideoWnd::ZoomModeOn() const
{
    CVideoPaneShared* pShared = Shared();
    return pShared != nullptr && pShared->m_pImages != nullptr && pShared->m_pImages->nZoomMode != 0;
}

void CVideoWnd::AfterClick()
{
    if (s_pContextMenuFlag != nullptr && *s_pContextMenuFlag == 1)
        *s_pContextMenuFlag = 0;
    Default();
}

void CVideoWnd::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/)
{
    CVideoPaneShared* pShared = Shared();
    if (pShared->m_pImages != nullptr)
        ::SetCursor(ZoomModeOn() ? pShared->m_pImages->hZoomCursor : pShared->m_pImages->hNormalCursor);
}

void CVideoWnd::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/)
{
    if (!ZoomModeOn() && m_pParent != nullptr)
        m_pParent->PostMessage(WM_SITE_NOTIFY, SITE_NOTIFY_FULL_SCREEN, static_cast<LPARAM>(m_nPaneIndex));
    AfterClick();
}

void CVideoWnd::SelectOrZoom(BOOL bMaySelect, BOOL bZoomIn, CPoint point)
{
    if (!IsSelected() && bMaySelect)
    {
        DrawSelectFrame(TRUE);
        if (m_pParent != nullptr)
            m_pParent->PostMessage(WM_SITE_NOTIFY, SITE_NOTIFY_PANE_SELECTED, static_cast<LPARAM>(m_nPaneIndex));
    }
    else if (ZoomModeOn() && GetDecodeState() != DECODE_IDLE)
        Zoom(bZoomIn, point.x, point.y);
    AfterClick();
}

void CVideoWnd::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    SelectOrZoom(TRUE, TRUE, point);
}

void CVideoWnd::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    // While the context menu was just shown, a right click selects nothing.
    SelectOrZoom(s_pContextMenuFlag == nullptr || *s_pContextMenuFlag == 0, FALSE, point);
}

void CVideoWnd::OnDropFiles(HDROP hDropInfo)
{
    char szPath[MAX_PATH + 1] = "";
    const UINT nLength = ::DragQueryFileA(hDropInfo, 0, szPath, MAX_PATH);
    ::DragFinish(hDropInfo);
    if (nLength > 0 && m_pParent != nullptr)
        m_pParent->SendMessage(WM_PANE_OPEN_FILE, m_nPaneIndex, reinterpret_cast<LPARAM>(szPath));
}

void CVideoWnd::OnActivate(UINT nState, CWnd* /*pWndOther*/, BOOL /*bMinimized*/)
{
    Default();
    DrawSelectFrame(nState != WA_INACTIVE);
}

// ---- snapshot and printing ------------------------------------------------------------------

void CVideoWnd::CopyConvertedPicture(PanePictureCopy& copy)
{
    CSingleLock lock(&m_csPicture, TRUE);
    copy.nWidth = m_pictureInfo.wWidth;
    copy.nHeight = m_pictureInfo.wHeight;
    copy.zoom = m_zoom.rect;
    copy.nAreaWidth = m_nAreaWidth;
    // A snapshot and a print are made of the full-size picture; the pane's next picture is
    // made at its area's size again. Planes no longer at hand leave the reduced one.
    if (m_picture.IsReduced())
        ConvertLastPlanes(FALSE, TRUE);
    m_picture.CopyTo(copy, copy.nWidth, copy.nHeight);
}
