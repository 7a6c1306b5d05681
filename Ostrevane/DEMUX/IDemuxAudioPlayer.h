#pragma once
// IDemuxAudioPlayer: what the stream front end needs of a session's audio player. The
// front end announces the stream's audio (Init with the codec's class identifier, the
// sample rate and the channel count) and hands each audio unit to PlayPacket.
//
// Threads: every call comes from the thread that delivers the stream. The front end wraps
// Init in a COM scope of that thread.

#include "FrameworkBase.h"

class IDemuxAudioPlayer
{
public:
    // TRUE when the player holds a decoder made from exactly this 16-byte class identifier.
    virtual BOOL IsInitialisedWith(const BYTE* pClassId) const = 0;
    // TRUE when the player holds a decoder of any class.
    virtual BOOL IsInitialised() const = 0;
    // Makes a decoder of the class (16 bytes, as the stream carries a GUID) for nSampleRate
    // hertz and nChannels channels; FALSE when none could be made. Called on the thread that
    // delivers the stream: the player sets up what its decoder needs there (COM).
    virtual BOOL Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels) = 0;
    virtual void Close() = 0;
    // One compressed unit of nLength bytes at pData, which lies inside pBlock (allocated
    // with new BYTE[]). Returns TRUE when the player took the block: it frees it with
    // delete[] whatever the decoder made of the unit. FALSE (no decoder, closed) leaves the
    // block with the caller.
    virtual BOOL PlayPacket(BYTE* pBlock, const BYTE* pData, DWORD nLength, DWORD dwTimeStampMs) = 0;

protected:
    ~IDemuxAudioPlayer() = default;
};
