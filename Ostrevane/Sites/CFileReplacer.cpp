/*
 * Saves a block of bytes by filling a temporary file and moving it over the target. Once that file
 * is open, Replace writes, flushes, closes and moves in this order, and an error skips the
 * remaining steps except closing and deleting. The writing goes through m_writeChunk, which starts
 * as WriteChunk and can be exchanged.
 */
#include "CFileReplacer.h"

#include <algorithm>

CFileReplacer::CFileReplacer(const CString& strTarget)
    : m_strTarget(strTarget), m_writeChunk(&CFileReplacer::WriteChunk)
{
}

BOOL CFileReplacer::WriteChunk(HANDLE hFile, const BYTE* pBytes, DWORD dwCount, DWORD* pdwError)
{
    DWORD dwWritten = 0;
    if (::WriteFile(hFile, pBytes, dwCount, &dwWritten, NULL) && dwWritten == dwCount)
        return TRUE;
    // A short write can come with no error set; the fallback keeps such a failure from being
    // reported as code 0.
    const DWORD dwError = ::GetLastError();
    *pdwError = dwError != ERROR_SUCCESS ? dwError : ERROR_WRITE_FAULT;
    return FALSE;
}

DWORD CFileReplacer::Replace(const void* pBytes, std::size_t nCount, Step* pStep)
{
    Step step = StepNone;
    const CString strTemporary = GetTemporaryPath();
    const HANDLE hFile =
        ::CreateFileA(strTemporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        const DWORD dwError = ::GetLastError();
        if (pStep != NULL)
            *pStep = StepCreate;
        return dwError != ERROR_SUCCESS ? dwError : ERROR_CANNOT_MAKE;
    }
    DWORD dwError = ERROR_SUCCESS;
    const BYTE* pNext = static_cast<const BYTE*>(pBytes);
    std::size_t nLeft = nCount;
    while (nLeft > 0 && dwError == ERROR_SUCCESS) {
        // Pieces of at most 1,048,576 bytes keep the cast to DWORD exact. A count of 0 skips the
        // loop and yields an empty file.
        const DWORD dwChunk = static_cast<DWORD>(std::min<std::size_t>(nLeft, 1u << 20));
        if (!m_writeChunk(hFile, pNext, dwChunk, &dwError)) {
            if (dwError == ERROR_SUCCESS)
                dwError = ERROR_WRITE_FAULT;
            break;
        }
        pNext += dwChunk;
        nLeft -= dwChunk;
    }
    if (dwError == ERROR_SUCCESS && !::FlushFileBuffers(hFile))
        dwError = ::GetLastError();
    // The file was opened without sharing, so it has to be closed before the move. An earlier
    // error code wins over one from closing.
    if (!::CloseHandle(hFile) && dwError == ERROR_SUCCESS)
        dwError = ::GetLastError();
    if (dwError != ERROR_SUCCESS)
        step = StepWrite;
    else if (!::MoveFileExA(strTemporary, m_strTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        dwError = ::GetLastError();
        step = StepReplace;
    }
    if (dwError != ERROR_SUCCESS)
        ::DeleteFileA(strTemporary);
    if (pStep != NULL)
        *pStep = step;
    return dwError;
}
