/*
 * Turns seconds and levels from settings or the recorder into values clamped to what a timer or
 * the audio player accepts. The functions keep no state; the tick counter belongs to the caller.
 */
#include "SiteTimerRules.h"

UINT TimerPeriodFromSeconds(LONGLONG llSeconds)
{
    if (llSeconds <= 0)
        return 0;
    // Any count above this many seconds is past the longest period anyway; checking first
    // keeps the product inside 64 bits.
    if (llSeconds > static_cast<LONGLONG>(kMaxTimerPeriod / 1000) + 1)
        return kMaxTimerPeriod;
    const LONGLONG llPeriod = llSeconds * 1000;
    // Only 2147484 seconds gets this far and still exceeds the limit: 2147484000 is above
    // 2147483647.
    return llPeriod > static_cast<LONGLONG>(kMaxTimerPeriod) ? kMaxTimerPeriod : static_cast<UINT>(llPeriod);
}

UINT AlarmEndPeriod(int nSensorMode, DWORD dwRecorderSeconds, int nSensorTime)
{
    switch (nSensorMode)
    {
    case SENSOR_MODE_RECORDER_DURATION:
        return TimerPeriodFromSeconds(static_cast<LONGLONG>(dwRecorderSeconds));
    case SENSOR_MODE_FIXED_TIME:
        return TimerPeriodFromSeconds(static_cast<LONGLONG>(nSensorTime));
    default:
        return 0;
    }
}

BOOL AdvanceSiteTick(DWORD& dwTickCount)
{
    ++dwTickCount;
    if (dwTickCount < kKeepAliveTicks)
        return FALSE;
    dwTickCount = 0;
    return TRUE;
}

LONG AudioVolumeFromLevel(int nLevel)
{
    // The subtraction is in 64 bits so that a very negative level cannot wrap round to a loud one.
    const LONGLONG llVolume = static_cast<LONGLONG>(nLevel) - 10000;
    if (llVolume < -10000)
        return -10000;
    if (llVolume > 0)
        return 0;
    return static_cast<LONG>(llVolume);
}
