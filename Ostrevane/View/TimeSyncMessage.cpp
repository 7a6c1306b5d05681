/*
 * Packs a UTC time into the fixed 16-byte datagram and turns a count of minutes into a timer
 * period; it neither sends anything nor starts a timer.
 */
#include "TimeSyncMessage.h"

namespace TimeSyncMessage
{
std::array<BYTE, kDatagramSize> Build(const UtcTime& time)
{
    std::array<BYTE, kDatagramSize> datagram{};
    const char kMagic[5] = {'@', 't', 'a', 'r', 'q'};
    for (int i = 0; i < 5; ++i)
        datagram[i] = static_cast<BYTE>(kMagic[i]);
    for (int i = 0; i < 4; ++i)
        datagram[5 + i] = static_cast<BYTE>(kVersionWord >> (8 * i));
    // High byte first, unlike the version word above: 2024 is 0x07E8 and goes out as 07 E8.
    datagram[9] = static_cast<BYTE>(time.nYear >> 8);
    datagram[10] = static_cast<BYTE>(time.nYear);
    datagram[11] = static_cast<BYTE>(time.nMonth);
    datagram[12] = static_cast<BYTE>(time.nDay);
    datagram[13] = static_cast<BYTE>(time.nHour);
    datagram[14] = static_cast<BYTE>(time.nMinute);
    datagram[15] = static_cast<BYTE>(time.nSecond);
    return datagram;
}

UINT PeriodMs(long long nMinutes)
{
    if (nMinutes <= 0)
        return 0;
    const long long kLongest = 0x7FFFFFFF;
    // Tested by division before multiplying, so the product cannot overflow: 35791 minutes give
    // 2147460000 ms, while 35792 are held at 0x7FFFFFFF.
    if (nMinutes > kLongest / 60000)
        return static_cast<UINT>(kLongest);
    return static_cast<UINT>(nMinutes * 60000);
}
}
