#pragma once
// CResourceException: the system could not provide a resource (a kernel object, a window,
// a GDI object). Thrown as a pointer like every exception of the library.

#include "CException.h"

class CResourceException : public CException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException();

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const override;
};

// Throws a new CResourceException.
[[noreturn]] void AfxThrowResourceException();
