/*
 * Moves m_pCurrent between the pane's own presenter and the shared one, and keeps m_bUseDirectDraw
 * in step with it. FollowSwitch sets the wish for DirectDraw, which Open then confirms or clears.
 * ChooseForArea and EnterFullScreen can move the pane to the shared presenter; ReturnToOwn and
 * Close bring it back. Draw goes to whichever is current.
 */
#include "CPanePresenter.h"

#include "CVideoDraw.h"
#include "CVideoPaneShared.h"

CPanePresenter::CPanePresenter(int nUnsuitable)
    : m_pOwn(std::make_unique<CVideoDraw>())
    , m_pCurrent(nullptr)
    , m_bUseDirectDraw(FALSE)
    , m_nUnsuitable(nUnsuitable)
{
    m_pCurrent = m_pOwn.get();
}

CPanePresenter::~CPanePresenter() = default;

void CPanePresenter::Open(CVideoPaneShared& shared, HWND hWnd, int nWidth, int nHeight)
{
    m_pOwn->SetUnsuitableFlag(&m_nUnsuitable);
    // A marked pane draws large pictures through the shared presenter: the first opens it.
    if (m_nUnsuitable != 0)
        shared.OpenPresenter(m_nUnsuitable);
    if (m_nUnsuitable != 0 || !shared.m_bDirectDraw)
        m_pOwn->Open(hWnd, 0);
    else if (!m_pOwn->Open(hWnd, 1))
        m_bUseDirectDraw = FALSE; // the presenter fell back to DrawDib
    if (!m_pOwn->Init(hWnd, nWidth, nHeight, FALSE, 0, 0, 24, m_bUseDirectDraw))
    {
        // Reopened for DrawDib after a failed Open or Init.
        m_pOwn->Open(hWnd, 0);
        m_pOwn->Init(hWnd, nWidth, nHeight, FALSE, 0, 0, 24, FALSE);
        m_bUseDirectDraw = FALSE;
    }
    m_pCurrent = m_pOwn.get();
}

void CPanePresenter::Close()
{
    m_pCurrent = m_pOwn.get();
    m_pOwn->Close();
}

BOOL CPanePresenter::TakesYuy2() const
{
    return m_bUseDirectDraw && m_pCurrent != nullptr && m_pCurrent->TakesYuy2();
}

BOOL CPanePresenter::DrawsOnTheWindow() const
{
    return m_pCurrent->m_nDrawMode == CVideoDraw::DrawModeDrawDib || !m_pCurrent->IsReady();
}

BOOL CPanePresenter::ComposesInMemory() const
{
    return m_pCurrent != nullptr && m_pCurrent->m_nDrawMode == CVideoDraw::DrawModeDrawDib;
}

BOOL CPanePresenter::ReturnToOwn(CVideoPaneShared& shared, BOOL bAlways)
{
    // A marked pane draws its large pictures through the shared presenter, so it stays there
    // unless bAlways is set.
    if (!ThroughShared() || (!bAlways && m_nUnsuitable != 0))
        return FALSE;
    m_pCurrent = m_pOwn.get();
    shared.m_pPresenter->ReleaseSurfaces();
    // Read from the own presenter's mode, because the flag was set to TRUE for the shared one.
    m_bUseDirectDraw = m_pOwn->m_nDrawMode != CVideoDraw::DrawModeDrawDib;
    return TRUE;
}

BOOL CPanePresenter::ChooseForArea(CVideoPaneShared& shared, HWND hWnd, int nWidth, int nHeight, BOOL bShowsOwn)
{
    if (m_nUnsuitable == 0 || !shared.m_bDirectDraw)
        return FALSE;
    // An area is small only when both sides are: 639 x 479 is, while 704 x 240 counts as large.
    if (nWidth < 640 && nHeight < 480)
    {
        // On a marked pane the flag is set only along with the shared presenter, so a clear flag
        // means the own one is already current.
        if (!m_bUseDirectDraw)
            return FALSE;
        shared.m_pPresenter->ReleaseSurfaces();
        m_pCurrent = m_pOwn.get();
        m_bUseDirectDraw = FALSE;
        return TRUE;
    }
    // Taken before the flag changes below: growing from small to large gives TRUE, and the next
    // call at a large size gives FALSE.
    const BOOL bForgetPicture = !m_bUseDirectDraw;
    if (!bShowsOwn)
        return bForgetPicture;
    // Init alone does not decide: the shared presenter must also be out of DrawDib mode, or the
    // pane keeps its current one.
    if (shared.m_pPresenter->Init(hWnd, 640, 480, FALSE, 0, 0, 24, TRUE) &&
        shared.m_pPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib)
    {
        m_pCurrent = shared.m_pPresenter.get();
        m_bUseDirectDraw = TRUE;
    }
    return bForgetPicture;
}

BOOL CPanePresenter::EnterFullScreen(CVideoPaneShared& shared, HWND hMain, int nPictureWidth, int nPictureHeight,
                                     int nScreenWidth, int nScreenHeight)
{
    // Full screen needs DirectDraw: a shared presenter without it refuses.
    CVideoDraw* pFullScreen = shared.m_pPresenter.get();
    // On refusal neither the current presenter nor the flag has changed.
    if (pFullScreen->m_nDrawMode == CVideoDraw::DrawModeDrawDib ||
        !pFullScreen->Init(hMain, nPictureWidth, nPictureHeight, TRUE, nScreenWidth, nScreenHeight, 24, TRUE))
        return FALSE;
    m_pCurrent = pFullScreen;
    m_bUseDirectDraw = TRUE;
    return TRUE;
}

void CPanePresenter::Draw(HDC hDC, const BYTE* pBits, const BITMAPINFOHEADER& header, const CRect& rcSource, BOOL bYuy2,
                          int nAreaWidth, int nAreaHeight)
{
    if (pBits == nullptr || m_pCurrent == nullptr || hDC == NULL)
        return;
    const CRect rcSrc = rcSource.IsRectEmpty() ? CRect(0, 0, header.biWidth, header.biHeight) : rcSource;
    const RECT rcDestination{0, 0, nAreaWidth, nAreaHeight};
    const RECT rcSourceRect{rcSrc.left, rcSrc.top, rcSrc.right, rcSrc.bottom};
    m_pCurrent->DrawPicture(hDC, rcDestination, rcSourceRect, pBits, &header, bYuy2);
}
