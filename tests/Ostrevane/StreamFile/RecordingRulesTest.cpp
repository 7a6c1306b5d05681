// Where recordings go and what their saved header holds, natively under the sanitizers and
// under Wine.

#include "CFileException.h"
#include "RecordingRules.h"
#include "Source/YrbTestFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace YrbTest;

// Forbidden characters each become a space, and trimming comes after that, so "|Gate:" turns into
// " Gate " and then "Gate". A name with nothing left, such as "?*:", falls back to "__", so the
// site level of the path is never empty.
TEST(RecordingNames, SiteFolderNameHoldsNoCharacterAFileNameCannot)
{
    struct Case
    {
        const char* site;
        const char* folder;
    };
    const Case cases[] = {
        {"Warehouse 3", "Warehouse 3"},
        {"a\\b?c/d:e*f\"g<h>i|j", "a b c d e f g h i j"},
        {"  Gate  ", "Gate"},
        {"|Gate:", "Gate"},
        {"", "__"},
        {"   ", "__"},
        {"?*:", "__"},
        {"Door/East", "Door East"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.folder, RecordingRules::SiteFolderName(c.site).GetString()) << c.site;
    // A null site is treated like an empty one.
    EXPECT_STREQ("__", RecordingRules::SiteFolderName(NULL).GetString());
}

// PlanFolder appends only what the configured folder lacks. An empty folder starts at C:\, a
// missing trailing backslash is supplied, and the site is matched without regard to case, keeping
// the spelling already there. The site may also sit in the middle of the path: "D:\Gate\Other\"
// gains just the day. The site passes through the same cleaning as SiteFolderName, so "Gate:1"
// becomes "Gate 1".
TEST(RecordingNames, FolderAddsTheSiteAndDayLevelsThatAreMissing)
{
    struct Case
    {
        const char* folder;
        const char* site;
        const char* expected;
        // How many levels the plan had to append: 2 for site and day, 1 for the day alone, 0 when
        // the folder already ends in both.
        size_t created;
    };
    const Case cases[] = {
        {"", "Gate", "C:\\Gate\\20240105\\", 2},
        {"D:\\Rec", "Gate", "D:\\Rec\\Gate\\20240105\\", 2},
        {"D:\\Rec\\", "Gate", "D:\\Rec\\Gate\\20240105\\", 2},
        {"D:\\Rec\\Gate\\", "Gate", "D:\\Rec\\Gate\\20240105\\", 1},
        {"D:\\Rec\\gate", "Gate", "D:\\Rec\\gate\\20240105\\", 1},
        {"D:\\Rec\\Gate\\20240105", "Gate", "D:\\Rec\\Gate\\20240105\\", 0},
        {"D:\\Gate\\Other\\", "Gate", "D:\\Gate\\Other\\20240105\\", 1},
        {"D:\\Rec\\", "Gate:1", "D:\\Rec\\Gate 1\\20240105\\", 2},
        {"D:\\Rec\\", "", "D:\\Rec\\__\\20240105\\", 2},
    };
    for (const Case& c : cases)
    {
        const RecordingRules::FolderPlan plan = RecordingRules::PlanFolder(c.folder, c.site, 2024, 1, 5);
        EXPECT_STREQ(c.expected, plan.strFolder.GetString()) << c.folder;
        // This has to be an ASSERT: a wrong count ends the test before back() could run on an
        // empty vector.
        ASSERT_EQ(c.created, plan.createdLevels.size()) << c.folder;
        if (c.created > 0)
        {
            // The last level listed is the complete target folder.
            EXPECT_STREQ(c.expected, plan.createdLevels.back().GetString()) << c.folder;
        }
    }
    const RecordingRules::FolderPlan plan = RecordingRules::PlanFolder("E:\\", "Gate", 1999, 12, 31);
    ASSERT_EQ(2u, plan.createdLevels.size());
    EXPECT_STREQ("E:\\Gate\\", plan.createdLevels[0].GetString());
    EXPECT_STREQ("E:\\Gate\\19991231\\", plan.createdLevels[1].GetString());
}

// The name is HHMMSS plus a two-digit source. The time stamp is in milliseconds and its whole
// seconds are added to the header time only when it exceeds 1000. The 1000 is a threshold and is
// not subtracted: 61000 ms adds 61 s, taking 08:05:03 to 08:06:04. Hours do not wrap at midnight
// but stop at 24 while minutes and seconds stay as computed, so 23:30 plus 7200 s is 25:30,
// written as 243000.
TEST(RecordingNames, FileNameIsTheFirstRecordsWallTimeAndTheSource)
{
    struct Case
    {
        const char* name;
        int hour, minute, second;
        DWORD timeStamp;
        int source;
        const char* expected;
    };
    const Case cases[] = {
        {"time stamp 0", 10, 20, 30, 0, 1, "10203001.yrb"},
        {"exactly 1000 ms keeps the header time", 10, 20, 30, 1000, 1, "10203001.yrb"},
        {"1001 ms adds a second", 10, 20, 30, 1001, 1, "10203101.yrb"},
        {"carries into minute and hour", 10, 59, 59, 1500, 7, "11000007.yrb"},
        {"two hours after 23:30 caps at 24", 23, 30, 0, 7200000, 2, "24300002.yrb"},
        {"a day later still 24", 0, 0, 0, 90000000, 2, "24000002.yrb"},
        {"two-digit source", 8, 5, 3, 61000, 12, "08060412.yrb"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected,
                     RecordingRules::RecordingFileName(c.hour, c.minute, c.second, c.timeStamp, c.source).GetString())
            << c.name;
    EXPECT_STREQ("20240105", RecordingRules::DayFolderName(2024, 1, 5).GetString());
}

// The length is given in minutes, so 90 * 60000 = 5400000. A length of 100000 would need
// 6000000000 ms, more than 32 bits hold, and must saturate at the maximum instead of wrapping to a
// much shorter time.
TEST(RecordingNames, EndTimeIsTheLengthInMsAnHourFor0)
{
    EXPECT_EQ(3600000u, RecordingRules::EndTimeFor(0));
    EXPECT_EQ(60000u, RecordingRules::EndTimeFor(1));
    EXPECT_EQ(5400000u, RecordingRules::EndTimeFor(90));
    EXPECT_EQ(0xFFFFFFFFu, RecordingRules::EndTimeFor(100000));
}

// Writing has its own text for just three causes: access denied, hardware error and disk full. A
// cause that only opening explains, such as a sharing violation, reads as unknown when writing.
// Values outside the table of known causes, like 99, also get the unknown text.
TEST(RecordingErrors, TextsByCauseForOpeningAndWriting)
{
    struct Case
    {
        int cause;
        const char* open;
        const char* write;
    };
    const Case cases[] = {
        {CFileException::genericException, "Unknown File Error", "Unknown File Error"},
        {CFileException::badPath, "File Path is invalid.", "Unknown File Error"},
        {CFileException::tooManyOpenFiles, "The permitted number of open files was exceeded.", "Unknown File Error"},
        {CFileException::accessDenied, "The file could not be accessed.", "The file could not be accessed."},
        {CFileException::directoryFull, "There are no more directory entries.", "Unknown File Error"},
        {CFileException::hardIO, "There was a hardware error.", "There was a hardware error."},
        {CFileException::sharingViolation, "File could not be created. File is being used by other application !",
         "Unknown File Error"},
        {CFileException::diskFull, "The disk is full.", "The disk is full."},
        {CFileException::fileNotFound, "Unknown File Error", "Unknown File Error"},
        {CFileException::lockViolation, "Unknown File Error", "Unknown File Error"},
        {CFileException::none, "Unknown File Error", "Unknown File Error"},
        {99, "Unknown File Error", "Unknown File Error"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.open, RecordingRules::OpenErrorText(c.cause)) << c.cause;
        EXPECT_STREQ(c.write, RecordingRules::WriteErrorText(c.cause)) << c.cause;
    }
}

TEST(RecordingHeader, SavedHeaderHasNoIndexOffsetAndNoStreamLength)
{
    StreamHeaderFields fields;
    fields.streamLength = 123456;
    // Both the index offset and the stream length start out nonzero, so the test can tell that
    // they were cleared.
    const HeaderBlock header = MakeHeaderBlock(fields, 0x00ABCDEF);
    Bytes packet = header.bytes;
    Append(packet, DataRecord(kKey, 40, 10)); // whatever else the packet carried

    std::vector<BYTE> saved;
    RecordingRules::MakeSavedHeader(packet.data(), packet.size(), header.indexRecord, saved);
    ASSERT_EQ(packet.size(), saved.size());
    // Exactly two 32-bit fields may differ from the packet: the one 8 bytes into the index record
    // and the stream length at byte 46. Comparing all bytes also proves that the trailing data
    // record is copied unchanged.
    Bytes expected = packet;
    SetU32(expected, header.indexRecord + 8, 0);
    SetU32(expected, 46, 0);
    EXPECT_TRUE(expected == Bytes(saved.begin(), saved.end()));
    EXPECT_EQ(123456u, GetU32(packet, 46)) << "the packet itself keeps its stream length";
}

// The oversized record pushes the header past 6000 bytes, which guards against a saved copy that
// is truncated to some fixed size.
TEST(RecordingHeader, SavedHeaderKeepsAPacketOfAnySize)
{
    const HeaderBlock header = MakeHeaderBlock(StreamHeaderFields(), 5, Info5Record(6000));
    ASSERT_GT(header.bytes.size(), 6000u);
    std::vector<BYTE> saved;
    RecordingRules::MakeSavedHeader(header.bytes.data(), header.bytes.size(), header.indexRecord, saved);
    ASSERT_EQ(header.bytes.size(), saved.size());
    EXPECT_EQ(0u, GetU32(Bytes(saved.begin(), saved.end()), header.indexRecord + 8));
}

TEST(RecordingHeader, FindsTheStreamHeaderAndTheFirstDataRecord)
{
    // The stream header need not be the first record of the block.
    Bytes block = VideoInfoRecord();
    // The offset counts from the start of the packet: 8 bytes of file header, then the video info
    // record that precedes the stream header.
    const size_t streamAt = 8 + block.size();
    Append(block, StreamHeaderRecord(StreamHeaderFields()));
    Bytes packet = FileHeaderRecord(static_cast<std::uint32_t>(block.size()));
    Append(packet, block);
    size_t offset = 0;
    ASSERT_TRUE(RecordingRules::FindStreamHeader(packet.data(), packet.size(), offset));
    EXPECT_EQ(streamAt, offset);
    // A packet ending 20 bytes into the stream header record must be refused, even though the
    // start of the record is present.
    EXPECT_FALSE(RecordingRules::FindStreamHeader(packet.data(), streamAt + 20, offset)) << "cut short";

    DWORD timeStamp = 0;
    // With header records alone there is no data time stamp to report, so the search returns
    // false.
    EXPECT_FALSE(RecordingRules::FirstDataTimeStamp(packet.data(), packet.size(), timeStamp));
    // The marker ahead of the data has to be skipped, and the search must stop at the first data
    // record, giving 4321 and not the later 9999.
    Append(packet, MarkerRecord());
    Append(packet, DataRecord(0, 4321, 5));
    Append(packet, DataRecord(0, 9999, 5));
    ASSERT_TRUE(RecordingRules::FirstDataTimeStamp(packet.data(), packet.size(), timeStamp));
    EXPECT_EQ(4321u, timeStamp);
}

} // namespace
