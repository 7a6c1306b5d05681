/*
 * Copies the locked source's bytes into a new block that the caller must free.
 */
#include "GlobalMemoryCopy.h"

#include <cstring>

HGLOBAL CopyGlobalMemory(HGLOBAL hSource)
{
    // GlobalSize may exceed the size first requested, so the copy can carry trailing bytes.
    const SIZE_T nSize = ::GlobalSize(hSource);
    const void* pSource = ::GlobalLock(hSource);
    if (pSource == NULL)
        return NULL;
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    void* pCopy = hCopy != NULL ? ::GlobalLock(hCopy) : NULL;
    if (pCopy != NULL) {
        std::memcpy(pCopy, pSource, nSize);
        ::GlobalUnlock(hCopy);
    } else if (hCopy != NULL) {
        ::GlobalFree(hCopy);
        hCopy = NULL;
    }
    ::GlobalUnlock(hSource);
    return hCopy;
}
