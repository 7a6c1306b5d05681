/*
 * Exercises the day log files on a real temporary folder: writing, reading back, listing and
 * pruning. A day file is named by its eight-digit date and holds a four-byte signature followed by
 * encoded records. The writer and the reader each have their own current day and may be open on
 * the same file together. Expected bytes are built with EventLogFormat, so the tests check what
 * lands in the file and in which order, not the encoding itself. Failures must come back as return
 * values or error text, never as a message box.
 */
#include "CLogFileHandler.h"

#include "EventLogFormat.h"
#include "EventLogTestRecord.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Bytes(const std::vector<BYTE>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Lowest byte first, as the signature lies on disk: 0x12345678 becomes 78 56 34 12.
std::string Head(DWORD dwSignature)
{
    return Bytes({static_cast<BYTE>(dwSignature), static_cast<BYTE>(dwSignature >> 8),
                  static_cast<BYTE>(dwSignature >> 16), static_cast<BYTE>(dwSignature >> 24)});
}

using EventLogTests::Record;

// A record that cannot be encoded fails the test here instead of silently giving a shorter
// expected file.
std::string Stored(const EventRecord& record)
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(EventLogFormat::AppendRecord(record, bytes));
    return Bytes(bytes);
}

// Keeps the order that EnumerateLogFiles returns, so comparing with a list checks sorting as well
// as content.
std::vector<std::string> Days(const CLogFileHandler& log)
{
    CStringArray days;
    log.EnumerateLogFiles(days);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < days.GetSize(); ++i)
        out.push_back(days[i].GetString());
    return out;
}

class LogFileHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_log.SetLogFolder(m_folder.Path().c_str());
        m_head = Head(m_log.GetSignature());
    }

    // Gives the files a valid signature and one record whatever their names, so a file left out of
    // a listing was refused for its name.
    void WriteDayFiles(const std::vector<std::string>& days)
    {
        for (const std::string& day : days)
            ASSERT_TRUE(m_folder.WriteFile(day + ".log", m_head + Stored(Record(1, "S", day.c_str()))));
    }

    TestSupport::ScriptedMessageBoxes m_boxes;   // none may be raised
    FileTestSupport::TempFolder m_folder;
    CLogFileHandler m_log;
    std::string m_head;
};
}

TEST_F(LogFileHandlerTest, NewDayFileHoldsTheSignatureThenEachRecordByteForByte)
{
    ASSERT_TRUE(m_log.OpenForAppend("20240301"));
    EXPECT_STREQ("20240301", m_log.GetWriteDay());
    // Read while the writer is still open, so the signature must have reached the file and the
    // writer must let others read it. The checks after the records depend on the same.
    EXPECT_EQ(m_head, m_folder.ReadFile("20240301.log"));

    const EventRecord first = Record(0, "Gate,Yard", "Sensor 3 on");
    const EventRecord second = Record(2, "Gate", "Server is not responding");
    ASSERT_TRUE(m_log.WriteLogRecord(&first));
    ASSERT_TRUE(m_log.WriteLogRecord(&second));
    EXPECT_EQ(m_head + Stored(first) + Stored(second), m_folder.ReadFile("20240301.log"));

    // Opened again the same day: no second signature, records go to the end.
    ASSERT_TRUE(m_log.OpenForAppend("20240301"));
    const EventRecord third = Record(1, "", "again");
    ASSERT_TRUE(m_log.WriteLogRecord(&third));
    EXPECT_EQ(m_head + Stored(first) + Stored(second) + Stored(third), m_folder.ReadFile("20240301.log"));
    EXPECT_EQ(0u, m_boxes.Count());
}

// The writer is not closed before reading, as when a user looks at today's log while events still
// arrive. Text containing *+* and empty site names must come back unchanged.
TEST_F(LogFileHandlerTest, ReaderTakesWhatTheOpenWriterWrote)
{
    ASSERT_TRUE(m_log.OpenForAppend("20240301"));
    const EventRecord records[] = {Record(0, "Gate", "Sensor 1 on"), Record(1, "Yard", "split*+*text"),
                                   Record(2, "", "Server is not responding")};
    for (const EventRecord& record : records)
        ASSERT_TRUE(m_log.WriteLogRecord(&record));

    ASSERT_TRUE(m_log.OpenLogFile("20240301"));
    EXPECT_STREQ("20240301", m_log.GetReadDay());
    for (const EventRecord& expected : records)
    {
        EventRecord record;
        ASSERT_TRUE(m_log.ReadLogRecord(&record));
        EXPECT_EQ(expected.dwKind, record.dwKind);
        EXPECT_STREQ(expected.strSiteNames, record.strSiteNames);
        EXPECT_STREQ(expected.strEventText, record.strEventText);
        EXPECT_STREQ(expected.strChannels, record.strChannels);
    }
    EventRecord none;
    // Reaching the end closes the reader by itself, and a further read with no reader open returns
    // FALSE as well.
    EXPECT_FALSE(m_log.ReadLogRecord(&none));
    EXPECT_FALSE(m_log.IsReaderOpen());
    EXPECT_FALSE(m_log.ReadLogRecord(&none));
}

TEST_F(LogFileHandlerTest, OpeningADayChecksTheFileAndReportsInsteadOfShowing)
{
    const std::string good = Stored(Record(1, "S", "one"));
    struct Case
    {
        const char* name;
        // Works as a flag: any non-null value makes the test write the bytes member, which may
        // itself be empty. That keeps an empty file distinct from no file.
        const char* contents;   // null: no file
        std::string bytes;
        bool opens;
        // Null means the error text must stay empty.
        const char* error;      // expected text; "" any text
        int nRecords;
    };
    // A bad signature stops the open, while a damaged tail does not: with the last byte of the
    // second record missing, the file opens and gives the one complete record.
    const Case cases[] = {
        {"exactly the signature", "x", m_head, true, nullptr, 0},
        {"three bytes", "x", m_head.substr(0, 3), false, CLogFileHandler::kShortFileText, 0},
        {"empty", "x", "", false, CLogFileHandler::kShortFileText, 0},
        {"another first word", "x", Head(0x12345678) + good, false, CLogFileHandler::kForeignFileText, 0},
        {"a record", "x", m_head + good, true, nullptr, 1},
        {"a record cut short", "x", m_head + good + good.substr(0, good.size() - 1), true, nullptr, 1},
        {"no such file", nullptr, "", false, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(m_folder.PathOf("20240115.log").c_str());
        if (c.contents != nullptr)
        {
            ASSERT_TRUE(m_folder.WriteFile("20240115.log", c.bytes));
        }
        CString strError;
        EXPECT_EQ(c.opens, m_log.OpenLogFile("20240115", &strError) != FALSE);
        if (c.error == nullptr)
        {
            EXPECT_TRUE(strError.IsEmpty());
        }
        else if (*c.error != '\0')
        {
            EXPECT_STREQ(c.error, strError);
        }
        else
        {
            EXPECT_FALSE(strError.IsEmpty());
        }
        // A failed open leaves no read day behind, not even that of the case before, and the loop
        // below then reads nothing.
        EXPECT_STREQ(c.opens ? "20240115" : "", m_log.GetReadDay());
        int nRead = 0;
        EventRecord record;
        while (m_log.ReadLogRecord(&record))
            ++nRead;
        EXPECT_EQ(c.nRecords, nRead);
        // Releases the file so that the next case can delete and rewrite it.
        m_log.CloseReader();
    }
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(LogFileHandlerTest, TooLongARecordIsDropped)
{
    ASSERT_TRUE(m_log.OpenForAppend("20240301"));
    // That is 24573 - 16 + 1 = 24558 characters. The other text fields are emptied below so that
    // nothing Record puts there adds to the length.
    const std::string text(3 * 8191 - 16 + 1, 'e');   // encodes to 32768 characters
    const EventRecord record = Record(1, "", text.c_str());
    EventRecord tooLong = record;
    tooLong.strSiteNames = "";
    tooLong.strAddress = "";
    tooLong.strTimeText = "";
    tooLong.strChannels = "";
    EXPECT_FALSE(m_log.WriteLogRecord(&tooLong));
    // The refusal comes before anything is written: the file still ends after its signature, and
    // the writer stays open for later records.
    EXPECT_EQ(m_head, m_folder.ReadFile("20240301.log"));
    EXPECT_TRUE(m_log.IsWriterOpen());
}

// The write day is set even though no file is open, so GetWriteDay alone does not tell whether
// records are being stored; IsWriterOpen does.
TEST_F(LogFileHandlerTest, UnopenableWriterKeepsItsDayAndDropsRecords)
{
    m_log.SetLogFolder(m_folder.PathOf("missing").c_str());
    CString strError;
    EXPECT_FALSE(m_log.OpenForAppend("20240301", &strError));
    EXPECT_FALSE(strError.IsEmpty());
    EXPECT_STREQ("20240301", m_log.GetWriteDay());
    const EventRecord record = Record(1, "S", "lost");
    EXPECT_FALSE(m_log.WriteLogRecord(&record));
    EXPECT_EQ(0u, m_boxes.Count());
}

// A file is listed when its name is a date with the .log extension, it is a real file and it
// starts with the signature. "0" and "abc" fail on the name alone. Eight-digit dates sort by age
// when sorted as text.
TEST_F(LogFileHandlerTest, ListsValidDayFilesOldestFirst)
{
    WriteDayFiles({"20240201", "20240115", "0", "abc", "20231231"});
    ASSERT_TRUE(m_folder.WriteFile("20240120.log", Head(0x12345678)));   // not ours
    ASSERT_TRUE(m_folder.WriteFile("20240121.log", "abc"));               // too short
    ASSERT_TRUE(::CreateDirectoryA(m_folder.PathOf("20240122.log").c_str(), NULL));
    ASSERT_TRUE(m_folder.WriteFile("20240123.txt", m_head));
    EXPECT_EQ((std::vector<std::string>{"20231231", "20240115", "20240201"}), Days(m_log));
}

// A file is kept when it is at most nInterval calendar days older than the write day. With
// interval 3 and write day 20240301, 20240227 is exactly three days old and stays. Subtracting the
// names as numbers would fail here: 20240301 - 20240229 is 72, not 1. With interval 28, 20240201
// is 29 days old and goes.
TEST_F(LogFileHandlerTest, PrunesByCalendarDaysAcrossLeapDayAndNewYear)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        const char* writeDay;
        int nInterval;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"within a month", {"20240305", "20240306", "20240307", "20240309"}, "20240310", 3,
         {"20240307", "20240309", "20240310"}},
        {"29 February to 1 March", {"20240225", "20240226", "20240227", "20240228", "20240229"}, "20240301", 3,
         {"20240227", "20240228", "20240229", "20240301"}},
        {"31 December to 1 January", {"20231227", "20231228", "20231229", "20231230", "20231231"}, "20240101", 3,
         {"20231229", "20231230", "20231231", "20240101"}},
        {"a month's logs with a long interval", {"20240201", "20240215", "20240229"}, "20240301", 28,
         {"20240215", "20240229", "20240301"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileTestSupport::TempFolder folder;
        CLogFileHandler log;
        log.SetLogFolder(folder.Path().c_str());
        for (const std::string& day : c.files)
            ASSERT_TRUE(folder.WriteFile(day + ".log", m_head));
        ASSERT_TRUE(folder.WriteFile("20200101.log", Head(0x12345678)));   // not ours: stays
        ASSERT_TRUE(log.OpenForAppend(c.writeDay));
        // The added 1 is the write day's own file, which OpenForAppend has just created. In the
        // first case 4 + 1 - 3 = 2 files are deleted.
        EXPECT_EQ(static_cast<int>(c.files.size() + 1 - c.kept.size()), log.PruneLogFiles(c.nInterval));
        EXPECT_EQ(c.kept, Days(log));
        EXPECT_TRUE(folder.Exists("20200101.log"));
        log.CloseWriter();
    }
}

// Age is counted from the write day, so before a day has been opened even a file from 2020 stays.
TEST_F(LogFileHandlerTest, PrunesNothingWithoutAWriteDay)
{
    WriteDayFiles({"20200101", "20240115"});
    EXPECT_EQ(0, m_log.PruneLogFiles(3));
    EXPECT_EQ((std::vector<std::string>{"20200101", "20240115"}), Days(m_log));
}
