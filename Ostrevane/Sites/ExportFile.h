#pragma once
// ExportFile: the file work that the user data file (.xur) and the site-list file (.xlp)
// share: writing a signature and records, reading a file whole, and telling the user what
// went wrong. Messages go through AfxMessageBox (caption the application's name, stop
// icon); every function reports its own failures.
//
//   open failure            the file error's own text (at most 260 characters)
//   read or write failure   by cause: "The file could not be accessed." (access denied),
//                           "There was a hardware error." (hardware), "The disk is full."
//                           (disk full), "Unknown File Error" (any other cause)

#include "CFileReplacer.h"
#include "CNamedArrays.h"
#include "CString.h"

#include <vector>

namespace ExportFile {

// The most bytes an import reads: far beyond 3000 long entries.
const size_t kMaxFileBytes = 64u * 1024u * 1024u;

// The message for a failed read or write of the given CFileException cause.
LPCTSTR ErrorText(int nCause);

// Reads the file at pszPath whole (at most kMaxFileBytes). FALSE after a reported failure.
BOOL ReadAll(LPCTSTR pszPath, std::vector<BYTE>& bytes);

// Writes the file at pszPath: the signature (4 bytes, little-endian) and one record per
// text of arrTexts. The file is replaced as a whole (CFileReplacer): after a failure,
// reported, it holds what it held before and no temporary file is left. writer replaces
// the plain file write (tests make it fail).
BOOL Write(LPCTSTR pszPath, DWORD dwSignature, const CStringArray& arrTexts,
           const CFileReplacer::ChunkWriter& writer = CFileReplacer::ChunkWriter());

} // namespace ExportFile
