#pragma once
// AudioClockLink: what a session hands its audio player so the renderer can set the
// session's playback clock whenever a block has gone into the play buffer. Owned by the
// session; both pointers stay valid while the player lives.

#include "FrameworkBase.h"

struct AudioClockLink
{
    // The session's playback clock in milliseconds.
    LONG* pPlaybackClock;
    // "BufTime" of the options block (seconds of stream buffering): the clock is set only
    // while it is not 0.
    const int* pBufTime;
};
