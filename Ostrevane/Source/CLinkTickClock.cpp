/*
 * The tick count wraps after about 49.7 days; compare differences only.
 */
#include "CLinkTickClock.h"

#include <windows.h>

DWORD CLinkTickClock::Now()
{
    return ::GetTickCount();
}

void CLinkTickClock::Wait(DWORD dwMs)
{
    ::Sleep(dwMs);
}
