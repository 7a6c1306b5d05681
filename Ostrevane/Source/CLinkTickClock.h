#pragma once
// CLinkTickClock: the link clock of the running program, the system's tick count and a
// plain sleep of the calling thread.

#include "ILinkClock.h"

class CLinkTickClock : public ILinkClock
{
public:
    DWORD Now() override;
    void Wait(DWORD dwMs) override;
};
