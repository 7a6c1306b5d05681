#pragma once
// What the receiver needs of a player: the two-way CAudioPlay (CTwoWayAudioPlayer), or a
// recording fake in tests.

#include "FrameworkBase.h"

class IAudioFramePlayer
{
public:
    virtual ~IAudioFramePlayer() = default;
    // Starts output (ends the hold state). Receive thread.
    virtual void Start() = 0;
    // Stops output and plays silence. Dialog thread.
    virtual void Hold() = 0;
    // Decodes and queues one frame; the caller keeps its buffer. Receive thread.
    virtual void PlayFrame(const BYTE* pData, DWORD dwLength) = 0;
};
