#pragma once
// A fake wave-in driver behind the capture's wave-in table. It behaves as a driver does with
// window notifications: each added buffer, once recording runs, is filled with the next
// bytes of a PCM clip and posted back with MM_WIM_DATA to the notification window; when
// the clip is used up, buffers stay with the driver; waveInReset posts every buffer back
// unrecorded. One fake at a time (the table's functions find it through a static).

#include "WaveInApi.h"

#include <deque>
#include <vector>

class FakeWaveIn
{
public:
    explicit FakeWaveIn(std::vector<BYTE> clip);
    ~FakeWaveIn();
    FakeWaveIn(const FakeWaveIn&) = delete;
    FakeWaveIn& operator=(const FakeWaveIn&) = delete;

    static const WaveInApi& Api();

    // waveInOpen fails from now on.
    void FailOpen() { m_bFailOpen = true; }
    // Posts the oldest buffer the driver holds back without recording into it.
    bool ReturnOneUnrecorded();

    bool IsOpen() const { return m_bOpen; }
    std::size_t Held() const { return m_held.size(); }
    std::size_t Delivered() const { return m_nDelivered; }
    const WAVEFORMATEX& Format() const { return m_format; }
    int Opens() const { return m_nOpens; }
    int Closes() const { return m_nCloses; }

private:
    static FakeWaveIn* s_pCurrent;
    static MMRESULT WINAPI Open(LPHWAVEIN, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD);
    static MMRESULT WINAPI Close(HWAVEIN);
    static MMRESULT WINAPI GetDevCaps(UINT_PTR, LPWAVEINCAPSA, UINT);
    static MMRESULT WINAPI Prepare(HWAVEIN, LPWAVEHDR, UINT);
    static MMRESULT WINAPI Unprepare(HWAVEIN, LPWAVEHDR, UINT);
    static MMRESULT WINAPI AddBuffer(HWAVEIN, LPWAVEHDR, UINT);
    static MMRESULT WINAPI Start(HWAVEIN);
    static MMRESULT WINAPI Stop(HWAVEIN);
    static MMRESULT WINAPI Reset(HWAVEIN);

    void Deliver();
    void PostBack(WAVEHDR* pHeader);

    std::vector<BYTE> m_clip;
    std::size_t m_nOffset = 0;
    std::size_t m_nDelivered = 0;
    std::deque<WAVEHDR*> m_held;
    HWND m_hNotify = NULL;
    WAVEFORMATEX m_format = {};
    bool m_bFailOpen = false;
    bool m_bOpen = false;
    bool m_bRunning = false;
    int m_nOpens = 0;
    int m_nCloses = 0;
};
