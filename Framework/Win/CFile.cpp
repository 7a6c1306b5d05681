/*
 * Translates open flags into CreateFileA arguments and runs reads, writes, seeks, locks and status
 * queries on the handle that comes back. Open stores the handle, the full path and the flag that
 * lets the destructor close it; Close and Abort reset all three. Operations that need an open file
 * check the handle first, then turn a failed system call into a CFileException carrying the stored
 * name. The status functions return FALSE instead of throwing, and share the helpers that fill
 * CFileStatus.
 */
#include "CFile.h"

#include "CException.h"
#include "FilePathParts.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The mode is a number in the two lowest bits, not a set of flags: modeRead is 0, so it could not
// be found by testing a bit.
DWORD DesiredAccess(UINT nOpenFlags)
{
    switch (nOpenFlags & 0x3)
    {
    case CFile::modeRead:
        return GENERIC_READ;
    case CFile::modeWrite:
        return GENERIC_WRITE;
    case CFile::modeReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    // Only 3 gets here, which is modeWrite | modeReadWrite; it asserts and then falls back to read
    // access.
    default:
        ASSERT(FALSE);
        return GENERIC_READ;
    }
}

// What other openers may do while we have the file open.
DWORD ShareMode(UINT nOpenFlags)
{
    // The share mode is also compared as a whole number: shareDenyRead (0x30) contains the bits of
    // both shareExclusive (0x10) and shareDenyWrite (0x20), so testing single bits would mix them
    // up.
    switch (nOpenFlags & 0x70)
    {
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: // shareCompat, shareExclusive
        return 0;
    }
}

// Without modeCreate the file must already exist, and modeNoTruncate has no effect. With
// modeCreate a missing file is created, and an existing one is emptied unless modeNoTruncate is
// also given.
DWORD CreationDisposition(UINT nOpenFlags)
{
    if ((nOpenFlags & CFile::modeCreate) == 0)
        return OPEN_EXISTING;
    return (nOpenFlags & CFile::modeNoTruncate) != 0 ? OPEN_ALWAYS : CREATE_ALWAYS;
}

DWORD FlagsAndAttributes(UINT nOpenFlags)
{
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    // Unbuffered access requires sector-aligned offsets, sizes and buffers. Read and Write pass
    // their arguments on unchanged, so the caller has to align them.
    if (nOpenFlags & CFile::osNoBuffer)
        flags |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & CFile::osWriteThrough)
        flags |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & CFile::osRandomAccess)
        flags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & CFile::osSequentialScan)
        flags |= FILE_FLAG_SEQUENTIAL_SCAN;
    return flags;
}

ULONGLONG FileSize(DWORD high, DWORD low)
{
    // Widening must come before the shift, because a 32-bit value cannot be shifted by 32. High 1
    // and low 5 give 4294967301.
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

// A zero FILETIME (not kept by the file system) gives a zero CTime.
CTime TimeOf(const FILETIME& ft)
{
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0)
        return CTime();
    return CTime(ft);
}

void FillStatus(CFileStatus& rStatus, DWORD attributes, const FILETIME& created, const FILETIME& written,
                const FILETIME& accessed, ULONGLONG size)
{
    rStatus.m_ctime = TimeOf(created);
    rStatus.m_mtime = TimeOf(written);
    rStatus.m_atime = TimeOf(accessed);
    rStatus.m_size = size;
    // FILE_ATTRIBUTE_NORMAL means that no other attribute is set; removing it makes such a file
    // report CFile::normal, which is 0.
    rStatus.m_attribute = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
}

void CopyFullName(CFileStatus& rStatus, const CString& fullName)
{
    // Leaves room for the terminating NUL: a path longer than MAX_PATH - 1 characters is cut
    // without an error.
    const size_t length = std::min<size_t>(static_cast<size_t>(fullName.GetLength()), MAX_PATH - 1);
    std::memcpy(rStatus.m_szFullName, fullName.GetString(), length);
    rStatus.m_szFullName[length] = '\0';
}

} // namespace

CFile::CFile()
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
}

// No name is known for an attached handle, so GetFilePath and the name in GetStatus stay empty
// until SetFilePath is called.
CFile::CFile(HANDLE hFile)
    : m_hFile(hFile)
    , m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
    // Open fills this local object, and its cause, system error and name are passed on to the
    // exception thrown.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // Abort is used because Close may throw, which a destructor must not do. During destruction
    // the call reaches CFile::Abort, not an override in a derived class.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    ASSERT(lpszFileName != NULL);
    // Close an open file before reusing the object: the next line overwrites the handle without
    // closing it.
    ASSERT(m_hFile == hFileNull);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();

    const CString fullName = FilePathParts::FullPathOf(lpszFileName);
    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof(sa);
    sa.lpSecurityDescriptor = NULL;
    // Unless modeNoInherit is given, child processes started with handle inheritance receive this
    // handle.
    sa.bInheritHandle = (nOpenFlags & modeNoInherit) == 0;

    const HANDLE hFile = ::CreateFileA(fullName, DesiredAccess(nOpenFlags), ShareMode(nOpenFlags), &sa,
                                       CreationDisposition(nOpenFlags), FlagsAndAttributes(nOpenFlags), NULL);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        // Read at once, since the work below may change the last error; it is put back before
        // returning. The name in pError is the one the caller passed, not the full path.
        const LONG lOsError = static_cast<LONG>(::GetLastError());
        if (pError != NULL)
        {
            pError->m_lOsError = lOsError;
            pError->m_cause = CFileException::OsErrorToException(lOsError);
            pError->m_strFileName = lpszFileName;
        }
        ::SetLastError(static_cast<DWORD>(lOsError));
        return FALSE;
    }

    // The members are set only after success, so a failed Open leaves the object closed and
    // without a name.
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    m_strFileName = fullName;
    return TRUE;
}

void CFile::ThrowIfClosed() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
}

// Call this directly after the failing system call, before another call can replace the thread's
// last error.
void CFile::ThrowLastError() const
{
    const LONG lOsError = static_cast<LONG>(::GetLastError());
    // A failed call always sets an error; make sure a failure never goes unreported.
    if (lOsError == 0)
        AfxThrowFileException(CFileException::genericException, 0, m_strFileName);
    CFileException::ThrowOsError(lOsError, m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    // A zero count returns before the buffer and handle checks, so it succeeds even when no file
    // is open. Write does the same.
    if (nCount == 0)
        return 0;
    ASSERT(lpBuf != NULL);
    ThrowIfClosed();
    DWORD nRead = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &nRead, NULL))
        ThrowLastError();
    return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    ASSERT(lpBuf != NULL);
    ThrowIfClosed();
    DWORD nWritten = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &nWritten, NULL))
        ThrowLastError();
    // WriteFile reported success here, so there is no system error to pass on, and -1 takes its
    // place.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    ASSERT(nFrom == begin || nFrom == current || nFrom == end);
    ThrowIfClosed();
    LARGE_INTEGER distance;
    distance.QuadPart = lOff;
    LARGE_INTEGER position;
    position.QuadPart = 0;
    // begin, current and end have the values of FILE_BEGIN, FILE_CURRENT and FILE_END, so nFrom is
    // passed unchanged. Moving past the end is allowed and does not lengthen the file by itself;
    // moving before the start fails and throws.
    if (!::SetFilePointerEx(m_hFile, distance, &position, nFrom))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    ThrowIfClosed();
    LARGE_INTEGER distance;
    distance.QuadPart = 0;
    LARGE_INTEGER position;
    position.QuadPart = 0;
    // Moving by zero bytes from the current position changes nothing but returns the position.
    if (!::SetFilePointerEx(m_hFile, distance, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    ThrowIfClosed();
    LARGE_INTEGER size;
    size.QuadPart = 0;
    if (!::GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends at the file pointer, so the pointer has to be moved first.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!::SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    ThrowIfClosed();
    // The system takes each 64-bit value as two halves, low first: position 0x100000005 is passed
    // as 5 and 1.
    if (!::LockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                    static_cast<DWORD>(dwCount >> 32)))
        ThrowLastError();
}

// The range must match one given to LockRange exactly; two adjacent locked ranges cannot be
// released with one call.
void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    ThrowIfClosed();
    if (!::UnlockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32),
                      static_cast<DWORD>(dwCount), static_cast<DWORD>(dwCount >> 32)))
        ThrowLastError();
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (!::FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close()
{
    BOOL bFailed = FALSE;
    DWORD dwError = 0;
    if (m_hFile != hFileNull)
    {
        bFailed = !::CloseHandle(m_hFile);
        dwError = ::GetLastError();
    }
    // The name is copied and the members are reset before anything is thrown. The object therefore
    // counts as closed even if CloseHandle fails, while the exception still names the file.
    const CString strFileName = m_strFileName;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (bFailed)
        CFileException::ThrowOsError(dwError != 0 ? static_cast<LONG>(dwError) : ERROR_INVALID_HANDLE, strFileName);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    if (m_hFile == hFileNull)
        return FALSE;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    FillStatus(rStatus, info.dwFileAttributes, info.ftCreationTime, info.ftLastWriteTime, info.ftLastAccessTime,
               FileSize(info.nFileSizeHigh, info.nFileSizeLow));
    // The name comes from the object, not from the handle, so a name given to SetFilePath is what
    // appears here.
    CopyFullName(rStatus, m_strFileName);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    ASSERT(lpszFileName != NULL);
    // On failure the name is left empty and the other fields keep their former values.
    rStatus.m_szFullName[0] = '\0';
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data))
        return FALSE;
    FillStatus(rStatus, data.dwFileAttributes, data.ftCreationTime, data.ftLastWriteTime, data.ftLastAccessTime,
               FileSize(data.nFileSizeHigh, data.nFileSizeLow));
    CopyFullName(rStatus, FilePathParts::FullPathOf(lpszFileName));
    return TRUE;
}

CString CFile::GetFileName() const
{
    // GetFilePath is virtual, so an override of it also changes the name, and through GetFileName
    // the title.
    return FilePathParts::NameOf(GetFilePath());
}

CString CFile::GetFileTitle() const
{
    return FilePathParts::TitleOf(GetFileName());
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // MoveFileA does not replace an existing file, so a taken lpszNewName ends in an exception.
    if (!::MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (!::DeleteFileA(lpszFileName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszFileName);
}
