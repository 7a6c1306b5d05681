/*
 * Walks a Win32 file search one entry ahead of the caller. FindFile opens the search and parks the
 * first match in m_next; each FindNextFile moves m_next into m_found and fetches the one after it.
 * The accessors read only m_found, so they need a FindNextFile call after FindFile. Paths are
 * rebuilt from m_strRoot, the folder FindFile cut from the pattern.
 */
#include "CFileFind.h"

#include "FilePathParts.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

BOOL CopyTime(const FILETIME& source, FILETIME* pTimeStamp)
{
    if (pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = source;
    return TRUE;
}

} // namespace

CFileFind::CFileFind()
    : m_hContext(NULL)
    , m_bFound(FALSE)
{
    std::memset(&m_found, 0, sizeof(m_found));
    std::memset(&m_next, 0, sizeof(m_next));
}

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    // The NULL test and the reset below let Close run repeatedly: FindFile calls it before each
    // search and the destructor once more.
    if (m_hContext != NULL)
    {
        ::FindClose(m_hContext);
        m_hContext = NULL;
    }
    m_bFound = FALSE;
    std::memset(&m_found, 0, sizeof(m_found));
    std::memset(&m_next, 0, sizeof(m_next));
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD /*dwUnused*/)
{
    Close();
    if (pstrName == NULL)
        pstrName = "*.*";

    const HANDLE hContext = ::FindFirstFileA(pstrName, &m_next);
    // Failure is INVALID_HANDLE_VALUE, not NULL, so m_hContext is set only past this test and NULL
    // keeps meaning that no search is open.
    if (hContext == INVALID_HANDLE_VALUE)
    {
        const DWORD dwError = ::GetLastError();
        std::memset(&m_next, 0, sizeof(m_next));
        ::SetLastError(dwError);
        return FALSE;
    }
    m_hContext = hContext;

    // The folder part of the full pattern; a drive's root keeps its separator.
    const CString fullPattern = FilePathParts::FullPathOf(pstrName);
    // For "C:\data\*.yrb" the separator is at 7 and the root is "C:\data"; for "C:\*.*" it is at
    // 2, after the colon, and the root is "C:\".
    const int separator = FilePathParts::LastSeparator(fullPattern);
    if (separator < 0)
        m_strRoot.Empty();
    else if (separator > 0 && fullPattern[separator - 1] == ':')
        m_strRoot = fullPattern.Left(separator + 1);
    else
        m_strRoot = fullPattern.Left(separator);
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    ASSERT(m_hContext != NULL);
    if (m_hContext == NULL)
        return FALSE;
    // Must precede the fetch, which overwrites m_next. The result tells only whether another entry
    // follows, so m_found is valid even when it is FALSE.
    m_found = m_next;
    m_bFound = TRUE;
    return ::FindNextFileA(m_hContext, &m_next);
}

CString CFileFind::GetFileName() const
{
    ASSERT(m_bFound);
    return CString(m_found.cFileName);
}

CString CFileFind::GetFilePath() const
{
    CString path = m_strRoot;
    if (!path.IsEmpty())
    {
        const char last = path[path.GetLength() - 1];
        if (last != '\\' && last != '/')
            path += '\\';
    }
    path += GetFileName();
    return path;
}

CString CFileFind::GetFileTitle() const
{
    return FilePathParts::TitleOf(GetFileName());
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

ULONGLONG CFileFind::GetLength() const
{
    ASSERT(m_bFound);
    // The cast widens the high half before the shift: high 1 and low 5 give 4294967301.
    return (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    ASSERT(m_bFound);
    return m_bFound && CopyTime(m_found.ftLastWriteTime, pTimeStamp);
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    ASSERT(m_bFound);
    return m_bFound && CopyTime(m_found.ftLastAccessTime, pTimeStamp);
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    ASSERT(m_bFound);
    return m_bFound && CopyTime(m_found.ftCreationTime, pTimeStamp);
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    ASSERT(m_bFound);
    // With no current entry refTime is left as it was.
    if (!m_bFound)
        return FALSE;
    refTime = CTime(m_found.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    ASSERT(m_bFound);
    if (!m_bFound)
        return FALSE;
    refTime = CTime(m_found.ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    ASSERT(m_bFound);
    if (!m_bFound)
        return FALSE;
    refTime = CTime(m_found.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    ASSERT(m_bFound);
    return m_bFound && (m_found.dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const
{
    // Also FALSE before the first FindNextFile, as MatchesMask requires a current entry.
    if (!IsDirectory())
        return FALSE;
    const char* name = m_found.cFileName;
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}
