#pragma once
// CFileReplacer: writes a whole file so that the target holds either its old bytes or the
// new ones, never part of them: the bytes go into "<target>.saving" beside it, are flushed
// to the disk, and that file then replaces the target (MoveFileEx, MOVEFILE_REPLACE_EXISTING).
// On any failure the temporary file is removed and the target is left as it was.
//
//     CFileReplacer replacer(strPath);
//     CFileReplacer::Step step;
//     if (DWORD dwError = replacer.Replace(bytes.data(), bytes.size(), &step)) ... report

#include "FrameworkBase.h"

#include "CString.h"

#include <cstddef>
#include <functional>

class CFileReplacer
{
public:
    // Writes one piece to the open file: TRUE when all of it went, else FALSE with the
    // system's error code in *pdwError. Tests make it fail.
    using ChunkWriter = std::function<BOOL(HANDLE hFile, const BYTE* pBytes, DWORD dwCount, DWORD* pdwError)>;

    // Where a replacement failed.
    enum Step
    {
        StepNone,
        StepCreate,  // the temporary file could not be made
        StepWrite,   // writing or flushing it failed
        StepReplace, // it could not take the target's place
    };

    explicit CFileReplacer(const CString& strTarget);

    void SetChunkWriter(ChunkWriter writer) { m_writeChunk = std::move(writer); }
    // The plain WriteFile.
    static BOOL WriteChunk(HANDLE hFile, const BYTE* pBytes, DWORD dwCount, DWORD* pdwError);

    // 0 when the target now holds exactly the bytes; otherwise the system's error code,
    // with the failing step in *pStep, the target untouched and no temporary file left.
    DWORD Replace(const void* pBytes, std::size_t nCount, Step* pStep = NULL);

    const CString& GetTarget() const { return m_strTarget; }
    CString GetTemporaryPath() const { return m_strTarget + ".saving"; }

private:
    CString m_strTarget;
    ChunkWriter m_writeChunk;
};
