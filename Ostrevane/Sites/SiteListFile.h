#pragma once
// SiteListFile: reading the entries of a site-list file (.xlp): the stored site entries,
// unchanged, as records after the file's signature (see CExportRecordReader).

#include "CNamedArrays.h"

#include <cstddef>

namespace SiteListFile {

// The entries of a site-list file's bytes: FALSE when the signature is not dwSignature.
// Otherwise at most nMaxRecords records are read and the non-empty ones appended to
// arrEntries until it holds nRoom; a damaged record ends the reading.
BOOL Read(const BYTE* pData, size_t nSize, DWORD dwSignature, int nMaxRecords, int nRoom, CStringArray& arrEntries);

} // namespace SiteListFile
