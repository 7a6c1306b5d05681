/*
 * Works out when a recorder's wait will end and writes that into a notice. Build limits the
 * minutes first, then uses the same count for both the deadline and the text.
 */
#include "TimeOutNotice.h"

namespace TimeOutNotice {

int Minutes(int nReceiveTimeOut)
{
    return nReceiveTimeOut < 1 ? 1 : nReceiveTimeOut;
}

SYSTEMTIME Deadline(const SYSTEMTIME& now, int nMinutes)
{
    // now + n minutes - 5 seconds = now + (n - 1) minutes + 55 seconds.
    SYSTEMTIME deadline = now;
    unsigned nSeconds = now.wSecond + 55u;
    // Needs nMinutes of at least 1, or the unsigned difference wraps; Minutes ensures that for
    // Build. With 23:58:10 and 5 minutes, 65 seconds carry one minute, 63 minutes carry one hour,
    // giving 00:03:05.
    unsigned nMinute = now.wMinute + unsigned(nMinutes - 1) + nSeconds / 60;
    nSeconds %= 60;
    const unsigned nHour = (now.wHour + nMinute / 60) % 24;
    nMinute %= 60;
    deadline.wSecond = WORD(nSeconds);
    deadline.wMinute = WORD(nMinute);
    deadline.wHour = WORD(nHour);
    deadline.wMilliseconds = 0;
    return deadline;
}

CString Fill(const CString& strTemplate, int nMinutes, const CString& strDeadline)
{
    CString strMinutes;
    strMinutes.Format("%d", nMinutes);
    CString strNotice = strTemplate;
    // "A" first: the deadline may hold "AM".
    strNotice.Replace("A", strMinutes);
    strNotice.Replace("B", strDeadline);
    return strNotice;
}

CString Build(const CString& strTemplate, int nReceiveTimeOut, const SYSTEMTIME& now, const TimeFormatter& formatTime)
{
    const int nMinutes = Minutes(nReceiveTimeOut);
    return Fill(strTemplate, nMinutes, formatTime(Deadline(now, nMinutes)));
}

} // namespace TimeOutNotice
