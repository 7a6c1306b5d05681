#include "CMpeg2VDecoder.h"

#include <cstdint>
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

const wchar_t kEnglishDescription[] = L"Welkbury MPEG1 Video Decoder v2.0";
// "Welkbury MPEG1 <video decoder, in Korean> v2.0"
const wchar_t kKoreanDescription[] = L"Welkbury MPEG1 \xBE44\xB514\xC624 \xB514\xCF54\xB354 v2.0";
const USHORT kDescriptionRoom = 128;

// {C201A8F2-DF2F-4436-B3E7-283B2F7EE752}: the class of the matching encoder.
const GUID kEncoderClsid = {0xc201a8f2, 0xdf2f, 0x4436, {0xb3, 0xe7, 0x28, 0x3b, 0x2f, 0x7e, 0xe7, 0x52}};

const BYTE kSequenceHeaderCode[4] = {0x00, 0x00, 0x01, 0xB3};
// Appended to the first chunk: a start code ends the data of the chunk's last slice, so the
// first picture is complete as soon as its chunk has been parsed.
const BYTE kFirstChunkMarker[4] = {0x00, 0x00, 0x01, 0x01};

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
    m_pInputBuffer = static_cast<BYTE*>(std::malloc(nCapacity + sizeof kFirstChunkMarker));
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
    m_bSizeChanged = FALSE;
    m_nPicturesStarted = 0;
    m_nPicturesDelivered = 0;
    m_pShownEarly = nullptr;

    const int nCapacity = m_nLumaSize + 2 * m_nChromaSize;
    const mpeg2_info_t* pInfo = mpeg2_info(m_pDecoder);
    BOOL bFirstChunk = TRUE;
    m_bNeedInput = TRUE;
    m_dwExtra = 0;
    while (!m_bStop) {
        if (m_bNeedInput) {
            int nRead = m_fpReadCallback(m_pInputBuffer, nCapacity, &m_dwExtra, m_dwReadUserData);
            if (nRead <= 0 || m_bStop) {
                m_bStop = TRUE;
                break;
            }
            if (nRead > nCapacity)
                nRead = nCapacity; // no more than there was room for
            if (bFirstChunk) {
                std::memcpy(m_pInputBuffer + nRead, kFirstChunkMarker, sizeof kFirstChunkMarker);
                nRead += sizeof kFirstChunkMarker;
            }
            mpeg2_buffer(m_pDecoder, m_pInputBuffer, m_pInputBuffer + nRead);
            m_bNeedInput = FALSE;
        }

        switch (mpeg2_parse(m_pDecoder)) {
        case STATE_BUFFER: // the chunk is used up
            m_bNeedInput = TRUE;
            if (bFirstChunk) {
                OnFirstChunkParsed(pInfo);
                bFirstChunk = FALSE;
            }
            break;
        case STATE_SEQUENCE:
        case STATE_SEQUENCE_REPEATED:
        case STATE_SEQUENCE_MODIFIED:
            OnSequence(pInfo);
            break;
        case STATE_PICTURE:
            ++m_nPicturesStarted;
            break;
        case STATE_SLICE: // a picture is complete, or the stream ended: libmpeg2 may show one
        case STATE_END:
        case STATE_INVALID_END:
            OnPictureShown(pInfo);
            break;
        default:
            break;
        }
    }

    m_bDecoding = FALSE;
    ReleaseStream();
    Release();
    return S_OK;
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

void CMpeg2VDecoder::OnSequence(const mpeg2_info_t* pInfo)
{
    // The caller sized everything from Initialize's picture: a sequence of another size (or
    // not 4:2:0) stops the pictures for the rest of the stream; the caller starts a new one.
    const mpeg2_sequence_t* pSequence = pInfo->sequence;
    const bool bMatches = pSequence != nullptr && pSequence->picture_width == unsigned(m_nWidth) &&
                          pSequence->picture_height == unsigned(m_nHeight) &&
                          pSequence->chroma_width * 2 == pSequence->width &&
                          pSequence->chroma_height * 2 == pSequence->height;
    if (!bMatches)
        m_bSizeChanged = TRUE;
    m_bSizeMatches = !m_bSizeChanged;
}

void CMpeg2VDecoder::OnFirstChunkParsed(const mpeg2_info_t* pInfo)
{
    // The first chunk's picture goes out at once, numbered 0, when it is the stream's first
    // picture: libmpeg2 would show it only after the next reference picture.
    if (m_nPicturesStarted != 1 || m_nPicturesDelivered != 0 || pInfo->current_fbuf == nullptr)
        return;
    if (DeliverPicture(pInfo, pInfo->current_fbuf, m_nFrameCount))
        m_pShownEarly = pInfo->current_fbuf;
}

void CMpeg2VDecoder::OnPictureShown(const mpeg2_info_t* pInfo)
{
    const mpeg2_fbuf_t* pFrame = pInfo->display_fbuf;
    if (pFrame == nullptr)
        return;
    if (pFrame == m_pShownEarly) {
        m_pShownEarly = nullptr; // delivered already, from the first chunk
        return;
    }
    if (DeliverPicture(pInfo, pFrame, m_nFrameCount + 1))
        ++m_nFrameCount;
}

BOOL CMpeg2VDecoder::DeliverPicture(const mpeg2_info_t* pInfo, const mpeg2_fbuf_t* pFrame, int nFrameNumber)
{
    if (!m_bSizeMatches || pInfo->sequence == nullptr)
        return FALSE;
    YuvPlanes planes{};
    if (!m_packer.Pack(pFrame->buf, int(pInfo->sequence->width), int(pInfo->sequence->chroma_width), planes))
        return FALSE;
    ++m_nPicturesDelivered;
    m_fpFrameCallback(&planes, nFrameNumber, m_dwFrameUserData);
    return TRUE;
}
