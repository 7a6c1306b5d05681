#include "CReducedPicture.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

struct PlaneIn
{
    const BYTE* pData;
    std::size_t stride;
    int width;
    int height;
};

// First source index of output index i when n source items become d.
inline int SpanStart(int i, int n, int d)
{
    return static_cast<int>(static_cast<std::int64_t>(i) * n / d);
}

// Each output pixel's span of source items, and the reciprocal that turns the span's sum
// into its rounded average: (sum + count / 2) x reciprocal >> 32 with reciprocal the
// ceiling of 2^32 / count. That is the exact quotient while sum x count stays under 2^32,
// so for spans of up to 4096 bytes; larger spans (a picture reduced to a few pixels) divide.
using Span = std::pair<int, int>; // first source item, count

const std::uint32_t kLargestReciprocalSpan = 4096;

inline std::uint64_t Reciprocal(std::uint32_t count)
{
    return ((std::uint64_t{1} << 32) + count - 1) / count;
}

inline BYTE Average(std::uint32_t sum, std::uint32_t count, std::uint64_t reciprocal)
{
    const std::uint64_t rounded = std::uint64_t{sum} + count / 2;
    return static_cast<BYTE>(count <= kLargestReciprocalSpan ? (rounded * reciprocal) >> 32 : rounded / count);
}

// Adds a source row into the column sums (plain loops over restrict pointers, so the
// compiler makes them vector loops).
template <typename TSum>
void SetRow(const BYTE* __restrict pRow, TSum* __restrict pSums, int width)
{
    for (int x = 0; x < width; ++x)
        pSums[x] = pRow[x];
}

template <typename TSum>
void AddRow(const BYTE* __restrict pRow, TSum* __restrict pSums, int width)
{
    for (int x = 0; x < width; ++x)
        pSums[x] = static_cast<TSum>(pSums[x] + pRow[x]);
}

// The most source rows any output row averages: the spans of n rows cut at i * n / d are
// n / d rows long, rounded down or up, and at least one.
int LongestRowSpan(int sourceHeight, int targetHeight)
{
    return (sourceHeight + targetHeight - 1) / targetHeight;
}

// One plane, source -> target (rows packed, targetWidth apart). The column sums hold at
// least source.width entries and the spans targetWidth. TSum holds a column's sum over
// the longest row span.
template <typename TSum>
void ReducePlaneWith(const PlaneIn& source, BYTE* pTarget, int targetWidth, int targetStride, int targetHeight,
                     TSum* pColumnSums, Span* pSpans)
{
    for (int column = 0; column < targetWidth; ++column)
    {
        const int x0 = SpanStart(column, source.width, targetWidth);
        const int x1 = std::max(x0 + 1, SpanStart(column + 1, source.width, targetWidth));
        pSpans[column] = Span{x0, x1 - x0};
    }
    for (int row = 0; row < targetHeight; ++row)
    {
        const int y0 = SpanStart(row, source.height, targetHeight);
        const int y1 = std::max(y0 + 1, SpanStart(row + 1, source.height, targetHeight));
        SetRow(source.pData + static_cast<std::size_t>(y0) * source.stride, pColumnSums, source.width);
        for (int y = y0 + 1; y < y1; ++y)
            AddRow(source.pData + static_cast<std::size_t>(y) * source.stride, pColumnSums, source.width);
        const std::uint32_t rows = static_cast<std::uint32_t>(y1 - y0);
        BYTE* pOut = pTarget + static_cast<std::size_t>(row) * targetStride;
        // Spans of one width share their reciprocal: remember the last one made.
        std::uint32_t lastCount = 0;
        std::uint64_t reciprocal = 0;
        for (int column = 0; column < targetWidth; ++column)
        {
            const Span span = pSpans[column];
            std::uint32_t sum = 0;
            for (int x = span.first; x < span.first + span.second; ++x)
                sum += pColumnSums[x];
            const std::uint32_t count = rows * static_cast<std::uint32_t>(span.second);
            if (count != lastCount)
            {
                lastCount = count;
                reciprocal = Reciprocal(count);
            }
            pOut[column] = Average(sum, count, reciprocal);
        }
        // The row's padding repeats its last pixel.
        std::fill(pOut + targetWidth, pOut + targetStride, pOut[targetWidth - 1]);
    }
}

// 16-bit column sums (twice as many per vector) while a span of rows cannot pass 65535:
// up to 257 rows of 255.
void ReducePlane(const PlaneIn& source, BYTE* pTarget, int targetWidth, int targetStride, int targetHeight,
                 std::vector<std::uint16_t>& columnSums16, std::vector<std::uint32_t>& columnSums, Span* pSpans)
{
    if (LongestRowSpan(source.height, targetHeight) <= 65535 / 255)
        ReducePlaneWith(source, pTarget, targetWidth, targetStride, targetHeight, columnSums16.data(), pSpans);
    else
        ReducePlaneWith(source, pTarget, targetWidth, targetStride, targetHeight, columnSums.data(), pSpans);
}

} // namespace

CReducedPicture::CReducedPicture()
    : m_width(0)
    , m_height(0)
{}

BOOL CReducedPicture::Reduce(const Yuv420Picture& picture, int width, int height)
{
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 || width > picture.width ||
        height > picture.height)
        return FALSE;
    const int chromaIn = (picture.width + 1) / 2;
    const int chromaRowsIn = (picture.height + 1) / 2;
    const int chromaOut = (width + 1) / 2;
    const int chromaRowsOut = (height + 1) / 2;
    const int rowPixels = RowPixels(width);
    try
    {
        m_y.resize(static_cast<std::size_t>(rowPixels) * height);
        m_cb.resize(static_cast<std::size_t>(rowPixels / 2) * chromaRowsOut);
        m_cr.resize(m_cb.size());
        // Each plane takes the narrow sums or the wide ones (ReducePlane).
        m_columnSums16.resize(static_cast<std::size_t>(picture.width));
        m_columnSums.resize(static_cast<std::size_t>(picture.width));
        m_spans.resize(static_cast<std::size_t>(width));
    }
    catch (const std::bad_alloc&)
    {
        return FALSE;
    }
    ReducePlane(PlaneIn{picture.pY, static_cast<std::size_t>(picture.width), picture.width, picture.height}, m_y.data(),
                width, rowPixels, height, m_columnSums16, m_columnSums, m_spans.data());
    const std::size_t chromaStride = static_cast<std::size_t>(picture.chromaStride);
    ReducePlane(PlaneIn{picture.pCb, chromaStride, chromaIn, chromaRowsIn}, m_cb.data(), chromaOut, rowPixels / 2, chromaRowsOut,
                m_columnSums16, m_columnSums, m_spans.data());
    ReducePlane(PlaneIn{picture.pCr, chromaStride, chromaIn, chromaRowsIn}, m_cr.data(), chromaOut, rowPixels / 2, chromaRowsOut,
                m_columnSums16, m_columnSums, m_spans.data());
    m_width = width;
    m_height = height;
    return TRUE;
}

void CReducedPicture::Free()
{
    for (std::vector<BYTE>* pPlane : {&m_y, &m_cb, &m_cr})
        std::vector<BYTE>().swap(*pPlane);
    std::vector<std::uint32_t>().swap(m_columnSums);
    std::vector<std::uint16_t>().swap(m_columnSums16);
    std::vector<std::pair<int, int>>().swap(m_spans);
    m_width = 0;
    m_height = 0;
}

Yuv420Picture CReducedPicture::View() const
{
    const int rowPixels = RowPixels(m_width);
    return Yuv420Picture{m_y.data(), m_cb.data(), m_cr.data(), rowPixels, m_height, rowPixels / 2};
}
