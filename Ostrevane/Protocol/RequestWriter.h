#pragma once
// RequestWriter: writes a recorder request into a fixed buffer: the 12-byte big-endian
// header (code, status 0, payload length) and big-endian values and counted texts behind
// it. A write past the buffer's end marks the writer as overflowed and writes nothing, so
// a request that does not fit is refused whole instead of cut.
//
//     RequestWriter writer(buffer, sizeof buffer);
//     writer.SkipHeader();
//     writer.Counted(strUser);
//     writer.Header(1);                 // fills in the header over the skipped bytes
//     const int nLength = writer.Result();   // -1 when it did not fit

#include "CString.h"
#include "FrameworkBase.h"

#include <cstddef>
#include <cstring>

class RequestWriter
{
public:
    static const size_t kHeaderSize = 12;

    RequestWriter(BYTE* pBuffer, size_t nSize) : m_pBuffer(pBuffer), m_nSize(nSize) {}

    void U8(BYTE value) { Bytes(&value, 1); }
    void U16(WORD value)
    {
        const BYTE bytes[2] = {BYTE(value >> 8), BYTE(value)};
        Bytes(bytes, 2);
    }
    void U32(DWORD value)
    {
        const BYTE bytes[4] = {BYTE(value >> 24), BYTE(value >> 16), BYTE(value >> 8), BYTE(value)};
        Bytes(bytes, 4);
    }
    // A counted text: u16 length with the NUL, the text and the NUL.
    void Counted(const CString& strText)
    {
        const size_t nCount = size_t(strText.GetLength()) + 1;
        if (nCount > 0xFFFF)
        {
            m_bOverflow = true;
            return;
        }
        U16(WORD(nCount));
        Bytes(strText.GetString(), nCount);
    }
    void Bytes(const void* pData, size_t nCount)
    {
        if (m_bOverflow || nCount > m_nSize - m_nUsed)
        {
            m_bOverflow = true;
            return;
        }
        if (nCount != 0)
            std::memcpy(m_pBuffer + m_nUsed, pData, nCount);
        m_nUsed += nCount;
    }
    // Room for the header, written by Header once the payload is.
    void SkipHeader() { Bytes("\0\0\0\0\0\0\0\0\0\0\0\0", kHeaderSize); }
    // The header with the payload's length, over the skipped bytes.
    void Header(DWORD dwCode)
    {
        if (m_bOverflow || m_nUsed < kHeaderSize)
            return;
        const size_t nUsed = m_nUsed;
        m_nUsed = 0;
        U32(dwCode);
        U32(0);
        U32(DWORD(nUsed - kHeaderSize));
        m_nUsed = nUsed;
    }
    bool Overflowed() const { return m_bOverflow; }
    size_t Used() const { return m_nUsed; }
    // The request's length, or -1 when it did not fit.
    int Result() const { return m_bOverflow ? -1 : int(m_nUsed); }

private:
    BYTE* m_pBuffer;
    size_t m_nSize;
    size_t m_nUsed = 0;
    bool m_bOverflow = false;
};
