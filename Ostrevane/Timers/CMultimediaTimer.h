#pragma once
// CMultimediaTimer: a periodic timer (CPeriodicTimer) on the system's multimedia timer (or
// the timer queue's stand-in where winmm has none left: PeriodicSystemTimer.h), for objects
// without a window. Derive from it and override OnTimer, which runs on the system's timer
// thread (not the thread that called Start): take your own locks there.

#include "CPeriodicTimer.h"

class CMultimediaTimer : public CPeriodicTimer
{
public:
    CMultimediaTimer();
};
