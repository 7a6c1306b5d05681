#pragma once
// CMpeg2VDecoder: the class Mpeg2VDecoder, an MPEG-1/MPEG-2 video decoder on libmpeg2 that
// runs on its caller's thread. Initialize opens a stream from its first bytes and two
// callbacks; BeginDecode pulls the stream through the read callback, cut into chunks
// anywhere, and hands every picture libmpeg2 shows, once and in display order, to the frame
// callback until the read callback returns 0 or less; then it flushes libmpeg2 so that the
// pictures held back for reordering come out too. The stream's first picture goes out as
// soon as it is complete, numbered 0, the others follow numbered 1, 2, ... Pictures of
// another size than Initialize's are not delivered; delivery resumes with the next sequence
// of Initialize's size, and a stream that ends in another size makes BeginDecode fail with
// the reason.
//
// Test-only: with the environment variable DRUMMAVELTZ_TEST_NO_ACCEL set to 1 when the
// process's first stream is initialised, libmpeg2 runs its portable C routines only (no
// acceleration for the processor), as a reference decoder does. libmpeg2 makes that choice
// once per process.

#include <windows.h>

#include <span>

#include "CDecoderErrorText.h"
#include "CPictureBufferHold.h"
#include "CPlanePacker.h"
#include "ComKit.h"
#include "VideoDecoder.h"

struct mpeg2dec_s;
struct mpeg2_info_s;
struct mpeg2_fbuf_s;

class CMpeg2VDecoder final : public ComObjectBase<CMpeg2VDecoder, IVideoDecoder>
{
public:
    CMpeg2VDecoder() = default;
    ~CMpeg2VDecoder() override;

    static std::span<const ComInterfaceEntry<CMpeg2VDecoder>> InterfaceTable();

    // ---- IVideoDecoder -------------------------------------------------------------------
    // Failures return E_FAIL with the reason in GetLastErrorString, except null output
    // pointers of the three getters, which return E_POINTER and record nothing.
    // GetLastErrorString fails unless the text fits with its terminator, and writes an
    // empty string then when it has room for one.
    HRESULT STDMETHODCALLTYPE Initialize(LONG bIsStandard, LONG bBFrameExist, unsigned char* pStartBuf,
                                         PICTUREINFO* pInfo, ULONG_PTR fpReadCallback, ULONG_PTR dwReadUserData,
                                         ULONG_PTR fpFrameCallback, ULONG_PTR dwFrameUserData) override;
    HRESULT STDMETHODCALLTYPE BeginDecode() override;
    HRESULT STDMETHODCALLTYPE ClearBuffer() override;
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE GetLastErrorString(USHORT wLength, LPWSTR strError) override;
    HRESULT STDMETHODCALLTYPE GetEncoderCLSID(GUID* pID) override;
    HRESULT STDMETHODCALLTYPE GetDescription(USHORT wLength, LPWSTR strDescription, ULONG langID) override;

private:
    // Records pszText as the last error and returns E_FAIL.
    HRESULT ReportError(LPCSTR pszText);
    // Frees the input buffer, closes libmpeg2 and sets the stop flag (what Close does).
    void ReleaseStream();

    // The size and row lengths of the picture libmpeg2 decodes into one of its frame
    // buffers, taken from the sequence in force when the picture began.
    struct FrameShape
    {
        const mpeg2_fbuf_s* pFrame = nullptr;
        int nStride = 0;
        int nChromaStride = 0;
        BOOL bDeliverable = FALSE; // Initialize's size, 4:2:0
    };

    // Feeds libmpeg2 the chunk and parses it to its end; FALSE once the stop flag is set.
    BOOL ParseChunk(const BYTE* pData, size_t nSize);
    // The steps of the decode loop after each mpeg2_parse.
    void OnSequence(const mpeg2_info_s* pInfo);
    void OnPictureStarted(const mpeg2_info_s* pInfo);
    void OnPictureComplete(const mpeg2_info_s* pInfo);
    void OnPictureShown(const mpeg2_info_s* pInfo);
    // Hands one picture to the frame callback with the next frame number; FALSE (nothing
    // delivered) when it is not of Initialize's size.
    BOOL DeliverPicture(const mpeg2_fbuf_s* pFrame);
    // What BeginDecode returns once the input has ended.
    HRESULT EndOfStreamResult();

    mpeg2dec_s* m_pDecoder = nullptr;        // null when closed
    BYTE* m_pInputBuffer = nullptr;          // luma size + 2 x chroma size + the 4-byte marker
    int m_nFrameCount = 0;
    BOOL m_bStop = FALSE;
    DWORD m_dwExtra = 0;                     // handed to the read callback, never read
    BOOL m_bNeedInput = FALSE;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nLumaSize = 0;
    int m_nChromaSize = 0;
    CDecoderErrorText m_errorText;
    DecoderReadCallback m_fpReadCallback = nullptr;
    DWORD_PTR m_dwReadUserData = 0;
    DecoderFrameCallback m_fpFrameCallback = nullptr;
    DWORD_PTR m_dwFrameUserData = 0;

    // What the decode loop keeps beyond that.
    CPlanePacker m_packer;
    CPictureBufferHold m_bufferHold;  // the frame buffers of the picture handed over last
    BOOL m_bDecoding = FALSE;         // inside BeginDecode: Close only stops the loop
    BOOL m_bSizeMatches = FALSE;      // the last sequence header had Initialize's size
    int m_nOtherWidth = 0;            // the size of the last sequence header that had not
    int m_nOtherHeight = 0;
    int m_nPicturesStarted = 0;       // picture headers parsed
    int m_nPicturesDelivered = 0;
    const mpeg2_fbuf_s* m_pShownEarly = nullptr; // the first picture, before libmpeg2 shows it
    FrameShape m_shapes[4];           // libmpeg2 has three frame buffers
};
