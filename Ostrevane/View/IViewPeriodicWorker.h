#pragma once
// IViewPeriodicWorker: a worker of the view that runs on a period of minutes the view gives
// it (the watchdog): started, or started again with a new period, after the Option sheet.

#include <windows.h>

class IViewPeriodicWorker
{
public:
    virtual ~IViewPeriodicWorker() = default;

    // Arms the worker with a period of nMinutes (replacing a running one); FALSE, and not
    // armed, when the period gives no timer (0 or fewer minutes).
    virtual BOOL StartPeriod(int nMinutes) = 0;
};
