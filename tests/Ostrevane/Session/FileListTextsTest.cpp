// The texts of the remote-copy file list: selected size (summed in 64 bits), free space (from
// a 64-bit count) and a listed file's size (unsigned).
#include "FileListTexts.h"

#include "RemoteCopyNames.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace FileListTexts;

namespace {

void Fill(CStringArray& arr, std::initializer_list<const char*> texts)
{
    for (const char* psz : texts)
        arr.Add(psz);
}

void Fill(CWordArray& arr, std::initializer_list<WORD> rows)
{
    for (WORD w : rows)
        arr.Add(w);
}

struct SelectedCase
{
    const char* pszName;
    std::initializer_list<const char*> sizes;
    std::initializer_list<WORD> rows;
    ULONGLONG ullBytes;
    const char* pszText;
};

TEST(FileListSelectedSize, SumsTheChosenRowsWithoutWrapping)
{
    const SelectedCase cases[] = {
        {"two of one megabyte", {"1048576", "1048576"}, {0, 1}, 2097152u, "2.00 MB"},
        // 6,000,000,000 bytes: past 4 GiB, where a 32-bit sum wraps to 1,705,032,704.
        {"three of two thousand million",
         {"2000000000", "2000000000", "2000000000"},
         {0, 1, 2},
         6000000000ull,
         "5722.05 MB"},
        {"only the chosen rows", {"1048576", "5000", "524288"}, {0, 2}, 1572864u, "1.50 MB"},
        {"the largest size listed", {"4294967295", "1"}, {0, 1}, 4294967296ull, "4096.00 MB"},
        {"a row past the list counts nothing", {"1048576"}, {0, 7}, 1048576u, "1.00 MB"},
        {"a row of size 0", {"0"}, {0}, 0u, "0.00 MB"},
        {"nothing chosen", {"1048576", "2048"}, {}, 0u, ""},
    };
    for (const SelectedCase& c : cases)
    {
        CStringArray sizes;
        CWordArray rows;
        Fill(sizes, c.sizes);
        Fill(rows, c.rows);
        EXPECT_EQ(SelectedBytes(sizes, rows), c.ullBytes) << c.pszName;
        EXPECT_STREQ(SelectedSizeText(sizes, rows).GetString(), c.pszText) << c.pszName;
    }
}

TEST(FileListFreeSpace, WholeMegabytesOfTheSixtyFourBitCount)
{
    const struct
    {
        ULONGLONG ullBytes;
        const char* pszText;
    } cases[] = {
        {0u, "00 MB"},
        {1048575u, "00 MB"}, // less than a megabyte is none
        {1048576u, "01 MB"}, // 1 MiB
        {52428800u, "50 MB"},
        {3298534883328ull, "3145728 MB"}, // 3 TiB: above 2^32 bytes and above 2^31 megabytes of bits
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FreeSpaceText(c.ullBytes).GetString(), c.pszText) << c.ullBytes;
}

TEST(FileListSizeText, UnsignedAndReadBackAsTheSameValue)
{
    const struct
    {
        DWORD dwSize;
        const char* pszText;
    } cases[] = {
        {0u, "0"},
        {23456u, "23456"},
        {2147483647u, "2147483647"},
        {3000000000u, "3000000000"}, // 2 GiB and more: no minus sign
        {4294967295u, "4294967295"},
    };
    for (const auto& c : cases)
    {
        const CString strText = SizeText(c.dwSize);
        EXPECT_STREQ(strText.GetString(), c.pszText);
        // The copy's expected size is read back from the same text.
        EXPECT_EQ(RemoteCopyNames::SizeValue(strText), c.dwSize) << c.pszText;
    }
}

} // namespace
