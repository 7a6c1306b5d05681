/*
 * Paints the button into an off-screen bitmap and copies the finished picture to the screen in one
 * blit. DrawItem lays down the fill colour, clips to the rounded rectangle and then calls
 * FillGradient and DrawCaption, so the clip must be set before either of them runs.
 */
#include "CRgnButton.h"

#include "CBitmap.h"
#include "CDC.h"
#include "CPen.h"
#include "CRgn.h"

CRgnButton::CRgnButton()
    : m_nCornerWidth(0)
    , m_nCornerHeight(0)
    , m_crFill(RGB(0, 0, 0))
{}

CRgnButton::~CRgnButton() = default;

BOOL CRgnButton::MakeBrushes()
{
    if (m_brushes[0].m_hObject != NULL)
        return TRUE;
    for (int i = 0; i < kGradientSteps; ++i)
    {
        // Blue falls by 4 a step, from 255 at i = 0 to 3 at i = 63. A 65th step would go below
        // zero.
        if (!m_brushes[i].CreateSolidBrush(RGB(0, 0, 255 - 4 * i)))
            return FALSE;
    }
    return TRUE;
}

void CRgnButton::FillGradient(CDC* pDC, int nWidth, int nHeight)
{
    if (!MakeBrushes())
        return;
    for (int y = 0; y < nHeight; ++y)
    {
        const CRect row(0, y, nWidth, y + 1);
        // At height 32, row 0 takes brush 0, row 16 brush 31 and row 31 brush 61. As y stays below
        // nHeight, the index stays inside the array, and a height of 0 never reaches the division.
        pDC->FillRect(&row, &m_brushes[(y * (kGradientSteps - 1)) / nHeight]);
    }
}

void CRgnButton::DrawCaption(CDC* pDC, const CRect& rcContent)
{
    CString strCaption;
    GetWindowText(strCaption);
    if (strCaption.IsEmpty())
        return;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    HGDIOBJ hOldFont = NULL;
    CWnd* pParent = GetParent();
    const HFONT hFont = pParent != NULL ? reinterpret_cast<HFONT>(pParent->SendMessage(WM_GETFONT)) : NULL;
    if (hFont != NULL)
        hOldFont = pDC->SelectObject(hFont);
    CRect rcText = rcContent;
    pDC->DrawText(strCaption, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (hOldFont != NULL)
        pDC->SelectObject(hOldFont);
}

void CRgnButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rcItem(lpDrawItemStruct->rcItem);
    const UINT nState = lpDrawItemStruct->itemState;

    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap canvas;
    if (!canvas.CreateCompatibleBitmap(pDC, rcItem.Width(), rcItem.Height()))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(&canvas);

    CRect rcContent = rcItem;
    if ((nState & ODS_SELECTED) && !(nState & ODS_DISABLED))
    {
        rcContent.OffsetRect(1, 1);
        CPen pen;
        if (pen.CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_BTNHIGHLIGHT)))
        {
            CPen* pOldPen = memDC.SelectObject(&pen);
            memDC.Arc(&rcContent, CPoint(rcItem.left, rcItem.bottom), CPoint(rcItem.right, rcItem.top));
            memDC.SelectObject(pOldPen);
        }
    }

    memDC.FillSolidRect(&rcItem, m_crFill);

    // A rounded region leaves out its right column and bottom row: one more each way makes
    // it cover every pixel of the content (a one-row button is drawn at all).
    CRgn rounded;
    if (rounded.CreateRoundRectRgn(rcContent.left, rcContent.top, rcContent.right + 1, rcContent.bottom + 1,
                                   m_nCornerWidth, m_nCornerHeight))
        memDC.SelectClipRgn(&rounded);
    // The gradient starts at row 0 of the canvas whether or not the button is pushed; the clip
    // region and the caption are what shift.
    FillGradient(&memDC, rcContent.Width(), rcContent.Height());
    DrawCaption(&memDC, rcContent);

    pDC->BitBlt(rcItem.left, rcItem.top, rcItem.Width(), rcItem.Height(), &memDC, rcItem.left, rcItem.top, SRCCOPY);
    // canvas is destroyed before memDC, and a bitmap still selected into a DC cannot be deleted.
    memDC.SelectObject(pOldBitmap);
}
