#pragma once
// CompanionWindows: timer 106 of the view keeps the companion programs' windows above every
// other: the top-level window titled "App", and the one titled "Remote Configuration" or,
// when there is none, the one titled with string resource 3022. The timer then stops.

class IViewTimerHost;

namespace CompanionWindows
{
// Makes the windows found topmost (no move, no size, no redraw) and stops timer 106; the
// number of windows raised.
int RaiseToTop(IViewTimerHost& timers);
}
