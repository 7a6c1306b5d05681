/*
 * Reads a whole file into memory, or builds a signed file in memory and has CFileReplacer put it
 * in place, and shows a message box when either fails. A file that cannot be opened or created is
 * reported in the system's words with ReportOpenFailure, and later errors by cause with ErrorText.
 * Callers therefore need only the BOOL.
 */
#include "ExportFile.h"

#include "AfxGlobals.h"
#include "CExportRecordReader.h"
#include "CFile.h"
#include "CFileException.h"

namespace {

// The file error's own text, as the class library words it.
void ReportOpenFailure(const CFileException& error)
{
    char text[260] = "";
    error.GetErrorMessage(text, static_cast<UINT>(sizeof text));
    AfxMessageBox(text, MB_ICONHAND);
}

void ReportCause(CFileException* pError)
{
    // The cause is copied first, because Delete frees the exception object.
    const int nCause = pError->m_cause;
    pError->Delete();
    AfxMessageBox(ExportFile::ErrorText(nCause), MB_ICONHAND);
}

} // namespace

namespace ExportFile {

LPCTSTR ErrorText(int nCause)
{
    switch (nCause) {
    case CFileException::accessDenied:
        return "The file could not be accessed.";
    case CFileException::hardIO:
        return "There was a hardware error.";
    case CFileException::diskFull:
        return "The disk is full.";
    default:
        return "Unknown File Error";
    }
}

BOOL ReadAll(LPCTSTR pszPath, std::vector<BYTE>& bytes)
{
    bytes.clear();
    CFile file;
    CFileException error;
    // Other programs may read the file meanwhile but not write to it, so its length and content
    // stay in step.
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        ReportOpenFailure(error);
        return FALSE;
    }
    try {
        const ULONGLONG nLength = file.GetLength();
        // A file above the limit is cut to its first kMaxFileBytes and not refused.
        bytes.resize(static_cast<size_t>(nLength < kMaxFileBytes ? nLength : kMaxFileBytes));
        size_t nRead = 0;
        // A read may return fewer bytes than asked for, so it is repeated until the buffer is full
        // or 0 marks the end of the file.
        while (nRead < bytes.size()) {
            const UINT nGot = file.Read(bytes.data() + nRead, static_cast<UINT>(bytes.size() - nRead));
            if (nGot == 0)
                break;
            nRead += nGot;
        }
        bytes.resize(nRead);
    } catch (CFileException* pError) {
        // Abort closes the file without throwing, so no second exception leaves this handler.
        file.Abort();
        bytes.clear();
        ReportCause(pError);
        return FALSE;
    }
    file.Close();
    return TRUE;
}

BOOL Write(LPCTSTR pszPath, DWORD dwSignature, const CStringArray& arrTexts, const CFileReplacer::ChunkWriter& writer)
{
    // Shifting fixes the byte order whatever the machine's own: 0x11223344 is written as 44 33 22
    // 11.
    const char signature[4] = {static_cast<char>(dwSignature & 0xFF), static_cast<char>((dwSignature >> 8) & 0xFF),
                               static_cast<char>((dwSignature >> 16) & 0xFF), static_cast<char>((dwSignature >> 24) & 0xFF)};
    std::vector<char> bytes(signature, signature + sizeof signature);
    for (INT_PTR i = 0; i < arrTexts.GetSize(); ++i) {
        const CString strRecord = CExportRecordReader::FormatRecord(arrTexts[i]);
        bytes.insert(bytes.end(), strRecord.GetString(), strRecord.GetString() + strRecord.GetLength());
    }
    CFileReplacer replacer(pszPath);
    if (writer)
        replacer.SetChunkWriter(writer);
    CFileReplacer::Step step = CFileReplacer::StepNone;
    const DWORD dwError = replacer.Replace(bytes.data(), bytes.size(), &step);
    if (dwError == ERROR_SUCCESS)
        return TRUE;
    const LONG lOsError = static_cast<LONG>(dwError);
    // step tells how far the replacement got. Only a failure to create the file is worded as an
    // open failure, with the path.
    if (step == CFileReplacer::StepCreate)
        ReportOpenFailure(CFileException(CFileException::OsErrorToException(lOsError), lOsError, pszPath));
    else
        AfxMessageBox(ErrorText(CFileException::OsErrorToException(lOsError)), MB_ICONHAND);
    return FALSE;
}

} // namespace ExportFile
