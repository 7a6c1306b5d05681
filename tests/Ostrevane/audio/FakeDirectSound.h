#pragma once
// A DirectSound object and sound buffers that live in memory, for the renderer's tests.
// The test owns them: references are counted (a buffer starts with the one of the caller
// that made it, the DirectSound object with none), but the last Release does not delete) and scripts the play cursor, the results of the calls that can fail, and reads
// back what was written where.
//
// Calls may come from the refill timer's thread: every member that changes is guarded.

#include "FrameworkBase.h"

#include <mmsystem.h>
#include <dsound.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class FakeDirectSoundBuffer : public IDirectSoundBuffer
{
public:
    // Fresh memory holds kUntouched, so the test can tell what was never written.
    static const BYTE kUntouched = 0xEE;

    struct Write
    {
        DWORD dwOffset;
        DWORD dwLength;
    };

    explicit FakeDirectSoundBuffer(const DSBUFFERDESC& desc);

    // ---- what the test scripts ---------------------------------------------------------
    void SetPlayCursor(DWORD dwPosition);
    void SetPositionResult(HRESULT hr);
    // The next nCount Lock calls answer DSERR_BUFFERLOST.
    void LoseNextLocks(int nCount);
    // The next nCount Play calls answer hr.
    void FailNextPlays(int nCount, HRESULT hr);
    // Runs on every GetCurrentPosition, on the caller's thread, outside the fake's lock.
    void SetPositionHook(std::function<void()> hook);

    // ---- what the test reads -----------------------------------------------------------
    LONG RefCount() const;
    DSBUFFERDESC Desc() const { return m_desc; }
    WAVEFORMATEX Format() const { return m_format; }
    bool HasFormat() const { return m_bHasFormat; }
    std::vector<BYTE> Memory() const;
    // Every Lock that succeeded, in order; ClearWrites forgets them.
    std::vector<Write> Writes() const;
    void ClearWrites();
    LONG Volume() const;
    int SetVolumeCalls() const;
    bool IsPlaying() const;
    DWORD PlayFlags() const;
    int PlayCalls() const;
    int StopCalls() const;
    int RestoreCalls() const;
    int SetPositionCalls() const;
    int PositionCalls() const;
    int UnlockedLocks() const; // Locks without their Unlock

    // ---- IDirectSoundBuffer ------------------------------------------------------------
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS pCaps) override;
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD pdwPlay, LPDWORD pdwWrite) override;
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX pFormat, DWORD dwSize, LPDWORD pdwWritten) override;
    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG plVolume) override;
    HRESULT STDMETHODCALLTYPE GetPan(LPLONG plPan) override;
    HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD pdwFrequency) override;
    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD pdwStatus) override;
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND pDirectSound, LPCDSBUFFERDESC pDesc) override;
    HRESULT STDMETHODCALLTYPE Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppPart1, LPDWORD pdwPart1, LPVOID* ppPart2,
                                   LPDWORD pdwPart2, DWORD dwFlags) override;
    HRESULT STDMETHODCALLTYPE Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override;
    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD dwPosition) override;
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX pFormat) override;
    HRESULT STDMETHODCALLTYPE SetVolume(LONG lVolume) override;
    HRESULT STDMETHODCALLTYPE SetPan(LONG lPan) override;
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD dwFrequency) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID pPart1, DWORD dwPart1, LPVOID pPart2, DWORD dwPart2) override;
    HRESULT STDMETHODCALLTYPE Restore() override;

private:
    mutable std::mutex m_mutex;
    LONG m_nRefs = 1;
    DSBUFFERDESC m_desc;
    WAVEFORMATEX m_format = {};
    bool m_bHasFormat = false;
    std::vector<BYTE> m_memory;
    DWORD m_dwPlayCursor = 0;
    HRESULT m_hrPosition = DS_OK;
    int m_nLocksToLose = 0;
    int m_nPlaysToFail = 0;
    HRESULT m_hrPlayFailure = DS_OK;
    std::function<void()> m_positionHook;
    std::vector<Write> m_writes;
    int m_nOpenLocks = 0;
    LONG m_lVolume = 0;
    int m_nSetVolumeCalls = 0;
    bool m_bPlaying = false;
    DWORD m_dwPlayFlags = 0;
    int m_nPlayCalls = 0;
    int m_nStopCalls = 0;
    int m_nRestoreCalls = 0;
    int m_nSetPositionCalls = 0;
    int m_nPositionCalls = 0;
};

class FakeDirectSound : public IDirectSound
{
public:
    FakeDirectSound() = default;

    // ---- what the test scripts ---------------------------------------------------------
    HRESULT m_hrCooperativeLevel = DS_OK;
    HRESULT m_hrPrimaryBuffer = DS_OK;
    HRESULT m_hrSecondaryBuffer = DS_OK;

    // ---- what the test reads -----------------------------------------------------------
    LONG RefCount() const;
    HWND CooperativeWindow() const { return m_hCooperativeWindow; }
    DWORD CooperativeLevel() const { return m_dwCooperativeLevel; }
    int CompactCalls() const { return m_nCompactCalls; }
    // The buffers made so far (NULL when none).
    FakeDirectSoundBuffer* Primary() const { return m_primaries.empty() ? nullptr : m_primaries.back().get(); }
    FakeDirectSoundBuffer* Secondary() const { return m_secondaries.empty() ? nullptr : m_secondaries.back().get(); }
    int SecondaryCount() const { return static_cast<int>(m_secondaries.size()); }

    // ---- IDirectSound ------------------------------------------------------------------
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPLPDIRECTSOUNDBUFFER ppBuffer,
                                                IUnknown* pOuter) override;
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS pCaps) override;
    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pOriginal, LPLPDIRECTSOUNDBUFFER ppDuplicate) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwLevel) override;
    HRESULT STDMETHODCALLTYPE Compact() override;
    HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD pdwConfig) override;
    HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD dwConfig) override;
    HRESULT STDMETHODCALLTYPE Initialize(LPCGUID pGuid) override;

private:
    mutable std::mutex m_mutex;
    LONG m_nRefs = 0; // the test's own object: references are the renderer's
    HWND m_hCooperativeWindow = NULL;
    DWORD m_dwCooperativeLevel = 0;
    int m_nCompactCalls = 0;
    std::vector<std::unique_ptr<FakeDirectSoundBuffer>> m_primaries;
    std::vector<std::unique_ptr<FakeDirectSoundBuffer>> m_secondaries;
};

// What CAudioRender::SetDirectSoundFactory is given: hands out one FakeDirectSound (with a
// reference for the caller) or fails with m_hrCreate.
struct FakeDirectSoundSource
{
    static HRESULT Create(void* pContext, LPDIRECTSOUND* ppDirectSound);

    FakeDirectSound* m_pDirectSound = nullptr;
    HRESULT m_hrCreate = DS_OK;
    int m_nCreateCalls = 0;
};
