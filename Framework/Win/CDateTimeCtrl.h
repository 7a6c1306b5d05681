#pragma once
// CDateTimeCtrl: a date and time picker (DATETIMEPICK_CLASS). Its time may be "none" when
// the control has a check box (DTS_SHOWNONE) that is cleared. Times are local times.

#include "CTime.h"
#include "CWnd.h"

#include <commctrl.h>

class CDateTimeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CDateTimeCtrl)

public:
    CDateTimeCtrl() = default;

    // Creates the control as a child of pParentWnd (WS_CHILD is always added); DTS_ styles
    // choose the format, the up-down arrows and the check box.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- the time ----------------------------------------------------------------------------
    // GDT_VALID with the control's time in timeDest, GDT_NONE (timeDest unchanged) when the
    // check box is cleared, GDT_ERROR otherwise.
    DWORD GetTime(CTime& timeDest) const;
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const
    {
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
    }
    // Shows timeNew; NULL clears the check box (DTS_SHOWNONE controls). FALSE when refused
    // (for example a time outside the range).
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(const CTime& timeNew) { return SetTime(&timeNew); }
    BOOL SetTime(LPSYSTEMTIME pTimeNew = NULL);

    // ---- allowed range -------------------------------------------------------------------
    // A NULL end leaves that side open. The control keeps its time within the range.
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    // GDTR_MIN / GDTR_MAX bits telling which ends are set (only those are stored).
    DWORD GetRange(CTime* pMinRange, CTime* pMaxRange) const;

    // ---- appearance --------------------------------------------------------------------------
    // A display format such as "yyyy'-'MM'-'dd HH':'mm"; NULL returns to the style's format.
    BOOL SetFormat(LPCTSTR pstrFormat)
    {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(pstrFormat)));
    }
    // Colours of the drop-down calendar (MCSC_ index); returns the previous one, or -1.
    COLORREF GetMonthCalColor(int iColor) const
    {
        return static_cast<COLORREF>(SendMessage(DTM_GETMCCOLOR, static_cast<WPARAM>(iColor)));
    }
    COLORREF SetMonthCalColor(int iColor, COLORREF ref)
    {
        return static_cast<COLORREF>(SendMessage(DTM_SETMCCOLOR, static_cast<WPARAM>(iColor), static_cast<LPARAM>(ref)));
    }
    CFont* GetMonthCalFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(DTM_GETMCFONT))); }
    void SetMonthCalFont(HFONT hFont, BOOL bRedraw = TRUE)
    {
        SendMessage(DTM_SETMCFONT, reinterpret_cast<WPARAM>(hFont), MAKELPARAM(bRedraw, 0));
    }
    // The drop-down calendar while it is shown, else NULL.
    CWnd* GetMonthCalCtrl() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(DTM_GETMONTHCAL))); }
};
