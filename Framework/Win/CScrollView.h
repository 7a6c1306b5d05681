#pragma once
// CScrollView: a view larger than its window. SetScrollSizes gives the size of the whole
// view; the window then shows scroll bars whenever its client area is smaller, and
// scrolling moves the drawing and the child windows.
//
// Mapping modes: MM_TEXT and the fixed modes (MM_LOMETRIC, MM_HIENGLISH, MM_TWIPS, ...);
// sizes are given in the mode's logical units.

#include "CSize.h"
#include "CView.h"

class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)

public:
    // "Let the view choose" for the page and line sizes: a tenth of the whole and a tenth of
    // a page.
    static const SIZE sizeDefault;

    // The whole view's size, and how far a page and a line scroll, in nMapMode's logical
    // units.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);

    // The whole view's size in logical units.
    CSize GetTotalSize() const { return m_totalLog; }
    // The mapping mode and the sizes in device units (pixels).
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    // The upper-left corner shown, in device units.
    CPoint GetDeviceScrollPosition() const;
    // The same in logical units.
    CPoint GetScrollPosition() const;
    // Scrolls so that pt (logical units) is in the upper-left corner, as far as possible.
    void ScrollToPosition(POINT pt);

    // Resizes the parent frame so that this view's client area is the view's total size.
    // With bShrinkOnly the frame only gets smaller, in each direction on its own; without,
    // it gets exactly the size.
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

protected:
    CScrollView();

    // Maps the view's logical units with the scroll position as origin.
    void OnPrepareDC(CDC* pDC) override;

    // Shows, hides and sets the scroll bars for the current client size.
    void UpdateBars();
    // Scrolls to pt in device units (clamped to the scrollable range).
    void ScrollToDevicePosition(POINT pt);
    // Moves the drawing and the child windows by (dx, dy).
    void ScrollContents(int dx, int dy);
    // The largest scroll position in each direction.
    CSize GetMaxScrollPosition() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    int m_nMapMode;
    CSize m_totalLog;   // logical units
    CSize m_totalDev;   // device units
    CSize m_pageDev;
    CSize m_lineDev;

private:
    // The new position along one bar for a scroll code, or -1 when nothing moves.
    int ScrollCodeToPosition(int nBar, UINT nSBCode) const;
    void OnScroll(int nBar, UINT nSBCode);

    BOOL m_bInsideUpdate;

    DECLARE_MESSAGE_MAP()
};
