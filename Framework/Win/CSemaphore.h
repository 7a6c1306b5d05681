#pragma once
// A Win32 semaphore: a counter of available resources. Lock takes one (waiting while
// none is left), Unlock gives one or more back.

#include "CSyncObject.h"

class CSemaphore : public CSyncObject
{
    DECLARE_DYNAMIC(CSemaphore)

public:
    // Throws when the semaphore cannot be created.
    explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = NULL,
                        LPSECURITY_ATTRIBUTES lpsaAttributes = NULL);

    BOOL Unlock() override;
    // Gives lCount back; lpPrevCount receives the count before. FALSE when that would pass
    // the maximum (nothing is given back then).
    BOOL Unlock(LONG lCount, LPLONG lpPrevCount = NULL) override;
};
