#pragma once
// CSyncSocketException: what every failing operation of CSyncSocket throws (as a pointer;
// the catcher reads the text and calls Delete()). It carries the WinSock error code and the
// name of the operation that failed.

#include "CException.h"
#include "CString.h"

class CSyncSocketException : public CException
{
    DECLARE_DYNAMIC(CSyncSocketException)
public:
    // The error is the calling thread's WSAGetLastError().
    explicit CSyncSocketException(LPCTSTR pszOperation);
    CSyncSocketException(LPCTSTR pszOperation, int nError);

    // The WinSock error text of the code ("WSAECONNREFUSED : Connection refused"), or, when
    // the code is 0, the operation name formatted with "%s error". nReserved is ignored.
    // Always TRUE.
    virtual BOOL GetErrorText(CString& strText, UINT nReserved = 0) const;
    // The same text through the common exception interface.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const override;

    int GetErrorCode() const { return m_nError; }
    const CString& GetOperation() const { return m_strOperation; }

    int m_nError;
    CString m_strOperation;
};
