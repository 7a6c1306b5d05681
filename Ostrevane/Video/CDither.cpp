/*
 * Converts planar YUV 4:2:0 pictures to RGB or YUY2 in one output buffer per object, leaving the
 * pixel work to DitherKernels. Init must allocate the buffer first; a conversion then checks that
 * its output fits, writes from the buffer's start and hands back that address. The result
 * therefore lasts only until the next conversion, Init or FreeBuffer on the same object. The path
 * to RGB is chosen by a flag that all converters share, while the path to YUY2 asks the processor
 * directly.
 */
#include "CDither.h"

#include "DitherKernels.h"
#include "DitherTables.h"
#include "ProcessorFeatures.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

// ConvertToRgb tests only for non-zero, but the first constructor replaces the -1 before any
// object can convert.
std::atomic<int> CDither::s_nMMX{-1};

namespace {

// Spare bytes beyond width x 3 x height: room to round the block up to 16 bytes.
const std::size_t kAlignmentSpare = 32;

std::once_flag g_firstConverter;

// Whether a picture of this size fits a buffer of nBufferSize bytes at nBytesPerPixel.
bool Fits(int nWidth, int nHeight, int nBytesPerPixel, std::size_t nBufferSize)
{
    // The signs are tested first because a negative value would turn huge when cast. Widening to
    // 64 bits keeps the product exact: 40000 x 3 x 40000 is 4,800,000,000, too much for 32 bits.
    // Only total bytes are compared, so after Init(640, 480) a 480 x 640 picture fits as well.
    return nWidth > 0 && nHeight > 0 &&
           static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nBytesPerPixel) *
                   static_cast<std::uint64_t>(nHeight) <= nBufferSize;
}

// Only the plane pointers are stored, so the caller's planes must stay valid until the conversion
// returns.
Yuv420Picture Picture(int nWidth, int nHeight, int nChromaStride, const BYTE* pY, const BYTE* pCb, const BYTE* pCr)
{
    return Yuv420Picture{pY, pCb, pCr, nWidth, nHeight, nChromaStride};
}

} // namespace

CDither::CDither()
    : m_nMode(1), m_pRawBuffer(NULL), m_pBuffer(NULL), m_nBufferSize(0), m_bDirty(TRUE)
{
    // Converters constructed at the same time wait here until the tables exist. Later ones skip
    // the block, so they do not overwrite a flag that some Init has set.
    std::call_once(g_firstConverter, [] {
        GetDitherTables();
        s_nMMX.store(TestMMX() ? 1 : 0);
    });
}

CDither::~CDither()
{
    FreeBuffer();
}

BOOL CDither::TestMMX()
{
    return ProcessorFeatures::HasMmx() ? TRUE : FALSE;
}

BOOL CDither::Init(int nWidth, int nHeight, int nMode, BOOL bNoMMX)
{
    // Bad arguments are refused before anything changes, so an earlier buffer stays usable. A
    // failure further down leaves the new mode and flag in force but no buffer.
    if (nMode < 1 || nMode > 3 || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    m_nMode = nMode;
    s_nMMX.store((nMode == 1 && !bNoMMX && TestMMX()) ? 1 : 0);
    FreeBuffer();

    const std::uint64_t size = static_cast<std::uint64_t>(nWidth) * 3u * static_cast<std::uint64_t>(nHeight);
    // Keeps the addition of the spare bytes from wrapping where size_t has 32 bits.
    if (size > std::numeric_limits<std::size_t>::max() - kAlignmentSpare)
        return FALSE;
    m_pRawBuffer = new (std::nothrow) BYTE[static_cast<std::size_t>(size) + kAlignmentSpare];
    if (m_pRawBuffer == NULL)
        return FALSE;
    const std::uintptr_t raw = reinterpret_cast<std::uintptr_t>(m_pRawBuffer);
    // Rounds up to the next multiple of 16: an address ending in 8 moves by 8, an aligned one
    // gives 16 & 15 = 0 and stays. At most 15 spare bytes are used. The raw pointer is kept
    // because delete[] needs it.
    m_pBuffer = m_pRawBuffer + ((16 - (raw & 15)) & 15);
    m_nBufferSize = static_cast<std::size_t>(size);
    std::memset(m_pBuffer, 0, m_nBufferSize);
    m_bDirty = FALSE;
    return TRUE;
}

void CDither::FreeBuffer()
{
    delete[] m_pRawBuffer;
    m_pRawBuffer = NULL;
    m_pBuffer = NULL;
    m_nBufferSize = 0;
    m_bDirty = TRUE;
    m_reduced.Free();
}

void CDither::DitherYuv420ToRgb(int nWidth, int nHeight, int nChromaStride, const BYTE* pY, const BYTE* pCb,
                                const BYTE* pCr, BYTE** ppOut)
{
    // Without a buffer (dirty) or for a picture larger than Init's, nothing is converted.
    if (m_pBuffer == NULL || !Fits(nWidth, nHeight, 3, m_nBufferSize))
    {
        *ppOut = NULL;
        return;
    }
    ConvertToRgb(Picture(nWidth, nHeight, nChromaStride, pY, pCb, pCr));
    *ppOut = m_pBuffer;
}

void CDither::DitherYuv420ToRgbReduced(int nWidth, int nHeight, int nChromaStride, const BYTE* pY, const BYTE* pCb,
                                       const BYTE* pCr, int nOutWidth, int nOutHeight, BYTE** ppOut)
{
    *ppOut = NULL;
    // The output pointer is already NULL, so the bare returns below all report that nothing was
    // converted.
    if (m_pBuffer == NULL)
        return;
    const Yuv420Picture picture = Picture(nWidth, nHeight, nChromaStride, pY, pCb, pCr);
    // At equal size the reduction is skipped and the picture's own width is checked. Otherwise the
    // padded row width counts, since that is what gets written.
    if (nOutWidth == nWidth && nOutHeight == nHeight)
    {
        if (!Fits(nWidth, nHeight, 3, m_nBufferSize))
            return;
        ConvertToRgb(picture);
    }
    else if (nOutWidth <= 0 || !Fits(CReducedPicture::RowPixels(nOutWidth), nOutHeight, 3, m_nBufferSize))
        return;
    else if (m_reduced.Reduce(picture, nOutWidth, nOutHeight))
        ConvertToRgb(m_reduced.View());
    else
        return;
    *ppOut = m_pBuffer;
}

void CDither::ConvertToRgb(const Yuv420Picture& picture)
{
    // Read for each picture, so another converter's Init can switch the path between two pictures.
    // The tests go from widest to narrowest, because a processor with AVX2 would also pass the
    // SSE2 test.
    if (s_nMMX.load() != 0)
    {
        // The studio-range path in the widest vector form the processor has; without SSE2
        // (an x86 with MMX only) in its scalar form.
        if (ProcessorFeatures::HasAvx2())
            DitherKernels::Yuv420ToRgbStudioAvx2(picture, m_pBuffer);
        else if (ProcessorFeatures::HasSsse3())
            DitherKernels::Yuv420ToRgbStudioSsse3(picture, m_pBuffer);
        else if (ProcessorFeatures::HasSse2())
            DitherKernels::Yuv420ToRgbStudioSse2(picture, m_pBuffer);
        else
            DitherKernels::Yuv420ToRgbStudioScalar(picture, m_pBuffer);
    }
    else
    {
        DitherKernels::Yuv420ToRgbTable(picture, m_pBuffer);
    }
}

void CDither::DitherYuv420ToYuy2(int nWidth, int nHeight, int nChromaStride, const BYTE* pY, const BYTE* pCb,
                                 const BYTE* pCr, BYTE** ppOut)
{
    // YUY2 takes 2 bytes per pixel, so a buffer sized by Init at 3 has room to spare.
    if (m_pBuffer == NULL || !Fits(nWidth, nHeight, 2, m_nBufferSize))
    {
        *ppOut = NULL;
        return;
    }
    const Yuv420Picture picture = Picture(nWidth, nHeight, nChromaStride, pY, pCb, pCr);
    // Asked on every call, whatever the shared flag says.
    if (TestMMX() && ProcessorFeatures::HasSse2())
        DitherKernels::Yuv420ToYuy2Sse2(picture, m_pBuffer);
    else
        DitherKernels::Yuv420ToYuy2Scalar(picture, m_pBuffer);
    *ppOut = m_pBuffer;
}

// Uses neither the object's buffer nor any size check; the caller provides both areas at full
// size.
void CDither::DitherRgbToYuy2(int nWidth, int nHeight, const BYTE* pSource, BYTE* pDestination)
{
    DitherKernels::RgbToYuy2(nWidth, nHeight, pSource, pDestination);
}

void CDither::DitherYuy2ToRgb(int nWidth, int nHeight, const BYTE* pSource, BYTE* pDestination)
{
    DitherKernels::Yuy2ToRgb(nWidth, nHeight, pSource, pDestination);
}
