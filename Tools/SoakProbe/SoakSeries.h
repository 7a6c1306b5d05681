#pragma once
// SoakSeries: the soak's per-minute readings of a program (handle count, thread count,
// private bytes, the window-message checks of that minute) and the verdict on them: which
// of the three kept growing after a settling time, and whether every check was answered.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SoakMinute
{
    int nMinute = 0;
    std::uint32_t nHandles = 0;
    std::uint32_t nThreads = 0;
    std::uint64_t nPrivateBytes = 0;
    int nChecks = 0;              // window messages sent this minute
    int nAnswered = 0;            // of them answered within the limit
    std::uint32_t dwSlowestMs = 0;// the slowest answer
};

class SoakSeries
{
public:
    void Add(const SoakMinute& minute) { m_minutes.push_back(minute); }
    const std::vector<SoakMinute>& Minutes() const { return m_minutes; }

    // "minute 7: handles 812, threads 95, private 183.4 MB, answered 6/6 (slowest 12 ms)".
    static std::string Line(const SoakMinute& minute);

    // Kept growing: over the minutes after nSettleMinutes, the last quarter's lowest value
    // lies above the highest value of the first quarter (a level that only rises, not one
    // that swings as sessions drop and come back). Needs at least four such minutes.
    enum class Measure
    {
        Handles,
        Threads,
        PrivateBytes
    };
    bool KeepsGrowing(Measure measure, int nSettleMinutes) const;
    bool AllAnswered() const;
    // The verdict lines: each measure's first and last value after settling, grows or
    // steady, and the unanswered checks.
    std::string Summary(int nSettleMinutes) const;

private:
    std::vector<SoakMinute> m_minutes;
};
