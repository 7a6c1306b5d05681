#include "CEncryption.h"

#include <cstring>
#include <string>

namespace
{
const DWORD kCrcPolynomial = 0xEDB88320u;

// Capital letters, digits, then the other printable marks in ASCII order, without
// '*', '+', '=' and '\'.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                         "0123456789"
                         "!\"#$%&'(),-./:;<>?@[]^_`{|}~";
static_assert(sizeof(kAlphabet) - 1 == 64, "the encoding needs 64 characters");

const int kNotInAlphabet = -1;

struct CrcTable
{
    DWORD entries[256];

    CrcTable()
    {
        for (DWORD n = 0; n < 256; ++n)
        {
            DWORD value = n;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) != 0 ? (value >> 1) ^ kCrcPolynomial : value >> 1;
            entries[n] = value;
        }
    }
};

// Built once, on first use (thread-safe static initialisation).
const CrcTable& TheCrcTable()
{
    static const CrcTable table;
    return table;
}

// The 6-bit value of each character, or kNotInAlphabet.
struct DecodeTable
{
    int values[256];

    DecodeTable()
    {
        for (int& value : values)
            value = kNotInAlphabet;
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
};

const DecodeTable& TheDecodeTable()
{
    static const DecodeTable table;
    return table;
}
} // namespace

CEncryption::CEncryption()
{
    TheCrcTable();
}

LPCTSTR CEncryption::Alphabet()
{
    return kAlphabet;
}

const DWORD* CEncryption::GetCrcTable()
{
    return TheCrcTable().entries;
}

DWORD CEncryption::CalcCrc32(const void* pData, int nLength) const
{
    if (nLength < 1 || pData == nullptr)
        return 0;
    const DWORD* table = TheCrcTable().entries;
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    DWORD crc = 0xFFFFFFFFu;
    for (int i = 0; i < nLength; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

CString CEncryption::Encode(LPCTSTR pszText) const
{
    if (pszText == nullptr)
        return CString();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText);
    const size_t nLength = std::strlen(pszText);

    std::string encoded;
    encoded.reserve((nLength + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= nLength; i += 3)
    {
        encoded += kAlphabet[p[i] >> 2];
        encoded += kAlphabet[((p[i] & 0x03) << 4) | (p[i + 1] >> 4)];
        encoded += kAlphabet[((p[i + 1] & 0x0F) << 2) | (p[i + 2] >> 6)];
        encoded += kAlphabet[p[i + 2] & 0x3F];
    }
    if (nLength - i == 2)
    {
        encoded += kAlphabet[p[i] >> 2];
        encoded += kAlphabet[((p[i] & 0x03) << 4) | (p[i + 1] >> 4)];
        encoded += kAlphabet[(p[i + 1] & 0x0F) << 2];
        encoded += kPadding;
    }
    else if (nLength - i == 1)
    {
        encoded += kAlphabet[p[i] >> 2];
        encoded += kAlphabet[(p[i] & 0x03) << 4];
        encoded += kPadding;
        encoded += kPadding;
    }
    return CString(encoded.c_str());
}

CString CEncryption::Decode(LPCTSTR pszEncoded) const
{
    if (pszEncoded == nullptr)
        return CString();
    const int* values = TheDecodeTable().values;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszEncoded);
    const size_t nLength = std::strlen(pszEncoded);

    std::string decoded;
    decoded.reserve(nLength / 4 * 3 + 2);
    for (size_t group = 0; group < nLength; group += 4)
    {
        // The 6-bit values of the group up to its first character outside the alphabet.
        int sextets[4] = {0, 0, 0, 0};
        int nValid = 0;
        while (nValid < 4 && group + nValid < nLength && values[p[group + nValid]] != kNotInAlphabet)
        {
            sextets[nValid] = values[p[group + nValid]];
            ++nValid;
        }

        if (nValid >= 2)
            decoded += static_cast<char>((sextets[0] << 2) | (sextets[1] >> 4));
        if (nValid >= 3)
            decoded += static_cast<char>(((sextets[1] & 0x0F) << 4) | (sextets[2] >> 2));
        if (nValid == 4)
            decoded += static_cast<char>(((sextets[2] & 0x03) << 6) | sextets[3]);

        if (nValid == 4)
            continue;
        // Padding in the third or fourth place ends the group; the next group follows.
        // Anything else that stops a group (another character, or the end) ends decoding.
        const bool bPadded = nValid >= 2 && group + nValid < nLength && p[group + nValid] == kPadding;
        if (!bPadded)
            break;
    }
    // The result is a text: it ends at the first 0 byte.
    return CString(decoded.c_str());
}
