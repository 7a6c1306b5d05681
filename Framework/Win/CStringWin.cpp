// The members of CString that need Windows: string resources, BSTRs, wide-character
// conversion, FormatMessage and the OEM code page.

#include "CString.h"

#include "AfxGlobals.h"
#include "CException.h"

namespace
{
// Length in characters of a NUL-terminated wide string; 0 for NULL.
int WideLength(const wchar_t* pwsz)
{
    int nLength = 0;
    if (pwsz != NULL)
    {
        while (pwsz[nLength] != L'\0')
            ++nLength;
    }
    return nLength;
}

// The UTF-16 text of string nID in hInstance's string table, or NULL when there is no
// such string (a missing table, a missing entry and an empty entry alike).
const WCHAR* FindStringResource(HINSTANCE hInstance, UINT nID, int& nLength)
{
    // Strings are stored in blocks of 16, block n + 1 holding ids 16 n to 16 n + 15; each
    // entry is a character count followed by that many UTF-16 characters.
    const HRSRC hBlock = ::FindResourceA(hInstance, MAKEINTRESOURCEA((nID >> 4) + 1), RT_STRING);
    if (hBlock == NULL)
        return NULL;
    const HGLOBAL hData = ::LoadResource(hInstance, hBlock);
    const WORD* pEntry = hData != NULL ? static_cast<const WORD*>(::LockResource(hData)) : NULL;
    if (pEntry == NULL)
        return NULL;
    const WORD* const pEnd = pEntry + ::SizeofResource(hInstance, hBlock) / sizeof(WORD);
    for (UINT nSkip = nID & 15; nSkip > 0; --nSkip)
    {
        if (pEntry >= pEnd)
            return NULL;
        pEntry += 1 + *pEntry;
    }
    if (pEntry >= pEnd || *pEntry == 0 || pEntry + 1 + *pEntry > pEnd)
        return NULL;
    nLength = *pEntry;
    return reinterpret_cast<const WCHAR*>(pEntry + 1);
}
} // namespace

CString::CString(const wchar_t* pwsz) : CString(pwsz, WideLength(pwsz))
{
}

CString::CString(const wchar_t* pwch, int nLength)
{
    ASSERT(nLength >= 0);
    if (pwch == NULL || nLength <= 0)
        return;
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, pwch, nLength, NULL, 0, NULL, NULL);
    if (nBytes <= 0)
        return;
    ::WideCharToMultiByte(CP_ACP, 0, pwch, nLength, GetBufferSetLength(nBytes), nBytes, NULL, NULL);
}

CString& CString::operator=(const wchar_t* pwsz)
{
    *this = CString(pwsz);
    return *this;
}

BOOL CString::LoadString(UINT nID)
{
    return LoadString(AfxGetResourceHandle(), nID);
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    int nLength = 0;
    const WCHAR* pText = FindStringResource(hInstance, nID, nLength);
    if (pText == NULL)
        return FALSE;
    *this = CString(pText, nLength);
    return TRUE;
}

BSTR CString::AllocSysString() const
{
    BSTR bstr = NULL;
    SetSysString(&bstr);
    return bstr;
}

BSTR CString::SetSysString(BSTR* pbstr) const
{
    ASSERT(pbstr != NULL);
    const int nLength = GetLength();
    const int nWide = nLength > 0 ? ::MultiByteToWideChar(CP_ACP, 0, GetString(), nLength, NULL, 0) : 0;
    if (!::SysReAllocStringLen(pbstr, NULL, static_cast<UINT>(nWide)))
        AfxThrowMemoryException();
    if (nWide > 0)
        ::MultiByteToWideChar(CP_ACP, 0, GetString(), nLength, *pbstr, nWide);
    return *pbstr;
}

void CString::FormatMessage(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatMessageV(pszFormat, &args);
    va_end(args);
}

void CString::FormatMessage(UINT nFormatID, ...)
{
    CString strFormat;
    VERIFY(strFormat.LoadString(nFormatID));
    va_list args;
    va_start(args, nFormatID);
    FormatMessageV(strFormat, &args);
    va_end(args);
}

void CString::FormatMessageV(LPCTSTR pszFormat, va_list* pArgList)
{
    ASSERT(pszFormat != NULL);
    LPSTR pszResult = NULL;
    const DWORD nLength = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszFormat, 0, 0,
                                           reinterpret_cast<LPSTR>(&pszResult), 0, pArgList);
    SetString(pszResult, static_cast<int>(nLength));
    if (pszResult != NULL)
        ::LocalFree(pszResult);
}

void CString::AnsiToOem()
{
    const int nLength = GetLength();
    if (nLength > 0)
        ::CharToOemBuffA(GetString(), GetBuffer(), static_cast<DWORD>(nLength));
}

void CString::OemToAnsi()
{
    const int nLength = GetLength();
    if (nLength > 0)
        ::OemToCharBuffA(GetString(), GetBuffer(), static_cast<DWORD>(nLength));
}
