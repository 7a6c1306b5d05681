#pragma once
// PcmBlock: one decoded audio unit waiting in the renderer's queue: its own copy of the
// PCM bytes and the unit's stream time. Made by CAudioRender::QueueBlock, deleted when it
// has been copied into the play buffer or dropped; deleting it frees its bytes.

#include "FrameworkBase.h"

struct PcmBlock
{
    PcmBlock(BYTE* pOwnedData, DWORD dwDataLength, DWORD dwTime)
        : pData(pOwnedData), dwLength(dwDataLength), dwTimestamp(dwTime)
    {
    }
    ~PcmBlock() { delete[] pData; }

    PcmBlock(const PcmBlock&) = delete;
    PcmBlock& operator=(const PcmBlock&) = delete;

    BYTE* pData;       // new BYTE[dwLength], owned
    DWORD dwLength;    // bytes
    DWORD dwTimestamp; // milliseconds, the unit's stream time
};
