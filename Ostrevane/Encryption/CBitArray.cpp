/*
 * Stores packed bits in one owned heap block, made by Allocate and filled by LoadBytes or SetBit.
 * The byte count is the bound for access and is 0 whenever the block is null, so an empty array
 * refuses reads and writes before touching memory.
 */
#include "CBitArray.h"

#include <cstring>
#include <new>

CBitArray::CBitArray() : m_pBytes(nullptr), m_nBits(0), m_nBytes(0)
{
}

CBitArray::~CBitArray()
{
    Free();
}

void CBitArray::Free()
{
    delete[] m_pBytes;
    m_pBytes = nullptr;
    m_nBits = 0;
    m_nBytes = 0;
}

BOOL CBitArray::Allocate(UINT nBits)
{
    // Freeing first means a failed allocation leaves an empty array, not the old bits.
    Free();
    // Rounded up without overflowing for the largest counts.
    const UINT nBytes = nBits / 8 + (nBits % 8 != 0 ? 1 : 0);
    if (nBytes == 0)
        return TRUE;
    m_pBytes = new (std::nothrow) BYTE[nBytes]();
    if (m_pBytes == nullptr)
        return FALSE;
    m_nBits = nBits;
    m_nBytes = nBytes;
    return TRUE;
}

BOOL CBitArray::SetBit(UINT nIndex, BYTE value)
{
    if (value > 1 || nIndex / 8 >= m_nBytes)
        return FALSE;
    // Index 10 gives byte 1 and mask 0x80 >> 2 = 0x20.
    const BYTE mask = static_cast<BYTE>(0x80u >> (nIndex % 8));
    if (value != 0)
        m_pBytes[nIndex / 8] |= mask;
    else
        m_pBytes[nIndex / 8] &= static_cast<BYTE>(~mask);
    return TRUE;
}

BOOL CBitArray::GetBit(UINT nIndex, BYTE* pValue) const
{
    if (nIndex / 8 >= m_nBytes || pValue == nullptr)
        return FALSE;
    *pValue = (m_pBytes[nIndex / 8] & (0x80u >> (nIndex % 8))) != 0 ? 1 : 0;
    return TRUE;
}

UINT CBitArray::LoadBytes(const BYTE* pSource, UINT nSourceLength)
{
    if (m_nBytes == 0)
        return 0;
    const UINT nCopy = pSource == nullptr ? 0 : (nSourceLength < m_nBytes ? nSourceLength : m_nBytes);
    if (nCopy > 0)
        std::memcpy(m_pBytes, pSource, nCopy);
    // Clears what an earlier load left beyond the copied bytes; a null source clears the whole
    // array.
    std::memset(m_pBytes + nCopy, 0, m_nBytes - nCopy);
    return nCopy;
}
