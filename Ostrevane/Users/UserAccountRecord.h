#pragma once
// UserAccountRecord: one local user account as the registry and the user data file (.xur)
// store it, and the rules for reading and writing its texts.
//
// Registry value "Users\<encoded ID>" (REG_SZ):  hash (8 hex digits), rights ("%8.8X"),
//                                                 encoded description
// File record payload:                            encoded ID "*+*" and the same data
//
// ID and description are kept in the stored-text encoding (CEncryption); the password only
// as its CRC-32 hash.

#include "CString.h"

#include <cstddef>
#include <vector>

struct UserAccountRecord
{
    enum
    {
        HASH_DIGITS = 8,
        RIGHTS_DIGITS = 8
    };

    CString strEncodedId;
    CString strHash; // 8 upper-case hexadecimal digits
    DWORD dwRights = 0;
    CString strEncodedDescription;

    // The registry value's data: hash, "%8.8X" of the rights, encoded description.
    CString FormatValueData() const;
    // The payload of a file record: encoded ID, "*+*", then the value's data.
    CString FormatFilePayload() const;

    // Reads a registry value's data: the first 8 characters are the hash, characters 9-16
    // the rights in hexadecimal, the rest the encoded description. Lenient, like the store
    // it reads: a short or damaged text gives short fields and rights read up to the first
    // character that is not a hexadecimal digit.
    void ParseValueData(const CString& strData);

    // Reads a file record's payload. FALSE (the record is to be skipped) when the payload
    // holds no "*+*", the ID before it is empty or not the encoding of a text exactly as
    // CEncryption writes it, or the hash or the rights are not 8 hexadecimal digits each.
    // The hash is kept in upper case.
    BOOL ParseFilePayload(const CString& strPayload);

    // Reads the accounts of a user data file's bytes: FALSE when the signature is not
    // dwSignature. Otherwise at most nMaxRecords records are read (skipped ones count),
    // and arrRecords gets those that parse; a damaged record, or one whose length field
    // is above MAX_RECORD_BYTES (the reader's record buffer), ends the reading.
    static const size_t MAX_RECORD_BYTES = 1024;
    static BOOL ReadFile(const BYTE* pData, size_t nSize, DWORD dwSignature, int nMaxRecords,
                         std::vector<UserAccountRecord>& arrRecords);

    // TRUE when the 8 characters of strText from nStart are hexadecimal digits.
    static BOOL IsHexField(const CString& strText, int nStart);
};
