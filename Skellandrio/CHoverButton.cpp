#include "CHoverButton.h"

#include "AfxGlobals.h"

IMPLEMENT_DYNAMIC(CHoverButton, CButton)

BEGIN_MESSAGE_MAP(CHoverButton, CButton)
    ON_WM_CREATE()
    ON_WM_ENABLE()
    ON_WM_MOUSEMOVE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CHoverButton::~CHoverButton()
{
    FreeFaces();
}

void CHoverButton::FreeFaces()
{
    for (FaceImage& face : m_faces)
    {
        if (face.hDC != NULL)
        {
            ::SelectObject(face.hDC, face.hOld);
            ::DeleteDC(face.hDC);
        }
        if (face.hBitmap != NULL)
            ::DeleteObject(face.hBitmap);
        face = FaceImage{};
    }
}

BOOL CHoverButton::LoadBitmaps(UINT nNormal, UINT nHover, UINT nDisabled, UINT nPressed, UINT nFifth)
{
    FreeFaces();
    const UINT ids[FaceCount] = {nNormal, nHover, nDisabled, nPressed, nFifth};
    if (nNormal == 0)
        return FALSE;
    for (int n = 0; n < FaceCount; ++n)
    {
        if (ids[n] == 0)
            continue;
        LPCTSTR lpszName = MAKEINTRESOURCEA(ids[n]);
        m_faces[n].hBitmap = ::LoadBitmapA(AfxFindResourceHandle(lpszName, RT_BITMAP), lpszName);
        if (m_faces[n].hBitmap == NULL)
        {
            FreeFaces();
            return FALSE;
        }
    }
    HDC hScreen = ::GetDC(NULL);
    for (FaceImage& face : m_faces)
    {
        if (face.hBitmap == NULL)
            continue;
        face.hDC = ::CreateCompatibleDC(hScreen);
        face.hOld = ::SelectObject(face.hDC, face.hBitmap);
    }
    ::ReleaseDC(NULL, hScreen);
    if (m_hWnd != NULL)
        Repaint();
    return TRUE;
}

void CHoverButton::SetFifthFace(BOOL bOn)
{
    m_bFifth = bOn;
    if (m_hWnd != NULL)
        Repaint();
}

void CHoverButton::PreSubclassWindow()
{
    // A button made by a dialog template was created before it was adopted: its WM_CREATE
    // is never seen here, so the disabled flag comes from the style.
    m_bDisabled = (GetStyle() & WS_DISABLED) != 0;
    CButton::PreSubclassWindow();
}

LRESULT CHoverButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
    // The button's own highlight follows the press, as the faces do.
    if (m_hWnd != NULL)
    {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
            ::SendMessageA(m_hWnd, BM_SETSTATE, TRUE, 0);
        else if (message == WM_LBUTTONUP)
            ::SendMessageA(m_hWnd, BM_SETSTATE, FALSE, 0);
    }
    return lResult;
}

int CHoverButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    m_bDisabled = (lpCreateStruct->style & WS_DISABLED) != 0;
    return CButton::OnCreate(lpCreateStruct);
}

void CHoverButton::OnEnable(BOOL bEnable)
{
    m_bDisabled = !bEnable;
    CButton::OnEnable(bEnable);
    Repaint();
}

void CHoverButton::OnMouseMove(UINT nFlags, CPoint point)
{
    m_bHoverByFocus = GetFocus() == this;
    Default();
    if (GetCapture() == this && m_nDrawState != StateNone)
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        if (rcClient.PtInRect(point))
            return;
        // Left the button: back to normal and let the mouse go.
        m_bPressed = FALSE;
        m_bHover = FALSE;
        m_nDrawState = StateNone;
        Repaint();
        ReleaseCapture();
        return;
    }
    // The first move over the button.
    SetCapture();
    m_bPressed = (nFlags & MK_LBUTTON) != 0;
    m_bHover = TRUE;
    m_nDrawState = m_bPressed ? StatePressed : StateReleased;
    Repaint();
}

void CHoverButton::OnSetFocus(CWnd* pOldWnd)
{
    CButton::OnSetFocus(pOldWnd);
    m_bHoverByFocus = FALSE;
    m_bHover = FALSE;
    m_nDrawState = m_bPressed ? StatePressed : StateReleased;
    Repaint();
}

void CHoverButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    m_nDrawState = StateNone;
    m_bHoverByFocus = FALSE;
    m_bHover = FALSE;
    Repaint();
}

void CHoverButton::Press(int nStateAfter)
{
    m_bPressed = TRUE;
    m_bHover = FALSE;
    SetFocus();
    m_nDrawState = StatePressed;
    Default();
    m_nDrawState = nStateAfter;
    Repaint();
}

void CHoverButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    Press(StatePressed);
}

void CHoverButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    Press(StateNone);
}

void CHoverButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    m_bPressed = FALSE;
    m_bHover = TRUE;
    if (GetFocus() == this)
    {
        m_nDrawState = StateReleased;
        Repaint();
    }
    else
        SetFocus();
    Default();
}

BOOL CHoverButton::OnEraseBkgnd(CDC* pDC)
{
    (void)pDC;
    return TRUE;
}

BOOL CHoverButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    (void)pWnd;
    (void)nHitTest;
    (void)message;
    return TRUE;
}

CHoverButton::Face CHoverButton::ChooseFace() const
{
    if (m_bDisabled)
        return FaceDisabled;
    if (m_bPressed)
        return FacePressed;
    if (m_bHover || m_bHoverByFocus)
        return FaceHover;
    if (m_bFifth)
        return FaceFifth;
    return FaceNormal;
}

void CHoverButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    m_bFirstPaint = FALSE;
    Face face = ChooseFace();
    if (m_faces[face].hDC == NULL)
        face = FaceNormal;
    if (m_faces[face].hDC == NULL)
        return;
    const RECT& rc = lpDrawItemStruct->rcItem;
    ::BitBlt(lpDrawItemStruct->hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, m_faces[face].hDC, 0, 0,
             SRCCOPY);
}
