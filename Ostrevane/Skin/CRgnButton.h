#pragma once
// CRgnButton: an owner-drawn caption button painted as a vertical blue gradient (64 steps
// from RGB(0,0,255) at the top down to RGB(0,0,3)) inside a rounded rectangle, with the
// area outside the rounded rectangle in the fill colour and the caption in white, in the
// parent's font. Pushed, it shifts one pixel right and down behind a highlight arc.
//
// The 64 gradient brushes are made on the first paint and live as long as the button.

#include "CBrush.h"
#include "CButton.h"

class CDC;

class CRgnButton : public CButton
{
public:
    static const int kGradientSteps = 64;

    CRgnButton();
    ~CRgnButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The size of the ellipse that rounds the corners; the owner sets it.
    int m_nCornerWidth;
    int m_nCornerHeight;
    // Drawn outside the rounded rectangle; the owner sets it.
    COLORREF m_crFill;

protected:
    // Fills rows 0..nHeight-1 of pDC, nWidth wide, with the gradient.
    void FillGradient(CDC* pDC, int nWidth, int nHeight);
    // The caption, centred on one line in rcContent.
    void DrawCaption(CDC* pDC, const CRect& rcContent);

private:
    BOOL MakeBrushes();

    CBrush m_brushes[kGradientSteps];
};
