/*
 * Paints a dialog with a coloured band along its top and lets the user drag the window by that
 * band.
 */
#include "CBandedDialog.h"

#include "CDC.h"

BEGIN_MESSAGE_MAP(CBandedDialog, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CBandedDialog::CBandedDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd)
{
}

BOOL CBandedDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    pDC->FillSolidRect(&rcClient, kFaceColour);
    // Drawn after the face colour, which would otherwise cover it; the edges come last, on top of
    // both.
    pDC->FillSolidRect(0, 0, rcClient.Width(), kBandHeight, kBandColour);
    pDC->DrawEdge(&rcClient, EDGE_RAISED, BF_RECT);
    CRect rcInner(rcClient.left + kInset, rcClient.top + kInsetTop, rcClient.right - kInset, rcClient.bottom - kInset);
    pDC->DrawEdge(&rcInner, EDGE_SUNKEN, BF_RECT);
    return TRUE;
}

void CBandedDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (point.y >= 0 && point.y < kBandHeight) {
        // The system moves the window from where the cursor is, in screen coordinates.
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        // A caption press makes Windows start its own move loop; posting it lets this handler
        // finish first.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
    CDialog::OnLButtonDown(nFlags, point);
}
