/*
 * Turns a system tick into one OnTimer call: the id is looked up and marked as under way in one
 * locked step, and the mark stays until OnTimer returns, which is what a Stop on another thread
 * waits for.
 */
#include "CTimerClock.h"

#include "CPeriodicTimer.h"

namespace {
// Ends a tick's mark in the clock's table however OnTimer leaves.
class TickScope
{
public:
    TickScope(CTimerTable<CPeriodicTimer>& timers, CPeriodicTimer* pTimer)
        : m_timers(timers)
        , m_pTimer(pTimer)
    {}
    ~TickScope() { m_timers.EndCallback(m_pTimer); }
    TickScope(const TickScope&) = delete;
    TickScope& operator=(const TickScope&) = delete;

private:
    CTimerTable<CPeriodicTimer>& m_timers;
    CPeriodicTimer* m_pTimer;
};
} // namespace

void CTimerClock::Tick(UINT_PTR nTimerId)
{
    CPeriodicTimer* pTimer = m_timers.BeginCallback(nTimerId);
    if (pTimer == NULL)
        return;
    TickScope scope(m_timers, pTimer);
    pTimer->OnTimer();
}
