/*
 * Paints a dialog with its own title band and lets the user drag it by that band. All painting
 * happens while the background is erased, and a click in the band is handed to Windows as a click
 * on a caption.
 */
#include "CBandedDialog.h"

#include "CDC.h"

BEGIN_MESSAGE_MAP(CBandedDialog, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CBandedDialog::CBandedDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd)
{}

BOOL CBandedDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    // The order matters: each step paints over the one before, so the title comes last.
    pDC->FillSolidRect(&rcClient, kFaceColour);
    pDC->FillSolidRect(0, 0, rcClient.Width(), kBandHeight, kBandColour);
    pDC->DrawEdge(&rcClient, EDGE_RAISED, BF_RECT);
    // A client area of 200 by 100 gives an inner frame from (4, 29) to (196, 96).
    CRect rcInner(rcClient.left + kInset, rcClient.top + kInsetTop, rcClient.right - kInset, rcClient.bottom - kInset);
    pDC->DrawEdge(&rcInner, EDGE_SUNKEN, BF_RECT);
    DrawTitle(pDC->GetSafeHdc(), rcClient);
    return TRUE;
}

// The window's title in the band, where a caption bar would show it.
void CBandedDialog::DrawTitle(HDC hDC, const CRect& rcClient)
{
    CString strTitle;
    GetWindowText(strTitle);
    if (strTitle.IsEmpty())
        return;
    // The font, mode and colour replaced here are put back below, since the device context belongs
    // to the caller.
    HGDIOBJ hOldFont = ::SelectObject(hDC, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF crOldText = ::SetTextColor(hDC, kTitleColour);
    RECT rcBand = {rcClient.left + kTitleIndent, rcClient.top, rcClient.right - kTitleIndent,
                   rcClient.top + kBandHeight};
    ::DrawTextA(hDC, strTitle, -1, &rcBand, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetTextColor(hDC, crOldText);
    ::SetBkMode(hDC, nOldMode);
    ::SelectObject(hDC, hOldFont);
}

void CBandedDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (point.y >= 0 && point.y < kBandHeight)
    {
        // The system moves the window from where the cursor is, in screen coordinates.
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        // Posted, not sent, so the move begins after this handler has returned.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}
