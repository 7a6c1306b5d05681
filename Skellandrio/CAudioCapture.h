#pragma once
// CAudioCapture: records the microphone as 16-bit mono PCM at 8000 Hz in two buffers of
// 240 ms (3840 bytes), encodes each buffer with the audio codec (IAudioEncoder of
// AudioCodecClass) and hands the encoded bytes to its frame sink (the listener). All of it
// runs on the thread that made the object (the dialog's), through the wave-in device's
// notification window.
//
//     CAudioCapture capture(&listener);
//     capture.Start();          // encoder, buffers, device; not recording yet
//     capture.StartCapture();   // when the receiver is connected
//     capture.Stop();           // on disconnect

#include "CWaveInDevice.h"
#include "IAudioFrameSink.h"

#include "AudioCodecInterfaces.h"
#include "CCriticalSection.h"

#include <functional>
#include <memory>

// Taken around each buffer's encoding.
extern CCriticalSection g_csCapture;

// Makes the encoder object (the program: CoCreateInstance of AudioCodecClass).
using AudioEncoderFactory = std::function<HRESULT(IAudioEncoder** ppEncoder)>;

class CAudioCapture : public CWaveInDevice
{
public:
    static const DWORD kBufferBytes = 3840; // 240 ms of 8000 Hz 16-bit mono
    static const int kBufferCount = 2;
    static const DWORD kSampleRate = 8000;
    static const DWORD kOutputSize = 12200; // 8000 x 0.625 + 7200

    explicit CAudioCapture(IAudioFrameSink* pSink, const WaveInApi& api = WaveInApi::System());
    // Releases the encoder, frees the output area, ends COM and frees the device.
    ~CAudioCapture() override;

    // Another way to make the encoder (tests); before Start.
    void SetEncoderFactory(AudioEncoderFactory factory) { m_makeEncoder = std::move(factory); }
    void SetFrameSink(IAudioFrameSink* pSink) { m_pSink = pSink; }

    // CreateEncoder, InitEncoder, OpenCapture; then buffers are processed. Returns 1.
    int Start();
    // Starts recording (on WM_AUDIO_RECEIVER_CONNECTED).
    BOOL StartCapture() { return CWaveInDevice::Start(); }
    // Stops recording (on disconnect and WM_AUDIO_RECEIVER_CLOSED).
    void Stop() { CWaveInDevice::Stop(); }

    BOOL HasEncoder() const { return m_pEncoder != nullptr; }

    // COM up and the encoder object made; "Can not initialize COM Library" or "Encoder DLL
    // loading failure" in a message box and 0 otherwise.
    int CreateEncoder();
    // Hands the encoder its configuration; a refusal shows "Encoder initializtion failure
    // !!!" and drops the encoder. Nothing without an encoder.
    void InitEncoder();
    // Two buffers of 3840 bytes and the device (16-bit mono, 8000 Hz, the wave mapper); 0,
    // with everything freed, when either fails.
    int OpenCapture();
    void ReleaseEncoder();

protected:
    // Encodes the buffer as 1920 samples, whatever the driver reports recorded, and queues
    // the output when there is some and it fits the output area.
    void ProcessBuffer(WAVEHDR* pHeader) override;

private:
    IAudioFrameSink* m_pSink;
    IAudioEncoder* m_pEncoder = nullptr;
    BOOL m_bReady = FALSE;
    AudioEncodeIo m_EncodeIo = {};
    std::unique_ptr<BYTE[]> m_pOutput;
    DWORD m_nOutputSize = 0;
    HRESULT m_hrCom = E_FAIL;
    AudioEncoderFactory m_makeEncoder;
};
