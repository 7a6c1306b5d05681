/*
 * Pairs a WinSock error code with the name of the failed operation and turns them into text for
 * the catcher. GetErrorMessage goes through the virtual GetErrorText, so overriding the latter
 * changes both.
 */
#include "CSyncSocketException.h"

#include "WinSockErrorText.h"

#include <winsock2.h>

IMPLEMENT_DYNAMIC(CSyncSocketException, CException)

CSyncSocketException::CSyncSocketException(LPCTSTR pszOperation)
    : m_nError(::WSAGetLastError()), m_strOperation(pszOperation)
{
}

CSyncSocketException::CSyncSocketException(LPCTSTR pszOperation, int nError)
    : m_nError(nError), m_strOperation(pszOperation)
{
}

BOOL CSyncSocketException::GetErrorText(CString& strText, UINT /*nReserved*/) const
{
    // WinSockErrorText has no entry for 0, so the operation name stands in: "Connect" gives
    // "Connect error".
    if (m_nError != 0)
        strText = WinSockErrorText(m_nError);
    else
        strText.Format("%s error", m_strOperation.GetString());
    return TRUE;
}

BOOL CSyncSocketException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    CString strText;
    GetErrorText(strText);
    return CopyErrorMessage(strText, lpszError, nMaxError, pnHelpContext);
}
