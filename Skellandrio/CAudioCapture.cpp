/*
 * Turns recorded wave buffers into encoded frames for a sink. Start makes and configures the
 * encoder, allocates the buffers and opens the device, then sets m_bReady, without which
 * ProcessBuffer drops what it is given. Each buffer is encoded into one reused output area, so a
 * sink that keeps a frame has to copy it.
 */
#include "CAudioCapture.h"

#include "AfxGlobals.h"
#include "AudioWire.h"
#include "CSingleLock.h"

CCriticalSection g_csCapture;

CAudioCapture::CAudioCapture(IAudioFrameSink* pSink, const WaveInApi& api) : CWaveInDevice(api), m_pSink(pSink)
{
}

CAudioCapture::~CAudioCapture()
{
    // Cleared first so a buffer arriving during teardown is ignored. The encoder is then released
    // before CoUninitialize, while COM is still up.
    m_bReady = FALSE;
    ReleaseEncoder();
    m_pOutput.reset();
    if (SUCCEEDED(m_hrCom))
        ::CoUninitialize();
    Free();
}

int CAudioCapture::Start()
{
    CreateEncoder();
    InitEncoder();
    OpenCapture();
    m_bReady = TRUE;
    return 1;
}

int CAudioCapture::CreateEncoder()
{
    // m_hrCom starts as E_FAIL: a failed CoInitialize is tried again on the next call, a
    // successful one is kept and balanced once by the destructor.
    if (FAILED(m_hrCom))
    {
        m_hrCom = ::CoInitialize(NULL);
        if (FAILED(m_hrCom))
        {
            AfxMessageBox("Can not initialize COM Library");
            return 0;
        }
    }
    IAudioEncoder* pEncoder = nullptr;
    const HRESULT hr = m_makeEncoder ? m_makeEncoder(&pEncoder)
                                     : ::CoCreateInstance(CLSID_AudioCodecClass, NULL, CLSCTX_INPROC_SERVER,
                                                          IID_IAudioEncoder, reinterpret_cast<void**>(&pEncoder));
    if (FAILED(hr) || pEncoder == nullptr)
    {
        AfxMessageBox("Encoder DLL loading failure");
        return 0;
    }
    // The old encoder goes only after the new one exists, so a failed call leaves it in use.
    ReleaseEncoder();
    m_pEncoder = pEncoder;
    return 1;
}

void CAudioCapture::InitEncoder()
{
    if (m_pEncoder == nullptr)
        return;
    AudioEncoderConfig config = {};
    config.dwSize = sizeof config;
    config.wFlag4 = 1;
    config.dwSampleRate = kSampleRate;
    config.wBitsPerSample = 16;
    config.fSetting = 6.3f;
    config.wFlag20 = 1;
    config.wFlag22 = 1;
    config.wFlag24 = 1;
    config.dwFlag28 = 1;
    if (m_pEncoder->Initialize(&config) != 0)
    {
        AfxMessageBox("Encoder initializtion failure !!!");
        // Dropped without Close, since Initialize did not succeed; ProcessBuffer then returns
        // early on the null encoder.
        m_pEncoder->Release();
        m_pEncoder = nullptr;
        return;
    }
    m_EncodeIo = AudioEncodeIo{};
    m_nOutputSize = static_cast<DWORD>(kSampleRate * 0.625 + 7200);
    m_pOutput.reset(new BYTE[m_nOutputSize]);
}

int CAudioCapture::OpenCapture()
{
    if (!AllocateBuffers(kBufferBytes, kBufferCount) || !Open(WAVE_FORMAT_16BIT, kSampleRate, WAVE_MAPPER))
    {
        Free();
        return 0;
    }
    return 1;
}

void CAudioCapture::ReleaseEncoder()
{
    if (m_pEncoder == nullptr)
        return;
    m_pEncoder->Close();
    m_pEncoder->Release();
    m_pEncoder = nullptr;
}

void CAudioCapture::ProcessBuffer(WAVEHDR* pHeader)
{
    if (!m_bReady)
        return;
    CSingleLock lock(&g_csCapture, TRUE);
    if (m_pEncoder == nullptr || m_pOutput == nullptr)
        return;
    m_EncodeIo.pInput = reinterpret_cast<const SHORT*>(pHeader->lpData);
    m_EncodeIo.dwInputSamples = pHeader->dwBufferLength / 2;
    m_EncodeIo.pOutput = m_pOutput.get();
    // Reset for each call, so a length from the previous buffer cannot be taken for this one's
    // output.
    m_EncodeIo.dwOutputLength = 0;
    m_EncodeIo.dwOutputCapacity = m_nOutputSize;
    if (m_pEncoder->Encode(&m_EncodeIo) != 0)
        return;
    // No empty frame (a peer ends its link on N = 0) and nothing past the output area.
    const DWORD nLength = m_EncodeIo.dwOutputLength;
    if (nLength > m_nOutputSize || !IsSendableEncodedLength(nLength) || m_pSink == nullptr)
        return;
    m_pSink->QueueFrame(m_pOutput.get(), static_cast<int>(nLength));
}
