#pragma once
// When a decoded picture is shown: the playback clock's adjustment and the pacing decision.
// Times are milliseconds on 32-bit clocks; every difference is taken modulo 2^32 as a
// signed 32-bit value, so both survive the clock's wrap.

#include "FrameworkBase.h"

#include <cstdint>

// later - earlier, modulo 2^32, as a signed value.
std::int32_t ClockDifference(DWORD later, DWORD earlier);

// What to add to the site's playback clock for one picture. d = latest received stream
// time - the pane's time base; T1 = bufTimeSeconds x 1000 / 3, T2 = x 2000 / 3: -2 when
// 0 <= d < T1 / 2, -1 when T1 / 2 <= d < T1, +1 when d < 0 or d > T2, 0 otherwise.
int ClockAdjustment(DWORD latestStreamTime, DWORD timeBase, int bufTimeSeconds);

enum class PaceDecision
{
    Present,    // show the picture now
    Drop,       // the picture is late: skip it
    Wait,       // the picture is early: sleep kPaceWaitMs and decide again
};

const DWORD kPaceWaitMs = 10;
const std::int32_t kPaceWindowMs = 250;

struct PaceInput
{
    BOOL firstPicture;      // the first picture after the decoder's start
    int pacing;             // the site's pacing value; 0 switches pacing off
    BOOL stopping;
    BOOL paused;
    BOOL showLate;          // present late pictures instead of dropping them
    DWORD playbackClock;    // the site's playback clock
    DWORD timeBase;         // the picture's time
};

// The first picture, pacing off, stopping or paused: present. Otherwise with e = clock -
// time base: |e| <= 250 ms present; e > 250 ms present when showLate, else drop; e < -250
// ms wait.
PaceDecision DecidePacing(const PaceInput& input);
