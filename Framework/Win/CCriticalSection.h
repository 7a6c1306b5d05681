#pragma once
// A Win32 critical section: a lock for the threads of one process. Like the underlying
// CRITICAL_SECTION it is re-entrant: the owning thread may lock it again, and must unlock
// it as many times.

#include "CSyncObject.h"

class CCriticalSection : public CSyncObject
{
    DECLARE_DYNAMIC(CCriticalSection)

public:
    CCriticalSection();
    ~CCriticalSection() override;

    operator CRITICAL_SECTION*() { return &m_sect; }

    // Enters the critical section, waiting as long as another thread owns it.
    BOOL Lock();
    // A critical section cannot time out: dwTimeout is ignored and the call waits.
    BOOL Lock(DWORD dwTimeout) override;
    BOOL Unlock() override;
    using CSyncObject::Unlock;

    CRITICAL_SECTION m_sect;
};
