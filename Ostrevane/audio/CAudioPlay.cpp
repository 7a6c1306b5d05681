/*
 * Decodes compressed audio units through a COM component into one reused PCM buffer and hands each
 * result to the embedded renderer, which plays it from its own timer. Init makes the output ready,
 * and it stays silent until Start. Both PlayPacket forms end in DecodeAndQueue, gated by m_bClosed
 * and m_pDecoder together. m_bHeld records a pause of the output only: units that arrive meanwhile
 * are still decoded and queued.
 */
#include "CAudioPlay.h"

#include <cstring>

#include "AfxGlobals.h"
#include "AfxInprocServer.h"
#include "CSingleLock.h"
#include "CWnd.h"

#include <algorithm>

namespace
{
const char kLoadFailure[] = "Audio Decoder Loading Failure";
const char kTwoWayLoadFailure[] = "Two-way Audio :: Audio Decoder Loading Failure";
const char kInitFailure[] = "Audio Decoder initialization failure";
} // namespace

CAudioPlay::CAudioPlay(CWnd* pOwner, DWORD /*dwReserved*/, AudioClockLink* pClockLink, Form form)
    : m_bClosed(FALSE),
      m_pDecoder(NULL),
      m_pOwner(pOwner),
      m_clsidCodec(GUID_NULL),
      m_decode(),
      m_dwBytesPerSecond(0),
      m_bHeld(FALSE),
      m_pcmBuffer(new BYTE[kPcmBufferSize]),
      m_pClockLink(pClockLink),
      m_form(form)
{
    m_render.SetClockLink(pClockLink);
}

CAudioPlay::~CAudioPlay()
{
    m_render.Close();
    ReleaseDecoder();
}

BOOL CAudioPlay::Init(REFGUID clsidCodec, WORD wSampleRate, WORD wChannels)
{
    // OpenDirectSound keeps its old format when DirectSound is already open, so a new rate or
    // channel count takes effect only after the renderer has been closed.
    Close();
    if (!CreateDecoder(m_form == FormTwoWay ? CLSID_AudioCodecClass : clsidCodec))
    {
        ReportFault(m_form == FormTwoWay ? kTwoWayLoadFailure : kLoadFailure);
        return FALSE;
    }
    // Cleared only once a decoder exists: a failed creation leaves the player closed, a later
    // failure leaves it open without a decoder.
    m_bClosed = FALSE;
    const DWORD dwRate = wSampleRate == 11020 ? 11025 : wSampleRate;

    AudioDecoderConfig config = {};
    config.dwBitsPerSample = 16;
    config.dwOutputMode = 2;
    // Success codes other than S_OK count as failure too.
    if (m_pDecoder->Initialize(&config) != S_OK)
    {
        ReleaseDecoder();
        ReportFault(kInitFailure);
        return FALSE;
    }

    // Stereo at 44100 Hz gives 2 x 2 x 44100 = 176400, exactly kPcmBufferSize; at 48000 Hz it
    // gives 192000, which DecodeAndQueue caps.
    m_dwBytesPerSecond = static_cast<DWORD>(wChannels) * 2 * dwRate;
    m_decode = AudioDecodeRecord();
    m_decode.pOutput = m_pcmBuffer.get();
    m_decode.dwReserved = 0;

    const HWND hOwner = m_pOwner != NULL ? m_pOwner->GetSafeHwnd() : NULL;
    if (m_render.OpenDirectSound(hOwner, dwRate, wChannels, 16) != CAudioRender::OpenSucceeded ||
        !m_render.CreateBuffer(kPlayBufferMs, TRUE))
    {
        // DirectSound may still be open here if only the buffer failed; m_bClosed is FALSE, so the
        // next Close releases it.
        ReleaseDecoder();
        return FALSE;
    }
    return TRUE;
}

void CAudioPlay::Close()
{
    if (m_bClosed)
        return;
    m_bClosed = TRUE;
    m_bHeld = FALSE;
    m_render.Close();
    ReleaseDecoder();
}

BOOL CAudioPlay::PlayPacket(BYTE* pBlock, const BYTE* pData, DWORD dwLength, DWORD dwTimestamp)
{
    // pData may point into pBlock, so the block is freed only after decoding; the renderer keeps
    // its own copy of the PCM.
    PlayPacket(pData, dwLength, dwTimestamp);
    delete[] pBlock;
    return TRUE;
}

BOOL CAudioPlay::IsInitialisedWith(const BYTE* pClassId) const
{
    return !m_bClosed && pClassId != NULL && std::memcmp(pClassId, &m_clsidCodec, sizeof(GUID)) == 0;
}

BOOL CAudioPlay::Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels)
{
    // The stream front end calls this on the thread that delivers the stream, which holds
    // its apartment for as long as it runs: the codec is made and used inside it.
    return InitFromStream(pClassId, nSampleRate, nChannels);
}

void CAudioPlay::ReportFault(LPCTSTR pszText)
{
    // The player runs on the thread that delivers the stream: it raises no box itself, its
    // owner's report decides where the text is shown.
    if (m_pFaultReport != nullptr)
        m_pFaultReport->ReportAudioFault(pszText, MB_ICONSTOP);
}

BOOL CAudioPlay::InitFromStream(const BYTE* pClassId, UINT nSampleRate, UINT nChannels)
{
    GUID clsid = GUID_NULL;
    if (pClassId != NULL)
        std::memcpy(&clsid, pClassId, sizeof clsid);
    return Init(clsid, WORD(nSampleRate), WORD(nChannels));
}

void CAudioPlay::PlayPacket(const BYTE* pData, DWORD dwLength, DWORD dwTimestamp)
{
    if (m_pDecoder == NULL || m_bClosed || pData == NULL)
        return;
    DecodeAndQueue(pData, dwLength, dwTimestamp);
}

// Stopping the renderer also stops its refill timer, so the queue is no longer drained. Waiting
// blocks are kept for Resume, up to the renderer's limit of 60 seconds.
void CAudioPlay::Hold()
{
    if (m_bHeld)
        return;
    m_render.StopPlay();
    m_bHeld = TRUE;
}

void CAudioPlay::Resume()
{
    if (!m_bHeld)
        return;
    m_render.Restart();
    m_bHeld = FALSE;
}

BOOL CAudioPlay::Start()
{
    m_bHeld = FALSE;
    return m_render.StartPlay();
}

void CAudioPlay::Flush()
{
    // PCM already copied into the play buffer is not touched and can still be heard.
    m_render.Flush();
}

void CAudioPlay::Mute()
{
    // Muting reads the volume, saves it and then silences the buffer. Two overlapping calls could
    // save the muted volume, and Unmute would then restore silence.
    CSingleLock lock(&m_csControl, TRUE);
    m_render.Mute();
}

void CAudioPlay::Unmute()
{
    CSingleLock lock(&m_csControl, TRUE);
    m_render.Unmute();
}

BOOL CAudioPlay::CreateDecoder(REFGUID clsidCodec)
{
    // Holds the class asked for even when the fallback below supplies the codec, so
    // IsInitialisedWith still matches what the stream announces.
    m_clsidCodec = clsidCodec;
    void* pDecoder = NULL;
    HRESULT hr = ::CoCreateInstance(clsidCodec, NULL, CLSCTX_INPROC_SERVER, IID_IAudioDecoder, &pDecoder);
    if (FAILED(hr) && !::IsEqualCLSID(clsidCodec, CLSID_AudioCodecClass))
        hr = ::CoCreateInstance(CLSID_AudioCodecClass, NULL, CLSCTX_INPROC_SERVER, IID_IAudioDecoder, &pDecoder);
    if (FAILED(hr) || pDecoder == NULL)
        return FALSE;
    // The link threads' apartment ends with its last thread; the codec's library must
    // outlive every thread that used it.
    AfxPinInprocServer(pDecoder);
    m_pDecoder = static_cast<IAudioDecoder*>(pDecoder);
    return TRUE;
}

void CAudioPlay::ReleaseDecoder()
{
    if (m_pDecoder == NULL)
        return;
    // Release comes last because the object may be gone after it; the NULL then makes repeated
    // calls return and PlayPacket drop its units.
    m_pDecoder->ClearBuffer();
    m_pDecoder->Close();
    m_pDecoder->Release();
    m_pDecoder = NULL;
}

void CAudioPlay::DecodeAndQueue(const BYTE* pData, DWORD dwLength, DWORD dwTimestamp)
{
    // One second of the stream's PCM, but never more than the output area holds.
    const DWORD dwCapacity = std::min(m_dwBytesPerSecond, kPcmBufferSize);
    m_decode.dwInputLength = dwLength;
    m_decode.pInput = pData;
    // Room on the way in, bytes produced on the way out, so it must be set again for every unit.
    m_decode.dwOutputLength = dwCapacity;
    m_decode.pOutput = m_pcmBuffer.get();
    m_decode.dwReserved = 0;
    AudioDecodeInfo info = {};
    info.wBitsPerSample = 16;
    info.wUnitKind = 3;
    if (m_pDecoder->Decode(&m_decode, &info) != S_OK || m_decode.dwOutputLength == 0)
        return; // a unit that does not decode is dropped
    // The second limit keeps the renderer from reading past the room offered if the decoder
    // reports more. QueueBlock copies, so the next unit can overwrite the buffer.
    m_render.QueueBlock(m_pcmBuffer.get(), std::min(m_decode.dwOutputLength, dwCapacity), dwTimestamp);
}
