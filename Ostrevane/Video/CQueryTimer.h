#pragma once
// CQueryTimer: a stopwatch on the performance counter. Start notes the count; Elapsed
// gives the seconds since then. The counter is reached through IPerformanceCounter, so a
// test can script the passing of time; without one the system's counter is used, its
// frequency read once for the whole program.

#include "FrameworkBase.h"

class IPerformanceCounter
{
public:
    virtual ~IPerformanceCounter() = default;
    // Counts per second (not 0).
    virtual LONGLONG Frequency() = 0;
    // The current count.
    virtual LONGLONG Count() = 0;
};

class CQueryTimer
{
public:
    // pCounter (or the system's counter when null) must outlive the stopwatch.
    explicit CQueryTimer(IPerformanceCounter* pCounter = nullptr);

    // Both counts 0.
    void Reset();
    // Reset, then the current count becomes the start.
    void Start();
    // Seconds from the start to now (from count 0 when never started).
    double Elapsed();

private:
    IPerformanceCounter* m_pCounter;
    LONGLONG m_llStart;
    LONGLONG m_llCurrent;
};
