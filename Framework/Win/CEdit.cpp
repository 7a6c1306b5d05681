/*
 * Creates the system's EDIT control and turns calls into edit messages, unpacking the replies. The
 * code here stores no text or selection of its own; results come from the control at the time of
 * the call.
 */
#include "CEdit.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", NULL, dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD start = 0;
    DWORD end = 0;
    // The positions come back through the two DWORDs because the message's return value has only
    // 16 bits for each, too few beyond 65535.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    // A start of 0 with an end of -1 selects all the text; a start of -1 removes the selection.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (nMaxLength <= 0)
        return 0;
    // EM_GETLINE takes the buffer size in the buffer's first word, which a one-character
    // buffer cannot hold: that case goes through a buffer of two.
    if (nMaxLength == 1) {
        TCHAR two[2] = {};
        const WORD one = 1;
        std::memcpy(two, &one, sizeof one);
        const int copied = static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(two)));
        if (copied > 0)
            lpszBuffer[0] = two[0];
        return copied;
    }
    // The size must fit a 16-bit word: 70000 is passed as 65535, where a plain cast would give
    // 4464.
    const WORD size = static_cast<WORD>(nMaxLength < 0xFFFF ? nMaxLength : 0xFFFF);
    std::memcpy(lpszBuffer, &size, sizeof size);
    // The control adds no terminating null; the returned count marks the end of the text.
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    // The caller's buffer is already sized in its first word.
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

CPoint CEdit::PosFromChar(UINT nChar) const
{
    const LRESULT pos = SendMessage(EM_POSFROMCHAR, nChar);
    // The casts to short keep the sign for characters scrolled out of view: 0xFFF0 becomes -16,
    // not 65520.
    return CPoint(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
}
