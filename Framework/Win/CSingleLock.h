#pragma once
// Holds one synchronization object for a scope: Lock acquires it, Unlock releases it, and
// the destructor releases it if it is still held.

#include "CSyncObject.h"

class CSingleLock
{
public:
    // bInitialLock TRUE acquires the object at once (waiting without limit).
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();

    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // TRUE when the object was acquired within dwTimeout milliseconds.
    BOOL Lock(DWORD dwTimeOut = INFINITE);
    // Releases the object if this lock holds it; TRUE when it is no longer held.
    BOOL Unlock();
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL);
    BOOL IsLocked() const { return m_bAcquired; }

protected:
    CSyncObject* m_pObject;
    HANDLE m_hObject;
    BOOL m_bAcquired;
};
