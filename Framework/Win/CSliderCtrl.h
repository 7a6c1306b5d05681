#pragma once
// CSliderCtrl: a trackbar (TRACKBAR_CLASS): a thumb moved along a channel between a minimum
// and a maximum position, with optional tick marks and a selection range. It tells its
// parent of moves with WM_HSCROLL / WM_VSCROLL (the slider as the scroll-bar window).

#include "CWnd.h"

#include <commctrl.h>

class CSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSliderCtrl)

public:
    CSliderCtrl() = default;

    // Creates the control as a child of pParentWnd (WS_CHILD is always added); TBS_ styles
    // choose the orientation and the tick marks.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- range and position ------------------------------------------------------------
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    void GetRange(int& nMin, int& nMax) const
    {
        nMin = GetRangeMin();
        nMax = GetRangeMax();
    }
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), nMin); }
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax); }
    // Any 32-bit range; the position is moved into it.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE)
    {
        SetRangeMin(nMin, FALSE);
        SetRangeMax(nMax, bRedraw);
    }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // Moves the thumb (clamped to the range) and redraws it.
    void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }

    // How far the arrow keys (line) and Page Up / Page Down (page) move the thumb; each
    // setter returns the previous size.
    int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
    int SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
    int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
    int SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }

    // ---- geometry ----------------------------------------------------------------------------
    // The channel the thumb slides in, and the thumb itself, in client coordinates.
    void GetChannelRect(LPRECT lprc) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
    void GetThumbRect(LPRECT lprc) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
    // The thumb's length (TBS_FIXEDLENGTH sliders can change it).
    UINT GetThumbLength() const { return static_cast<UINT>(SendMessage(TBM_GETTHUMBLENGTH)); }
    void SetThumbLength(int nLength) { SendMessage(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(nLength)); }

    // ---- tick marks --------------------------------------------------------------------------
    // A tick every nFreq positions (TBS_AUTOTICKS sliders).
    void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
    // Adds a tick at position nTic (inside the range); FALSE otherwise.
    BOOL SetTic(int nTic) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, nTic)); }
    // The number of ticks, the first and last included.
    UINT GetNumTics() const { return static_cast<UINT>(SendMessage(TBM_GETNUMTICS)); }
    // The positions of the ticks set between the ends (GetNumTics() - 2 of them).
    DWORD* GetTicArray() const { return reinterpret_cast<DWORD*>(SendMessage(TBM_GETPTICS)); }
    // The position of tick nTic (an index into the ticks between the ends), or -1.
    int GetTic(int nTic) const { return static_cast<int>(SendMessage(TBM_GETTIC, static_cast<WPARAM>(nTic))); }
    // The client x (or y) of tick nTic, or -1.
    int GetTicPos(int nTic) const { return static_cast<int>(SendMessage(TBM_GETTICPOS, static_cast<WPARAM>(nTic))); }
    void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, static_cast<WPARAM>(bRedraw)); }

    // ---- selection range (TBS_ENABLESELRANGE) -----------------------------------------------
    void GetSelection(int& nMin, int& nMax) const
    {
        nMin = static_cast<int>(SendMessage(TBM_GETSELSTART));
        nMax = static_cast<int>(SendMessage(TBM_GETSELEND));
    }
    void SetSelection(int nMin, int nMax)
    {
        SendMessage(TBM_SETSELSTART, FALSE, nMin);
        SendMessage(TBM_SETSELEND, TRUE, nMax);
    }
    void ClearSel(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARSEL, static_cast<WPARAM>(bRedraw)); }
    // Moves the thumb back into the range if it lies outside.
    void VerifyPos();

    // ---- buddy windows and tooltips ----------------------------------------------------------
    // The window shown at the left/top end (fLocation TRUE) or right/bottom end; returns the
    // previous one.
    CWnd* SetBuddy(CWnd* pWndBuddy, BOOL fLocation = TRUE);
    CWnd* GetBuddy(BOOL fLocation = TRUE) const;
    void SetTipSide(int nLocation) { SendMessage(TBM_SETTIPSIDE, static_cast<WPARAM>(nLocation)); }
};
