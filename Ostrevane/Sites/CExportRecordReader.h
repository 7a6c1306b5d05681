#pragma once
// CExportRecordReader: reads the record files the program exports and imports (the user
// data file .xur and the site-list file .xlp) from their bytes in memory.
//
// Both files are a 4-byte little-endian signature followed by records back to back:
//     10 ASCII decimal digits   n, the number of bytes that follow (the text and its NUL)
//     n bytes                   the record's text, ended by a NUL
// with no count and no end marker. The reader hands out the records one by one and, when
// it stops, says why; it never reads past the bytes it was given. A record's text is the
// text up to its first NUL (a record without a NUL keeps all n bytes).

#include "CString.h"

#include <cstddef>

class CExportRecordReader
{
public:
    // Why Next gave no record.
    enum Stop
    {
        STOP_NONE = 0,     // not stopped yet
        STOP_END,          // the bytes ended exactly after a record
        STOP_SHORT_LENGTH, // fewer than 10 bytes left for a length field
        STOP_BAD_LENGTH,   // a length field that is not 10 decimal digits, or below 1
        STOP_PAST_END      // a length that runs past the end of the bytes
    };

    enum
    {
        SIGNATURE_SIZE = 4,
        LENGTH_DIGITS = 10
    };

    // The reader keeps a pointer to the bytes, which must outlive it.
    CExportRecordReader(const BYTE* pData, size_t nSize);

    // Reads the signature at the start: FALSE when fewer than 4 bytes are there or they are
    // not dwSignature (little-endian). Next then starts after it.
    BOOL ReadSignature(DWORD dwSignature);

    // The next record's text; FALSE once the reader has stopped (see GetStop).
    BOOL Next(CString& strText);

    Stop GetStop() const { return m_stop; }
    // How many bytes have been consumed (signature and whole records).
    size_t GetPosition() const { return m_nPosition; }
    // The length field of the record Next gave last (text, NUL and any bytes after it).
    size_t GetLastLength() const { return m_nLastLength; }

    // The length field of a record holding strText: "%10.10d" of its length plus the NUL.
    static CString FormatLength(const CString& strText);
    // A whole record: the length field, the text and its NUL, as bytes (embedded in a
    // CString, NUL included).
    static CString FormatRecord(const CString& strText);

private:
    const BYTE* m_pData;
    size_t m_nSize;
    size_t m_nPosition;
    Stop m_stop;
    size_t m_nLastLength = 0;
};
