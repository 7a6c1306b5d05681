#pragma once
// AuxCommandRecord: the four bytes an output button of the auxiliary-output strip hands to
// its site as the argument of command 34: 0, the sub-code, the output index and the value.
// The value is the output's new state (1 when the button was not latched at the click, else
// 0); an output switched on with a timer carries the timer instead: bit 7 set and the timer
// index in bits 3-6. Actions A and B always send 0.

#include <cstdint>

struct AuxCommandRecord
{
    // The timer index that means "no timer" (the last entry of the output-timer dialog).
    static constexpr int kNoTimer = 9;
    // A stored -1 is what the output-timer dialog shows as this entry.
    static constexpr int kStoredMinusOne = 8;

    std::uint8_t bytes[4] = {0, 0, 0, 0};

    // The timer index a stored timer key stands for: 0..9 as stored, -1 as 8, anything else
    // as 9 (no timer).
    static int TimerIndex(int nStored);

    // The record of a click on output button nControlId (1235..1240) that was latched or not;
    // nStoredTimer is the button's timer key as stored (ignored by 1235, 1237 and 1238).
    // A zero record for any other control.
    static AuxCommandRecord ForClick(int nControlId, bool bLatched, int nStoredTimer);

    // The profile key ("Options") of the button's timer, or null for a button without one.
    static const char* TimerKey(int nControlId);
};
