/*
 * Formats byte counts for the file list. Sizes travel as decimal text: SizeText writes them and
 * SelectedBytes parses them back to add them up.
 */
#include "FileListTexts.h"

#include "RemoteCopyNames.h"

namespace FileListTexts {

namespace {
const double kBytesPerMegabyte = 1048576.0;
const ULONGLONG kBytesPerMegabyteWhole = 1048576u;
} // namespace

CString SizeText(DWORD dwSize)
{
    CString strSize;
    strSize.Format("%u", static_cast<unsigned>(dwSize));
    return strSize;
}

ULONGLONG SelectedBytes(const CStringArray& arrSizes, const CWordArray& selection)
{
    ULONGLONG ullTotal = 0;
    for (INT_PTR i = 0; i < selection.GetSize(); ++i)
    {
        const INT_PTR nRow = selection[i];
        // Skips a row beyond the list; the 16-bit selection entries cannot be negative.
        if (nRow < arrSizes.GetSize())
            ullTotal += RemoteCopyNames::SizeValue(arrSizes[nRow]);
    }
    return ullTotal;
}

CString SelectedSizeText(const CStringArray& arrSizes, const CWordArray& selection)
{
    CString strText;
    if (selection.GetSize() == 0)
        return strText;
    // 1572864 bytes give "1.50 MB".
    strText.Format("%2.2f MB", double(SelectedBytes(arrSizes, selection)) / kBytesPerMegabyte);
    return strText;
}

CString FreeSpaceText(ULONGLONG ullBytesAvailable)
{
    CString strText;
    // The integer division rounds down and the precision pads with a zero: 5.9 MB free shows as
    // "05 MB".
    strText.Format("%2.2llu MB", static_cast<unsigned long long>(ullBytesAvailable / kBytesPerMegabyteWhole));
    return strText;
}

} // namespace FileListTexts
