#pragma once
// CPaneStageCounters: where a pane's decode thread spends its time, summed for benchmarks
// and soak runs. The decode thread adds the performance-counter ticks spent inside the
// decoder (between its calls back into the pane), converting each picture, drawing it and
// drawing its captions, and counts the pictures the decoder handed over, showed and dropped.
// Any thread may take a snapshot; the counters are only ever added to.

#include <windows.h>

#include <atomic>

struct PaneStageTotals
{
    LONGLONG decodeTicks = 0;      // performance-counter ticks spent inside the decoder
    LONGLONG convertTicks = 0;     // ticks spent converting pictures
    LONGLONG drawTicks = 0;        // ticks spent drawing pictures
    LONGLONG captionTicks = 0;     // ticks spent drawing the captions over them
    LONGLONG tickFrequency = 0;    // performance-counter ticks per second
    LONG picturesDecoded = 0;      // pictures the decoder handed to the pane
    LONG picturesShown = 0;        // pictures drawn (here, or by the pane a hook handed them to)
    LONG picturesDropped = 0;      // pictures pacing, watch mode or an idle pane left undrawn
};

class CPaneStageCounters
{
public:
    CPaneStageCounters();

    // On the decode thread: the decoder starts working (its start, and each return from a
    // callback into the pane) and stops (each callback, and its end).
    void DecoderResumed() { m_decodingSince = Now(); }
    void DecoderSuspended();
    // A picture arrived, was dropped, or was shown.
    void NoteDecoded() { m_picturesDecoded.fetch_add(1, std::memory_order_relaxed); }
    void NoteDropped() { m_picturesDropped.fetch_add(1, std::memory_order_relaxed); }
    void NoteShown() { m_picturesShown.fetch_add(1, std::memory_order_relaxed); }

    PaneStageTotals Snapshot() const;

    static LONGLONG Now();

    // Times a stage (converting, drawing or captions) from construction to destruction.
    class Stage
    {
    public:
        enum Kind
        {
            Convert,
            Draw,
            Captions
        };
        Stage(CPaneStageCounters& counters, Kind kind) : m_counters(counters), m_kind(kind), m_start(Now()) {}
        ~Stage();
        Stage(const Stage&) = delete;
        Stage& operator=(const Stage&) = delete;

    private:
        CPaneStageCounters& m_counters;
        Kind m_kind;
        LONGLONG m_start;
    };

private:
    std::atomic<LONGLONG> m_decodeTicks{0};
    std::atomic<LONGLONG> m_convertTicks{0};
    std::atomic<LONGLONG> m_drawTicks{0};
    std::atomic<LONGLONG> m_captionTicks{0};
    std::atomic<LONG> m_picturesDecoded{0};
    std::atomic<LONG> m_picturesShown{0};
    std::atomic<LONG> m_picturesDropped{0};
    LONGLONG m_tickFrequency;
    // Decode thread only (one runs at a time): when the decoder last resumed, 0 while it
    // waits in a callback or does not run.
    LONGLONG m_decodingSince = 0;
};
