#pragma once
// The audio codec component as both sides see it: the class AudioCodecClass with its
// decoder interface (recorder audio to 16-bit PCM, used by the audio player) and its
// encoder interface (microphone PCM to codec bytes, used by the two-way audio program),
// and the records the calls take.
//
// The records are laid out for the build they are compiled in: a field that carries a
// pointer is pointer-sized, so the 64-bit build has wider records than the 32-bit one
// (whose records are the 32-bit words the component was defined with).
//
// Every method returns 0 (S_OK) on success; a failure is any other value.

#include <objbase.h>

#include <cstddef>

// {253B1CAD-24FB-4AC0-890F-53E725BCF65C}
inline constexpr CLSID CLSID_AudioCodecClass = {
    0x253b1cad, 0x24fb, 0x4ac0, {0x89, 0x0f, 0x53, 0xe7, 0x25, 0xbc, 0xf6, 0x5c}};
// {43F4C720-F9ED-4AEA-A4F1-2085284B1EC1}
inline constexpr IID IID_IAudioDecoder = {
    0x43f4c720, 0xf9ed, 0x4aea, {0xa4, 0xf1, 0x20, 0x85, 0x28, 0x4b, 0x1e, 0xc1}};
// {F702EF4E-B706-4CB2-8653-75577BDB1BF4}
inline constexpr IID IID_IAudioEncoder = {
    0xf702ef4e, 0xb706, 0x4cb2, {0x86, 0x53, 0x75, 0x57, 0x7b, 0xdb, 0x1b, 0xf4}};

// ---- decoder ---------------------------------------------------------------------------

// IAudioDecoder::Initialize: five 32-bit words.
struct AudioDecoderConfig
{
    DWORD dwBitsPerSample; // of the PCM produced: 16 (0 means 16)
    DWORD dwReserved1;
    DWORD dwOutputMode;    // the player sets 2
    DWORD dwReserved3;
    DWORD dwReserved4;
};

// IAudioDecoder::Decode: what to decode and where to.
struct AudioDecodeRecord
{
    DWORD dwInputLength;   // bytes at pInput
    const BYTE* pInput;
    DWORD dwOutputLength;  // in: bytes pOutput can take; out: bytes of PCM produced
    BYTE* pOutput;         // interleaved 16-bit PCM
    DWORD dwReserved;      // 0
};

// IAudioDecoder::Decode: a description of the unit; the player sets the two words at
// bytes 20 and 22 and leaves the rest 0.
struct AudioDecodeInfo
{
    DWORD dwReserved[5];
    WORD wBitsPerSample; // 16
    WORD wUnitKind;      // 3
};
static_assert(offsetof(AudioDecodeInfo, wBitsPerSample) == 20 && offsetof(AudioDecodeInfo, wUnitKind) == 22,
              "the player's two words sit at bytes 20 and 22");

struct IAudioDecoder : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Initialize(AudioDecoderConfig* pConfig) = 0;
    virtual HRESULT STDMETHODCALLTYPE Decode(AudioDecodeRecord* pRecord, AudioDecodeInfo* pInfo) = 0;
    // Drops whatever the decoder keeps between units.
    virtual HRESULT STDMETHODCALLTYPE ClearBuffer() = 0;
    // Ends decoding; Initialize starts it again.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

// ---- encoder ---------------------------------------------------------------------------

// IAudioEncoder::Initialize: 40 bytes, as the two-way audio program fills them.
struct AudioEncoderConfig
{
    DWORD dwSize;          // 40
    WORD wFlag4;           // 1
    WORD wReserved6;
    DWORD dwSampleRate;    // 8000
    WORD wBitsPerSample;   // of the PCM handed in: 16
    WORD wReserved14;
    float fSetting;        // 6.3
    WORD wFlag20;          // 1
    WORD wFlag22;          // 1
    WORD wFlag24;          // 1
    WORD wReserved26;
    DWORD dwFlag28;        // 1
    DWORD dwReserved32;
    DWORD dwReserved36;
};
static_assert(sizeof(AudioEncoderConfig) == 40, "the encoder's configuration record is 40 bytes");

// IAudioEncoder::Encode: what to encode and where to.
struct AudioEncodeIo
{
    const SHORT* pInput;     // 16-bit mono samples
    DWORD dwReserved1;       // 0
    DWORD dwInputSamples;
    BYTE* pOutput;
    DWORD dwOutputLength;    // out: bytes produced
    DWORD dwUntouched;       // the encoder leaves it as it is
    DWORD dwOutputCapacity;  // in: bytes pOutput can take
};

struct IAudioEncoder : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Initialize(AudioEncoderConfig* pConfig) = 0;
    virtual HRESULT STDMETHODCALLTYPE Encode(AudioEncodeIo* pIo) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearBuffer() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};
