#pragma once
// CAudioRender: plays 16-bit (or 8-bit) PCM through DirectSound. It owns a DirectSound
// object at priority level, one looping secondary buffer of about two seconds and a queue
// of PcmBlocks. Every 50 ms a multimedia timer copies queued PCM into the part of the
// buffer that has been played, or silence when the queue has run dry and little is left
// ahead of the play cursor, and sets the session's playback clock as each block goes in.
//
// States: 0 no buffer -> OpenDirectSound, CreateBuffer -> 1 ready -> StartPlay -> 2 playing
// -> StopPlay -> (3 stopping) -> 1; Restart -> 1 -> 2; Close -> 0.
//
// Threads: QueueBlock runs on the stream thread, the refill on the timer thread, the
// controls on the user-interface thread. The queue is guarded by the queue lock, the
// buffer positions by the refill lock; the controls stop the timer (which waits for a
// refill in flight) before they reset the positions. Nothing here touches a window: the
// window handle is only handed to DirectSound.
//
// Every length written into the buffer is a whole number of sample frames (the format's
// block alignment), so an odd byte count can never shift the samples that follow.

#include "FrameworkBase.h"

#include "AudioClockLink.h"
#include "CCriticalSection.h"
#include "CKeList.h"
#include "CMMTimer.h"
#include "PcmBlock.h"

#include <mmsystem.h>
#include <dsound.h>

class CAudioRender
{
public:
    enum State
    {
        StateNoBuffer = 0,
        StateReady = 1,
        StatePlaying = 2,
        StateStopping = 3,
    };

    // OpenDirectSound's results.
    enum OpenResult
    {
        OpenSucceeded = 0,
        OpenNoDriver = 1,     // DSERR_NODRIVER
        OpenAllocated = 2,    // DSERR_ALLOCATED
        OpenFailed = 3,       // any other failure of DirectSoundCreate
        OpenInvalidParam = 4, // E_INVALIDARG
        OpenOutOfMemory = 5,  // E_OUTOFMEMORY
        OpenSetupFailed = -1, // the cooperative level or the primary buffer was refused
    };

    // Milliseconds between two refills.
    static const UINT kRefillPeriod = 50;
    // The most sound the queue holds, in seconds of the format: a session buffers at most
    // ten seconds, and what its frame queue holds ahead comes on top. Beyond it the oldest
    // waiting blocks are dropped, so a renderer that plays nothing (held, or its refill
    // gone) never grows without end while the stream goes on.
    static const DWORD kQueueLimitSeconds = 60;
    // The volume of a muted buffer (hundredths of a decibel).
    static const LONG kMutedVolume = DSBVOLUME_MIN;

    // Where OpenDirectSound gets its DirectSound object from: DirectSoundCreate for the
    // default device, unless a test gives its own.
    typedef HRESULT (*DirectSoundFactory)(void* pContext, LPDIRECTSOUND* ppDirectSound);

    CAudioRender();
    // Closes.
    ~CAudioRender();

    CAudioRender(const CAudioRender&) = delete;
    CAudioRender& operator=(const CAudioRender&) = delete;

    // The session clock to set as blocks go into the buffer; NULL for none.
    void SetClockLink(AudioClockLink* pClockLink) { m_pClockLink = pClockLink; }
    // NULL: DirectSoundCreate again.
    void SetDirectSoundFactory(DirectSoundFactory pfnFactory, void* pContext);

    // Makes the DirectSound object for hWnd (NULL: the foreground window, else the
    // desktop) with the given PCM format; an OpenResult. Already open: OpenSucceeded and
    // nothing changes.
    int OpenDirectSound(HWND hWnd, DWORD nSamplesPerSec, WORD nChannels, WORD wBitsPerSample);
    // Makes the looping play buffer for dwDurationMs milliseconds (at least 500), with
    // DSBCAPS_GLOBALFOCUS when asked, and fills its first stretch with silence. A buffer
    // made before is closed first. FALSE without DirectSound or when DirectSound refuses.
    BOOL CreateBuffer(DWORD dwDurationMs, BOOL bGlobalFocus);
    // One refill, play looping, the refill timer started. FALSE without a buffer, when the
    // buffer does not play, or when no refill timer can be started (the buffer is stopped
    // again and the state stays as it was).
    BOOL StartPlay();
    // Stops the timer and the buffer, fills the buffer with silence, drops the block being
    // played (the waiting ones stay) and rewinds: state 1.
    void StopPlay();
    // Rewinds, fills the first stretch with silence and plays again (StartPlay).
    BOOL Restart();
    // StopPlay, drops every queued block, releases the buffer and DirectSound: state 0.
    void Close();

    // Queues a copy of dwLength bytes of PCM (whole sample frames of it) with its stream
    // time in milliseconds; when the queue then holds more than kQueueLimitSeconds of sound,
    // the oldest waiting blocks are dropped. FALSE only when memory runs out.
    BOOL QueueBlock(const BYTE* pData, DWORD dwLength, DWORD dwTimestamp);
    // Drops every queued block, the one being played too.
    void Flush();

    // Saves the buffer's volume and sets it to kMutedVolume; nothing when muted already.
    void Mute();
    // Gives the buffer the volume saved by Mute; nothing when not muted.
    void Unmute();
    // The buffer's volume in hundredths of a decibel (0 full, -10000 silent); the volume
    // saved by Mute stays as it is.
    void SetVolume(LONG lVolume);

    // The refill timer's callback: dwContext is the renderer.
    static void OnRefillTimer(DWORD_PTR dwContext);

    // ---- what the renderer holds ----------------------------------------------------------
    int GetState() const { return m_nState; }
    const WAVEFORMATEX& GetFormat() const { return m_format; }
    const DSBUFFERDESC& GetBufferDesc() const { return m_bufferDesc; }
    DWORD GetBufferSize() const { return m_dwBufferSize; }
    DWORD GetWritePosition() const { return m_dwWritePosition; }
    DWORD GetLastPlayPosition() const { return m_dwLastPlayPosition; }
    DWORD GetLowWaterMark() const { return m_dwLowWaterMark; }
    DWORD GetJumpLimit() const { return m_dwJumpLimit; }
    LONG GetSavedVolume() const { return m_lSavedVolume; }
    BOOL IsVolumeOn() const { return m_bVolumeOn; }
    BOOL IsTimerRunning() const { return m_refillTimer.IsRunning(); }
    // Blocks in the queue, the one being played included.
    int GetQueuedBlockCount();
    // Bytes of those blocks, the one being played counted whole.
    ULONGLONG GetQueuedBytes();

private:
    void RefillPass();
    // The stretch of silence put ahead of the play position when playing (re)starts.
    DWORD LeadInLength() const;
    // Writes dwLength bytes from pSource (NULL: silence) at dwPosition, wrapping round the
    // end. FALSE when nothing was written (a lost buffer is restored on the way).
    BOOL WriteToBuffer(DWORD dwPosition, const BYTE* pSource, DWORD dwLength);
    BYTE SilenceByte() const;
    DWORD AlignDown(DWORD dwLength) const;
    // Bytes from dwFrom forward to dwTo round the buffer.
    DWORD Distance(DWORD dwFrom, DWORD dwTo) const;
    // Drops the block being played; the caller holds the queue lock.
    void DropCurrentBlock();
    // The next three: the caller holds the queue lock.
    void RemoveBlock(CKeList::Node* pNode);
    ULONGLONG QueueLimitBytes() const;
    void DropOldestOverLimit();
    void UpdateClock();

    LPDIRECTSOUND m_pDirectSound;
    LPDIRECTSOUNDBUFFER m_pBuffer;
    WAVEFORMATEX m_format;
    DSBUFFERDESC m_bufferDesc;
    CMMTimer m_refillTimer;

    // The queue: the block being played stays at the head until all of it is copied.
    DWORD m_dwBytesLeft;  // of the block being played
    const BYTE* m_pRead;  // into the block being played; NULL when none is
    CKeList m_blocks;     // of PcmBlock*
    CCriticalSection m_csQueue;
    DWORD m_dwTimestamp;  // of the block being played
    ULONGLONG m_qwQueuedBytes; // of the blocks in the queue

    DWORD m_dwBufferSize;
    DWORD m_dwWritePosition;
    UINT m_nPeriod;
    int m_nState;
    LONG m_lSavedVolume;
    BOOL m_bVolumeOn;
    DWORD m_dwLowWaterMark;
    DWORD m_dwLastPlayPosition;
    DWORD m_dwJumpLimit;
    AudioClockLink* m_pClockLink;

    CCriticalSection m_csRefill; // the buffer positions
    DirectSoundFactory m_pfnFactory;
    void* m_pFactoryContext;
};
