#pragma once
// The common base of the synchronization objects: a kernel handle that can be waited on,
// acquired with Lock and released with Unlock. CSingleLock works through this interface.

#include "CObject.h"

class CSyncObject : public CObject
{
    DECLARE_DYNAMIC(CSyncObject)

public:
    explicit CSyncObject(LPCTSTR pstrName);
    ~CSyncObject() override;

    operator HANDLE() const { return m_hObject; }

    // Waits until the object is signaled (or owned); TRUE when acquired within dwTimeout.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    // Releases what Lock acquired.
    virtual BOOL Unlock() = 0;
    // Releases lCount acquisitions (semaphores); the others treat it as Unlock().
    virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = NULL);

    // The kernel object; NULL for objects that are not kernel objects (critical sections).
    HANDLE m_hObject;
};
