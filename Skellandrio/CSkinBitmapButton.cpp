/*
 * Draws an owner-drawn button from up to five bitmaps and keeps an on/off state that both mouse
 * clicks and the owner can change. LoadBitmaps stores the resource ids and leaves the loading to
 * ReloadBitmaps, which runs again when the system colours change. Mouse messages update the state
 * and the pressed and hover flags; DrawItem then has ChooseFace pick a face from these and the
 * item state bits, and copies its bitmap unscaled.
 */
#include "CSkinBitmapButton.h"

#include "AfxGlobals.h"
#include "CRect.h"

IMPLEMENT_DYNAMIC(CSkinBitmapButton, CBitmapButton)

BEGIN_MESSAGE_MAP(CSkinBitmapButton, CBitmapButton)
    ON_WM_MOUSEMOVE()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CSkinBitmapButton::~CSkinBitmapButton()
{
    FreeFaces();
}

void CSkinBitmapButton::FreeFaces()
{
    for (HBITMAP& hFace : m_hFaces)
    {
        if (hFace != NULL)
            ::DeleteObject(hFace);
        hFace = NULL;
    }
}

BOOL CSkinBitmapButton::LoadBitmaps(UINT nNormal, UINT nPressed, UINT nFocus, UINT nDisabled, UINT nOn,
                                    HINSTANCE hInstance)
{
    const UINT ids[FaceCount] = {nNormal, nPressed, nFocus, nDisabled, nOn};
    for (int n = 0; n < FaceCount; ++n)
        m_nIds[n] = ids[n];
    m_hInstance = hInstance;
    return ReloadBitmaps();
}

// Stops at the first bitmap that fails: the faces before it stay loaded, the later ones are NULL
// and no repaint is requested. An id of 0 is skipped and does not count as a failure.
BOOL CSkinBitmapButton::ReloadBitmaps()
{
    FreeFaces();
    for (int n = 0; n < FaceCount; ++n)
    {
        if (m_nIds[n] == 0)
            continue;
        LPCTSTR lpszName = MAKEINTRESOURCEA(m_nIds[n]);
        HINSTANCE hModule = m_hInstance != NULL ? m_hInstance : AfxFindResourceHandle(lpszName, RT_BITMAP);
        m_hFaces[n] = static_cast<HBITMAP>(::LoadImageA(hModule, lpszName, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        if (m_hFaces[n] == NULL)
            return FALSE;
    }
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    return TRUE;
}

void CSkinBitmapButton::SetState(int nOn)
{
    if (nOn == m_nOn)
        return;
    m_nOn = nOn;
    if (m_hWnd != NULL && IsWindowVisible())
        Invalidate(FALSE);
}

LRESULT CSkinBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
    {
        CRect rcClient;
        ::GetClientRect(m_hWnd, &rcClient);
        // While the mouse is captured the pointer can be left of or above the button, so the
        // coordinates are read as signed: 0xFFFF is -1, not 65535.
        const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (::PtInRect(&rcClient, pt))
        {
            if (message == WM_LBUTTONDOWN)
                m_bPressedByClick = TRUE;
            else
            {
                // Toggled before the base class handles the release and sends the click
                // notification, so the owner's click handler already sees the new state.
                m_nOn = m_nOn ? 0 : 1;
                m_bPressedByClick = FALSE;
            }
        }
    }
    return CBitmapButton::WindowProc(message, wParam, lParam);
}

void CSkinBitmapButton::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    Default();
    // With no focus face loaded there is nothing to show on hover, so the button does not take the
    // focus either.
    if (m_hFaces[FaceFocus] == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rcClient.PtInRect(point))
    {
        SetFocus();
        m_bHover = TRUE;
    }
    else
        m_bHover = FALSE;
    Invalidate(FALSE);
    UpdateWindow();
}

void CSkinBitmapButton::OnSysColorChange()
{
    Default();
    ReloadBitmaps();
}

CSkinBitmapButton::Face CSkinBitmapButton::ChooseFace(UINT nItemState) const
{
    const bool bSelected = (nItemState & ODS_SELECTED) != 0;
    if (m_nOn)
    {
        // A push from the keyboard leaves m_bPressedByClick unset, so a button that is on keeps
        // its on face then.
        if (bSelected)
            return m_bPressedByClick ? Available(FacePressed) : Available(FaceOn);
        if (nItemState & ODS_FOCUS)
            return Available(FaceOn);
        if (nItemState & ODS_DISABLED)
            return Available(FaceDisabled);
        return Available(FaceOn);
    }
    if (bSelected)
        return Available(FacePressed);
    if ((nItemState & ODS_FOCUS) && m_bHover)
        return Available(FaceFocus);
    if (nItemState & ODS_DISABLED)
        return Available(FaceDisabled);
    return FaceNormal;
}

void CSkinBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const HBITMAP hFace = m_hFaces[ChooseFace(lpDrawItemStruct->itemState)];
    // Only a missing normal face gets here, since the other choices fall back to it; nothing is
    // drawn.
    if (hFace == NULL)
        return;
    HDC hMem = ::CreateCompatibleDC(lpDrawItemStruct->hDC);
    const HGDIOBJ hOld = ::SelectObject(hMem, hFace);
    const RECT& rc = lpDrawItemStruct->rcItem;
    ::BitBlt(lpDrawItemStruct->hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
}
