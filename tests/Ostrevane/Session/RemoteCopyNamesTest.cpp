// The texts of a remote copy: list entries, local names, start times, the safe site name,
// the description line, progress and the target folder's completion.
#include "RemoteCopyNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace RemoteCopyNames;

namespace {

// One row per time of day. dwTime packs it as decimal hhmmss, so 123005 is 12:30:05, and dwParsed
// is what must come back from the entry text.
struct EntryCase
{
    DWORD dwTime;
    BOOL bFlagged;
    int nChannel;
    const char* pszEntry;
    const char* pszLocal;
    DWORD dwParsed;
    BOOL bMarked;
};

class RemoteCopyEntry : public ::testing::TestWithParam<EntryCase>
{
};

// The entry text that EntryName builds is passed on to the other three functions, so the row
// checks a round trip: the time and the mark must survive being written and read back.
TEST_P(RemoteCopyEntry, NameLocalFileTimeAndMark)
{
    const EntryCase& c = GetParam();
    const CString strEntry = EntryName(c.dwTime, c.bFlagged);
    EXPECT_STREQ(strEntry.GetString(), c.pszEntry);
    EXPECT_STREQ(LocalFileName(strEntry, c.nChannel).GetString(), c.pszLocal);
    EXPECT_EQ(EntryTime(strEntry), c.dwParsed);
    EXPECT_EQ(IsEntryMarked(strEntry), c.bMarked);
}

// The local name is six digits of time, two of channel, then D for a marked entry: 123005 on
// channel 3 gives 12300503D. The channel goes in unchanged, without the 1 that DescriptionLine
// adds. Time 5 shows that the leading zeros are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteCopyEntry,
    ::testing::Values(EntryCase{123005, FALSE, 3, "12 : 30 : 05", "12300503.yrb", 123005, FALSE},
                      EntryCase{123005, TRUE, 3, "12 : 30 : 05(D)", "12300503D.yrb", 123005, TRUE},
                      EntryCase{5, FALSE, 0, "00 : 00 : 05", "00000500.yrb", 5, FALSE},
                      EntryCase{235959, TRUE, 15, "23 : 59 : 59(D)", "23595915D.yrb", 235959, TRUE}));

struct SiteNameCase
{
    const char* pszName;
    const char* pszSafe;
};

class RemoteCopySiteName : public ::testing::TestWithParam<SiteNameCase>
{
};

TEST_P(RemoteCopySiteName, FitForAFolder)
{
    EXPECT_STREQ(SafeSiteName(GetParam().pszName).GetString(), GetParam().pszSafe);
}

// Forbidden characters turn into blanks and outer blanks are trimmed before the result is judged:
// three forbidden characters leave nothing and give two underscores, and a padded ".." is caught
// as well. A name of one or two dots would mean the current or parent folder, so it is replaced,
// while "..\.." becomes the harmless text ".. ..".
INSTANTIATE_TEST_SUITE_P(Table, RemoteCopySiteName,
                         ::testing::Values(SiteNameCase{"Gate", "Gate"}, SiteNameCase{"a\\b/c:d*e?f\"g<h>i|j", "a b c d e f g h i j"},
                                           SiteNameCase{"  Gate  ", "Gate"}, SiteNameCase{"", "__"},
                                           SiteNameCase{"\\/:", "__"}, SiteNameCase{".", "__"},
                                           SiteNameCase{"..", "__"}, SiteNameCase{" .. ", "__"},
                                           SiteNameCase{"..\\..", ".. .."}));

TEST(RemoteCopyNames, DescriptionLine)
{
    // The colon becomes a blank beside the existing one, hence two blanks inside the name. Channel
    // 2 is shown as 3, and 20240105 is split as yyyymmdd.
    EXPECT_STREQ(DescriptionLine("North: Gate", "Channel", 2, 20240105).GetString(),
                 "North  Gate  Channel 3  (2024/01/05)");
    EXPECT_STREQ(DescriptionLine("", "Ch", 0, 20231231).GetString(), "__  Ch 1  (2023/12/31)");
}

struct ProgressCase
{
    DWORD dwWritten;
    DWORD dwExpected;
    const char* pszText;
};

class RemoteCopyProgress : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(RemoteCopyProgress, PercentAndMegabytes)
{
    EXPECT_STREQ(ProgressText(GetParam().dwWritten, GetParam().dwExpected).GetString(), GetParam().pszText);
}

// An expected size of 0 counts as complete, which avoids a division by zero. Percentages round to
// the nearest whole: 1 of 200 is 0.5 and shows 1, 2 of 3 shows 67. In the last row, written times
// 100 no longer fits in 32 bits, so a 32-bit product would give a wrong percentage.
INSTANTIATE_TEST_SUITE_P(Table, RemoteCopyProgress,
                         ::testing::Values(ProgressCase{0, 0, "Remote Copy 100 % (0.0MB/0.0MB)"},
                                           ProgressCase{524288, 1048576, "Remote Copy 50 % (0.5MB/1.0MB)"},
                                           ProgressCase{1, 200, "Remote Copy 1 % (0.0MB/0.0MB)"},
                                           ProgressCase{2, 3, "Remote Copy 67 % (0.0MB/0.0MB)"},
                                           ProgressCase{0xFFFFFFFFu, 0xFFFFFFFFu, "Remote Copy 100 % (4096.0MB/4096.0MB)"}));

TEST(RemoteCopyNames, SizeValueReadsUnsignedDigits)
{
    EXPECT_EQ(SizeValue("4294967295"), 0xFFFFFFFFu);
    EXPECT_EQ(SizeValue("4294967296"), 0u);  // wraps like the selected-size sum
    // Reading stops at the first character that is not a digit; the 3 after the x is ignored.
    EXPECT_EQ(SizeValue("12x3"), 12u);
    EXPECT_EQ(SizeValue(""), 0u);
}

struct FolderCase
{
    const char* pszFolder;
    FolderPlan plan;
};

class RemoteCopyFolder : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(RemoteCopyFolder, SiteAndDayFolders)
{
    EXPECT_EQ(TargetFolderPlan(GetParam().pszFolder, "Gate", "20240105"), GetParam().plan);
}

INSTANTIATE_TEST_SUITE_P(Table, RemoteCopyFolder,
                         ::testing::Values(FolderCase{"C:\\Copies\\", FolderPlan::AddSiteAndDay},
                                           FolderCase{"C:\\Copies\\Gate\\", FolderPlan::AddDay},
                                           FolderCase{"C:\\Copies\\Gate\\20240105\\", FolderPlan::UseAsIs},
                                           FolderCase{"C:\\Copies\\Gate\\20240106\\", FolderPlan::AddDay},
                                           FolderCase{"C:\\20240105\\", FolderPlan::AddSiteAndDay},
                                           FolderCase{"C:\\Gateway\\", FolderPlan::AddSiteAndDay}));

}  // namespace
