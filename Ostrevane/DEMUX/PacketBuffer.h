#pragma once
// PacketBuffer: one block of bytes queued between threads: a video unit in a site's frame
// queue, or a built request in the network source's control queue. Whoever removes a
// record from its queue deletes it with PacketBuffer::Delete.
//
// Memory: data (or block, when set) is allocated with new BYTE[] and freed with delete[].

#include "FrameworkBase.h"

#include <cstring>

struct PacketBuffer
{
    DWORD nLength = 0;      // bytes at pData
    BYTE* pData = nullptr;  // start of the bytes (owned unless pBlock is set)
    DWORD dwTag = 0;        // unit time in ms; in the control queue the discard tag
    DWORD dwKeyUnit = 0;    // 1 for a key video unit
    BYTE* pBlock = nullptr; // owned allocation that pData points into, or null
    DWORD dwReserved = 0;

    // A record owning a private copy of nLength bytes at pSource.
    static PacketBuffer* CreateCopy(const void* pSource, DWORD nLength, DWORD dwTag)
    {
        PacketBuffer* pRecord = new PacketBuffer;
        pRecord->nLength = nLength;
        pRecord->pData = new BYTE[nLength ? nLength : 1];
        if (nLength != 0)
            std::memcpy(pRecord->pData, pSource, nLength);
        pRecord->dwTag = dwTag;
        return pRecord;
    }

    // Frees the owned block when set, otherwise the data, then the record. Null is allowed.
    static void Delete(PacketBuffer* pRecord)
    {
        if (pRecord == nullptr)
            return;
        if (pRecord->pBlock != nullptr)
            delete[] pRecord->pBlock;
        else
            delete[] pRecord->pData;
        delete pRecord;
    }
};
