#pragma once
// TimeSyncMessage: the 16-byte time-synchronisation datagram the view sends to the local
// network, and the period of its timer.
//
//   offset 0  "@tarq" (five characters, no terminator)
//          5  version word 0x00030903, little-endian (03 09 03 00)
//          9  year, big-endian
//         11  month, day, hour, minute, second: one byte each
//
// The time is UTC; the day of week and the milliseconds are not sent.

#include "FrameworkBase.h"

#include <array>

namespace TimeSyncMessage
{
const int kDatagramSize = 16;
const DWORD kVersionWord = 0x00030903;
const char kGroupAddress[] = "230.255.255.255";
const UINT kPort = 3000;   // TIMESYNC_PORT
const UINT kTimeToLive = 1;

struct UtcTime
{
    int nYear;
    int nMonth;
    int nDay;
    int nHour;
    int nMinute;
    int nSecond;
};

std::array<BYTE, kDatagramSize> Build(const UtcTime& time);

// The timer period for "TimeSync" minutes, in milliseconds, computed in 64 bits and kept
// within 1..0x7FFFFFFF; 0 for a count of 0 or less (no timer then).
UINT PeriodMs(long long nMinutes);
}
