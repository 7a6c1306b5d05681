#pragma once
// CWaveInDevice: a wave-in device that records into a few buffers of one memory block and
// receives the driver's notifications through a hidden window (CWaveNotifyWnd), so that
// ProcessBuffer runs on the thread that made the device. A derived class overrides
// ProcessBuffer; each returned buffer is handed to it and added again, so the buffers keep
// circulating while the device is started.
//
//     device.AllocateBuffers(3840, 2);
//     device.Open(WAVE_FORMAT_16BIT, 8000, WAVE_MAPPER);
//     device.Start();   ... ProcessBuffer per buffer ...
//     device.Stop();
//     device.Free();

#include "WaveInApi.h"

#include "FrameworkBase.h"

class CWaveNotifyWnd;

class CWaveInDevice
{
public:
    // Format flags of Open.
    static const UINT WAVE_FORMAT_STEREO = 0x1;
    static const UINT WAVE_FORMAT_16BIT = 0x2;
    static const int kMaxBuffers = 4;

    explicit CWaveInDevice(const WaveInApi& api = WaveInApi::System());
    // Frees everything (Free).
    virtual ~CWaveInDevice();

    CWaveInDevice(const CWaveInDevice&) = delete;
    CWaveInDevice& operator=(const CWaveInDevice&) = delete;

    // nCount buffers (at most kMaxBuffers) of nSize bytes, each after a copy of the nPrefix
    // bytes at pPrefix, in one zeroed block; makes the notification window. TRUE when
    // allocated already.
    BOOL AllocateBuffers(DWORD nSize, int nCount, const BYTE* pPrefix = NULL, DWORD nPrefix = 0);
    // Opens the device for PCM (flags: WAVE_FORMAT_STEREO, WAVE_FORMAT_16BIT) at nRate Hz
    // with window notifications and prepares every buffer. Needs the buffers; TRUE when
    // open already. Any failure closes the device again.
    BOOL Open(UINT nFlags, DWORD nRate, UINT nDevice);
    // Fills the buffers with silence, adds them all and starts recording. Needs an open
    // device; TRUE when started already.
    BOOL Start();
    // Stops recording and returns every buffer (waveInReset); buffers the driver returns
    // from now on are not processed.
    void Stop();
    // Stops, unprepares the buffers and closes the device.
    void Close();
    // Closes, destroys the notification window and frees the buffers.
    void Free();

    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsStarted() const { return m_bStarted; }
    HWND GetNotifyWindow() const;
    HWAVEIN GetHandle() const { return m_hWaveIn; }
    const WAVEHDR& GetHeader(int nIndex) const { return m_headers[nIndex]; }

    // The driver's notifications, forwarded by the notification window.
    virtual LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    // A buffer came back (lParam: its WAVEHDR): processed and added again while started,
    // ignored otherwise.
    virtual LRESULT OnData(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnClose(WPARAM wParam, LPARAM lParam);

protected:
    // One recorded buffer; the base does nothing.
    virtual void ProcessBuffer(WAVEHDR* pHeader);

    const WaveInApi& m_api;

private:
    int FindHeader(const WAVEHDR* pHeader) const;

    BOOL m_bAllocated = FALSE;
    BOOL m_bOpen = FALSE;
    BOOL m_bStarted = FALSE;
    BOOL m_bRecording = FALSE; // cleared by Stop
    CWaveNotifyWnd* m_pNotifyWnd = nullptr;
    HWAVEIN m_hWaveIn = NULL;
    WAVEFORMATEX m_format = {};
    WAVEINCAPSA m_caps = {};
    UINT m_nFormatFlags = 0;
    HGLOBAL m_hMemory = NULL;
    DWORD m_nPrefix = 0;
    DWORD m_nBufferSize = 0;
    DWORD m_nStride = 0;
    int m_nBuffers = 0;
    WAVEHDR m_headers[kMaxBuffers] = {};
    BYTE* m_pBuffers[kMaxBuffers] = {};
};
