#include "CAudioRender.h"

#include "CSingleLock.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
HRESULT CreateDefaultDirectSound(void* /*pContext*/, LPDIRECTSOUND* ppDirectSound)
{
    return ::DirectSoundCreate(NULL, ppDirectSound, NULL);
}

int OpenResultOf(HRESULT hr)
{
    switch (hr)
    {
    case DSERR_ALLOCATED:
        return CAudioRender::OpenAllocated;
    case DSERR_NODRIVER:
        return CAudioRender::OpenNoDriver;
    case E_INVALIDARG:
        return CAudioRender::OpenInvalidParam;
    case E_OUTOFMEMORY:
        return CAudioRender::OpenOutOfMemory;
    default:
        return CAudioRender::OpenFailed;
    }
}
} // namespace

CAudioRender::CAudioRender()
    : m_pDirectSound(NULL),
      m_pBuffer(NULL),
      m_format(),
      m_bufferDesc(),
      m_dwBytesLeft(0),
      m_pRead(NULL),
      m_blocks("AudioRenderBuffer"),
      m_dwTimestamp(0),
      m_qwQueuedBytes(0),
      m_dwBufferSize(0),
      m_dwWritePosition(0),
      m_nPeriod(kRefillPeriod),
      m_nState(StateNoBuffer),
      m_lSavedVolume(0),
      m_bVolumeOn(TRUE),
      m_dwLowWaterMark(0),
      m_dwLastPlayPosition(0),
      m_dwJumpLimit(0),
      m_pClockLink(NULL),
      m_pfnFactory(&CreateDefaultDirectSound),
      m_pFactoryContext(NULL)
{
}

CAudioRender::~CAudioRender()
{
    // Also when no buffer was ever made: DirectSound may be open and blocks queued.
    Close();
}

void CAudioRender::SetDirectSoundFactory(DirectSoundFactory pfnFactory, void* pContext)
{
    m_pfnFactory = pfnFactory != NULL ? pfnFactory : &CreateDefaultDirectSound;
    m_pFactoryContext = pfnFactory != NULL ? pContext : NULL;
}

int CAudioRender::OpenDirectSound(HWND hWnd, DWORD nSamplesPerSec, WORD nChannels, WORD wBitsPerSample)
{
    if (m_pDirectSound != NULL)
        return OpenSucceeded;
    if (hWnd == NULL)
        hWnd = ::GetForegroundWindow();
    if (hWnd == NULL)
        hWnd = ::GetDesktopWindow();

    LPDIRECTSOUND pDirectSound = NULL;
    const HRESULT hr = m_pfnFactory(m_pFactoryContext, &pDirectSound);
    if (FAILED(hr) || pDirectSound == NULL)
        return FAILED(hr) ? OpenResultOf(hr) : OpenFailed;
    if (FAILED(pDirectSound->SetCooperativeLevel(hWnd, DSSCL_PRIORITY)))
    {
        pDirectSound->Release();
        return OpenSetupFailed;
    }

    m_format = WAVEFORMATEX();
    m_format.wFormatTag = WAVE_FORMAT_PCM;
    m_format.nChannels = nChannels;
    m_format.nSamplesPerSec = nSamplesPerSec;
    m_format.wBitsPerSample = wBitsPerSample;
    m_format.nBlockAlign = static_cast<WORD>(nChannels * wBitsPerSample / 8);
    m_format.nAvgBytesPerSec = m_format.nBlockAlign * nSamplesPerSec;
    m_format.cbSize = 0;

    // The primary buffer takes the format too, so the device need not convert.
    DSBUFFERDESC primaryDesc = {};
    primaryDesc.dwSize = sizeof(DSBUFFERDESC1);
    primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER pPrimary = NULL;
    if (FAILED(pDirectSound->CreateSoundBuffer(&primaryDesc, &pPrimary, NULL)) || pPrimary == NULL)
    {
        pDirectSound->Release();
        return OpenSetupFailed;
    }
    pPrimary->SetFormat(&m_format);
    pPrimary->Release();
    pDirectSound->Compact();
    m_pDirectSound = pDirectSound;
    return OpenSucceeded;
}

BOOL CAudioRender::CreateBuffer(DWORD dwDurationMs, BOOL bGlobalFocus)
{
    if (m_pDirectSound == NULL)
        return FALSE;
    if (m_pBuffer != NULL)
    {
        StopPlay();
        CSingleLock refill(&m_csRefill, TRUE);
        m_pBuffer->Release();
        m_pBuffer = NULL;
        m_nState = StateNoBuffer;
    }

    // The sizes are worked out exactly in integers: what the decimal formulas give, cut
    // (or, for the size, rounded) to a whole byte.
    const ULONGLONG nMs = dwDurationMs > 500 ? dwDurationMs : 500;
    const DWORD dwSize = AlignDown(static_cast<DWORD>((m_format.nAvgBytesPerSec * nMs + 500) / 1000));
    if (dwSize == 0)
        return FALSE;

    CSingleLock refill(&m_csRefill, TRUE);
    // 1.5 periods of sound, and three periods (counted in whole bytes per period).
    m_dwLowWaterMark = static_cast<DWORD>(static_cast<ULONGLONG>(m_nPeriod) * dwSize * 3 / 2000);
    m_dwJumpLimit = static_cast<DWORD>(static_cast<ULONGLONG>(m_nPeriod) * dwSize / 1000) * 3;

    m_bufferDesc = DSBUFFERDESC();
    m_bufferDesc.dwSize = sizeof(DSBUFFERDESC1);
    m_bufferDesc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
    if (bGlobalFocus)
        m_bufferDesc.dwFlags |= DSBCAPS_GLOBALFOCUS;
    m_bufferDesc.dwBufferBytes = dwSize;
    m_bufferDesc.lpwfxFormat = &m_format;
    LPDIRECTSOUNDBUFFER pBuffer = NULL;
    if (FAILED(m_pDirectSound->CreateSoundBuffer(&m_bufferDesc, &pBuffer, NULL)) || pBuffer == NULL)
        return FALSE;
    m_pBuffer = pBuffer;
    m_dwBufferSize = dwSize;

    m_pBuffer->SetCurrentPosition(0);
    m_dwLastPlayPosition = 0;
    const DWORD dwLeadIn = LeadInLength();
    WriteToBuffer(0, NULL, dwLeadIn);
    m_dwWritePosition = dwLeadIn % m_dwBufferSize;
    m_nState = StateReady;
    refill.Unlock();
    SetVolume(m_lSavedVolume);
    return TRUE;
}

BOOL CAudioRender::StartPlay()
{
    if (m_pBuffer == NULL)
        return FALSE;
    RefillPass();
    HRESULT hr = m_pBuffer->Play(0, 0, DSBPLAY_LOOPING);
    if (hr == DSERR_BUFFERLOST)
    {
        m_pBuffer->Restore();
        hr = m_pBuffer->Play(0, 0, DSBPLAY_LOOPING);
    }
    if (FAILED(hr))
        return FALSE;
    if (!m_refillTimer.IsRunning() &&
        !m_refillTimer.Start(m_nPeriod, 0, reinterpret_cast<DWORD_PTR>(this), &CAudioRender::OnRefillTimer))
    {
        // Without its refill the buffer would loop what it holds for ever: not playing.
        m_pBuffer->Stop();
        return FALSE;
    }
    m_nState = StatePlaying;
    return TRUE;
}

void CAudioRender::StopPlay()
{
    if (m_pBuffer == NULL)
        return;
    // Waits for a refill in flight; none starts afterwards.
    m_refillTimer.Stop();
    {
        CSingleLock refill(&m_csRefill, TRUE);
        if (m_nState == StatePlaying)
        {
            m_pBuffer->SetCurrentPosition(0);
            m_dwLastPlayPosition = 0;
            m_dwWritePosition = 0;
            WriteToBuffer(0, NULL, m_dwBufferSize);
            m_pBuffer->Stop();
            m_nState = StateStopping;
        }
        m_dwWritePosition = 0;
    }
    {
        CSingleLock queue(&m_csQueue, TRUE);
        DropCurrentBlock();
    }
    m_nState = StateReady;
}

BOOL CAudioRender::Restart()
{
    if (m_pBuffer == NULL)
        return FALSE;
    {
        CSingleLock refill(&m_csRefill, TRUE);
        m_pBuffer->SetCurrentPosition(0);
        m_dwLastPlayPosition = 0;
        const DWORD dwLeadIn = LeadInLength();
        WriteToBuffer(0, NULL, dwLeadIn);
        m_dwWritePosition = dwLeadIn % m_dwBufferSize;
        m_nState = StateReady;
    }
    return StartPlay();
}

void CAudioRender::Close()
{
    StopPlay();
    Flush();
    {
        // The spare nodes serve a flow of blocks; a closed renderer (a session's end) keeps
        // none of them, the next session makes its own.
        CSingleLock queue(&m_csQueue, TRUE);
        m_blocks.FreeSpares();
    }
    CSingleLock refill(&m_csRefill, TRUE);
    if (m_pBuffer != NULL)
    {
        m_pBuffer->Release();
        m_pBuffer = NULL;
    }
    if (m_pDirectSound != NULL)
    {
        m_pDirectSound->Release();
        m_pDirectSound = NULL;
    }
    m_dwBufferSize = 0;
    m_dwWritePosition = 0;
    m_dwLastPlayPosition = 0;
    m_bVolumeOn = TRUE;
    m_nState = StateNoBuffer;
}

BOOL CAudioRender::QueueBlock(const BYTE* pData, DWORD dwLength, DWORD dwTimestamp)
{
    const DWORD dwWhole = AlignDown(dwLength);
    if (pData == NULL || dwWhole == 0)
        return TRUE; // nothing to play
    BYTE* pCopy = new (std::nothrow) BYTE[dwWhole];
    if (pCopy == NULL)
        return FALSE;
    std::memcpy(pCopy, pData, dwWhole);
    PcmBlock* pBlock = new (std::nothrow) PcmBlock(pCopy, dwWhole, dwTimestamp);
    if (pBlock == NULL)
    {
        delete[] pCopy;
        return FALSE;
    }
    CSingleLock queue(&m_csQueue, TRUE);
    m_blocks.AddTail(pBlock);
    m_qwQueuedBytes += dwWhole;
    DropOldestOverLimit();
    return TRUE;
}

void CAudioRender::Flush()
{
    CSingleLock queue(&m_csQueue, TRUE);
    while (!m_blocks.IsEmpty())
        RemoveBlock(m_blocks.GetHeadNode());
    m_pRead = NULL;
    m_dwBytesLeft = 0;
    m_dwTimestamp = 0;
}

void CAudioRender::Mute()
{
    if (!m_bVolumeOn)
        return;
    LONG lVolume = kMutedVolume;
    if (m_pBuffer == NULL || FAILED(m_pBuffer->GetVolume(&lVolume)))
        lVolume = kMutedVolume;
    m_lSavedVolume = lVolume;
    if (m_pBuffer != NULL)
        m_pBuffer->SetVolume(kMutedVolume);
    m_bVolumeOn = FALSE;
}

void CAudioRender::Unmute()
{
    if (m_bVolumeOn)
        return;
    if (m_pBuffer != NULL)
        m_pBuffer->SetVolume(m_lSavedVolume);
    m_bVolumeOn = TRUE;
}

void CAudioRender::SetVolume(LONG lVolume)
{
    if (m_pBuffer != NULL)
        m_pBuffer->SetVolume(lVolume);
}

void CAudioRender::OnRefillTimer(DWORD_PTR dwContext)
{
    reinterpret_cast<CAudioRender*>(dwContext)->RefillPass();
}

int CAudioRender::GetQueuedBlockCount()
{
    CSingleLock queue(&m_csQueue, TRUE);
    return m_blocks.GetCount();
}

ULONGLONG CAudioRender::GetQueuedBytes()
{
    CSingleLock queue(&m_csQueue, TRUE);
    return m_qwQueuedBytes;
}

// One refill: what has been played since the last pass is filled again, from the queue
// or, when it has run dry and little is left ahead of the play cursor, with silence.
void CAudioRender::RefillPass()
{
    CSingleLock refill(&m_csRefill, TRUE);
    if (m_pBuffer == NULL || m_dwBufferSize == 0)
        return;
    DWORD dwPlay = 0;
    DWORD dwWriteCursor = 0;
    if (FAILED(m_pBuffer->GetCurrentPosition(&dwPlay, &dwWriteCursor)))
        return;
    dwPlay = AlignDown(dwPlay % m_dwBufferSize);

    const DWORD dwMoved = Distance(m_dwLastPlayPosition, dwPlay);
    const DWORD dwWrittenAhead = Distance(m_dwLastPlayPosition, m_dwWritePosition);
    m_dwLastPlayPosition = dwPlay;
    if (dwMoved >= dwWrittenAhead)
    {
        // The cursor has played everything written (a late tick, or playing starts again
        // after a stop): write on just ahead of it, not a whole lap behind.
        const DWORD dwLeadIn = LeadInLength();
        WriteToBuffer(dwPlay, NULL, dwLeadIn);
        m_dwWritePosition = (dwPlay + dwLeadIn) % m_dwBufferSize;
    }
    if (dwMoved > m_dwJumpLimit)
        return; // a late tick: no audio this time, the next one goes on from here

    const DWORD dwFree = Distance(m_dwWritePosition, dwPlay);
    const DWORD dwAhead = m_dwBufferSize - dwFree;
    const DWORD dwWritable = AlignDown(static_cast<DWORD>(static_cast<ULONGLONG>(dwFree) * 95 / 100));
    if (dwWritable == 0)
        return;

    // A pass goes on with the next block while there is room: with blocks shorter than one
    // period, one block a pass would fall further behind with every pass.
    CSingleLock queue(&m_csQueue, TRUE);
    DWORD dwRoom = dwWritable;
    bool bCopied = false;
    while (dwRoom != 0)
    {
        if (m_pRead == NULL)
        {
            if (m_blocks.IsEmpty())
                break;
            const PcmBlock* pHead = static_cast<const PcmBlock*>(CKeList::GetAt(m_blocks.GetHeadNode()));
            m_pRead = pHead->pData;
            m_dwBytesLeft = pHead->dwLength;
            m_dwTimestamp = pHead->dwTimestamp;
        }
        bCopied = true;
        const BOOL bFinished = dwRoom >= m_dwBytesLeft;
        const DWORD dwCopy = bFinished ? m_dwBytesLeft : dwRoom;
        // A lost buffer drops these bytes of the block; the next pass goes on after them.
        const BOOL bWritten = WriteToBuffer(m_dwWritePosition, m_pRead, dwCopy);
        if (bWritten)
            m_dwWritePosition = (m_dwWritePosition + dwCopy) % m_dwBufferSize;
        if (!bFinished)
        {
            m_pRead += dwCopy;
            m_dwBytesLeft -= dwCopy;
            break;
        }
        UpdateClock();
        RemoveBlock(m_blocks.GetHeadNode());
        m_pRead = NULL;
        m_dwBytesLeft = 0;
        m_dwTimestamp = 0;
        dwRoom -= dwCopy;
        if (!bWritten)
            break;
    }
    if (bCopied)
        return;
    queue.Unlock();

    if (dwAhead <= m_dwLowWaterMark)
    {
        const DWORD dwSilence = AlignDown(std::min(dwWritable, m_dwLowWaterMark));
        if (WriteToBuffer(m_dwWritePosition, NULL, dwSilence))
            m_dwWritePosition = (m_dwWritePosition + dwSilence) % m_dwBufferSize;
    }
}

DWORD CAudioRender::LeadInLength() const
{
    return AlignDown(static_cast<DWORD>(static_cast<ULONGLONG>(m_dwBufferSize) * m_nPeriod / 1000));
}

BOOL CAudioRender::WriteToBuffer(DWORD dwPosition, const BYTE* pSource, DWORD dwLength)
{
    if (dwLength == 0)
        return TRUE;
    LPVOID pPart1 = NULL;
    LPVOID pPart2 = NULL;
    DWORD dwPart1 = 0;
    DWORD dwPart2 = 0;
    const HRESULT hr = m_pBuffer->Lock(dwPosition, dwLength, &pPart1, &dwPart1, &pPart2, &dwPart2, 0);
    if (hr == DSERR_BUFFERLOST)
    {
        m_pBuffer->Restore();
        return FALSE;
    }
    if (FAILED(hr))
        return FALSE;
    if (pSource != NULL)
    {
        if (pPart1 != NULL)
            std::memcpy(pPart1, pSource, dwPart1);
        if (pPart2 != NULL)
            std::memcpy(pPart2, pSource + dwPart1, dwPart2);
    }
    else
    {
        if (pPart1 != NULL)
            std::memset(pPart1, SilenceByte(), dwPart1);
        if (pPart2 != NULL)
            std::memset(pPart2, SilenceByte(), dwPart2);
    }
    m_pBuffer->Unlock(pPart1, dwPart1, pPart2, dwPart2);
    return TRUE;
}

BYTE CAudioRender::SilenceByte() const
{
    return m_format.wBitsPerSample == 8 ? 0x80 : 0x00;
}

DWORD CAudioRender::AlignDown(DWORD dwLength) const
{
    const DWORD dwAlign = m_format.nBlockAlign;
    return dwAlign > 1 ? dwLength - dwLength % dwAlign : dwLength;
}

DWORD CAudioRender::Distance(DWORD dwFrom, DWORD dwTo) const
{
    return (dwTo + m_dwBufferSize - dwFrom) % m_dwBufferSize;
}

void CAudioRender::DropCurrentBlock()
{
    if (m_pRead != NULL)
        RemoveBlock(m_blocks.GetHeadNode());
    m_pRead = NULL;
    m_dwBytesLeft = 0;
    m_dwTimestamp = 0;
}

void CAudioRender::RemoveBlock(CKeList::Node* pNode)
{
    PcmBlock* pBlock = static_cast<PcmBlock*>(m_blocks.RemoveAt(pNode));
    if (pBlock == NULL)
        return;
    m_qwQueuedBytes -= pBlock->dwLength;
    delete pBlock;
}

ULONGLONG CAudioRender::QueueLimitBytes() const
{
    // Before the format is known, what a minute of 48 kHz 16-bit stereo takes.
    const ULONGLONG qwPerSecond = m_format.nAvgBytesPerSec != 0 ? m_format.nAvgBytesPerSec : 192000;
    return qwPerSecond * kQueueLimitSeconds;
}

void CAudioRender::DropOldestOverLimit()
{
    const ULONGLONG qwLimit = QueueLimitBytes();
    while (m_qwQueuedBytes > qwLimit && m_blocks.GetCount() > 1)
    {
        // The block being played is copied on from where it is; the oldest waiting one goes.
        CKeList::Node* pOldest = m_blocks.GetHeadNode();
        if (m_pRead != NULL)
            pOldest = pOldest->pNext;
        if (pOldest == m_blocks.GetTailNode())
            break; // never the block just queued
        RemoveBlock(pOldest);
    }
}

// The session's clock becomes the finished block's time less what is still buffered
// ahead of the play cursor.
void CAudioRender::UpdateClock()
{
    if (m_pClockLink == NULL || m_pClockLink->pPlaybackClock == NULL || m_pClockLink->pBufTime == NULL ||
        *m_pClockLink->pBufTime == 0 || m_pBuffer == NULL || m_format.nAvgBytesPerSec == 0)
        return;
    const DWORD dwBuffered = Distance(m_dwLastPlayPosition, m_dwWritePosition);
    const DWORD dwMs = static_cast<DWORD>(static_cast<ULONGLONG>(dwBuffered) * 1000 / m_format.nAvgBytesPerSec);
    ::InterlockedExchange(m_pClockLink->pPlaybackClock, static_cast<LONG>(m_dwTimestamp - dwMs));
}
