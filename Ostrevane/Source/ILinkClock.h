#pragma once
// ILinkClock: the time a link's receive buffer reads when it gathers data between
// receives (CLinkReceiveBuffer::SetGathering). CLinkTickClock is the real one; tests give
// the buffer a clock they move themselves.

#include "FrameworkBase.h"

class ILinkClock
{
public:
    // Milliseconds from any fixed start; wraps as GetTickCount does.
    virtual DWORD Now() = 0;
    // Lets dwMs milliseconds pass on this thread.
    virtual void Wait(DWORD dwMs) = 0;

protected:
    ~ILinkClock() = default;
};
