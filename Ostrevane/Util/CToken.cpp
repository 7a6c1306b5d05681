/*
 * Cuts pieces off the front of m_strRest at the separator; once no separator is left,
 * m_bLastPending keeps MoreTokens true for one more call.
 */
#include "CToken.h"

CToken::CToken(LPCTSTR pszText, LPCTSTR pszSeparator)
    : m_strSource(pszText)
    , m_strRest(pszText)
    , m_strSeparator(pszSeparator)
    , m_bLastPending(FALSE)
{}

int CToken::FindSeparator() const
{
    if (m_strSeparator.IsEmpty())
        return -1;
    return m_strRest.Find(m_strSeparator);
}

BOOL CToken::MoreTokens()
{
    return m_bLastPending || FindSeparator() >= 0;
}

CString CToken::GetNextToken()
{
    if (m_bLastPending)
    {
        // The remainder is handed out once; afterwards nothing is left.
        m_bLastPending = FALSE;
        CString strLast = m_strRest;
        m_strRest.Empty();
        return strLast;
    }

    CString strPiece;
    const int nSeparator = FindSeparator();
    if (nSeparator >= 0)
    {
        strPiece = m_strRest.Left(nSeparator);
        m_strRest = m_strRest.Mid(nSeparator + m_strSeparator.GetLength());
    }

    // Checked after the cut: with "a b", the first call returns "a", leaves "b" and sets the flag,
    // so the second returns "b".
    if (FindSeparator() < 0)
        m_bLastPending = TRUE;
    return strPiece;
}
