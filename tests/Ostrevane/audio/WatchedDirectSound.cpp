#include "WatchedDirectSound.h"

namespace
{
// The IUnknown of a wrapper around an object of the interface: the watch counts it as made
// on construction and as gone when its last reference is released (which releases the
// object it wraps).
template <class Derived, class Interface>
class WatchedWrapper : public Interface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, m_iid))
        {
            AddRef();
            *ppv = static_cast<Interface*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_nRefs); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG nLeft = --m_nRefs;
        if (nLeft == 0)
        {
            m_pInner->Release();
            m_pWatch->ObjectGone();
            delete static_cast<Derived*>(this);
        }
        return static_cast<ULONG>(nLeft);
    }

protected:
    WatchedWrapper(Interface* pInner, REFIID iid, DirectSoundWatch* pWatch)
        : m_pInner(pInner), m_pWatch(pWatch), m_iid(iid)
    {
        m_pWatch->ObjectMade();
    }

    Interface* const m_pInner;
    DirectSoundWatch* const m_pWatch;

private:
    const IID& m_iid;
    std::atomic<LONG> m_nRefs{1};
};

class WatchedBuffer final : public WatchedWrapper<WatchedBuffer, IDirectSoundBuffer>
{
public:
    WatchedBuffer(IDirectSoundBuffer* pInner, DWORD dwSize, DirectSoundWatch* pWatch)
        : WatchedWrapper(pInner, IID_IDirectSoundBuffer, pWatch), m_dwSize(dwSize)
    {
    }


    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS p) override { return m_pInner->GetCaps(p); }
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD pdwPlay, LPDWORD pdwWrite) override
    {
        DWORD dwPlay = 0;
        DWORD dwWrite = 0;
        const HRESULT hr = m_pInner->GetCurrentPosition(&dwPlay, &dwWrite);
        if (SUCCEEDED(hr))
            m_pWatch->CursorSeen(dwPlay, m_dwSize);
        if (pdwPlay != nullptr)
            *pdwPlay = dwPlay;
        if (pdwWrite != nullptr)
            *pdwWrite = dwWrite;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX p, DWORD n, LPDWORD pn) override
    {
        return m_pInner->GetFormat(p, n, pn);
    }
    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG p) override { return m_pInner->GetVolume(p); }
    HRESULT STDMETHODCALLTYPE GetPan(LPLONG p) override { return m_pInner->GetPan(p); }
    HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD p) override { return m_pInner->GetFrequency(p); }
    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD p) override { return m_pInner->GetStatus(p); }
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND p, LPCDSBUFFERDESC d) override
    {
        return m_pInner->Initialize(p, d);
    }
    HRESULT STDMETHODCALLTYPE Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* pp1, LPDWORD pn1, LPVOID* pp2,
                                   LPDWORD pn2, DWORD dwFlags) override
    {
        const HRESULT hr = m_pInner->Lock(dwOffset, dwBytes, pp1, pn1, pp2, pn2, dwFlags);
        if (SUCCEEDED(hr))
            m_pWatch->Written(dwBytes);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Play(DWORD a, DWORD b, DWORD c) override { return m_pInner->Play(a, b, c); }
    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD n) override { return m_pInner->SetCurrentPosition(n); }
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX p) override { return m_pInner->SetFormat(p); }
    HRESULT STDMETHODCALLTYPE SetVolume(LONG n) override { return m_pInner->SetVolume(n); }
    HRESULT STDMETHODCALLTYPE SetPan(LONG n) override { return m_pInner->SetPan(n); }
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD n) override { return m_pInner->SetFrequency(n); }
    HRESULT STDMETHODCALLTYPE Stop() override { return m_pInner->Stop(); }
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID p1, DWORD n1, LPVOID p2, DWORD n2) override
    {
        return m_pInner->Unlock(p1, n1, p2, n2);
    }
    HRESULT STDMETHODCALLTYPE Restore() override { return m_pInner->Restore(); }

private:
    const DWORD m_dwSize;
};

class WatchedDirectSound final : public WatchedWrapper<WatchedDirectSound, IDirectSound>
{
public:
    WatchedDirectSound(IDirectSound* pInner, DirectSoundWatch* pWatch)
        : WatchedWrapper(pInner, IID_IDirectSound, pWatch)
    {
    }


    // Secondary buffers are watched; the primary one is handed out as it is.
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPLPDIRECTSOUNDBUFFER ppBuffer,
                                                IUnknown* pOuter) override
    {
        const HRESULT hr = m_pInner->CreateSoundBuffer(pDesc, ppBuffer, pOuter);
        if (SUCCEEDED(hr) && pDesc != nullptr && (pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER) == 0)
            *ppBuffer = new WatchedBuffer(*ppBuffer, pDesc->dwBufferBytes, m_pWatch);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS p) override { return m_pInner->GetCaps(p); }
    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER) override
    {
        return DSERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND h, DWORD n) override
    {
        return m_pInner->SetCooperativeLevel(h, n);
    }
    HRESULT STDMETHODCALLTYPE Compact() override { return m_pInner->Compact(); }
    HRESULT STDMETHODCALLTYPE GetSpeakerConfig(LPDWORD p) override { return m_pInner->GetSpeakerConfig(p); }
    HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD n) override { return m_pInner->SetSpeakerConfig(n); }
    HRESULT STDMETHODCALLTYPE Initialize(LPCGUID p) override { return m_pInner->Initialize(p); }

};
} // namespace

DirectSoundWatch::DirectSoundWatch() : m_hProgress(::CreateEventA(NULL, FALSE, FALSE, NULL))
{
}

DirectSoundWatch::~DirectSoundWatch()
{
    ::CloseHandle(m_hProgress);
}

HRESULT DirectSoundWatch::Create(void* pContext, LPDIRECTSOUND* ppDirectSound)
{
    *ppDirectSound = nullptr;
    IDirectSound* pInner = nullptr;
    const HRESULT hr = ::DirectSoundCreate(NULL, &pInner, NULL);
    if (FAILED(hr))
        return hr;
    *ppDirectSound = new WatchedDirectSound(pInner, static_cast<DirectSoundWatch*>(pContext));
    return hr;
}

bool DirectSoundWatch::WaitUntil(const std::function<bool()>& bDone, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    while (!bDone())
    {
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= dwTimeoutMs)
            return false;
        ::WaitForSingleObject(m_hProgress, dwTimeoutMs - dwElapsed);
    }
    return true;
}

unsigned long long DirectSoundWatch::BytesPlayed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nBytesPlayed;
}

void DirectSoundWatch::CursorSeen(DWORD dwPlay, DWORD dwBufferSize)
{
    ++m_nPasses;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bSeenCursor && dwBufferSize != 0)
            m_nBytesPlayed += (dwPlay + dwBufferSize - m_dwLastCursor) % dwBufferSize;
        m_bSeenCursor = true;
        m_dwLastCursor = dwPlay;
    }
    ::SetEvent(m_hProgress);
}
