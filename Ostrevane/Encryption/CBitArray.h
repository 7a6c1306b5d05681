#pragma once
// CBitArray: a bounds-checked array of bits, most significant bit of each byte first (bit
// i lives in byte i / 8 under the mask 0x80 >> (i % 8)). It unpacks macroblock maps and the
// per-channel bit fields of recorder replies and event messages.
//
// An index is inside the array when its byte is: the spare bits of the last byte count as
// inside (a 10-bit array answers for bits 0-15).

#include "FrameworkBase.h"

class CBitArray
{
public:
    CBitArray();
    virtual ~CBitArray();

    CBitArray(const CBitArray&) = delete;
    CBitArray& operator=(const CBitArray&) = delete;

    // Frees any previous block and makes room for nBits bits, all 0. FALSE (and an empty
    // array) when the memory cannot be had.
    BOOL Allocate(UINT nBits);
    // Sets (1) or clears (0) bit nIndex. FALSE, and nothing changed, for another value or
    // an index outside the array.
    BOOL SetBit(UINT nIndex, BYTE value);
    // Writes bit nIndex (0 or 1) to *pValue. FALSE, and nothing written, for an index outside
    // the array.
    BOOL GetBit(UINT nIndex, BYTE* pValue) const;
    // Copies packed bits into the array: the array's byte count, or fewer when the source
    // holds fewer (the bytes beyond it become 0). Never reads past nSourceLength bytes.
    // Returns the number of bytes copied.
    UINT LoadBytes(const BYTE* pSource, UINT nSourceLength);
    // Releases the block; the array is empty.
    void Free();

    UINT GetBitCount() const { return m_nBits; }
    UINT GetByteCount() const { return m_nBytes; }
    const BYTE* GetData() const { return m_pBytes; }

private:
    BYTE* m_pBytes;   // new[]; null when empty
    UINT m_nBits;
    UINT m_nBytes;    // ceil(m_nBits / 8)
};
