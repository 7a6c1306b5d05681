/*
 * Creates a trackbar window, pulls a stray thumb back into the range and translates buddy windows
 * between CWnd objects and handles.
 */
#include "CSliderCtrl.h"

#include "AfxCommonControls.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxEnsureCommonControls(ICC_BAR_CLASSES);
    return CWnd::Create(TRACKBAR_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

void CSliderCtrl::VerifyPos()
{
    const int nPos = GetPos();
    const int nMin = GetRangeMin();
    const int nMax = GetRangeMax();
    // With a range of 0 to 10, a position of 12 is set to 10, while 7 sends no TBM_SETPOS.
    if (nPos < nMin)
        SetPos(nMin);
    else if (nPos > nMax)
        SetPos(nMax);
}

CWnd* CSliderCtrl::SetBuddy(CWnd* pWndBuddy, BOOL fLocation)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        SendMessage(TBM_SETBUDDY, static_cast<WPARAM>(fLocation), reinterpret_cast<LPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : NULL))));
}

CWnd* CSliderCtrl::GetBuddy(BOOL fLocation) const
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TBM_GETBUDDY, static_cast<WPARAM>(fLocation))));
}
