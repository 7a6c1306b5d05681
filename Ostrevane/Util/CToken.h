#pragma once
// CToken: splits a text at a separator, one piece per call.
//
//     CToken token(strList, "*+*");
//     while (token.MoreTokens())
//         Use(token.GetNextToken());
//
// The pieces are the texts between separators, empty ones included: "a  b" split at " "
// gives "a", "" and "b"; "a " gives "a" and "". A text without any separator yields no
// piece at all (MoreTokens is false at once): callers take such a text as one item.
// GetNextToken called although MoreTokens is false returns an empty piece, and on a text
// that never held a separator the whole text on the call after that.

#include "CString.h"

class CToken
{
public:
    // The separator defaults to a blank; the callers also split at "*+*", "," and "-".
    // An empty separator never matches: the text then yields no piece.
    explicit CToken(LPCTSTR pszText, LPCTSTR pszSeparator = " ");
    virtual ~CToken() = default;

    // The next piece: the text before the next separator (both are dropped from the rest),
    // or, when the last separator has been passed, the remainder after it.
    virtual CString GetNextToken();
    // TRUE while the rest still holds the separator or the remainder after the last
    // separator has not been handed out yet.
    virtual BOOL MoreTokens();

    const CString& GetSource() const { return m_strSource; }
    const CString& GetSeparator() const { return m_strSeparator; }

private:
    // Index of the separator in m_strRest, or -1.
    int FindSeparator() const;

    CString m_strSource; // the text as given
    CString m_strRest;   // what is still to be split
    CString m_strSeparator;
    BOOL m_bLastPending; // the remainder after the last separator is still to come
};
