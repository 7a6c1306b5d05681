#pragma once
// CString: a value-semantics string of (ANSI / multibyte) characters.
//
// The text is held in a std::string; operator LPCTSTR always yields a NUL-terminated
// pointer. GetBuffer / ReleaseBuffer give direct write access to the characters:
// GetBuffer(n) returns at least n + 1 writable characters holding the current text, and
// ReleaseBuffer fixes the new length afterwards (until then, only the buffer is to be used).
//
// A CString passed through "..." (Format, printf) is not its text: pass GetString() or
// (LPCTSTR)str. The compiler checks the format strings of Format and AppendFormat.
//
// Positions and lengths are ints; out-of-range positions are clamped the documented way
// (see each member). Letter case operations (MakeUpper, CompareNoCase, ...) work on ASCII
// letters only, as the "C" locale does.

#include "FrameworkBase.h"

#include <climits>
#include <cstdarg>
#include <string>
#include <type_traits>

#ifdef _WIN32
#include <oleauto.h> // BSTR
#endif

// Format strings are checked at compile time. On Windows against the Microsoft dialect
// (%I64d, %Iu, %lld; not %zu), which the formatting code also accepts.
#if defined(__GNUC__) && defined(_WIN32)
#define FRAMEWORK_PRINTF_CHECK(fmt, args) __attribute__((format(ms_printf, fmt, args)))
#elif defined(__GNUC__)
#define FRAMEWORK_PRINTF_CHECK(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define FRAMEWORK_PRINTF_CHECK(fmt, args)
#endif

class CString
{
public:
    // Construction. A NULL pointer makes an empty string.
    CString() = default;
    CString(const CString& stringSrc) = default;
    CString(CString&& stringSrc) noexcept = default;
    CString(LPCSTR psz);
    CString(const unsigned char* psz);
    CString(LPCSTR pch, int nLength);          // nLength characters, embedded NULs kept
    explicit CString(char ch, int nRepeat = 1); // nRepeat copies of ch
#ifdef _WIN32
    CString(const wchar_t* pwsz);              // converted with the ANSI code page
    CString(const wchar_t* pwch, int nLength);
#endif
    ~CString() = default;

    CString& operator=(const CString& stringSrc) = default;
    CString& operator=(CString&& stringSrc) noexcept = default;
    CString& operator=(LPCSTR psz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(char ch);
#ifdef _WIN32
    CString& operator=(const wchar_t* pwsz);
#endif

    CString& operator+=(const CString& string);
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch);

    // Size and contents.
    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty();
    // nIndex may be GetLength() (gives the terminating NUL).
    char GetAt(int nIndex) const;
    char operator[](int nIndex) const { return GetAt(nIndex); }
    // Any other integer type of index (size_t, unsigned, long ...) without ambiguity with the
    // built-in subscript of the LPCTSTR conversion.
    template <typename TIndex, typename = std::enable_if_t<std::is_integral_v<TIndex>>>
    char operator[](TIndex nIndex) const
    {
        return GetAt(IndexToInt(nIndex));
    }
    // nIndex must be below GetLength().
    void SetAt(int nIndex, char ch);
    operator LPCTSTR() const { return m_text.c_str(); }
    LPCTSTR GetString() const { return m_text.c_str(); }
    void SetString(LPCTSTR psz);
    void SetString(LPCTSTR pch, int nLength);
    void Append(const CString& string);
    void Append(LPCTSTR psz);
    void Append(LPCTSTR pch, int nLength);
    void AppendChar(char ch);

    // Comparison: <0, 0 or >0 as strcmp (bytes compared unsigned).
    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const;
    int CollateNoCase(LPCTSTR psz) const;

    // Extraction. Negative counts and positions count as 0; counts past the end stop there;
    // a start past the end gives an empty string.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;   // leading run of characters in the set
    CString SpanExcluding(LPCTSTR pszCharSet) const;   // leading run of characters not in the set
    // The next token at or after iStart, delimited by any of pszTokens; iStart moves past
    // it. At the end, returns an empty string and sets iStart to -1. Without delimiters
    // (NULL or ""), the rest of the text is the one token.
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    // Changing the text in place.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    // Each returns the number of replacements / removals (0 when the old text is empty).
    int Replace(char chOld, char chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(char chRemove);
    // The index is clamped to [0, GetLength()]; returns the new length.
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCTSTR psz);
    // Removes up to nCount characters from nIndex (clamped); returns the new length.
    int Delete(int nIndex, int nCount = 1);
    // Keeps the first nNewLength characters (nNewLength must not exceed GetLength()).
    void Truncate(int nNewLength);

    // Trimming: whitespace, one character, or any of a set of characters.
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCTSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCTSTR pszTargets);

    // Searching: index of the first match, or -1. A start below 0 or past the end gives -1.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(LPCTSTR pszSub) const;
    int Find(LPCTSTR pszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;

    // printf-style formatting; the result may be of any length.
    void Format(LPCTSTR pszFormat, ...) FRAMEWORK_PRINTF_CHECK(2, 3);
    void FormatV(LPCTSTR pszFormat, va_list args);
    void AppendFormat(LPCTSTR pszFormat, ...) FRAMEWORK_PRINTF_CHECK(2, 3);
    void AppendFormatV(LPCTSTR pszFormat, va_list args);

    // Direct buffer access. GetBuffer(n) returns at least n + 1 writable characters that
    // start with the current text. After writing, ReleaseBuffer(-1) takes the length from
    // the first NUL, ReleaseBuffer(n) sets it to n. GetBufferSetLength(n) makes the length n
    // at once (the text is cut or padded with NULs).
    LPTSTR GetBuffer();
    LPTSTR GetBuffer(int nMinBufferLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    LPTSTR LockBuffer() { return GetBuffer(); }
    void UnlockBuffer() {}
    void Preallocate(int nLength);
    void FreeExtra();
    int GetAllocLength() const { return static_cast<int>(m_text.capacity()); }

#ifdef _WIN32
    // A string from the string table of the resource module (AfxGetResourceHandle()) or of
    // hInstance. FALSE, and the text unchanged, when there is no such string.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);
    // A new BSTR holding the text converted with the ANSI code page (free with SysFreeString).
    BSTR AllocSysString() const;
    // Replaces *pbstr with the converted text; returns the new BSTR.
    BSTR SetSysString(BSTR* pbstr) const;
    // FormatMessage-style formatting (%1, %2!d! ...) of a format string or string resource.
    void FormatMessage(LPCTSTR pszFormat, ...);
    void FormatMessage(UINT nFormatID, ...);
    void FormatMessageV(LPCTSTR pszFormat, va_list* pArgList);
    // In-place conversion between the ANSI and OEM code pages.
    void AnsiToOem();
    void OemToAnsi();
#endif

private:
    // nIndex as an int, or -1 when it does not fit.
    template <typename TIndex>
    static int IndexToInt(TIndex nIndex)
    {
        if constexpr (std::is_signed_v<TIndex>)
        {
            const long long n = nIndex;
            return (n < INT_MIN || n > INT_MAX) ? -1 : static_cast<int>(n);
        }
        else
        {
            const unsigned long long n = nIndex;
            return n > static_cast<unsigned long long>(INT_MAX) ? -1 : static_cast<int>(n);
        }
    }

    std::string m_text;
};

typedef CString CStringA;

#ifdef _WIN32
// The module whose resources LoadString and friends use.
HINSTANCE AfxGetResourceHandle();
#endif

// Concatenation.
CString operator+(const CString& string1, const CString& string2);
CString operator+(const CString& string, LPCTSTR psz);
CString operator+(LPCTSTR psz, const CString& string);
CString operator+(const CString& string, char ch);
CString operator+(char ch, const CString& string);

// Comparison, byte-wise as strcmp (unsigned bytes).
bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, LPCTSTR s2);
bool operator==(LPCTSTR s1, const CString& s2);
bool operator==(const CString& s1, char ch);
bool operator==(char ch, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, LPCTSTR s2);
bool operator!=(LPCTSTR s1, const CString& s2);
bool operator!=(const CString& s1, char ch);
bool operator!=(char ch, const CString& s2);
bool operator<(const CString& s1, const CString& s2);
bool operator<(const CString& s1, LPCTSTR s2);
bool operator<(LPCTSTR s1, const CString& s2);
bool operator>(const CString& s1, const CString& s2);
bool operator>(const CString& s1, LPCTSTR s2);
bool operator>(LPCTSTR s1, const CString& s2);
bool operator<=(const CString& s1, const CString& s2);
bool operator<=(const CString& s1, LPCTSTR s2);
bool operator<=(LPCTSTR s1, const CString& s2);
bool operator>=(const CString& s1, const CString& s2);
bool operator>=(const CString& s1, LPCTSTR s2);
bool operator>=(LPCTSTR s1, const CString& s2);
