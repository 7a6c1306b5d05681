#pragma once
// CFileException: a failed file operation, with the cause, the operating system's error
// code and the file name.

#include "CException.h"
#include "CString.h"

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14
    };

    explicit CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);

    // The cause for a Windows error code (GetLastError()); genericException for codes
    // without a closer cause, none for 0.
    static int OsErrorToException(LONG lOsError);
    // The cause for a C runtime errno value.
    static int ErrnoToException(int nErrno);
    // Throws a new CFileException for a Windows error code; does nothing for 0.
    static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
    // Throws a new CFileException for an errno value; does nothing for 0.
    static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);

    // One sentence per cause, naming the file when known, e.g.
    // "The file could not be found: C:\data\x.yrb".
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

// Throws new CFileException(cause, lOsError, lpszFileName).
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);
