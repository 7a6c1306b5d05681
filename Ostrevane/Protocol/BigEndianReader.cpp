/*
 * Decodes big-endian integers, bit fields and counted texts from a buffer that the caller must
 * keep alive. The offset m_nUsed is the only member that moves. Single-field reads check Left()
 * first and advance only on success, so callers can chain them with && and stop at the first
 * failure.
 */
#include "BigEndianReader.h"

#include "CBitArray.h"

#include <cstring>

namespace
{
// Every bit array on the wire (16 or 32 bits) takes four bytes.
const size_t kBitFieldSize = 4;
} // namespace

size_t BigEndianReader::BoundedLength(const BYTE* p, size_t nRoom)
{
    const void* pNul = std::memchr(p, 0, nRoom);
    return pNul ? size_t(static_cast<const BYTE*>(pNul) - p) : nRoom;
}

bool BigEndianReader::Seek(size_t nOffset)
{
    // An offset equal to the size is allowed and leaves nothing to read; a larger one would make
    // the unsigned Left() wrap.
    if (nOffset > m_nSize)
        return false;
    m_nUsed = nOffset;
    return true;
}

bool BigEndianReader::U8(BYTE& value)
{
    if (Left() < 1)
        return false;
    value = m_pData[m_nUsed++];
    return true;
}

bool BigEndianReader::U16(WORD& value)
{
    if (Left() < 2)
        return false;
    value = WORD((m_pData[m_nUsed] << 8) | m_pData[m_nUsed + 1]);
    m_nUsed += 2;
    return true;
}

bool BigEndianReader::U32(DWORD& value)
{
    if (Left() < 4)
        return false;
    value = Word(m_pData + m_nUsed);
    m_nUsed += 4;
    return true;
}

bool BigEndianReader::Bits(UINT nBits, BYTE* pFlags, UINT nFlags)
{
    if (Left() < kBitFieldSize)
        return false;
    CBitArray bits;
    if (!bits.Allocate(nBits))
        return false;
    bits.LoadBytes(m_pData + m_nUsed, UINT(kBitFieldSize));
    for (UINT i = 0; i < nFlags && i < nBits; ++i)
        bits.GetBit(i, &pFlags[i]);
    // Moves over the whole field even for 16 bits, so the next read starts at the right byte.
    m_nUsed += kBitFieldSize;
    return true;
}

bool BigEndianReader::Counted(CString& strText)
{
    const size_t nStart = m_nUsed;
    WORD nCount;
    if (!U16(nCount))
        return false;
    if (Left() < nCount)
    {
        // U16 has already passed the count, so the offset is put back.
        m_nUsed = nStart;
        return false;
    }
    const BYTE* pText = m_pData + m_nUsed;
    strText = CString(reinterpret_cast<const char*>(pText), int(BoundedLength(pText, nCount)));
    // Skips all L bytes, even behind an early NUL: L = 8 holding "CAM" moves 8.
    m_nUsed += nCount;
    return true;
}

BYTE BigEndianReader::AppendTexts(BYTE nCount, CStringArray& list)
{
    BYTE nRead = 0;
    CString strText;
    while (nRead < nCount && Counted(strText))
    {
        list.Add(strText);
        ++nRead;
    }
    return nRead;
}
