/*
 * Static functions stand in for the waveIn calls and act on one live object through s_pCurrent, so
 * that object must exist before the table is used and outlive its use. AddBuffer queues a header,
 * and Deliver copies clip bytes into queued headers, oldest first, while recording runs. Both
 * AddBuffer and Start call Deliver, so buffers may be added before or after the start. Buffers go
 * back through PostBack, which settles the flags and then posts the message. The clip offset is
 * not rewound by Stop, Reset or Close, so a later recording goes on where the last one ended.
 */
#include "FakeWaveIn.h"

#include <algorithm>
#include <cstring>

FakeWaveIn* FakeWaveIn::s_pCurrent = nullptr;

namespace
{
HWAVEIN const kHandle = reinterpret_cast<HWAVEIN>(static_cast<INT_PTR>(0x5150));
}

FakeWaveIn::FakeWaveIn(std::vector<BYTE> clip) : m_clip(std::move(clip))
{
    s_pCurrent = this;
}

FakeWaveIn::~FakeWaveIn()
{
    s_pCurrent = nullptr;
}

const WaveInApi& FakeWaveIn::Api()
{
    static const WaveInApi api = {&Open, &Close, &GetDevCaps, &Prepare, &Unprepare, &AddBuffer, &Start, &Stop, &Reset};
    return api;
}

MMRESULT WINAPI FakeWaveIn::Open(LPHWAVEIN phWaveIn, UINT, LPCWAVEFORMATEX pFormat, DWORD_PTR dwCallback, DWORD_PTR,
                                 DWORD dwFlags)
{
    FakeWaveIn& self = *s_pCurrent;
    if (self.m_bFailOpen)
        return MMSYSERR_BADDEVICEID;
    // The callback value is used as a window handle for every notification, so any other callback
    // type is refused before it is stored.
    if ((dwFlags & CALLBACK_TYPEMASK) != CALLBACK_WINDOW)
        return MMSYSERR_INVALPARAM;
    self.m_format = *pFormat;
    self.m_hNotify = reinterpret_cast<HWND>(dwCallback);
    self.m_bOpen = true;
    ++self.m_nOpens;
    *phWaveIn = kHandle;
    ::PostMessage(self.m_hNotify, MM_WIM_OPEN, reinterpret_cast<WPARAM>(kHandle), 0);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWaveIn::Close(HWAVEIN)
{
    FakeWaveIn& self = *s_pCurrent;
    // Stop leaves buffers queued, so a caller whose buffers are still held must call Reset before
    // Close can succeed.
    if (!self.m_held.empty())
        return WAVERR_STILLPLAYING;
    self.m_bOpen = false;
    ++self.m_nCloses;
    ::PostMessage(self.m_hNotify, MM_WIM_CLOSE, reinterpret_cast<WPARAM>(kHandle), 0);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWaveIn::GetDevCaps(UINT_PTR, LPWAVEINCAPSA pCaps, UINT nSize)
{
    if (nSize < sizeof(WAVEINCAPSA))
        return MMSYSERR_INVALPARAM;
    *pCaps = WAVEINCAPSA{};
    std::strcpy(pCaps->szPname, "Fake wave-in");
    pCaps->wChannels = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWaveIn::Prepare(HWAVEIN, LPWAVEHDR pHeader, UINT)
{
    pHeader->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWaveIn::Unprepare(HWAVEIN, LPWAVEHDR pHeader, UINT)
{
    if (pHeader->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    pHeader->dwFlags &= ~DWORD(WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWaveIn::AddBuffer(HWAVEIN, LPWAVEHDR pHeader, UINT)
{
    FakeWaveIn& self = *s_pCurrent;
    if (!(pHeader->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (pHeader->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    // The flags and the zero count must be set before Deliver, which may fill this header and post
    // it back within the same call.
    pHeader->dwFlags = (pHeader->dwFlags | WHDR_INQUEUE) & ~DWORD(WHDR_DONE);
    pHeader->dwBytesRecorded = 0;
    self.m_held.push_back(pHeader);
    self.Deliver();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWaveIn::Start(HWAVEIN)
{
    FakeWaveIn& self = *s_pCurrent;
    self.m_bRunning = true;
    self.Deliver();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWaveIn::Stop(HWAVEIN)
{
    s_pCurrent->m_bRunning = false;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWaveIn::Reset(HWAVEIN)
{
    FakeWaveIn& self = *s_pCurrent;
    self.m_bRunning = false;
    while (!self.m_held.empty())
    {
        WAVEHDR* pHeader = self.m_held.front();
        self.m_held.pop_front();
        self.PostBack(pHeader);
    }
    return MMSYSERR_NOERROR;
}

void FakeWaveIn::PostBack(WAVEHDR* pHeader)
{
    // The flags change before the post, so whoever handles the message finds the buffer out of the
    // queue and can unprepare it or add it again.
    pHeader->dwFlags = (pHeader->dwFlags | WHDR_DONE) & ~DWORD(WHDR_INQUEUE);
    ::PostMessage(m_hNotify, MM_WIM_DATA, reinterpret_cast<WPARAM>(kHandle), reinterpret_cast<LPARAM>(pHeader));
}

void FakeWaveIn::Deliver()
{
    while (m_bRunning && !m_held.empty() && m_nOffset < m_clip.size())
    {
        WAVEHDR* pHeader = m_held.front();
        m_held.pop_front();
        // The last buffer may be short: a 5000-byte clip and 1920-byte buffers give 1920, 1920 and
        // 1160 bytes, after which the loop stops.
        const std::size_t nBytes = std::min<std::size_t>(pHeader->dwBufferLength, m_clip.size() - m_nOffset);
        std::memcpy(pHeader->lpData, m_clip.data() + m_nOffset, nBytes);
        m_nOffset += nBytes;
        pHeader->dwBytesRecorded = static_cast<DWORD>(nBytes);
        ++m_nDelivered;
        PostBack(pHeader);
    }
}

bool FakeWaveIn::ReturnOneUnrecorded()
{
    // This works whether or not recording runs, and leaves the clip offset and the delivered count
    // alone.
    if (m_held.empty())
        return false;
    WAVEHDR* pHeader = m_held.front();
    m_held.pop_front();
    pHeader->dwBytesRecorded = 0;
    PostBack(pHeader);
    return true;
}
