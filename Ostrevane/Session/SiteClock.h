#pragma once
// The sites' millisecond clocks. One 30 ms multimedia timer (pane 15's) advances the clock
// of every site whose open request went out; the pane paces pictures against it. A clock
// that would pass kSiteClockLimit restarts at 0.

#include "FrameworkBase.h"

const DWORD kSiteClockPeriod = 30;             // ms between two advances
const DWORD kSiteClockLimit = 4200000000u;     // the clock restarts at 0 past this

// dwClock advanced by dwStep ms: 0 when the sum would exceed kSiteClockLimit.
DWORD AdvanceSiteClock(DWORD dwClock, DWORD dwStep = kSiteClockPeriod);
