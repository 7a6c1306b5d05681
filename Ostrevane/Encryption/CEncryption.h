#pragma once
// CEncryption: the CRC-32 of the program (password hashes, file signatures) and its
// stored-text encoding (names and passwords kept in the registry and export files).
//
// The CRC is the common CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320, initial
// value 0xFFFFFFFF, final complement): "123456789" gives 0xCBF43926.
//
// The encoding is Base64's bit layout over an alphabet of our own (Alphabet()), with '='
// as padding. The alphabet holds the 26 capital letters, the 10 digits and the 28
// printable ASCII marks that remain when '*', '+', '=' and '\' are left out: no blank
// (texts are split at blanks), none of the characters of the "*+*" field separator, no
// backslash (registry paths) and no two characters that differ only by letter case (encoded
// user IDs are registry value names, which ignore case). Those rules leave room for exactly 64
// printable ASCII characters, one case of each letter. Texts stored by another installation
// decode only with this same alphabet, so it must never change.

#include "CString.h"

class CEncryption
{
public:
    // The first construction in the process builds the CRC table; later ones find it.
    CEncryption();

    // CRC-32 of nLength bytes; a length below 1 gives 0.
    DWORD CalcCrc32(const void* pData, int nLength) const;

    // The encoded form of the text: 4 characters for each 3 bytes, the last group padded
    // with "=" or "==". An empty text gives an empty text.
    CString Encode(LPCTSTR pszText) const;
    // The text back from its encoded form, read in groups of 4 characters. Decoding stops
    // at the first character that is neither in the alphabet nor padding at the end of a
    // group, and at the end of the input; the bytes completed before that point are kept.
    // The result is a text: a decoded 0 byte ends it.
    CString Decode(LPCTSTR pszEncoded) const;

    // The 64 characters of the encoding, in the order of their 6-bit values.
    static LPCTSTR Alphabet();
    static const char kPadding = '=';
    // The 256 entries of the CRC table.
    static const DWORD* GetCrcTable();
};
