#pragma once
// CScrollBar: a scroll-bar control (the system "SCROLLBAR" class), horizontal (SBS_HORZ) or
// vertical (SBS_VERT). It tells its parent of the user's actions with WM_HSCROLL /
// WM_VSCROLL; the parent's default handlers reflect those to the scroll bar first.

#include "CWnd.h"

class CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)

public:
    CScrollBar() = default;

    // Creates the control as a child of pParentWnd (WS_CHILD is always added).
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The thumb's position; SetScrollPos clamps it to the range and returns the previous one.
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
    }
    // The range, page size and positions at once (SIF_ flags in fMask); SetScrollInfo fills
    // in cbSize. GetScrollInfo asks for the nMask parts.
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    // The highest position the thumb can reach: the maximum less the page size plus one.
    int GetScrollLimit() const;

    void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
    // ESB_ENABLE_BOTH, ESB_DISABLE_BOTH, ESB_DISABLE_LTUP or ESB_DISABLE_RTDN.
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
    BOOL GetScrollBarInfo(PSCROLLBARINFO pScrollInfo) const;
};
