#pragma once
// Where the capture hands each encoded buffer: the listener, or a test's recorder.

#include "FrameworkBase.h"

class IAudioFrameSink
{
public:
    virtual ~IAudioFrameSink() = default;
    // Queues one frame of nLength bytes (the caller keeps its buffer) and sends what is
    // queued; 0 when nobody takes frames now (they are discarded).
    virtual int QueueFrame(const BYTE* pData, int nLength) = 0;
};
