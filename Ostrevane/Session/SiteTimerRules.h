#pragma once
// The arithmetic of the site's timers and audio level, kept apart so that it is tested
// natively: timer periods from seconds (the alarm end, the reconnect), the alarm end by
// "SensorMode", the one-second tick counter with its keep-alive, and the audio level.

#include "FrameworkBase.h"

// "SensorMode" values.
const int SENSOR_MODE_RECORDER_DURATION = 1001;   // the alarm lasts as long as the recorder says
const int SENSOR_MODE_FIXED_TIME = 1003;          // the alarm lasts "SensorTime" seconds

const UINT kMaxTimerPeriod = 0x7FFFFFFF;          // ms; the longest period a timer is given
const DWORD kKeepAliveTicks = 240;                // one keep-alive every 240 ticks of 1 s
const DWORD kCommandErrorHoldTicks = 10;          // a refused command blanks for 10 ticks

// The period of a timer that runs llSeconds seconds: computed in 64 bits and clamped to
// 1..kMaxTimerPeriod ms; 0 (start no timer) for 0 seconds or less.
UINT TimerPeriodFromSeconds(LONGLONG llSeconds);

// Timer 101's period for an alarm that began with a recorder duration of dwRecorderSeconds:
// "SensorMode" 1001 the recorder's duration, 1003 "SensorTime", any other mode 0 (no timer:
// the alarm lasts until the session stops).
UINT AlarmEndPeriod(int nSensorMode, DWORD dwRecorderSeconds, int nSensorTime);

// One tick of the shared one-second counter: the counter is incremented; past 239 it
// restarts at 0 and the result is TRUE (the keep-alive is due).
BOOL AdvanceSiteTick(DWORD& dwTickCount);

// The audio player's volume (hundredths of a decibel, -10000..0) for the site's audio
// level (0..10000): level - 10000, clamped; 9999 is one step below full.
LONG AudioVolumeFromLevel(int nLevel);
