/*
 * Turns account records into text and back, both as registry value data and as file payloads,
 * which put the encoded ID and a separator before the same data. ParseValueData cuts by position
 * without checks, while ParseFilePayload first tests the ID, the hash and the rights and then
 * hands the rest to it. ReadFile runs that over a whole file, one payload at a time.
 */
#include "UserAccountRecord.h"

#include "CEncryption.h"
#include "CExportRecordReader.h"

namespace {

const char kIdSeparator[] = "*+*";

BOOL IsHexDigit(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

DWORD HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return static_cast<DWORD>(ch - '0');
    if (ch >= 'A' && ch <= 'F')
        return static_cast<DWORD>(ch - 'A' + 10);
    return static_cast<DWORD>(ch - 'a' + 10);
}

// The rights field read the way "%X" reads it: leading blanks skipped, then hexadecimal
// digits up to the first other character.
DWORD ReadHex(const CString& strField)
{
    // ParseValueData passes at most 8 characters, so the shifts cannot push a digit out of the
    // DWORD. "0000004x" gives 4, and a field without digits gives 0.
    int i = 0;
    while (i < strField.GetLength() && (strField[i] == ' ' || strField[i] == '\t'))
        ++i;
    DWORD dwValue = 0;
    for (; i < strField.GetLength() && IsHexDigit(strField[i]); ++i)
        dwValue = (dwValue << 4) | HexDigitValue(strField[i]);
    return dwValue;
}

} // namespace

CString UserAccountRecord::FormatValueData() const
{
    CString strData;
    // The padding keeps the rights 8 characters wide, because ParseValueData cuts by position:
    // 0x41 becomes "00000041".
    strData.Format("%s%8.8X%s", strHash.GetString(), static_cast<unsigned>(dwRights),
                   strEncodedDescription.GetString());
    return strData;
}

CString UserAccountRecord::FormatFilePayload() const
{
    return strEncodedId + kIdSeparator + FormatValueData();
}

void UserAccountRecord::ParseValueData(const CString& strData)
{
    strHash = strData.Left(HASH_DIGITS);
    dwRights = ReadHex(strData.Mid(HASH_DIGITS, RIGHTS_DIGITS));
    strEncodedDescription = strData.Mid(HASH_DIGITS + RIGHTS_DIGITS);
}

BOOL UserAccountRecord::IsHexField(const CString& strText, int nStart)
{
    if (nStart < 0 || strText.GetLength() - nStart < 8)
        return FALSE;
    for (int i = nStart; i < nStart + 8; ++i)
    {
        if (!IsHexDigit(strText[i]))
            return FALSE;
    }
    return TRUE;
}

BOOL UserAccountRecord::ParseFilePayload(const CString& strPayload)
{
    const int nSeparator = strPayload.Find(kIdSeparator);
    if (nSeparator <= 0)
        return FALSE;
    // sizeof counts the closing NUL, hence the - 1: in "ab*+*..." the separator is found at 2 and
    // the rest starts at 2 + 4 - 1 = 5.
    const CString strRest = strPayload.Mid(nSeparator + static_cast<int>(sizeof kIdSeparator) - 1);
    if (!IsHexField(strRest, 0) || !IsHexField(strRest, HASH_DIGITS))
        return FALSE;
    // The ID becomes a registry value name, and value names ignore letter case: only the
    // exact encoding of a text may name an account, so that no other spelling can replace
    // an account it does not name.
    const CString strId = strPayload.Left(nSeparator);
    CEncryption encryption;
    const CString strDecoded = encryption.Decode(strId);
    if (strDecoded.IsEmpty() || encryption.Encode(strDecoded).Compare(strId) != 0)
        return FALSE;
    // The fields are set only after the last check, so a refused payload leaves the record
    // unchanged.
    strEncodedId = strId;
    ParseValueData(strRest);
    strHash.MakeUpper();
    return TRUE;
}

BOOL UserAccountRecord::ReadFile(const BYTE* pData, size_t nSize, DWORD dwSignature, int nMaxRecords,
                                 std::vector<UserAccountRecord>& arrRecords)
{
    arrRecords.clear();
    CExportRecordReader reader(pData, nSize);
    if (!reader.ReadSignature(dwSignature))
        return FALSE;
    CString strPayload;
    // The count is tested before Next, so no record beyond the limit is taken from the reader.
    for (int n = 0; n < nMaxRecords && reader.Next(strPayload); ++n)
    {
        if (reader.GetLastLength() > MAX_RECORD_BYTES)
            break;
        UserAccountRecord record;
        if (record.ParseFilePayload(strPayload))
            arrRecords.push_back(record);
    }
    return TRUE;
}
