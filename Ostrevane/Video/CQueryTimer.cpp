/*
 * Measures seconds as a difference of counts divided by the counter's frequency. Stopwatches made
 * without a counter of their own share one system counter object.
 */
#include "CQueryTimer.h"

#include <windows.h>

namespace {

// The system's performance counter; its frequency does not change while the system runs.
class SystemPerformanceCounter final : public IPerformanceCounter
{
public:
    LONGLONG Frequency() override
    {
        // Zero marks a frequency not read yet. Storing 1 when the system reports none keeps
        // Elapsed from dividing by zero.
        if (s_llFrequency == 0)
        {
            LARGE_INTEGER frequency = {};
            ::QueryPerformanceFrequency(&frequency);
            s_llFrequency = frequency.QuadPart != 0 ? frequency.QuadPart : 1;
        }
        return s_llFrequency;
    }

    LONGLONG Count() override
    {
        LARGE_INTEGER count = {};
        ::QueryPerformanceCounter(&count);
        return count.QuadPart;
    }

private:
    static LONGLONG s_llFrequency;
};

LONGLONG SystemPerformanceCounter::s_llFrequency = 0;

SystemPerformanceCounter g_systemCounter;

} // namespace

CQueryTimer::CQueryTimer(IPerformanceCounter* pCounter)
    : m_pCounter(pCounter != nullptr ? pCounter : &g_systemCounter), m_llStart(0), m_llCurrent(0)
{
    m_pCounter->Frequency(); // read once, on the first stopwatch
}

void CQueryTimer::Reset()
{
    m_llStart = 0;
    m_llCurrent = 0;
}

void CQueryTimer::Start()
{
    Reset();
    m_llStart = m_pCounter->Count();
}

double CQueryTimer::Elapsed()
{
    m_llCurrent = m_pCounter->Count();
    // With 10000000 counts per second, a difference of 2500000 gives 0.25. The start is left
    // alone, so repeated calls keep measuring from the same Start.
    return static_cast<double>(m_llCurrent - m_llStart) / static_cast<double>(m_pCounter->Frequency());
}
