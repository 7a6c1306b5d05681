/*
 * Implements the mu-law decoder and encoder of one COM object. Each side has its own open flag,
 * which its Initialize sets and its Close clears; Decode and Encode answer E_UNEXPECTED without
 * it. Samples are converted one by one and nothing is carried between calls, so clearing either
 * side has nothing to drop.
 */
#include "CAudioCodec.h"

#include "G711MuLaw.h"

#include <algorithm>
#include <cstdint>

std::span<const ComInterfaceEntry<CAudioCodec>> CAudioCodec::InterfaceTable()
{
    static const ComInterfaceEntry<CAudioCodec> table[] = {
        ComInterfaceOf<CAudioCodec, IAudioDecoder>(IID_IAudioDecoder),
        ComInterfaceOf<CAudioCodec, IAudioEncoder>(IID_IAudioEncoder),
    };
    return table;
}

// ---- decoder ---------------------------------------------------------------------------

HRESULT CAudioCodec::Initialize(AudioDecoderConfig* pConfig)
{
    if (pConfig == nullptr)
        return E_POINTER;
    if (pConfig->dwBitsPerSample != 0 && pConfig->dwBitsPerSample != 16)
        return E_INVALIDARG;
    m_bDecoderOpen = true;
    return S_OK;
}

HRESULT CAudioCodec::Decode(AudioDecodeRecord* pRecord, AudioDecodeInfo* /*pInfo: nothing in it changes mu-law*/)
{
    if (!m_bDecoderOpen)
        return E_UNEXPECTED;
    // A null input is accepted only with a length of 0, which then produces 0 bytes; the output
    // pointer is required even so.
    if (pRecord == nullptr || pRecord->pOutput == nullptr || (pRecord->pInput == nullptr && pRecord->dwInputLength != 0))
        return E_POINTER;
    // Each code yields 2 bytes, so an odd last output byte stays unused: 10 codes into 7 bytes
    // decode 3 samples and report 6 bytes.
    const DWORD nSamples = std::min<DWORD>(pRecord->dwInputLength, pRecord->dwOutputLength / 2);
    // The output is a byte area: decode through an aligned sample and store its bytes.
    for (DWORD i = 0; i < nSamples; ++i)
    {
        const std::int16_t nSample = G711::LinearFromMuLaw(pRecord->pInput[i]);
        pRecord->pOutput[2 * i] = static_cast<BYTE>(nSample & 0xFF);
        pRecord->pOutput[2 * i + 1] = static_cast<BYTE>((nSample >> 8) & 0xFF);
    }
    pRecord->dwOutputLength = nSamples * 2;
    return S_OK;
}

HRESULT CAudioCodec::ClearDecoder()
{
    return S_OK; // mu-law keeps nothing between units
}

HRESULT CAudioCodec::CloseDecoder()
{
    m_bDecoderOpen = false;
    return S_OK;
}

// ---- encoder ---------------------------------------------------------------------------

HRESULT CAudioCodec::Initialize(AudioEncoderConfig* pConfig)
{
    if (pConfig == nullptr)
        return E_POINTER;
    if (pConfig->wBitsPerSample != 16)
        return E_INVALIDARG;
    m_bEncoderOpen = true;
    return S_OK;
}

HRESULT CAudioCodec::Encode(AudioEncodeIo* pIo)
{
    if (!m_bEncoderOpen)
        return E_UNEXPECTED;
    if (pIo == nullptr || pIo->pOutput == nullptr || (pIo->pInput == nullptr && pIo->dwInputSamples != 0))
        return E_POINTER;
    // One sample becomes one byte, so samples and capacity compare directly: 160 samples into 100
    // bytes encode 100.
    const DWORD nSamples = std::min(pIo->dwInputSamples, pIo->dwOutputCapacity);
    for (DWORD i = 0; i < nSamples; ++i)
        pIo->pOutput[i] = G711::MuLawFromLinear(pIo->pInput[i]);
    // A short output area still returns S_OK; this count tells the caller how much was coded.
    pIo->dwOutputLength = nSamples;
    return S_OK;
}

HRESULT CAudioCodec::ClearEncoder()
{
    return S_OK;
}

HRESULT CAudioCodec::CloseEncoder()
{
    m_bEncoderOpen = false;
    return S_OK;
}
