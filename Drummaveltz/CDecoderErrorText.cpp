/*
 * Keeps one error text in a fixed buffer and converts it to UTF-16 on request, measuring first so
 * that a short output gets an empty string, not a cut one.
 */
#include "CDecoderErrorText.h"

#include <cstring>

void CDecoderErrorText::Set(LPCSTR pszText)
{
    // Null counts as an empty text.
    if (pszText == nullptr)
        pszText = "";
    if (std::strlen(pszText) + 1 > sizeof m_szText)
        pszText = "Too long error message.";
    std::strcpy(m_szText, pszText);
}

BOOL CDecoderErrorText::CopyTo(LPWSTR pszOut, int nLength) const
{
    if (pszOut == nullptr || nLength <= 0)
        return FALSE;
    // The characters the text needs, its terminator included.
    const int nNeeded = ::MultiByteToWideChar(CP_ACP, 0, m_szText, -1, nullptr, 0);
    if (nNeeded <= 0 || nNeeded > nLength) {
        pszOut[0] = L'\0';
        return FALSE;
    }
    ::MultiByteToWideChar(CP_ACP, 0, m_szText, -1, pszOut, nLength);
    return TRUE;
}
