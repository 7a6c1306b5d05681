#pragma once
// CAudioCodec: the object behind AudioCodecClass. It codes G.711 mu-law: the decoder turns
// each input byte into one 16-bit sample, the encoder each 16-bit sample into one byte.
// Channels and sample rate pass through unchanged (interleaved samples stay interleaved).
//
// The decoder and the encoder are independent: each is started by its Initialize and
// ended by its Close, and works only in between. Configuration words the codec does not
// use are ignored; it refuses only a PCM width other than 16 bits. When the output area
// is too small for the whole input, what fits is coded (whole samples only).
//
// An object is used by one thread at a time (threading model "Both": no marshalling).

#include "AudioCodecInterfaces.h"
#include "ComKit.h"

#include <span>

// The two interfaces share the names ClearBuffer and Close; these shims give each side
// its own.
class AudioDecoderSide : public IAudioDecoder
{
public:
    HRESULT STDMETHODCALLTYPE ClearBuffer() final { return ClearDecoder(); }
    HRESULT STDMETHODCALLTYPE Close() final { return CloseDecoder(); }

protected:
    virtual HRESULT ClearDecoder() = 0;
    virtual HRESULT CloseDecoder() = 0;
};

class AudioEncoderSide : public IAudioEncoder
{
public:
    HRESULT STDMETHODCALLTYPE ClearBuffer() final { return ClearEncoder(); }
    HRESULT STDMETHODCALLTYPE Close() final { return CloseEncoder(); }

protected:
    virtual HRESULT ClearEncoder() = 0;
    virtual HRESULT CloseEncoder() = 0;
};

class CAudioCodec final : public ComObjectBase<CAudioCodec, AudioDecoderSide, AudioEncoderSide>
{
public:
    static std::span<const ComInterfaceEntry<CAudioCodec>> InterfaceTable();

    // IAudioDecoder
    HRESULT STDMETHODCALLTYPE Initialize(AudioDecoderConfig* pConfig) override;
    HRESULT STDMETHODCALLTYPE Decode(AudioDecodeRecord* pRecord, AudioDecodeInfo* pInfo) override;
    // IAudioEncoder
    HRESULT STDMETHODCALLTYPE Initialize(AudioEncoderConfig* pConfig) override;
    HRESULT STDMETHODCALLTYPE Encode(AudioEncodeIo* pIo) override;

protected:
    HRESULT ClearDecoder() override;
    HRESULT CloseDecoder() override;
    HRESULT ClearEncoder() override;
    HRESULT CloseEncoder() override;

private:
    bool m_bDecoderOpen = false;
    bool m_bEncoderOpen = false;
};
