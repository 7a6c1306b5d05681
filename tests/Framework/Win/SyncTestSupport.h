#pragma once
// Probes for the synchronization tests: whether a thread other than the caller can take
// a kernel object at this moment.

#include "FrameworkBase.h"

#include <thread>

namespace SyncTestSupport {

// Takes hObject on a fresh thread without waiting and gives it back (a mutex is released,
// a semaphore count returned). True when it could be taken.
inline bool OtherThreadCanAcquire(HANDLE hObject, bool isSemaphore)
{
    bool acquired = false;
    std::thread probe([&] {
        if (::WaitForSingleObject(hObject, 0) == WAIT_OBJECT_0)
        {
            acquired = true;
            if (isSemaphore)
                ::ReleaseSemaphore(hObject, 1, NULL);
            else
                ::ReleaseMutex(hObject);
        }
    });
    probe.join();
    return acquired;
}

} // namespace SyncTestSupport
