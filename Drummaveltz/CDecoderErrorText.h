#pragma once
// The decoder's last error text: a multibyte string of at most 255 bytes, handed out as
// UTF-16 converted from the system's ANSI code page.

#include <windows.h>

class CDecoderErrorText
{
public:
    // Room for the text with its terminator, in bytes.
    static constexpr int kCapacity = 256;

    CDecoderErrorText() { Clear(); }

    // Keeps pszText; a text that does not fit with its terminator is replaced by
    // "Too long error message.".
    void Set(LPCSTR pszText);
    void Clear() { m_szText[0] = '\0'; }
    LPCSTR Get() const { return m_szText; }

    // Writes the text with its terminator into pszOut, which has room for nLength wide
    // characters. When it does not fit, writes an empty string (if there is room for one)
    // and returns FALSE.
    BOOL CopyTo(LPWSTR pszOut, int nLength) const;

private:
    char m_szText[kCapacity];
};
