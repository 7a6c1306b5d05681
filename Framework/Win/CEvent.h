#pragma once
// A Win32 event. An auto-reset event releases one waiter and resets itself; a manual-reset
// event stays signaled until ResetEvent. Lock waits for the event; Unlock does nothing.

#include "CSyncObject.h"

class CEvent : public CSyncObject
{
    DECLARE_DYNAMIC(CEvent)

public:
    // bInitiallyOwn TRUE creates the event signaled. Throws when the event cannot be
    // created (for instance when lpszName names an object of another kind).
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = NULL,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);

    BOOL SetEvent();
    BOOL ResetEvent();
    // Signals the event and resets it at once: a manual-reset event releases every thread
    // waiting at that moment, an auto-reset event one of them.
    BOOL PulseEvent();

    BOOL Unlock() override;
    using CSyncObject::Unlock;
};
