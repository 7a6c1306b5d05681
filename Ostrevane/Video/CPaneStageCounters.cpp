/*
 * Sums performance-counter ticks by kind of work in atomics that other threads can read while they
 * grow. Decoder time runs from DecoderResumed to the next DecoderSuspended; the other stages last
 * as long as a Stage object lives.
 */
#include "CPaneStageCounters.h"

CPaneStageCounters::CPaneStageCounters()
{
    LARGE_INTEGER frequency;
    // The fallback of 1 keeps a reader that divides by the frequency from dividing by zero.
    m_tickFrequency = ::QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 1;
}

LONGLONG CPaneStageCounters::Now()
{
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void CPaneStageCounters::DecoderSuspended()
{
    // Already suspended: a second call in a row adds nothing.
    if (m_decodingSince == 0)
        return;
    m_decodeTicks.fetch_add(Now() - m_decodingSince, std::memory_order_relaxed);
    m_decodingSince = 0;
}

PaneStageTotals CPaneStageCounters::Snapshot() const
{
    PaneStageTotals totals;
    // Each counter is loaded on its own, so totals taken while the decode thread runs may be from
    // slightly different moments.
    totals.decodeTicks = m_decodeTicks.load(std::memory_order_relaxed);
    totals.convertTicks = m_convertTicks.load(std::memory_order_relaxed);
    totals.drawTicks = m_drawTicks.load(std::memory_order_relaxed);
    totals.captionTicks = m_captionTicks.load(std::memory_order_relaxed);
    totals.tickFrequency = m_tickFrequency;
    totals.picturesDecoded = m_picturesDecoded.load(std::memory_order_relaxed);
    totals.picturesShown = m_picturesShown.load(std::memory_order_relaxed);
    totals.picturesDropped = m_picturesDropped.load(std::memory_order_relaxed);
    return totals;
}

CPaneStageCounters::Stage::~Stage()
{
    const LONGLONG ticks = Now() - m_start;
    std::atomic<LONGLONG>& sum = m_kind == Draw       ? m_counters.m_drawTicks
                                 : m_kind == Captions ? m_counters.m_captionTicks
                                                      : m_counters.m_convertTicks;
    sum.fetch_add(ticks, std::memory_order_relaxed);
}
