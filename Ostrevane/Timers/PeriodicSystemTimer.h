#pragma once
// The periodic system timer under the multimedia clock of the periodic timers
// (CMultimediaTimer, and CMMTimer on one of its own).
//
// It asks winmm for a multimedia timer first. winmm may refuse a process more timers than
// it keeps (Wine keeps 16, and sixteen panes with sound plus the sites' clock need 17):
// then a timer-queue timer takes its place, under an id of its own above every id winmm
// gives. Either way the callback is called with the id it was started under, one call
// after another on one system thread, as winmm calls its timers; the resolution is a hint
// the timer-queue timer does not take.
//
// Killing a timer is final for new calls but does not wait for a call already under way:
// the periodic timers guard their objects with their clock's table (CTimerClock.h).

#include "FrameworkBase.h"

#include <mmsystem.h>

// Starts a periodic timer; its id, or 0 when neither winmm nor the timer queue gives one.
UINT StartPeriodicSystemTimer(UINT nPeriod, UINT nResolution, LPTIMECALLBACK pfnCallback);
// Ends the timer of nTimerId: TRUE when it is gone, FALSE when the system refuses (an id
// that is not running).
BOOL KillPeriodicSystemTimer(UINT nTimerId);
// TRUE while the timer of nTimerId is a timer-queue timer standing in for a multimedia one.
BOOL IsTimerQueueTimer(UINT nTimerId);
