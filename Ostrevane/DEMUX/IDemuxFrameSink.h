#pragma once
// IDemuxFrameSink: where the stream front end puts complete video units: the session's
// frame queue (CFrameQueue).

#include "PacketBuffer.h"

class IDemuxFrameSink
{
public:
    // Adds the record at the tail under the queue's lock; the queue owns it from now on.
    virtual void Append(PacketBuffer* pRecord) = 0;

protected:
    ~IDemuxFrameSink() = default;
};
