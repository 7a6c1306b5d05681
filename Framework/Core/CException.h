#pragma once
// CException and CMemoryException: the base of the library's exceptions.
//
// Exceptions are thrown as pointers to heap objects (throw new CFileException(...)) and
// caught as pointers; the handler ends with e->Delete(), which frees the object unless it
// is a preallocated one (constructed with bAutoDelete FALSE). The TRY / CATCH macros below
// do the Delete themselves when the handler ends without THROW_LAST().

#include "CObject.h"

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    CException();
    explicit CException(BOOL bAutoDelete);
    ~CException() override = default;

    // Frees the exception if it was made to be deleted (allocated with new); otherwise does
    // nothing. Use this rather than delete in a handler.
    void Delete();

    // Copies a description of the error into lpszError (at most nMaxError characters with
    // the terminating NUL, always terminated) and returns TRUE; FALSE when no description
    // is available (the buffer then holds an empty string). *pnHelpContext gets 0.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const;

#ifdef _WIN32
    // Shows the error message (AfxMessageBox); nMessageID names a string resource used when
    // the exception has no message. Returns the button chosen. Not virtual: the class is
    // portable, and a virtual member defined only on Windows would tie every user of the
    // class to the Windows part of the library.
    int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);
#endif

protected:
    // Copies pszText into the caller's buffer, truncating and NUL-terminating it; the
    // common tail of every GetErrorMessage.
    static BOOL CopyErrorMessage(LPCTSTR pszText, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext);

public:
    // TRUE: Delete() frees the object. Set to FALSE for exceptions that are not on the heap.
    BOOL m_bAutoDelete;
};

// Thrown when memory runs out. AfxThrowMemoryException throws one shared, preallocated
// instance, so Delete() leaves it alone.
class CMemoryException : public CException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    explicit CMemoryException(BOOL bAutoDelete);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const override;
};

[[noreturn]] void AfxThrowMemoryException();

// Deletes the caught exception when a CATCH block ends, unless it was thrown on.
class CExceptionCatchGuard
{
public:
    explicit CExceptionCatchGuard(CException* pException) : m_pException(pException) {}
    ~CExceptionCatchGuard()
    {
        if (m_pException != NULL)
            m_pException->Delete();
    }
    void Release() { m_pException = NULL; }
    CExceptionCatchGuard(const CExceptionCatchGuard&) = delete;
    CExceptionCatchGuard& operator=(const CExceptionCatchGuard&) = delete;

private:
    CException* m_pException;
};

#define TRY try
#define CATCH(class_name, e) catch (class_name * e) { CExceptionCatchGuard frameworkCatchGuard(e);
#define AND_CATCH(class_name, e) } catch (class_name * e) { CExceptionCatchGuard frameworkCatchGuard(e);
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST() do { frameworkCatchGuard.Release(); throw; } while (0)

// The file exception belongs to the usual set of exceptions.
#include "CFileException.h"
