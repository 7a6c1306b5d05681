/*
 * Turns event records into the stored bytes of a log and back, and does the calendar arithmetic
 * behind pruning. Writing runs from JoinFields through the encoder to a length-prefixed block in
 * AppendRecord; ReadRecord takes the reverse path and leaves the parting of fields to SplitFields.
 * A caller reads the signature first, then records until READ_END, since the input's position is
 * what carries the state from one call to the next.
 */
#include "EventLogFormat.h"

#include "CEncryption.h"
#include "CToken.h"

#include <cstdlib>
#include <cstring>

namespace EventLogFormat
{
const char kSignatureText[] = "Ostrevane Log List File 1.0";

namespace
{
const int kFieldCount = 6;

void PutLittleEndian(std::vector<BYTE>& rOut, DWORD dwValue)
{
    // Lowest byte first whatever the host's byte order: 258 is stored as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        rOut.push_back(static_cast<BYTE>(dwValue >> (8 * i)));
}

DWORD GetLittleEndian(const BYTE* pBytes)
{
    // Each byte is widened to DWORD before the shift; as a plain int, a high top byte would be
    // shifted into the sign bit.
    return static_cast<DWORD>(pBytes[0]) | (static_cast<DWORD>(pBytes[1]) << 8) |
           (static_cast<DWORD>(pBytes[2]) << 16) | (static_cast<DWORD>(pBytes[3]) << 24);
}

// Reads exactly nCount bytes; FALSE when fewer came.
BOOL ReadExactly(ByteInput& input, void* pBuffer, UINT nCount)
{
    UINT nDone = 0;
    // Short reads are gathered until the count is full. A count of 0 succeeds without touching the
    // input.
    while (nDone < nCount)
    {
        UINT nRead = input.Read(static_cast<BYTE*>(pBuffer) + nDone, nCount - nDone);
        if (nRead == 0)
            return FALSE;
        nDone += nRead;
    }
    return TRUE;
}

BOOL IsLeapYear(long nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int DaysInMonth(long nYear, int nMonth)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // nMonth must be 1..12 because it indexes the table.
    return nMonth == 2 && IsLeapYear(nYear) ? 29 : kDays[nMonth - 1];
}

// Days from 1 January 1970 to the given civil date (proleptic Gregorian calendar).
long DaysFromCivil(long nYear, int nMonth, int nDay)
{
    // Years are counted from 1 March, which puts the leap day last; January and February therefore
    // belong to the year before.
    nYear -= nMonth <= 2 ? 1 : 0;
    const long nEra = (nYear >= 0 ? nYear : nYear - 399) / 400;
    const long nYearOfEra = nYear - nEra * 400;
    const long nDayOfYear = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const long nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    // 400 years have 146097 days, and 719468 moves the origin to 1 January 1970. For 1 March 2024:
    // 5 * 146097 + 8766 + 0 - 719468 = 19783.
    return nEra * 146097 + nDayOfEra - 719468;
}
}

DWORD Signature()
{
    CEncryption encryption;
    return encryption.CalcCrc32(kSignatureText, static_cast<int>(std::strlen(kSignatureText)));
}

CString JoinFields(const EventRecord& record)
{
    CString strPlain;
    strPlain.Format("%d", static_cast<int>(record.dwKind));
    const CString* texts[] = {&record.strSiteNames, &record.strAddress, &record.strEventText, &record.strTimeText,
                              &record.strChannels};
    for (const CString* pText : texts)
    {
        strPlain += kFieldSeparator;
        strPlain += *pText;
    }
    return strPlain;
}

void SplitFields(const CString& strPlain, EventRecord& record)
{
    std::vector<CString> fields;
    if (strPlain.Find(kFieldSeparator) < 0)
        fields.push_back(strPlain);
    else
    {
        CToken token(strPlain, kFieldSeparator);
        while (token.MoreTokens())
            fields.push_back(token.GetNextToken());
    }
    if (fields.size() > static_cast<size_t>(kFieldCount))
    {
        // A field held the separator: the event text takes the surplus back.
        std::vector<CString> joined(fields.begin(), fields.begin() + 3);
        CString strEvent = fields[3];
        // With eight fields, 3, 4 and 5 become the event text, while 6 and 7 remain the time and
        // the channels.
        for (size_t i = 4; i + 2 < fields.size(); ++i)
        {
            strEvent += kFieldSeparator;
            strEvent += fields[i];
        }
        joined.push_back(strEvent);
        joined.push_back(fields[fields.size() - 2]);
        joined.push_back(fields[fields.size() - 1]);
        fields.swap(joined);
    }
    // Pads a short record with empty strings, so the fixed indexes below exist.
    fields.resize(kFieldCount);
    record.dwKind = static_cast<DWORD>(std::strtol(fields[0], nullptr, 10));   // saturates
    record.strSiteNames = fields[1];
    record.strAddress = fields[2];
    record.strEventText = fields[3];
    record.strTimeText = fields[4];
    record.strChannels = fields[5];
}

BOOL AppendRecord(const EventRecord& record, std::vector<BYTE>& rOut)
{
    CEncryption encryption;
    const CString strStored = encryption.Encode(JoinFields(record));
    const DWORD dwLength = static_cast<DWORD>(strStored.GetLength()) + 1;
    if (dwLength > kMaxRecordLength)
        return FALSE;
    PutLittleEndian(rOut, dwLength);
    const BYTE* pText = reinterpret_cast<const BYTE*>(strStored.GetString());
    rOut.insert(rOut.end(), pText, pText + dwLength);   // the text and its NUL
    return TRUE;
}

UINT MemoryInput::Read(void* pBuffer, UINT nCount)
{
    // The position never passes the size, so this unsigned subtraction cannot wrap.
    const size_t nLeft = m_nSize - m_nPosition;
    const UINT nTaken = nCount < nLeft ? nCount : static_cast<UINT>(nLeft);
    if (nTaken != 0)
        std::memcpy(pBuffer, m_pData + m_nPosition, nTaken);
    m_nPosition += nTaken;
    return nTaken;
}

BOOL ReadSignature(ByteInput& input, DWORD& dwSignature)
{
    BYTE head[4];
    if (!ReadExactly(input, head, sizeof head))
        return FALSE;
    dwSignature = GetLittleEndian(head);
    return TRUE;
}

BOOL IsWholeEncoding(const CString& strStored, const CString& strPlain)
{
    const int nLength = strStored.GetLength();
    if (nLength == 0 || nLength % 4 != 0)
        return FALSE;
    int nPadding = 0;
    // The length is at least 4 here, so looking two characters back stays inside the text.
    if (strStored[nLength - 1] == CEncryption::kPadding)
        nPadding = strStored[nLength - 2] == CEncryption::kPadding ? 2 : 1;
    const LPCTSTR pszAlphabet = CEncryption::Alphabet();
    // strchr also finds the alphabet's terminator, so a 0 character has to be refused separately.
    for (int i = 0; i < nLength - nPadding; ++i)
        if (strStored[i] == '\0' || std::strchr(pszAlphabet, strStored[i]) == nullptr)
            return FALSE;
    // A decoded 0 byte would have ended the text early.
    return strPlain.GetLength() == nLength / 4 * 3 - nPadding;
}

ReadResult ReadRecord(ByteInput& input, EventRecord& record, BOOL* pbReadable)
{
    BYTE head[4];
    if (!ReadExactly(input, head, sizeof head))
        return READ_END;
    const DWORD dwLength = GetLittleEndian(head);
    if (dwLength > kMaxRecordLength)
        return READ_END;
    // The spare zero byte ends the text even when a record of the full length holds no NUL.
    std::vector<char> text(kMaxRecordLength + 1, '\0');
    if (!ReadExactly(input, text.data(), dwLength))
        return READ_END;
    CString strStored(text.data());   // to the first NUL
    strStored.Trim();
    // A length of 0 also ends up here, as it reads nothing and leaves the text empty.
    if (strStored.IsEmpty())
        return READ_END;
    CEncryption encryption;
    const CString strPlain = encryption.Decode(strStored);
    SplitFields(strPlain, record);
    if (pbReadable != nullptr)
    {
        // Checked on the text itself because strtol is more lenient: "01" would pass as kind 1
        // there but is not readable here.
        const int nKindEnd = strPlain.Find(kFieldSeparator);
        const CString strKind = nKindEnd < 0 ? strPlain : strPlain.Left(nKindEnd);
        *pbReadable = IsWholeEncoding(strStored, strPlain) && strKind.GetLength() == 1 && strKind[0] >= '0' &&
                      strKind[0] <= '2';
    }
    return READ_RECORD;
}

BOOL DayNumber(const CString& strDay, long& nDays)
{
    if (strDay.GetLength() != 8)
        return FALSE;
    for (int i = 0; i < 8; ++i)
        if (strDay[i] < '0' || strDay[i] > '9')
            return FALSE;
    const long nYear = std::atol(strDay.Left(4));
    const int nMonth = std::atoi(strDay.Mid(4, 2));
    const int nDay = std::atoi(strDay.Mid(6, 2));
    // The month is tested before DaysInMonth uses it as an index.
    if (nYear < 1 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > DaysInMonth(nYear, nMonth))
        return FALSE;
    nDays = DaysFromCivil(nYear, nMonth, nDay);
    return TRUE;
}

long DayValue(const CString& strDay)
{
    return std::strtol(strDay, nullptr, 10);   // saturates, never overflows
}

BOOL IsOlderThan(const CString& strFileDay, const CString& strWriteDay, int nInterval)
{
    long nFile = 0;
    long nWrite = 0;
    if (!DayNumber(strFileDay, nFile) || !DayNumber(strWriteDay, nWrite))
        return FALSE;
    const long nAge = nWrite - nFile;
    // With an interval of 30 and write day 20240331, the file of 20240301 (age 30) stays and that
    // of 20240229 (age 31) goes. The test against 0 protects the write day's file even from a
    // negative interval.
    return nAge > 0 && nAge > nInterval;
}
}
