/*
 * Turns mouse and enable messages into a few state flags and paints the bitmap that matches them.
 * The mouse handlers set m_bHover and m_bPressed; DrawItem reads these together with the latch and
 * the window's disabled style to choose an image. LoadBitmaps has to load the normal image before
 * anything can be drawn, because the other states fall back to it. Hover depends on WM_MOUSELEAVE,
 * which OnMouseMove requests anew after each leave. Right clicks are passed on to the application
 * object.
 */
#include "CTrackLookButton.h"

#include "AfxGlobals.h"
#include "CDC.h"
#include "CRgn.h"
#include "CTrackLookHost.h"
#include "CWinApp.h"

namespace {
// Controls whose left press calls the owner's press callback.
const int kFirstCallbackControl = 1000;
const int kLastCallbackControl = 1013;

// The control whose right click chooses the operator's own program, and the three whose
// right click runs the output-timer dialog.
const int kUserProgramControl = 1297;
const int kOutputTimerControls[] = {1236, 1239, 1240};
} // namespace

BEGIN_MESSAGE_MAP(CTrackLookButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CREATE()
    ON_WM_ENABLE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_MOUSELEAVE, &CTrackLookButton::OnMouseLeave)
END_MESSAGE_MAP()

CTrackLookButton::CTrackLookButton()
    : m_bClickableWhileLatched(FALSE)
    , m_nControlId(-1)
    , m_pfnPressCallback(NULL)
    , m_pCallbackContext(NULL)
    , m_bLatched(FALSE)
    , m_bDisabled(FALSE)
    , m_bHover(FALSE)
    , m_bPressed(FALSE)
    , m_nMousePhase(0)
    , m_hRegion(NULL)
    , m_trackMouse()
    , m_bTracking(FALSE)
{
    // _TrackMouseEvent needs the structure's size. The window to track is filled in by
    // OnMouseMove, since none exists yet here.
    m_trackMouse.cbSize = sizeof(m_trackMouse);
    m_trackMouse.dwFlags = TME_LEAVE;
}

CTrackLookButton::~CTrackLookButton()
{
    DeleteBitmaps();
}

void CTrackLookButton::DeleteBitmaps()
{
    for (CBitmap& image : m_images)
        image.DeleteObject();
}

BOOL CTrackLookButton::LoadBitmaps(UINT nNormal, UINT nHover, UINT nDisabled, UINT nPressed, UINT nExtra)
{
    // The old images go first, so a failed load does not bring them back.
    DeleteBitmaps();
    const struct
    {
        Image slot;
        UINT nId;
    } loads[] = {{kNormal, nNormal}, {kHover, nHover}, {kDisabled, nDisabled}, {kPressed, nPressed}, {kExtra, nExtra}};
    for (const auto& load : loads)
    {
        // An optional image with id 0 leaves its slot empty, and DrawItem then shows the normal
        // image for that state.
        if (load.nId == 0 && load.slot != kNormal)
            continue;
        if (load.nId == 0 || !m_images[load.slot].LoadBitmap(load.nId))
            return FALSE;
    }
    return TRUE;
}

void CTrackLookButton::SetState(BOOL bLatched)
{
    // Reduced to TRUE or FALSE so that the comparison with m_bLatched works for any nonzero
    // argument.
    bLatched = bLatched ? TRUE : FALSE;
    if (bLatched == m_bLatched || m_hWnd == NULL || !IsWindowEnabled())
        return;
    m_bLatched = bLatched;
    m_bHover = FALSE;
    if (IsWindowVisible())
        Invalidate(FALSE);
}

void CTrackLookButton::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (m_hRegion == NULL)
    {
        // SetWindowRgn hands the region to the system, so it is not deleted here and the handle
        // serves as the mark that the first call is over. Later calls with another size keep this
        // region.
        m_hRegion = ::CreateRectRgn(0, 0, nWidth, nHeight);
        SetWindowRgn(m_hRegion, TRUE);
    }
    CButton::MoveWindow(x, y, nWidth, nHeight, bRepaint);
}

BOOL CTrackLookButton::HitTest(CPoint point) const
{
    CRgn region;
    // GetWindowRgn copies into a region that must already exist, hence the empty one.
    if (!region.CreateRectRgn(0, 0, 0, 0))
        return FALSE;
    if (GetWindowRgn(region) == ERROR)
    {
        CRect client;
        GetClientRect(&client);
        return client.PtInRect(point);
    }
    CRect bounds;
    region.GetRgnBox(&bounds);
    return bounds.PtInRect(point) && region.PtInRegion(point);
}

void CTrackLookButton::Redraw()
{
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTrackLookButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int nSaved = pDC->SaveDC();
    m_bDisabled = (GetStyle() & WS_DISABLED) ? TRUE : FALSE;

    // The order of the tests is the priority: a disabled button that is also latched shows the
    // disabled image.
    Image chosen = kNormal;
    if (m_bDisabled)
        chosen = kDisabled;
    else if (m_bPressed || m_bLatched)
        chosen = kPressed;
    else if (m_bHover)
        chosen = kHover;
    CBitmap* pImage = &m_images[chosen];
    if (pImage->m_hObject == NULL)
        pImage = &m_images[kNormal];

    if (pImage->m_hObject != NULL)
    {
        CRgn clip;
        // Limits the copy to the window's shape. The device context keeps its own copy of the clip
        // region, and RestoreDC below removes it again.
        if (clip.CreateRectRgn(0, 0, 0, 0) && GetWindowRgn(clip) != ERROR)
            pDC->SelectClipRgn(&clip);
        CDC memDC;
        if (memDC.CreateCompatibleDC(pDC))
        {
            CBitmap* pOld = memDC.SelectObject(pImage);
            const RECT& rc = lpDrawItemStruct->rcItem;
            pDC->BitBlt(0, 0, rc.right - rc.left, rc.bottom - rc.top, &memDC, 0, 0, SRCCOPY);
            // The image must leave memDC before memDC is destroyed; a bitmap still selected into a
            // device context cannot be deleted by DeleteBitmaps.
            memDC.SelectObject(pOld);
        }
    }
    pDC->RestoreDC(nSaved);
}

int CTrackLookButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int nResult = CButton::OnCreate(lpCreateStruct);
    m_bDisabled = (lpCreateStruct->style & WS_DISABLED) ? TRUE : FALSE;
    return nResult;
}

void CTrackLookButton::OnEnable(BOOL bEnable)
{
    m_bDisabled = bEnable ? FALSE : TRUE;
    CButton::OnEnable(bEnable);
}

BOOL CTrackLookButton::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, so that no background colour flashes between two images.
    return TRUE;
}

void CTrackLookButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // A tracking request is used up by the WM_MOUSELEAVE it produces. OnMouseLeave clears
    // m_bTracking, and the next move asks again.
    if (!m_bTracking)
    {
        m_trackMouse.hwndTrack = m_hWnd;
        if (::_TrackMouseEvent(&m_trackMouse))
            m_bTracking = TRUE;
    }
    // Hover is left alone while the button is held down, since the pressed image takes precedence
    // anyway.
    if (!m_bPressed)
    {
        if (HitTest(point))
        {
            if (!m_bHover)
            {
                m_bHover = TRUE;
                Redraw();
            }
            m_nMousePhase = 2;
        }
        else
        {
            m_bHover = FALSE;
            Redraw();
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CTrackLookButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_bTracking = FALSE;
    m_bHover = FALSE;
    m_bPressed = FALSE;
    Redraw();
    return 0;
}

void CTrackLookButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Stored before the latch test, so that a press that is turned away still sets the id
    // OnRButtonUp compares.
    m_nControlId = GetDlgCtrlID();
    if (m_bLatched && !m_bClickableWhileLatched)
        return; // no capture, no click
    m_bPressed = TRUE;
    m_nMousePhase = 1;
    // The callback runs before the base class takes the capture, so the owner hears of the press
    // ahead of the click.
    if (m_nControlId >= kFirstCallbackControl && m_nControlId <= kLastCallbackControl && m_pfnPressCallback != NULL)
        m_pfnPressCallback(m_nControlId, m_pCallbackContext);
    CButton::OnLButtonDown(nFlags, point);
}

void CTrackLookButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class goes first: it sends the click to the parent while m_bPressed is still set,
    // and the Redraw at the end shows any latch the parent changed.
    CButton::OnLButtonUp(nFlags, point);
    m_bPressed = FALSE;
    // After a single press the phase is 1, so hover goes off until the mouse moves again. After a
    // double click it is 0, unless a move inside the region has set it to 2 meanwhile, and hover
    // then follows the mouse position at once.
    m_bHover = m_nMousePhase == 0 ? HitTest(point) : FALSE;
    m_nMousePhase = 2;
    Redraw();
}

void CTrackLookButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    m_bPressed = TRUE;
    m_nMousePhase = 1;
    // Paints the pressed image now, because m_bPressed is cleared again before this handler
    // returns.
    Invalidate(FALSE);
    UpdateWindow();
    m_nMousePhase = 0;
    CButton::OnLButtonDblClk(nFlags, point);
    m_bPressed = FALSE;
}

void CTrackLookButton::OnRButtonUp(UINT, CPoint)
{
    CTrackLookHost* pHost = dynamic_cast<CTrackLookHost*>(AfxGetApp());
    if (pHost == NULL)
        return;
    if (m_nControlId == kUserProgramControl)
    {
        ChooseUserProgram();
        return;
    }
    for (int nTimerControl : kOutputTimerControls)
    {
        if (m_nControlId == nTimerControl)
        {
            pHost->RunOutputTimer(m_nControlId);
            return;
        }
    }
}

void CTrackLookButton::ChooseUserProgram()
{
    CWinApp* pApp = AfxGetApp();
    CTrackLookHost* pHost = dynamic_cast<CTrackLookHost*>(pApp);
    CString strPath;
    if (pHost != NULL && pHost->ChooseProgram(this, strPath))
        pApp->WriteProfileString("Options", "UserDefinedProgram", strPath);
}
