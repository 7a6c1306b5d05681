/*
 * Implements a byte string on top of one std::string, m_text, which all the members read or
 * change. Raw text enters mainly through SetString and Append, which accept NULL. Int positions
 * are checked or clamped before they become std::size_t, where a negative value would turn huge.
 * Comparisons run on NUL-terminated text through the helpers at the top, and formatting goes
 * through AppendFormatted into a temporary. After writing through a GetBuffer pointer, call
 * ReleaseBuffer before using other members.
 */
#include "CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Letter case in the "C" locale: ASCII letters only, whatever the process locale.
char ToLowerAscii(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char ToUpperAscii(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool IsSpace(char ch)
{
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    // Plain comparisons also accept negative char values, for which isspace is undefined.
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// strcmp of NUL-terminated texts, with a NULL pointer taken as empty.
int CompareTexts(LPCTSTR psz1, LPCTSTR psz2)
{
    // Reading stops at the first NUL, so a text holding "ab", a NUL and "c" compares equal to
    // "ab".
    return std::strcmp(psz1 != NULL ? psz1 : "", psz2 != NULL ? psz2 : "");
}

int CompareTextsNoCase(LPCTSTR psz1, LPCTSTR psz2)
{
    // Bytes are read as unsigned so that 0xE9 (233) sorts after 'z' (122), the same order strcmp
    // gives.
    const unsigned char* p1 = reinterpret_cast<const unsigned char*>(psz1 != NULL ? psz1 : "");
    const unsigned char* p2 = reinterpret_cast<const unsigned char*>(psz2 != NULL ? psz2 : "");
    for (;; ++p1, ++p2)
    {
        const int c1 = static_cast<unsigned char>(ToLowerAscii(static_cast<char>(*p1)));
        const int c2 = static_cast<unsigned char>(ToLowerAscii(static_cast<char>(*p2)));
        // Testing c1 alone for the end is enough: if only one text has ended, the bytes differ and
        // the shorter text sorts first.
        if (c1 != c2 || c1 == 0)
            return c1 - c2;
    }
}

int Sign(int n)
{
    // Reduces a difference of any size to -1, 0 or 1; for -32 it computes 0 - 1.
    return (n > 0) - (n < 0);
}

// The printf output of pszFormat appended to text; any length.
void AppendFormatted(std::string& text, LPCTSTR pszFormat, va_list args)
{
    ASSERT(pszFormat != NULL);
    if (pszFormat == NULL)
        return;
    char small[256];
    va_list argsCopy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // a second pass.
    va_copy(argsCopy, args);
    const int nLength = std::vsnprintf(small, sizeof(small), pszFormat, argsCopy);
    va_end(argsCopy);
    // A negative result is a formatting error and 0 is empty output; both leave text as it was.
    if (nLength <= 0)
        return;
    // nLength leaves out the NUL: 255 characters fit in small, while 256 were cut short and need
    // the second pass.
    if (static_cast<std::size_t>(nLength) < sizeof(small))
    {
        text.append(small, static_cast<std::size_t>(nLength));
        return;
    }
    const std::size_t nOld = text.size();
    // With 10 old characters and 300 new ones the size becomes 310, and the second pass writes 301
    // bytes from index 10, its NUL landing on index 310.
    text.resize(nOld + static_cast<std::size_t>(nLength));
    // vsnprintf writes the terminating NUL too; std::string keeps room for it after size().
    std::vsnprintf(&text[nOld], static_cast<std::size_t>(nLength) + 1, pszFormat, args);
}
} // namespace

// ---- Construction and assignment ----

CString::CString(LPCSTR psz)
{
    // std::string must not be given a null pointer; skipping the assignment leaves the text empty.
    if (psz != NULL)
        m_text = psz;
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz))
{
}

CString::CString(LPCSTR pch, int nLength)
{
    SetString(pch, nLength);
}

CString::CString(char ch, int nRepeat)
{
    // A count of zero or less gives an empty string; cast to std::size_t, a negative one would be
    // a huge length.
    ASSERT(nRepeat >= 0);
    if (nRepeat > 0)
        m_text.assign(static_cast<std::size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCSTR psz)
{
    SetString(psz);
    return *this;
}

CString& CString::operator=(const unsigned char* psz)
{
    SetString(reinterpret_cast<LPCSTR>(psz));
    return *this;
}

CString& CString::operator=(char ch)
{
    // Gives a text of length 1 even when ch is '\0'.
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& string)
{
    m_text += string.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    Append(psz);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

// ---- Size and contents ----

void CString::Empty()
{
    m_text.clear();
}

// An index outside the range gives '\0', the same value as the terminator or an embedded NUL.
char CString::GetAt(int nIndex) const
{
    ASSERT(nIndex >= 0 && nIndex <= GetLength());
    if (nIndex < 0 || nIndex > GetLength())
        return '\0';
    return m_text[static_cast<std::size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    // The terminator at GetLength() is not writable here; such an index leaves the text unchanged.
    if (nIndex >= 0 && nIndex < GetLength())
        m_text[static_cast<std::size_t>(nIndex)] = ch;
}

void CString::SetString(LPCTSTR psz)
{
    if (psz == NULL)
        m_text.clear();
    else
        m_text.assign(psz); // std::string copes with psz pointing into m_text
}

// Copies exactly nLength characters without looking for a NUL, so pch must have that many
// readable.
void CString::SetString(LPCTSTR pch, int nLength)
{
    ASSERT(nLength >= 0);
    ASSERT(pch != NULL || nLength <= 0);
    if (pch == NULL || nLength <= 0)
        m_text.clear();
    else
        m_text.assign(pch, static_cast<std::size_t>(nLength));
}

void CString::Append(const CString& string)
{
    m_text += string.m_text;
}

void CString::Append(LPCTSTR psz)
{
    if (psz != NULL)
        m_text.append(psz);
}

// Unlike SetString with a length, a NULL pointer or a count of zero or less leaves the text as it
// is.
void CString::Append(LPCTSTR pch, int nLength)
{
    ASSERT(nLength >= 0);
    ASSERT(pch != NULL || nLength <= 0);
    if (pch != NULL && nLength > 0)
        m_text.append(pch, static_cast<std::size_t>(nLength));
}

void CString::AppendChar(char ch)
{
    m_text += ch;
}

// ---- Comparison ----

int CString::Compare(LPCTSTR psz) const
{
    ASSERT(psz != NULL);
    return Sign(CompareTexts(m_text.c_str(), psz));
}

int CString::CompareNoCase(LPCTSTR psz) const
{
    ASSERT(psz != NULL);
    return Sign(CompareTextsNoCase(m_text.c_str(), psz));
}

// The order comes from the collation rules of the current C locale, so it can differ from the byte
// order of Compare.
int CString::Collate(LPCTSTR psz) const
{
    ASSERT(psz != NULL);
    return Sign(std::strcoll(m_text.c_str(), psz != NULL ? psz : ""));
}

int CString::CollateNoCase(LPCTSTR psz) const
{
    // Works on lower-cased copies, since this object is const. A NULL psz becomes an empty
    // CString, so Collate receives a valid pointer.
    CString strThis(*this);
    CString strOther(psz);
    return strThis.MakeLower().Collate(strOther.MakeLower());
}

// ---- Extraction ----

CString CString::Mid(int nFirst) const
{
    // The full length is more than can remain after nFirst; the other overload cuts it down.
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    const int nLength = GetLength();
    nFirst = std::max(nFirst, 0);
    nCount = std::max(nCount, 0);
    if (nFirst >= nLength)
        return CString();
    // Comparing with nLength - nFirst avoids the overflow nFirst + nCount could cause. Mid(4, 10)
    // of "abcdef" takes min(10, 2) characters, "ef". A negative start moves to 0 without
    // shortening the count, so Mid(-2, 3) gives "abc".
    nCount = std::min(nCount, nLength - nFirst);
    return CString(m_text.data() + nFirst, nCount);
}

CString CString::Left(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    return CString(m_text.data(), nCount);
}

CString CString::Right(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    // Right(2) of "abcdef" starts at 6 - 2 = 4 and gives "ef".
    return CString(m_text.data() + (GetLength() - nCount), nCount);
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const
{
    ASSERT(pszCharSet != NULL);
    if (pszCharSet == NULL)
        return CString();
    return Left(static_cast<int>(std::strspn(m_text.c_str(), pszCharSet)));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const
{
    ASSERT(pszCharSet != NULL);
    // With no set nothing can end the run, so the whole text is returned, where SpanIncluding
    // returns an empty string.
    if (pszCharSet == NULL)
        return *this;
    return Left(static_cast<int>(std::strcspn(m_text.c_str(), pszCharSet)));
}

// Start with iStart at 0 and repeat until it becomes -1. For ",a,,b" and ",", the first call skips
// one delimiter, returns "a" and sets iStart to 3; the second returns "b" and sets it to 6, past
// the length of 5; the third returns an empty string and -1. Runs of delimiters therefore yield no
// empty tokens.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const
{
    ASSERT(iStart >= 0);
    const int nLength = GetLength();
    if (iStart >= 0 && iStart < nLength)
    {
        if (pszTokens == NULL || *pszTokens == '\0')
        {
            // No delimiters: the rest of the text is one token.
            CString strToken = Mid(iStart);
            iStart = nLength;
            return strToken;
        }
        const char* pszPlace = m_text.c_str() + iStart;
        const int nSkip = static_cast<int>(std::strspn(pszPlace, pszTokens));
        // False when only delimiters are left, which ends the scan like reaching the end of the
        // text.
        if (iStart + nSkip < nLength)
        {
            const int nFrom = iStart + nSkip;
            const int nTokenLength = static_cast<int>(std::strcspn(pszPlace + nSkip, pszTokens));
            // The extra 1 steps over the delimiter that ended the token.
            iStart = nFrom + nTokenLength + 1;
            return Mid(nFrom, nTokenLength);
        }
    }
    iStart = -1;
    return CString();
}

// ---- Changing the text ----

CString& CString::MakeUpper()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), ToUpperAscii);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), ToLowerAscii);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

int CString::Replace(char chOld, char chNew)
{
    // Replacing a character by itself reports 0, however often it occurs.
    if (chOld == chNew)
        return 0;
    int nCount = 0;
    for (char& ch : m_text)
    {
        if (ch == chOld)
        {
            ch = chNew;
            ++nCount;
        }
    }
    return nCount;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew)
{
    // An empty search text would match at nPos without moving it, and the loop below would not
    // end.
    if (pszOld == NULL || *pszOld == '\0')
        return 0;
    // Copies first: either text may point into this string.
    const std::string strOld(pszOld);
    const std::string strNew(pszNew != NULL ? pszNew : "");
    std::string result;
    int nCount = 0;
    std::size_t nPos = 0;
    // The search resumes after each match in the old text, so inserted text is not searched again.
    // Replacing "aa" by "b" in "aaa" matches once at 0, then the tail "a" is added, giving "ba".
    for (std::size_t nFound; (nFound = m_text.find(strOld, nPos)) != std::string::npos; nPos = nFound + strOld.size())
    {
        result.append(m_text, nPos, nFound - nPos);
        result += strNew;
        ++nCount;
    }
    if (nCount > 0)
    {
        result.append(m_text, nPos, std::string::npos);
        m_text.swap(result);
    }
    return nCount;
}

int CString::Remove(char chRemove)
{
    // std::remove moves the kept characters to the front and returns their end. What lies behind
    // it is counted before the erase, which invalidates the iterators: "a-b-" without '-' gives 2.
    const auto itEnd = std::remove(m_text.begin(), m_text.end(), chRemove);
    const int nCount = static_cast<int>(m_text.end() - itEnd);
    m_text.erase(itEnd, m_text.end());
    return nCount;
}

int CString::Insert(int nIndex, char ch)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_text.insert(static_cast<std::size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz)
{
    // std::string::insert throws for a position past the end, so the index is clamped first. A
    // NULL psz inserts nothing.
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz != NULL)
        m_text.insert(static_cast<std::size_t>(nIndex), std::string(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    const int nLength = GetLength();
    nIndex = std::max(nIndex, 0);
    nCount = std::max(nCount, 0);
    // Delete(3, 10) on "abcde" erases min(10, 2) = 2 characters and returns 3.
    if (nIndex < nLength && nCount > 0)
        m_text.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(std::min(nCount, nLength - nIndex)));
    return GetLength();
}

void CString::Truncate(int nNewLength)
{
    ASSERT(nNewLength >= 0 && nNewLength <= GetLength());
    // A larger length is ignored, because resize would pad the text with NULs.
    if (nNewLength >= 0 && nNewLength < GetLength())
        m_text.resize(static_cast<std::size_t>(nNewLength));
}

// ---- Trimming ----

CString& CString::Trim()
{
    // Trimming the right end first leaves TrimLeft fewer characters to move down.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(LPCTSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

CString& CString::TrimLeft()
{
    const auto it = std::find_if_not(m_text.begin(), m_text.end(), IsSpace);
    m_text.erase(m_text.begin(), it);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    // When the text holds nothing but chTarget the search returns npos, and erase(0, npos) clears
    // it all.
    m_text.erase(0, m_text.find_first_not_of(chTarget));
    return *this;
}

CString& CString::TrimLeft(LPCTSTR pszTargets)
{
    if (pszTargets != NULL && *pszTargets != '\0')
        m_text.erase(0, m_text.find_first_not_of(pszTargets));
    return *this;
}

CString& CString::TrimRight()
{
    const auto it = std::find_if_not(m_text.rbegin(), m_text.rend(), IsSpace);
    // base() is the position just after the character a reverse iterator refers to, so the last
    // character kept survives. For an all-space text it is begin(), and everything goes.
    m_text.erase(it.base(), m_text.end());
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    const std::size_t nLast = m_text.find_last_not_of(chTarget);
    // For "abxx" and 'x', nLast is 1 and the erase starts at 2. Without any other character,
    // everything is erased.
    m_text.erase(nLast == std::string::npos ? 0 : nLast + 1);
    return *this;
}

CString& CString::TrimRight(LPCTSTR pszTargets)
{
    if (pszTargets != NULL && *pszTargets != '\0')
    {
        const std::size_t nLast = m_text.find_last_not_of(pszTargets);
        m_text.erase(nLast == std::string::npos ? 0 : nLast + 1);
    }
    return *this;
}

// ---- Searching ----

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const std::size_t nFound = m_text.find(ch, static_cast<std::size_t>(nStart));
    return nFound == std::string::npos ? -1 : static_cast<int>(nFound);
}

int CString::Find(LPCTSTR pszSub) const
{
    return Find(pszSub, 0);
}

int CString::Find(LPCTSTR pszSub, int nStart) const
{
    ASSERT(pszSub != NULL);
    // A start equal to GetLength() is allowed here, unlike in the search for a character: an empty
    // pszSub matches there, so Find("", 3) on "abc" gives 3.
    if (pszSub == NULL || nStart < 0 || nStart > GetLength())
        return -1;
    const std::size_t nFound = m_text.find(pszSub, static_cast<std::size_t>(nStart));
    return nFound == std::string::npos ? -1 : static_cast<int>(nFound);
}

int CString::ReverseFind(char ch) const
{
    const std::size_t nFound = m_text.rfind(ch);
    return nFound == std::string::npos ? -1 : static_cast<int>(nFound);
}

int CString::FindOneOf(LPCTSTR pszCharSet) const
{
    ASSERT(pszCharSet != NULL);
    if (pszCharSet == NULL || *pszCharSet == '\0')
        return -1;
    const std::size_t nFound = m_text.find_first_of(pszCharSet);
    return nFound == std::string::npos ? -1 : static_cast<int>(nFound);
}

// ---- Formatting ----

void CString::Format(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCTSTR pszFormat, va_list args)
{
    // Formats into a new string: an argument may be this string's own text.
    std::string result;
    AppendFormatted(result, pszFormat, args);
    // After a NULL format or a formatting error result is still empty, so the old text is replaced
    // by an empty one.
    m_text.swap(result);
}

void CString::AppendFormat(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(LPCTSTR pszFormat, va_list args)
{
    // Formatting straight into m_text could move or change the text while an argument still points
    // into it. On failure result is empty and the text stays unchanged.
    std::string result;
    AppendFormatted(result, pszFormat, args);
    m_text += result;
}

// ---- Buffer access ----

LPTSTR CString::GetBuffer()
{
    // Valid for an empty text too, where it points at the terminator. Only the current GetLength()
    // characters may be overwritten freely.
    return &m_text[0];
}

LPTSTR CString::GetBuffer(int nMinBufferLength)
{
    ASSERT(nMinBufferLength >= 0);
    // The size itself grows, because only characters within size() may be written. GetLength()
    // counts the padding until ReleaseBuffer is called. A smaller request does not cut the text.
    if (nMinBufferLength > GetLength())
        m_text.resize(static_cast<std::size_t>(nMinBufferLength)); // pads with NULs
    return &m_text[0];
}

// After GetBuffer(10) on "abc", m_text has size 10; once "hello" and its NUL are written,
// ReleaseBuffer() finds the NUL at 5 and cuts the size to 5.
void CString::ReleaseBuffer(int nNewLength)
{
    const std::size_t nBuffer = m_text.size();
    std::size_t nLength;
    if (nNewLength < 0)
    {
        // Up to the first NUL written, never past the buffer handed out.
        const void* pNul = std::memchr(m_text.data(), '\0', nBuffer);
        nLength = pNul != NULL ? static_cast<std::size_t>(static_cast<const char*>(pNul) - m_text.data()) : nBuffer;
    }
    else
    {
        ASSERT(static_cast<std::size_t>(nNewLength) <= nBuffer);
        nLength = std::min(static_cast<std::size_t>(nNewLength), nBuffer);
    }
    m_text.resize(nLength);
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    ASSERT(nNewLength >= 0);
    m_text.resize(static_cast<std::size_t>(std::max(nNewLength, 0)));
    return &m_text[0];
}

void CString::Preallocate(int nLength)
{
    // Changes only the capacity, not the length.
    if (nLength > 0)
        m_text.reserve(static_cast<std::size_t>(nLength));
}

void CString::FreeExtra()
{
    // A non-binding request to std::string; pointers obtained earlier from GetString or GetBuffer
    // may become invalid.
    m_text.shrink_to_fit();
}

// ---- Non-member operators ----

CString operator+(const CString& string1, const CString& string2)
{
    CString result(string1);
    result += string2;
    return result;
}

CString operator+(const CString& string, LPCTSTR psz)
{
    CString result(string);
    // A NULL psz adds nothing, so the result equals string.
    result += psz;
    return result;
}

CString operator+(LPCTSTR psz, const CString& string)
{
    CString result(psz);
    result += string;
    return result;
}

CString operator+(const CString& string, char ch)
{
    CString result(string);
    result += ch;
    return result;
}

CString operator+(char ch, const CString& string)
{
    CString result(ch);
    result += string;
    return result;
}

bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
// Goes to CompareTexts rather than Compare, so a NULL pointer equals an empty string without
// tripping an assertion.
bool operator==(const CString& s1, LPCTSTR s2) { return CompareTexts(s1, s2) == 0; }
bool operator==(LPCTSTR s1, const CString& s2) { return CompareTexts(s1, s2) == 0; }
// The length test matters for '\0': GetAt(0) of an empty string also returns '\0' and would
// otherwise count as a match.
bool operator==(const CString& s1, char ch) { return s1.GetLength() == 1 && s1.GetAt(0) == ch; }
bool operator==(char ch, const CString& s2) { return s2 == ch; }
bool operator!=(const CString& s1, const CString& s2) { return !(s1 == s2); }
bool operator!=(const CString& s1, LPCTSTR s2) { return !(s1 == s2); }
bool operator!=(LPCTSTR s1, const CString& s2) { return !(s1 == s2); }
bool operator!=(const CString& s1, char ch) { return !(s1 == ch); }
bool operator!=(char ch, const CString& s2) { return !(s2 == ch); }
// The ordering operators use case-sensitive byte order, so "Z" (90) comes before "a" (97), and a
// NULL pointer ranks as empty text.
bool operator<(const CString& s1, const CString& s2) { return CompareTexts(s1, s2) < 0; }
bool operator<(const CString& s1, LPCTSTR s2) { return CompareTexts(s1, s2) < 0; }
bool operator<(LPCTSTR s1, const CString& s2) { return CompareTexts(s1, s2) < 0; }
bool operator>(const CString& s1, const CString& s2) { return CompareTexts(s1, s2) > 0; }
bool operator>(const CString& s1, LPCTSTR s2) { return CompareTexts(s1, s2) > 0; }
bool operator>(LPCTSTR s1, const CString& s2) { return CompareTexts(s1, s2) > 0; }
bool operator<=(const CString& s1, const CString& s2) { return CompareTexts(s1, s2) <= 0; }
bool operator<=(const CString& s1, LPCTSTR s2) { return CompareTexts(s1, s2) <= 0; }
bool operator<=(LPCTSTR s1, const CString& s2) { return CompareTexts(s1, s2) <= 0; }
bool operator>=(const CString& s1, const CString& s2) { return CompareTexts(s1, s2) >= 0; }
bool operator>=(const CString& s1, LPCTSTR s2) { return CompareTexts(s1, s2) >= 0; }
bool operator>=(LPCTSTR s1, const CString& s2) { return CompareTexts(s1, s2) >= 0; }
