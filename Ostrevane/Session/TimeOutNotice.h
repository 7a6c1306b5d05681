#pragma once
// The notice of a dialog that runs while a recorder waits for the operator (the stream
// password prompt, the remote-copy file list): when the recorder's receive time-out will end
// the wait. The template (string 59404) holds "A" for the minutes and "B" for the deadline.
//
//     CString strNotice = TimeOutNotice::Build(strTemplate, nReceiveTimeOut, now,
//                                              [](const SYSTEMTIME& t) { return FormatTime(t); });

#include "CString.h"
#include "FrameworkBase.h"

#include <functional>

namespace TimeOutNotice {

// A time of day as the system's time format writes it.
using TimeFormatter = std::function<CString(const SYSTEMTIME&)>;

// The receive time-out in minutes as the notice counts it: below 1 counts as 1.
int Minutes(int nReceiveTimeOut);
// now plus nMinutes less 5 seconds; hours taken modulo 24, the date left as it is.
SYSTEMTIME Deadline(const SYSTEMTIME& now, int nMinutes);
// The template with "A" replaced by the minutes and then "B" by the deadline text.
CString Fill(const CString& strTemplate, int nMinutes, const CString& strDeadline);
// The notice for a receive time-out (Minutes) at the time now, the deadline formatted by
// formatTime.
CString Build(const CString& strTemplate, int nReceiveTimeOut, const SYSTEMTIME& now, const TimeFormatter& formatTime);

} // namespace TimeOutNotice
