#pragma once
// The texts of the remote-copy file list: the size of a listed file, the free space of the
// target drive and the size of the chosen files. Sizes and sums are unsigned; sums and free
// space are 64-bit, so files and drives beyond 2 GiB and 4 GiB show their real figures.

#include "CNamedArrays.h"
#include "CString.h"
#include "FrameworkBase.h"

namespace FileListTexts {

// A listed file's size as the list shows it and the copy reads it back ("%u").
CString SizeText(DWORD dwSize);
// The sum of the sizes of the chosen rows (indexes into arrSizes; others are skipped).
ULONGLONG SelectedBytes(const CStringArray& arrSizes, const CWordArray& selection);
// "%2.2f MB" of the chosen rows' sum in megabytes; empty when nothing is chosen.
CString SelectedSizeText(const CStringArray& arrSizes, const CWordArray& selection);
// The bytes available on the target drive in whole megabytes, at least two digits, " MB".
CString FreeSpaceText(ULONGLONG ullBytesAvailable);

} // namespace FileListTexts
