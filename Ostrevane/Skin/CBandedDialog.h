#pragma once
// CBandedDialog: a dialog without a caption bar, painted in a light face colour with a
// coloured band along its top by which it is dragged (the about box and the statistics
// window look this way):
//
//   - WM_ERASEBKGND fills the client area with the face colour below a 23-pixel band of the
//     band colour, draws a raised edge around the client area and a sunken edge around the
//     rectangle 4 pixels in from the left, right and bottom and 29 pixels down from the top;
//   - the window's text (the template's caption) is written in white in the band;
//   - a left click inside the band starts moving the window, as one on a caption does.

#include "CDialog.h"

class CBandedDialog : public CDialog
{
public:
    static constexpr COLORREF kBandColour = 0xE37013; // a COLORREF: blue 0xE3, green 0x70, red 0x13
    static constexpr COLORREF kFaceColour = 0xE6E6E6;
    static constexpr int kBandHeight = 23;
    static constexpr int kInsetTop = 29;
    static constexpr int kInset = 4;
    static constexpr COLORREF kTitleColour = 0xFFFFFF;
    static constexpr int kTitleIndent = 8;

    explicit CBandedDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    void DrawTitle(HDC hDC, const CRect& rcClient);
    DECLARE_MESSAGE_MAP()
};
