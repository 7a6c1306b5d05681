/*
 * Supplies the fixed message of the resource exception and the function that throws it.
 */
#include "CResourceException.h"

IMPLEMENT_DYNAMIC(CResourceException, CException)

CResourceException::CResourceException()
    : CException(TRUE)
{
}

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyErrorMessage("A required resource was unavailable.", lpszError, nMaxError, pnHelpContext);
}

void AfxThrowResourceException()
{
    // Thrown as a heap pointer, so the catcher must release it.
    throw new CResourceException();
}
