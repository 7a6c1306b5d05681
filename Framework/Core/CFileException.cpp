/*
 * Turns a failed file operation into a thrown CFileException and later into readable text. A
 * Windows error code or an errno value is first mapped to a cause, then AfxThrowFileException puts
 * cause, raw code and file name into a heap object, and GetErrorMessage uses the cause as an index
 * into its sentences. The two mappings stay separate because the numberings clash: 5 is access
 * denied for Windows but usually EIO as an errno. m_lOsError can hold either kind and does not
 * record which.
 */
#include "CFileException.h"

#include <cerrno>

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

// Many codes share one cause, so the mapping cannot be reversed: 80 and 183 both give
// accessDenied. Code that must tell them apart has to read m_lOsError.
int CFileException::OsErrorToException(LONG lOsError)
{
    // Windows error codes by number, so that this also builds where winerror.h is absent.
    switch (lOsError)
    {
    case 0: // NO_ERROR
        return none;
    case 2:  // ERROR_FILE_NOT_FOUND
    // A bad handle gives fileNotFound here, while EBADF in ErrnoToException gives invalidFile.
    case 6:  // ERROR_INVALID_HANDLE
    case 18: // ERROR_NO_MORE_FILES
        return fileNotFound;
    case 3:   // ERROR_PATH_NOT_FOUND
    case 15:  // ERROR_INVALID_DRIVE
    case 17:  // ERROR_NOT_SAME_DEVICE
    case 34:  // ERROR_WRONG_DISK
    case 51:  // ERROR_REM_NOT_LIST
    case 53:  // ERROR_BAD_NETPATH
    case 67:  // ERROR_BAD_NET_NAME
    case 123: // ERROR_INVALID_NAME
    case 161: // ERROR_BAD_PATHNAME
    case 206: // ERROR_FILENAME_EXCED_RANGE
        return badPath;
    case 4:  // ERROR_TOO_MANY_OPEN_FILES
    case 36: // ERROR_SHARING_BUFFER_EXCEEDED
        return tooManyOpenFiles;
    case 5:   // ERROR_ACCESS_DENIED
    case 12:  // ERROR_INVALID_ACCESS
    case 19:  // ERROR_WRITE_PROTECT
    case 65:  // ERROR_NETWORK_ACCESS_DENIED
    case 80:  // ERROR_FILE_EXISTS
    case 183: // ERROR_ALREADY_EXISTS
        return accessDenied;
    case 26: // ERROR_NOT_DOS_DISK
        return invalidFile;
    case 16: // ERROR_CURRENT_DIRECTORY
        return removeCurrentDir;
    case 82: // ERROR_CANNOT_MAKE
        return directoryFull;
    case 24:  // ERROR_BAD_LENGTH
    case 25:  // ERROR_SEEK
    case 27:  // ERROR_SECTOR_NOT_FOUND
    case 131: // ERROR_NEGATIVE_SEEK
    case 132: // ERROR_SEEK_ON_DEVICE
        return badSeek;
    case 20: // ERROR_BAD_UNIT
    case 21: // ERROR_NOT_READY
    case 22: // ERROR_BAD_COMMAND
    case 23: // ERROR_CRC
    case 29: // ERROR_WRITE_FAULT
    case 30: // ERROR_READ_FAULT
    case 31: // ERROR_GEN_FAILURE
        return hardIO;
    case 32: // ERROR_SHARING_VIOLATION
        return sharingViolation;
    case 33:  // ERROR_LOCK_VIOLATION
    case 158: // ERROR_NOT_LOCKED
    case 167: // ERROR_LOCK_FAILED
        return lockViolation;
    case 39:  // ERROR_HANDLE_DISK_FULL
    case 112: // ERROR_DISK_FULL
        return diskFull;
    case 38: // ERROR_HANDLE_EOF
        return endOfFile;
    default:
        return genericException;
    }
}

int CFileException::ErrnoToException(int nErrno)
{
    // The labels must have different values on each platform built for, since two errno names with
    // the same number would not compile as separate cases.
    switch (nErrno)
    {
    case 0:
        return none;
    case EPERM:
    case EACCES:
    case EEXIST:
    case EROFS:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EDEADLK:
        return sharingViolation;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return badPath;
    case ENOSPC:
        return diskFull;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    // Zero returns normally, so a result code can be passed in untested; any other value leaves by
    // exception. For example, 32 throws sharingViolation with m_lOsError 32.
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    if (nErrno != 0)
        AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Indexed by m_cause, so the order must follow the enum from none (0) to endOfFile (14). A
    // sentence added or dropped in the middle shifts the text of every later cause.
    static const char* const s_causeText[] = {
        "No error occurred",                                           // none
        "An unexpected error occurred while accessing the file",       // genericException
        "The file could not be found",                                 // fileNotFound
        "All or part of the path is invalid",                          // badPath
        "Too many files are open",                                     // tooManyOpenFiles
        "Access to the file was denied",                               // accessDenied
        "An invalid file handle was used",                             // invalidFile
        "The current working directory cannot be removed",             // removeCurrentDir
        "There is no room left in the directory",                      // directoryFull
        "The file pointer could not be moved to the requested place", // badSeek
        "A hardware error occurred while accessing the file",          // hardIO
        "The file is in use by another program",                       // sharingViolation
        "Part of the file is locked by another program",               // lockViolation
        "The disk is full",                                            // diskFull
        "The end of the file was reached",                             // endOfFile
    };
    const int nCauses = static_cast<int>(sizeof(s_causeText) / sizeof(s_causeText[0]));
    // m_cause is public and the constructor accepts any int, hence the range check: 14 picks the
    // last sentence, 15 or -1 the fallback.
    CString strMessage = (m_cause >= 0 && m_cause < nCauses) ? s_causeText[m_cause] : "An unknown file error occurred";
    // Without a name, cause 2 reads "The file could not be found."; with a.txt it reads "The file
    // could not be found: a.txt", with no full stop.
    if (m_strFileName.IsEmpty())
        strMessage += '.';
    else
        strMessage += ": " + m_strFileName;
    return CopyErrorMessage(strMessage, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    // The constructor leaves m_bAutoDelete TRUE through CException's default constructor, so the
    // handler's Delete() frees this object.
    throw new CFileException(cause, lOsError, lpszFileName);
}
