/*
 * Wraps the date and time picker's messages, converting between CTime and the SYSTEMTIME the
 * control works with. Times and range ends travel through zeroed local structures, and the
 * control's own reply decides which of them are copied out to the caller.
 */
#include "CDateTimeCtrl.h"

#include "AfxCommonControls.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxEnsureCommonControls(ICC_DATE_CLASSES);
    return CWnd::Create(DATETIMEPICK_CLASSA, NULL, dwStyle, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const
{
    SYSTEMTIME st{};
    const DWORD result = GetTime(&st);
    // For other results st holds no time to convert, so the caller's value is left alone.
    if (result == GDT_VALID)
        timeDest = CTime(st);
    return result;
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew)
{
    // The cast selects the SYSTEMTIME overload; a bare NULL would fit both pointer overloads.
    if (pTimeNew == NULL)
        return SetTime(static_cast<LPSYSTEMTIME>(NULL));
    SYSTEMTIME st{};
    if (!pTimeNew->GetAsSystemTime(st))
        return FALSE;
    return SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(LPSYSTEMTIME pTimeNew)
{
    if (pTimeNew != NULL)
        return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(pTimeNew)));
    // GDT_NONE ignores the time, but some versions of the control still want one to read.
    SYSTEMTIME none{};
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, GDT_NONE, reinterpret_cast<LPARAM>(&none)));
}

BOOL CDateTimeCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange)
{
    // Slot 0 is the minimum and slot 1 the maximum. With only pMaxRange given, flags is GDTR_MAX
    // and the zeroed slot 0 is ignored.
    SYSTEMTIME range[2] = {};
    DWORD flags = 0;
    if (pMinRange != NULL) {
        if (!pMinRange->GetAsSystemTime(range[0]))
            return FALSE;
        flags |= GDTR_MIN;
    }
    if (pMaxRange != NULL) {
        if (!pMaxRange->GetAsSystemTime(range[1]))
            return FALSE;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

DWORD CDateTimeCtrl::GetRange(CTime* pMinRange, CTime* pMaxRange) const
{
    SYSTEMTIME range[2] = {};
    const DWORD flags = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    if (pMinRange != NULL && (flags & GDTR_MIN))
        *pMinRange = CTime(range[0]);
    if (pMaxRange != NULL && (flags & GDTR_MAX))
        *pMaxRange = CTime(range[1]);
    return flags;
}
