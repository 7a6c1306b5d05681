#include "CMpeg2VDecoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

extern "C" {
#include <mpeg2.h>
}

namespace {

// The error texts, as callers have always seen them.
const char kCallbackInvalid[] = "Callback function is invalid.";
const char kStartInvalid[] = "Start buffer or picture information is invalid.";
const char kNoSequenceHeader[] = "Unable to recognize stream type : cannot read sequence header 0x1b3 !!";
const char kInitializationFailed[] = "Unable to finish initialization ! ";
const char kNotInitialized[] = "Decoder is not initialized.";
const char kAlreadyDecoding[] = "Decoding is already running.";
const char kErrorBufferTooSmall[] = "Buffer for error string is too small.";
const char kDescriptionBufferTooSmall[] = "Buffer for description is too small.";
const char kSizeChangedFormat[] = "Picture size changed : the stream ended at %dx%d, the decoder was initialized for %dx%d.";

const wchar_t kEnglishDescription[] = L"Welkbury MPEG1 Video Decoder v2.0";
// "Welkbury MPEG1 <video decoder, in Korean> v2.0"
const wchar_t kKoreanDescription[] = L"Welkbury MPEG1 \xBE44\xB514\xC624 \xB514\xCF54\xB354 v2.0";
const USHORT kDescriptionRoom = 128;

// {C201A8F2-DF2F-4436-B3E7-283B2F7EE752}: the class of the matching encoder.
const GUID kEncoderClsid = {0xc201a8f2, 0xdf2f, 0x4436, {0xb3, 0xe7, 0x28, 0x3b, 0x2f, 0x7e, 0xe7, 0x52}};

const BYTE kSequenceHeaderCode[4] = {0x00, 0x00, 0x01, 0xB3};
// Fed once when the input ends: it ends the last picture's data and makes libmpeg2 show the
// picture it holds back for reordering. A stream that ended with one already ignores it.
const BYTE kSequenceEndCode[4] = {0x00, 0x00, 0x01, 0xB7};

// Test-only switch: DRUMMAVELTZ_TEST_NO_ACCEL=1 keeps libmpeg2 on its portable C routines.
// libmpeg2 takes the first choice made in the process and keeps it.
void SelectAcceleration()
{
    char value[4] = {};
    const DWORD nLength = ::GetEnvironmentVariableA("DRUMMAVELTZ_TEST_NO_ACCEL", value, sizeof value);
    const bool bPortableOnly = nLength == 1 && value[0] == '1';
    mpeg2_accel(bPortableOnly ? 0 : MPEG2_ACCEL_DETECT);
}

} // namespace

CMpeg2VDecoder::~CMpeg2VDecoder()
{
    ReleaseStream();
}

std::span<const ComInterfaceEntry<CMpeg2VDecoder>> CMpeg2VDecoder::InterfaceTable()
{
    static const ComInterfaceEntry<CMpeg2VDecoder> table[] = {
        ComInterfaceOf<CMpeg2VDecoder, IVideoDecoder>(IID_IVideoDecoder),
    };
    return table;
}

HRESULT CMpeg2VDecoder::ReportError(LPCSTR pszText)
{
    m_errorText.Set(pszText);
    return E_FAIL;
}

void CMpeg2VDecoder::ReleaseStream()
{
    std::free(m_pInputBuffer);
    m_pInputBuffer = nullptr;
    if (m_pDecoder != nullptr) {
        mpeg2_close(m_pDecoder);
        m_pDecoder = nullptr;
    }
    m_bufferHold.ReleaseAll();
    m_packer.Close();
    m_bStop = TRUE;
}

// ---- IVideoDecoder -------------------------------------------------------------------------

HRESULT CMpeg2VDecoder::Initialize(LONG /*bIsStandard*/, LONG /*bBFrameExist*/, unsigned char* pStartBuf,
                                   PICTUREINFO* pInfo, ULONG_PTR fpReadCallback, ULONG_PTR dwReadUserData,
                                   ULONG_PTR fpFrameCallback, ULONG_PTR dwFrameUserData)
{
    if (m_pDecoder != nullptr)
        return S_OK; // a stream is open: nothing changes

    if (fpReadCallback == 0 || fpFrameCallback == 0)
        return ReportError(kCallbackInvalid);
    m_fpReadCallback = reinterpret_cast<DecoderReadCallback>(fpReadCallback);
    m_dwReadUserData = dwReadUserData;
    m_fpFrameCallback = reinterpret_cast<DecoderFrameCallback>(fpFrameCallback);
    m_dwFrameUserData = dwFrameUserData;

    if (pStartBuf == nullptr || pInfo == nullptr)
        return ReportError(kStartInvalid);
    if (std::memcmp(pStartBuf, kSequenceHeaderCode, sizeof kSequenceHeaderCode) != 0)
        return ReportError(kNoSequenceHeader);
    // horizontal_size_value and vertical_size_value: 12 bits each after the start code.
    const int nWidth = (pStartBuf[4] << 4) | (pStartBuf[5] >> 4);
    const int nHeight = ((pStartBuf[5] & 0x0F) << 8) | pStartBuf[6];
    if (nWidth == 0 || nHeight == 0)
        return ReportError(kNoSequenceHeader);

    m_nFrameCount = 0;
    m_bStop = FALSE;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nLumaSize = nWidth * nHeight;
    m_nChromaSize = m_nLumaSize / 4;

    SelectAcceleration();
    m_pDecoder = mpeg2_init();
    if (m_pDecoder == nullptr)
        return ReportError(kInitializationFailed);
    const size_t nCapacity = size_t(m_nLumaSize) + 2 * size_t(m_nChromaSize);
    m_pInputBuffer = static_cast<BYTE*>(std::malloc(nCapacity));
    if (m_pInputBuffer == nullptr || !m_packer.Open(nWidth, nHeight)) {
        ReleaseStream();
        return ReportError(kInitializationFailed);
    }

    pInfo->wWidth = static_cast<USHORT>(nWidth);
    pInfo->wHeight = static_cast<USHORT>(nHeight);
    pInfo->wChromaWidth = static_cast<USHORT>(nWidth / 2);
    pInfo->wChromaHeight = static_cast<USHORT>(nHeight / 2);
    pInfo->fFps = 30.0f;
    pInfo->dwBitRate = 0;
    pInfo->byType = 2;
    m_errorText.Clear();
    return S_OK;
}

HRESULT CMpeg2VDecoder::BeginDecode()
{
    if (m_bDecoding)
        return ReportError(kAlreadyDecoding);
    if (m_pDecoder == nullptr)
        return ReportError(kNotInitialized);

    AddRef(); // a callback may release the caller's last reference
    m_bDecoding = TRUE;
    m_bSizeMatches = FALSE;
    m_nOtherWidth = 0;
    m_nOtherHeight = 0;
    m_nPicturesStarted = 0;
    m_nPicturesDelivered = 0;
    m_pShownEarly = nullptr;
    for (FrameShape& shape : m_shapes)
        shape = FrameShape{};

    const int nCapacity = m_nLumaSize + 2 * m_nChromaSize;
    BOOL bInputEnded = FALSE;
    m_bNeedInput = TRUE;
    m_dwExtra = 0;
    while (!m_bStop) {
        int nRead = m_fpReadCallback(m_pInputBuffer, nCapacity, &m_dwExtra, m_dwReadUserData);
        if (m_bStop)
            break; // closed from the callback: the chunk is not used
        if (nRead <= 0) {
            bInputEnded = TRUE;
            break;
        }
        if (nRead > nCapacity)
            nRead = nCapacity; // no more than there was room for
        m_bNeedInput = FALSE;
        ParseChunk(m_pInputBuffer, size_t(nRead));
        m_bNeedInput = TRUE;
    }

    HRESULT hr = S_OK;
    if (bInputEnded && ParseChunk(kSequenceEndCode, sizeof kSequenceEndCode))
        hr = EndOfStreamResult();

    m_bStop = TRUE;
    m_bDecoding = FALSE;
    ReleaseStream();
    Release();
    return hr;
}

HRESULT CMpeg2VDecoder::ClearBuffer()
{
    return S_OK;
}

HRESULT CMpeg2VDecoder::Close()
{
    if (m_bDecoding)
        m_bStop = TRUE; // called from a callback: the loop ends and closes the stream itself
    else
        ReleaseStream();
    return S_OK;
}

HRESULT CMpeg2VDecoder::GetLastErrorString(USHORT wLength, LPWSTR strError)
{
    if (strError == nullptr)
        return E_POINTER;
    if (!m_errorText.CopyTo(strError, wLength))
        return ReportError(kErrorBufferTooSmall);
    return S_OK;
}

HRESULT CMpeg2VDecoder::GetEncoderCLSID(GUID* pID)
{
    if (pID == nullptr)
        return E_POINTER;
    *pID = kEncoderClsid;
    return S_OK;
}

HRESULT CMpeg2VDecoder::GetDescription(USHORT wLength, LPWSTR strDescription, ULONG langID)
{
    if (wLength < kDescriptionRoom)
        return ReportError(kDescriptionBufferTooSmall);
    if (strDescription == nullptr)
        return E_POINTER;
    const bool bKorean = (langID & 0x3FF) == LANG_KOREAN;
    std::wcscpy(strDescription, bKorean ? kKoreanDescription : kEnglishDescription);
    return S_OK;
}

// ---- the decode loop's steps ---------------------------------------------------------------

BOOL CMpeg2VDecoder::ParseChunk(const BYTE* pData, size_t nSize)
{
    // libmpeg2 only reads the chunk; its interface takes it without const.
    BYTE* pStart = const_cast<BYTE*>(pData);
    mpeg2_buffer(m_pDecoder, pStart, pStart + nSize);
    const mpeg2_info_t* pInfo = mpeg2_info(m_pDecoder);
    while (!m_bStop) {
        switch (mpeg2_parse(m_pDecoder)) {
        case STATE_BUFFER: // the chunk is used up
            return TRUE;
        case STATE_SEQUENCE:
        case STATE_SEQUENCE_REPEATED:
        case STATE_SEQUENCE_MODIFIED:
            OnSequence(pInfo);
            break;
        case STATE_PICTURE:
            OnPictureStarted(pInfo);
            break;
        case STATE_SLICE: // a picture is complete; libmpeg2 may show one
            OnPictureComplete(pInfo);
            OnPictureShown(pInfo);
            break;
        case STATE_END: // a sequence ended: libmpeg2 shows what it held back
        case STATE_INVALID_END:
            OnPictureShown(pInfo);
            break;
        default:
            break;
        }
    }
    return FALSE;
}

HRESULT CMpeg2VDecoder::EndOfStreamResult()
{
    if (m_bSizeMatches || m_nOtherWidth == 0)
        return S_OK;
    // The caller's pictures stopped with the size change: say why.
    char szText[CDecoderErrorText::kCapacity];
    std::snprintf(szText, sizeof szText, kSizeChangedFormat, m_nOtherWidth, m_nOtherHeight, m_nWidth, m_nHeight);
    return ReportError(szText);
}

void CMpeg2VDecoder::OnSequence(const mpeg2_info_t* pInfo)
{
    // The caller sized everything from Initialize's picture: pictures of a sequence of
    // another size (or not 4:2:0) are not delivered, until a sequence of that size follows.
    const mpeg2_sequence_t* pSequence = pInfo->sequence;
    if (pSequence == nullptr)
        return;
    m_bSizeMatches = pSequence->picture_width == unsigned(m_nWidth) && pSequence->picture_height == unsigned(m_nHeight) &&
                     pSequence->chroma_width * 2 == pSequence->width && pSequence->chroma_height * 2 == pSequence->height;
    if (!m_bSizeMatches) {
        m_nOtherWidth = int(pSequence->picture_width);
        m_nOtherHeight = int(pSequence->picture_height);
    }
}

void CMpeg2VDecoder::OnPictureStarted(const mpeg2_info_t* pInfo)
{
    ++m_nPicturesStarted;
    const mpeg2_fbuf_t* pFrame = pInfo->current_fbuf;
    if (pFrame == nullptr || pInfo->sequence == nullptr)
        return;
    // Remember what the frame buffer holds now: libmpeg2 may show it after a sequence of
    // another size has begun.
    FrameShape* pShape = nullptr;
    for (FrameShape& shape : m_shapes) {
        if (shape.pFrame == pFrame || (pShape == nullptr && shape.pFrame == nullptr))
            pShape = &shape;
        if (shape.pFrame == pFrame)
            break;
    }
    if (pShape == nullptr)
        return;
    pShape->pFrame = pFrame;
    pShape->nStride = int(pInfo->sequence->width);
    pShape->nChromaStride = int(pInfo->sequence->chroma_width);
    pShape->bDeliverable = m_bSizeMatches;
}

void CMpeg2VDecoder::OnPictureComplete(const mpeg2_info_t* pInfo)
{
    // The stream's first picture goes out as soon as it is complete, numbered 0: libmpeg2
    // would show it only after the next reference picture.
    if (m_nPicturesStarted != 1 || m_nPicturesDelivered != 0 || m_pShownEarly != nullptr ||
        pInfo->current_fbuf == nullptr)
        return;
    if (DeliverPicture(pInfo->current_fbuf))
        m_pShownEarly = pInfo->current_fbuf;
}

void CMpeg2VDecoder::OnPictureShown(const mpeg2_info_t* pInfo)
{
    const mpeg2_fbuf_t* pFrame = pInfo->display_fbuf;
    if (pFrame == nullptr)
        return;
    if (pFrame == m_pShownEarly) {
        m_pShownEarly = nullptr; // delivered already, when it was complete
        return;
    }
    DeliverPicture(pFrame);
}

BOOL CMpeg2VDecoder::DeliverPicture(const mpeg2_fbuf_t* pFrame)
{
    const FrameShape* pShape = nullptr;
    for (const FrameShape& shape : m_shapes) {
        if (shape.pFrame == pFrame)
            pShape = &shape;
    }
    if (pShape == nullptr || !pShape->bDeliverable)
        return FALSE;
    YuvPlanes planes{};
    if (!m_packer.Pack(pFrame->buf, pShape->nStride, pShape->nChromaStride, planes))
        return FALSE;
    // Numbered 0, 1, 2, ... in the order delivered; the counter keeps the last number.
    m_nFrameCount = m_nPicturesDelivered++;
    // The caller may read these planes until the next picture: libmpeg2 must not free them
    // before (it frees all its buffers when a sequence ends inside the stream).
    m_bufferHold.Hold(pFrame->buf);
    m_fpFrameCallback(&planes, m_nFrameCount, m_dwFrameUserData);
    m_bufferHold.FreeEarlier();
    return TRUE;
}
