#include "FakeDirectSound.h"

#include <algorithm>

namespace
{
template <class Interface>
HRESULT AnswerQueryInterface(Interface* pThis, REFIID riid, REFIID iidOwn, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iidOwn))
    {
        pThis->AddRef();
        *ppv = pThis;
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}
} // namespace

// ---- FakeDirectSoundBuffer ---------------------------------------------------------------

FakeDirectSoundBuffer::FakeDirectSoundBuffer(const DSBUFFERDESC& desc) : m_desc(desc)
{
    if (desc.lpwfxFormat != nullptr)
    {
        m_format = *desc.lpwfxFormat;
        m_bHasFormat = true;
    }
    m_desc.lpwfxFormat = nullptr; // the caller's record may go away
    m_memory.assign(desc.dwBufferBytes, kUntouched);
}

void FakeDirectSoundBuffer::SetPlayCursor(DWORD dwPosition)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dwPlayCursor = dwPosition;
}

void FakeDirectSoundBuffer::SetPositionResult(HRESULT hr)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hrPosition = hr;
}

void FakeDirectSoundBuffer::LoseNextLocks(int nCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nLocksToLose = nCount;
}

void FakeDirectSoundBuffer::FailNextPlays(int nCount, HRESULT hr)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nPlaysToFail = nCount;
    m_hrPlayFailure = hr;
}

void FakeDirectSoundBuffer::SetPositionHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_positionHook = std::move(hook);
}

LONG FakeDirectSoundBuffer::RefCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRefs;
}

std::vector<BYTE> FakeDirectSoundBuffer::Memory() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_memory;
}

std::vector<FakeDirectSoundBuffer::Write> FakeDirectSoundBuffer::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

void FakeDirectSoundBuffer::ClearWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writes.clear();
}

LONG FakeDirectSoundBuffer::Volume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lVolume;
}

int FakeDirectSoundBuffer::SetVolumeCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nSetVolumeCalls;
}

bool FakeDirectSoundBuffer::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bPlaying;
}

DWORD FakeDirectSoundBuffer::PlayFlags() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dwPlayFlags;
}

int FakeDirectSoundBuffer::PlayCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPlayCalls;
}

int FakeDirectSoundBuffer::StopCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStopCalls;
}

int FakeDirectSoundBuffer::RestoreCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRestoreCalls;
}

int FakeDirectSoundBuffer::SetPositionCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nSetPositionCalls;
}

int FakeDirectSoundBuffer::PositionCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPositionCalls;
}

int FakeDirectSoundBuffer::UnlockedLocks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nOpenLocks;
}

HRESULT FakeDirectSoundBuffer::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerQueryInterface<IDirectSoundBuffer>(this, riid, IID_IDirectSoundBuffer, ppv);
}

ULONG FakeDirectSoundBuffer::AddRef()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<ULONG>(++m_nRefs);
}

ULONG FakeDirectSoundBuffer::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<ULONG>(--m_nRefs);
}

HRESULT FakeDirectSoundBuffer::GetCaps(LPDSBCAPS pCaps)
{
    if (pCaps == nullptr)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    pCaps->dwFlags = m_desc.dwFlags;
    pCaps->dwBufferBytes = m_desc.dwBufferBytes;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::GetCurrentPosition(LPDWORD pdwPlay, LPDWORD pdwWrite)
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hook = m_positionHook;
    }
    if (hook)
        hook();
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nPositionCalls;
    if (FAILED(m_hrPosition))
        return m_hrPosition;
    if (pdwPlay != nullptr)
        *pdwPlay = m_dwPlayCursor;
    if (pdwWrite != nullptr)
        *pdwWrite = m_dwPlayCursor;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::GetFormat(LPWAVEFORMATEX pFormat, DWORD dwSize, LPDWORD pdwWritten)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pFormat != nullptr && dwSize >= sizeof(WAVEFORMATEX))
        *pFormat = m_format;
    if (pdwWritten != nullptr)
        *pdwWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::GetVolume(LPLONG plVolume)
{
    if (plVolume == nullptr)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    *plVolume = m_lVolume;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::GetPan(LPLONG plPan)
{
    if (plPan != nullptr)
        *plPan = 0;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::GetFrequency(LPDWORD pdwFrequency)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pdwFrequency != nullptr)
        *pdwFrequency = m_format.nSamplesPerSec;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::GetStatus(LPDWORD pdwStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pdwStatus != nullptr)
        *pdwStatus = m_bPlaying ? (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) : 0;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC)
{
    return DSERR_ALREADYINITIALIZED;
}

HRESULT FakeDirectSoundBuffer::Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppPart1, LPDWORD pdwPart1,
                                    LPVOID* ppPart2, LPDWORD pdwPart2, DWORD dwFlags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nLocksToLose > 0)
    {
        --m_nLocksToLose;
        return DSERR_BUFFERLOST;
    }
    const DWORD dwSize = static_cast<DWORD>(m_memory.size());
    if ((dwFlags & DSBLOCK_ENTIREBUFFER) != 0)
    {
        dwOffset = 0;
        dwBytes = dwSize;
    }
    if (ppPart1 == nullptr || pdwPart1 == nullptr || dwOffset >= dwSize || dwBytes == 0 || dwBytes > dwSize)
        return DSERR_INVALIDPARAM;
    const DWORD dwFirst = std::min(dwBytes, dwSize - dwOffset);
    *ppPart1 = m_memory.data() + dwOffset;
    *pdwPart1 = dwFirst;
    if (ppPart2 != nullptr)
        *ppPart2 = dwBytes > dwFirst ? m_memory.data() : nullptr;
    if (pdwPart2 != nullptr)
        *pdwPart2 = dwBytes - dwFirst;
    m_writes.push_back(Write{dwOffset, dwBytes});
    ++m_nOpenLocks;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::Play(DWORD, DWORD, DWORD dwFlags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nPlayCalls;
    if (m_nPlaysToFail > 0)
    {
        --m_nPlaysToFail;
        return m_hrPlayFailure;
    }
    m_bPlaying = true;
    m_dwPlayFlags = dwFlags;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::SetCurrentPosition(DWORD dwPosition)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nSetPositionCalls;
    m_dwPlayCursor = dwPosition;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::SetFormat(LPCWAVEFORMATEX pFormat)
{
    if (pFormat == nullptr)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_format = *pFormat;
    m_bHasFormat = true;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::SetVolume(LONG lVolume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nSetVolumeCalls;
    m_lVolume = lVolume;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::SetPan(LONG)
{
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::SetFrequency(DWORD)
{
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nStopCalls;
    m_bPlaying = false;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_nOpenLocks;
    return DS_OK;
}

HRESULT FakeDirectSoundBuffer::Restore()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nRestoreCalls;
    return DS_OK;
}

// ---- FakeDirectSound ---------------------------------------------------------------------

LONG FakeDirectSound::RefCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nRefs;
}

HRESULT FakeDirectSound::QueryInterface(REFIID riid, void** ppv)
{
    return AnswerQueryInterface<IDirectSound>(this, riid, IID_IDirectSound, ppv);
}

ULONG FakeDirectSound::AddRef()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<ULONG>(++m_nRefs);
}

ULONG FakeDirectSound::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<ULONG>(--m_nRefs);
}

HRESULT FakeDirectSound::CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPLPDIRECTSOUNDBUFFER ppBuffer, IUnknown* pOuter)
{
    if (pDesc == nullptr || ppBuffer == nullptr || pOuter != nullptr)
        return DSERR_INVALIDPARAM;
    *ppBuffer = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool bPrimary = (pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;
    const HRESULT hr = bPrimary ? m_hrPrimaryBuffer : m_hrSecondaryBuffer;
    if (FAILED(hr))
        return hr;
    if (!bPrimary && (pDesc->dwBufferBytes == 0 || pDesc->lpwfxFormat == nullptr))
        return DSERR_INVALIDPARAM;
    auto pBuffer = std::make_unique<FakeDirectSoundBuffer>(*pDesc);
    *ppBuffer = pBuffer.get();
    (bPrimary ? m_primaries : m_secondaries).push_back(std::move(pBuffer));
    return DS_OK;
}

HRESULT FakeDirectSound::GetCaps(LPDSCAPS)
{
    return DSERR_UNSUPPORTED;
}

HRESULT FakeDirectSound::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER)
{
    return DSERR_UNSUPPORTED;
}

HRESULT FakeDirectSound::SetCooperativeLevel(HWND hWnd, DWORD dwLevel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hCooperativeWindow = hWnd;
    m_dwCooperativeLevel = dwLevel;
    return m_hrCooperativeLevel;
}

HRESULT FakeDirectSound::Compact()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nCompactCalls;
    return DS_OK;
}

HRESULT FakeDirectSound::GetSpeakerConfig(LPDWORD pdwConfig)
{
    if (pdwConfig != nullptr)
        *pdwConfig = DSSPEAKER_STEREO;
    return DS_OK;
}

HRESULT FakeDirectSound::SetSpeakerConfig(DWORD)
{
    return DS_OK;
}

HRESULT FakeDirectSound::Initialize(LPCGUID)
{
    return DSERR_ALREADYINITIALIZED;
}

// ---- FakeDirectSoundSource ---------------------------------------------------------------

HRESULT FakeDirectSoundSource::Create(void* pContext, LPDIRECTSOUND* ppDirectSound)
{
    FakeDirectSoundSource* pSource = static_cast<FakeDirectSoundSource*>(pContext);
    ++pSource->m_nCreateCalls;
    *ppDirectSound = nullptr;
    if (FAILED(pSource->m_hrCreate))
        return pSource->m_hrCreate;
    pSource->m_pDirectSound->AddRef();
    *ppDirectSound = pSource->m_pDirectSound;
    return DS_OK;
}
