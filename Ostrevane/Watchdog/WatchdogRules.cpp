/*
 * Stateless helpers that work only on their arguments: one filters a site list down to the
 * addresses to probe, the others compute a timer period and format a time.
 */
#include "WatchdogRules.h"

#include "BufferingCheck.h"

void ChooseProbeAddresses(const CByteArray& arrKind, const CStringArray& arrAddress, CStringArray& arrProbes)
{
    arrProbes.RemoveAll();
    // The columns are separate arrays, so the shorter one sets the row count and an unmatched tail
    // is ignored.
    const INT_PTR nRows = arrKind.GetSize() < arrAddress.GetSize() ? arrKind.GetSize() : arrAddress.GetSize();
    for (INT_PTR i = 0; i < nRows; ++i)
    {
        if (arrKind[i] != 0)
            continue;
        const CString& strAddress = arrAddress[i];
        if (strAddress.IsEmpty() || strAddress == PPP_LOCAL_ADDRESS)
            continue;
        bool bSeen = false;
        for (INT_PTR j = 0; j < arrProbes.GetSize() && !bSeen; ++j)
            bSeen = arrProbes[j] == strAddress;
        if (!bSeen)
            arrProbes.Add(strAddress);
    }
}

UINT MonitorPeriodMs(int nMinutes)
{
    if (nMinutes <= 0)
        return 0;
    const long long nMs = static_cast<long long>(nMinutes) * 60000;
    // 35791 minutes give 2147460000 and pass; 35792 give 2147520000 and are clamped.
    return nMs > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<UINT>(nMs);
}

CString FormatFailureTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    CString strTime;
    strTime.Format("%2.2d:%2.2d:%2.2d (%04d/%02d/%02d)", nHour, nMinute, nSecond, nYear, nMonth, nDay);
    return strTime;
}
