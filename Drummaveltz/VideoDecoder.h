#pragma once
// What a program that decodes through the decoder library includes: IVideoDecoder,
// PICTUREINFO and the class's identifiers (from Drummaveltz.idl), and the decoded picture
// and callback types that travel through Initialize as ULONG_PTR values.
//
//   IVideoDecoder* pDecoder = nullptr;
//   CoCreateInstance(CLSID_Mpeg2VDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoDecoder,
//                    reinterpret_cast<void**>(&pDecoder));
//   pDecoder->Initialize(0, 0, pFirstBytes, &info, reinterpret_cast<ULONG_PTR>(&ReadMore), dwReadUser,
//                        reinterpret_cast<ULONG_PTR>(&ShowPicture), dwFrameUser);
//   pDecoder->BeginDecode(); // returns when ReadMore returns 0 or less

#include <windows.h>

#include "Drummaveltz_h.h"

// One decoded 4:2:0 picture: the luma plane is wWidth x wHeight bytes, each chroma plane
// wChromaWidth x wChromaHeight, rows contiguous. The planes belong to the decoder and are
// valid only during the frame callback.
struct YuvPlanes
{
    BYTE* pY;
    BYTE* pCb;
    BYTE* pCr;
};

// Writes at most nCapacity bytes of the compressed stream into pBuffer and returns how
// many; 0 or less ends decoding. *pdwExtra is 0 before the first call; the decoder never
// reads it.
typedef int(__cdecl* DecoderReadCallback)(BYTE* pBuffer, int nCapacity, DWORD* pdwExtra, DWORD_PTR dwReadUserData);

// Receives one decoded picture; pictures come in display order, numbered as the decoder
// counts them (the first one, from the first chunk, 0).
typedef void(__cdecl* DecoderFrameCallback)(YuvPlanes* pPlanes, int nFrameNumber, DWORD_PTR dwFrameUserData);

static_assert(sizeof(PICTUREINFO) == 20, "PICTUREINFO is a 20-byte record shared with its callers");
static_assert(sizeof(DWORD_PTR) == sizeof(ULONG_PTR) && sizeof(DecoderReadCallback) == sizeof(ULONG_PTR),
              "callbacks and user words travel as ULONG_PTR");
