#pragma once
// RecordReader: reads the little-endian fields of one stream record front to back; every
// read checks what is left of the record first and fails (and stays failed) past its end.
// Offset tells how far the reads that succeeded went.

#include "StreamRecords.h"

#include <cstring>

class RecordReader
{
public:
    RecordReader(const BYTE* pRecord, UINT nLength, UINT nOffset = 0)
        : m_pRecord(pRecord), m_nLength(nLength), m_nOffset(nOffset), m_bOk(nOffset <= nLength)
    {
    }

    bool U8(BYTE& value)
    {
        const BYTE* p = Take(1);
        value = p ? p[0] : 0;
        return p != nullptr;
    }
    bool U16(WORD& value)
    {
        const BYTE* p = Take(2);
        value = p ? YrbRead16(p) : 0;
        return p != nullptr;
    }
    bool U32(DWORD& value)
    {
        const BYTE* p = Take(4);
        value = p ? YrbRead32(p) : 0;
        return p != nullptr;
    }
    bool Bytes(BYTE* pOut, UINT nCount)
    {
        const BYTE* p = Take(nCount);
        if (p != nullptr && nCount != 0)
            std::memcpy(pOut, p, nCount);
        return p != nullptr;
    }
    // nCount bytes left where they are; pOut points at them (null for none).
    bool Span(const BYTE*& pOut, UINT nCount)
    {
        pOut = Take(nCount);
        if (pOut != nullptr && nCount == 0)
            pOut = nullptr;
        return m_bOk;
    }
    // A counted text copied into text (empty text: nothing copied).
    bool Text(YrbText& text)
    {
        BYTE n = 0;
        if (!U8(n))
            return false;
        const BYTE* p = Take(n);
        if (p == nullptr)
            return false;
        text.nLength = n;
        if (n != 0)
            std::memcpy(text.szText, p, n);
        text.szText[n] = '\0';
        return true;
    }
    // A counted text left in the record (pointer null when empty).
    bool Text(const BYTE*& pText, BYTE& nText)
    {
        if (!U8(nText))
            return false;
        return Span(pText, nText);
    }

    UINT Offset() const { return m_nOffset; }
    bool Ok() const { return m_bOk; }

private:
    const BYTE* Take(UINT nCount)
    {
        if (!m_bOk || nCount > m_nLength - m_nOffset)
        {
            m_bOk = false;
            return nullptr;
        }
        const BYTE* p = m_pRecord + m_nOffset;
        m_nOffset += nCount;
        return p;
    }

    const BYTE* m_pRecord;
    UINT m_nLength;
    UINT m_nOffset;
    bool m_bOk;
};
