#pragma once
// BigEndianReader: reads the big-endian fields of a received message front to back (link
// replies, control replies and notifications). Every read fails, and moves nothing, when
// the bytes are not there.
//
//     BigEndianReader reader(pPayload, nPayload);
//     CString strName;
//     DWORD dwWord;
//     if (reader.Counted(strName) && reader.U32(dwWord)) ...

#include "CString.h"
#include "CNamedArrays.h"
#include "FrameworkBase.h"

#include <cstddef>

class BigEndianReader
{
public:
    BigEndianReader(const BYTE* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    // The big-endian word at p (four bytes that the caller has checked are there).
    static DWORD Word(const BYTE* p)
    {
        return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
    }
    // The length of the text at p up to its NUL, at most nRoom.
    static size_t BoundedLength(const BYTE* p, size_t nRoom);

    size_t Left() const { return m_nSize - m_nUsed; }
    const BYTE* Here() const { return m_pData + m_nUsed; }
    bool Seek(size_t nOffset);
    bool Skip(size_t nCount) { return nCount <= Left() && Seek(m_nUsed + nCount); }

    bool U8(BYTE& value);
    bool U16(WORD& value);
    bool U32(DWORD& value);
    // A bit array of nBits (16 or 32) loaded from a 4-byte field, most significant bit
    // first: bit i becomes pFlags[i] for i < nFlags.
    bool Bits(UINT nBits, BYTE* pFlags, UINT nFlags);
    // A counted text: u16 L and L bytes, the text up to its NUL (all L bytes when it has
    // none); an empty text for L = 0.
    bool Counted(CString& strText);
    // Up to nCount counted texts appended to list; the number read.
    BYTE AppendTexts(BYTE nCount, CStringArray& list);

private:
    const BYTE* m_pData;
    size_t m_nSize;
    size_t m_nUsed = 0;
};
