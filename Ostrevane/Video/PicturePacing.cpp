/*
 * Paces playback without keeping state: one function nudges the playback clock by how far
 * reception leads the pane, the other judges each picture against that clock.
 */
#include "PicturePacing.h"

std::int32_t ClockDifference(DWORD later, DWORD earlier)
{
    // Two's complement: the unsigned difference read as signed (defined since C++20).
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later - earlier));
}

int ClockAdjustment(DWORD latestStreamTime, DWORD timeBase, int bufTimeSeconds)
{
    const std::int64_t d = ClockDifference(latestStreamTime, timeBase);
    const std::int64_t t1 = static_cast<std::int64_t>(bufTimeSeconds) * 1000 / 3;
    const std::int64_t t2 = static_cast<std::int64_t>(bufTimeSeconds) * 2000 / 3;
    // With 3 seconds of buffer, a lead of 400 ms gives -2, 700 gives -1, 1500 gives 0 and 2500
    // gives 1.
    if (d >= 0 && d < t1 / 2)
        return -2;
    if (d >= t1 / 2 && d < t1)
        return -1;
    if (d < 0 || d > t2)
        return 1;
    return 0;
}

PaceDecision DecidePacing(const PaceInput& input)
{
    // Tested before the clock, so a caller repeating after Wait gets Present once stopping or
    // paused is set.
    if (input.firstPicture || input.pacing == 0 || input.stopping || input.paused)
        return PaceDecision::Present;
    const std::int32_t e = ClockDifference(input.playbackClock, input.timeBase);
    if (e > kPaceWindowMs)
        return input.showLate ? PaceDecision::Present : PaceDecision::Drop;
    if (e < -kPaceWindowMs)
        return PaceDecision::Wait;
    return PaceDecision::Present;
}
