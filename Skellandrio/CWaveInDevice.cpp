/*
 * Records PCM sound from a wave-in device into a fixed set of buffers cut from one locked memory
 * block. The calls go in the order AllocateBuffers, Open, Start; Stop, Close and Free undo them,
 * and Close and Free first run the step before them. The driver reports each filled buffer to a
 * notify window, and OnData has it processed and queues it again, so the same buffers circulate
 * until Stop.
 */
#include "CWaveInDevice.h"

#include "CWaveNotifyWnd.h"

#include <cstring>

CWaveInDevice::CWaveInDevice(const WaveInApi& api) : m_api(api)
{
}

CWaveInDevice::~CWaveInDevice()
{
    Free();
}

HWND CWaveInDevice::GetNotifyWindow() const
{
    return m_pNotifyWnd != nullptr ? m_pNotifyWnd->GetSafeHwnd() : NULL;
}

// Once allocated, a further call returns TRUE and ignores its arguments; call Free first to change
// the size or count. If the memory cannot be had, the notify window is kept for the next attempt.
BOOL CWaveInDevice::AllocateBuffers(DWORD nSize, int nCount, const BYTE* pPrefix, DWORD nPrefix)
{
    if (m_bAllocated)
        return TRUE;
    if (nCount < 1 || nCount > kMaxBuffers || nSize == 0)
        return FALSE;
    if (m_pNotifyWnd == nullptr)
    {
        m_pNotifyWnd = new CWaveNotifyWnd(this);
        if (!m_pNotifyWnd->CreateNotifyWindow())
        {
            delete m_pNotifyWnd;
            m_pNotifyWnd = nullptr;
            return FALSE;
        }
    }
    m_nPrefix = pPrefix != NULL ? nPrefix : 0;
    m_nBufferSize = nSize;
    // Rounds up to a multiple of 4 so that each buffer starts aligned: 321 bytes of sound and a
    // 12-byte prefix make 333, giving a stride of 336.
    m_nStride = (nSize + m_nPrefix + 3) & ~DWORD(3);
    m_hMemory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(m_nStride) * nCount + 16);
    BYTE* pBlock = m_hMemory != NULL ? static_cast<BYTE*>(::GlobalLock(m_hMemory)) : NULL;
    if (pBlock == NULL)
    {
        if (m_hMemory != NULL)
            ::GlobalFree(m_hMemory);
        m_hMemory = NULL;
        return FALSE;
    }
    m_nBuffers = nCount;
    for (int i = 0; i < nCount; ++i)
    {
        m_pBuffers[i] = pBlock + SIZE_T(m_nStride) * i;
        if (m_nPrefix != 0)
            std::memcpy(m_pBuffers[i], pPrefix, m_nPrefix);
        m_headers[i] = WAVEHDR{};
        // The driver writes behind the prefix, so the prefix is copied just once and stays
        // directly in front of the sound.
        m_headers[i].lpData = reinterpret_cast<LPSTR>(m_pBuffers[i] + m_nPrefix);
        m_headers[i].dwBufferLength = nSize;
    }
    m_bAllocated = TRUE;
    return TRUE;
}

BOOL CWaveInDevice::Open(UINT nFlags, DWORD nRate, UINT nDevice)
{
    if (!m_bAllocated)
        return FALSE;
    if (m_bOpen)
        return TRUE;
    m_nFormatFlags = nFlags;
    m_format = WAVEFORMATEX{};
    m_format.wFormatTag = WAVE_FORMAT_PCM;
    m_format.nChannels = (nFlags & WAVE_FORMAT_STEREO) ? 2 : 1;
    m_format.wBitsPerSample = (nFlags & WAVE_FORMAT_16BIT) ? 16 : 8;
    m_format.nSamplesPerSec = nRate;
    // Bytes per sample frame: 16-bit stereo gives 16 / 8 * 2 = 4, which at 8000 Hz is 32000 bytes
    // per second.
    m_format.nBlockAlign = static_cast<WORD>(m_format.wBitsPerSample / 8 * m_format.nChannels);
    m_format.nAvgBytesPerSec = nRate * m_format.nBlockAlign;
    if (m_api.pfnOpen(&m_hWaveIn, nDevice, &m_format, reinterpret_cast<DWORD_PTR>(GetNotifyWindow()), 0,
                      CALLBACK_WINDOW) != MMSYSERR_NOERROR)
    {
        m_hWaveIn = NULL;
        return FALSE;
    }
    // Set before the headers are prepared, because Close does nothing on a device not marked open
    // and must clean up if one fails.
    m_bOpen = TRUE;
    m_api.pfnGetDevCaps(reinterpret_cast<UINT_PTR>(m_hWaveIn), &m_caps, sizeof m_caps);
    for (int i = 0; i < m_nBuffers; ++i)
    {
        if (m_api.pfnPrepareHeader(m_hWaveIn, &m_headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        {
            Close();
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CWaveInDevice::Start()
{
    if (!m_bOpen)
        return FALSE;
    if (m_bStarted)
        return TRUE;
    // 8-bit PCM is unsigned with its midpoint at 0x80; 16-bit PCM is signed, so its silence is 0.
    const int nSilence = m_format.wBitsPerSample == 16 ? 0 : 0x80;
    for (int i = 0; i < m_nBuffers; ++i)
    {
        std::memset(m_headers[i].lpData, nSilence, m_nBufferSize);
        m_headers[i].dwBytesRecorded = 0;
        m_api.pfnAddBuffer(m_hWaveIn, &m_headers[i], sizeof(WAVEHDR));
    }
    // Started before the driver runs: a buffer it returns at once is processed.
    m_bStarted = TRUE;
    m_bRecording = TRUE;
    if (m_api.pfnStart(m_hWaveIn) != MMSYSERR_NOERROR)
    {
        Stop();
        return FALSE;
    }
    return TRUE;
}

void CWaveInDevice::Stop()
{
    if (!m_bStarted)
        return;
    // The flags are cleared first because the reset returns every queued buffer with a notice, and
    // OnData must drop those instead of queuing the buffers again.
    m_bRecording = FALSE;
    m_bStarted = FALSE;
    m_api.pfnStop(m_hWaveIn);
    m_api.pfnReset(m_hWaveIn);
}

void CWaveInDevice::Close()
{
    if (!m_bOpen)
        return;
    Stop();
    for (int i = 0; i < m_nBuffers; ++i)
    {
        // When Open failed halfway, only some of the headers were prepared.
        if (m_headers[i].dwFlags & WHDR_PREPARED)
            m_api.pfnUnprepareHeader(m_hWaveIn, &m_headers[i], sizeof(WAVEHDR));
    }
    m_api.pfnClose(m_hWaveIn);
    m_hWaveIn = NULL;
    m_bOpen = FALSE;
}

void CWaveInDevice::Free()
{
    // The driver must have given up the headers and buffers before their memory is released below.
    Close();
    if (m_pNotifyWnd != nullptr)
    {
        // DestroyWindow sends the window further messages, so its pointer back to this object is
        // cleared beforehand.
        m_pNotifyWnd->m_pDevice = nullptr;
        m_pNotifyWnd->DestroyWindow();
        delete m_pNotifyWnd;
        m_pNotifyWnd = nullptr;
    }
    if (m_hMemory != NULL)
    {
        ::GlobalUnlock(m_hMemory);
        ::GlobalFree(m_hMemory);
        m_hMemory = NULL;
    }
    for (int i = 0; i < kMaxBuffers; ++i)
    {
        m_pBuffers[i] = nullptr;
        m_headers[i] = WAVEHDR{};
    }
    m_nBuffers = 0;
    m_bAllocated = FALSE;
}

// Compares addresses only, so a pointer that is not one of this device's headers is rejected with
// -1 without being read.
int CWaveInDevice::FindHeader(const WAVEHDR* pHeader) const
{
    for (int i = 0; i < m_nBuffers; ++i)
    {
        if (pHeader == &m_headers[i])
            return i;
    }
    return -1;
}

LRESULT CWaveInDevice::OnOpen(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CWaveInDevice::OnData(WPARAM, LPARAM lParam)
{
    WAVEHDR* pHeader = reinterpret_cast<WAVEHDR*>(lParam);
    if (!m_bStarted || FindHeader(pHeader) < 0)
        return 0;
    // Processing may itself stop the device, which is why m_bStarted is tested again afterwards.
    ProcessBuffer(pHeader);
    // A late notice of a buffer that Start has queued again: it comes back once more.
    if (m_bStarted && !(pHeader->dwFlags & WHDR_INQUEUE))
        m_api.pfnAddBuffer(m_hWaveIn, pHeader, sizeof(WAVEHDR));
    return 0;
}

LRESULT CWaveInDevice::OnClose(WPARAM, LPARAM)
{
    return 1;
}

void CWaveInDevice::ProcessBuffer(WAVEHDR*)
{
}
