/*
 * Walks a block of bytes as length-prefixed text records and builds such records for writing.
 * ReadSignature comes first if the block has a signature, then Next is called until it returns
 * FALSE. Both move the shared position only after a complete read, so it never passes the size and
 * the subtractions from the size cannot wrap.
 */
#include "CExportRecordReader.h"

#include <cstring>

CExportRecordReader::CExportRecordReader(const BYTE* pData, size_t nSize)
    : m_pData(pData)
    , m_nSize(pData != NULL ? nSize : 0)
    , m_nPosition(0)
    , m_stop(STOP_NONE)
{}

BOOL CExportRecordReader::ReadSignature(DWORD dwSignature)
{
    if (m_nSize - m_nPosition < SIGNATURE_SIZE)
        return FALSE;
    const BYTE* p = m_pData + m_nPosition;
    const DWORD dwRead = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
                         (static_cast<DWORD>(p[3]) << 24);
    if (dwRead != dwSignature)
        return FALSE;
    m_nPosition += SIGNATURE_SIZE;
    return TRUE;
}

BOOL CExportRecordReader::Next(CString& strText)
{
    strText.Empty();
    // A stop is final: later calls return FALSE with an empty text and the same reason.
    if (m_stop != STOP_NONE)
        return FALSE;

    const size_t nLeft = m_nSize - m_nPosition;
    if (nLeft == 0)
    {
        m_stop = STOP_END;
        return FALSE;
    }
    if (nLeft < LENGTH_DIGITS)
    {
        m_stop = STOP_SHORT_LENGTH;
        return FALSE;
    }

    // Ten digits at most make 9,999,999,999: held without overflow in 64 bits.
    const BYTE* pField = m_pData + m_nPosition;
    unsigned long long nLength = 0;
    for (int i = 0; i < LENGTH_DIGITS; ++i)
    {
        if (pField[i] < '0' || pField[i] > '9')
        {
            m_stop = STOP_BAD_LENGTH;
            return FALSE;
        }
        nLength = nLength * 10 + static_cast<unsigned long long>(pField[i] - '0');
    }
    if (nLength < 1)
    {
        m_stop = STOP_BAD_LENGTH;
        return FALSE;
    }
    // At least ten bytes are left here, so the subtraction cannot wrap. With 15 bytes left, a
    // length of 5 fits and 6 stops the reader.
    if (nLength > nLeft - LENGTH_DIGITS)
    {
        m_stop = STOP_PAST_END;
        return FALSE;
    }

    const char* pBody = reinterpret_cast<const char*>(pField + LENGTH_DIGITS);
    const size_t nBody = static_cast<size_t>(nLength);
    const void* pNul = std::memchr(pBody, '\0', nBody);
    const size_t nText = pNul != NULL ? static_cast<size_t>(static_cast<const char*>(pNul) - pBody) : nBody;
    strText.SetString(pBody, static_cast<int>(nText));
    // The full length counts here even when a NUL cut the text short; the next record starts after
    // all n bytes.
    m_nLastLength = nBody;
    m_nPosition += LENGTH_DIGITS + nBody;
    return TRUE;
}

CString CExportRecordReader::FormatLength(const CString& strText)
{
    CString strLength;
    // For "abc" the number is 4, written as "0000000004".
    strLength.Format("%10.10d", strText.GetLength() + 1);
    return strLength;
}

CString CExportRecordReader::FormatRecord(const CString& strText)
{
    CString strRecord = FormatLength(strText);
    strRecord += strText;
    strRecord.AppendChar('\0');
    return strRecord;
}
