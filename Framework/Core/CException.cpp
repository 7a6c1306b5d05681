/*
 * Implements exceptions that are thrown by pointer, where Delete() consults m_bAutoDelete to
 * decide whether the object is freed. The base class has no text to report, and derived classes
 * hand theirs to CopyErrorMessage.
 */
#include "CException.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

CException::CException() : m_bAutoDelete(TRUE)
{
}

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete)
{
}

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError != 0)
        *lpszError = '\0';
    return FALSE;
}

BOOL CException::CopyErrorMessage(LPCTSTR pszText, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    // One character is kept back for the NUL: with nMaxError 5, "Out of memory." becomes "Out "
    // plus the terminator. The test above keeps nMaxError - 1 from wrapping round at 0.
    const std::size_t nCopy = std::min<std::size_t>(std::strlen(pszText), nMaxError - 1);
    std::memcpy(lpszError, pszText, nCopy);
    lpszError[nCopy] = '\0';
    return TRUE;
}

CMemoryException::CMemoryException()
{
}

CMemoryException::CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete)
{
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyErrorMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException()
{
    // Preallocated: there may be no memory left to make a new one when this is needed.
    static CMemoryException s_memoryException(FALSE);
    // Being static, the object outlives the unwinding.
    throw &s_memoryException;
}
