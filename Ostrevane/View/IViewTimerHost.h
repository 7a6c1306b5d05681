#pragma once
// IViewTimerHost: the view's window timers as its helpers start and stop them.

#include <windows.h>

class IViewTimerHost
{
public:
    virtual ~IViewTimerHost() = default;

    virtual void StartTimer(UINT_PTR nId, UINT nPeriodMs) = 0;
    virtual void StopTimer(UINT_PTR nId) = 0;
};
