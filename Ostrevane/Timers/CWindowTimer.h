#pragma once
// CWindowTimer: a periodic timer (CPeriodicTimer) on a thread timer (SetTimer without a
// window), for objects without a window of their own. Derive from it and override OnTimer,
// which runs on the thread that called Start, from inside its message loop; only that
// thread can stop the timer again: on another thread Stop fails (KillTimer refuses), the
// object stays marked running, but no tick reaches it any more.

#include "CPeriodicTimer.h"

class CWindowTimer : public CPeriodicTimer
{
public:
    CWindowTimer();
};
