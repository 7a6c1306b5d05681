// The event list's reading of the log, without a window: the days, the rows of a day, the
// records that are not whole, a file that turned bad after it was listed, the writer
// reopened on a reload.

#include "CEventLogReader.h"

#include "CLogFileHandler.h"
#include "EventLogFolder.h"

#include <gtest/gtest.h>

using namespace EventListTests;

namespace {
void ExpectSameRows(const std::vector<EventRecord>& expected, const std::vector<EventRecord>& rows)
{
    ASSERT_EQ(expected.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].dwKind, rows[i].dwKind);
        EXPECT_STREQ(expected[i].strSiteNames, rows[i].strSiteNames);
        EXPECT_STREQ(expected[i].strAddress, rows[i].strAddress);
        EXPECT_STREQ(expected[i].strEventText, rows[i].strEventText);
        EXPECT_STREQ(expected[i].strTimeText, rows[i].strTimeText);
        EXPECT_STREQ(expected[i].strChannels, rows[i].strChannels);
    }
}
} // namespace

class EventLogReaderTest : public ::testing::Test
{
protected:
    EventLogReaderTest()
    {
        m_folder.Prepare();
        m_log.SetLogFolder(m_folder.Path().c_str());
    }

    EventLogFolder m_folder;
    CLogFileHandler m_log;
    CEventLogReader m_reader{m_log};
};

TEST_F(EventLogReaderTest, ListsTheValidDaysOldestFirst)
{
    const std::vector<CString> days = m_reader.ReadDays();
    ASSERT_EQ(3u, days.size());
    EXPECT_STREQ("20240228", days[0]);
    EXPECT_STREQ("20240229", days[1]);
    EXPECT_STREQ("20240301", days[2]);
}

TEST_F(EventLogReaderTest, ReadsTheRowsOfEachDayInOrderLeavingOutRecordsThatAreNotWhole)
{
    struct Case
    {
        const char* day;
        std::vector<EventRecord> rows;
        int nSkipped;
    };
    const Case cases[] = {
        {"20240228", EventLogFolder::Day28(), 0},
        {"20240229", EventLogFolder::Day29(), 0},
        // "Video loss (2)" cut to a half-decoded text, a foreign character and kind 7 are
        // counted, never shown; the row after them is read.
        {"20240301", EventLogFolder::Day01(), EventLogFolder::kNotWholeRecords},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.day);
        const EventDayRows day = m_reader.ReadDay(c.day);
        EXPECT_STREQ(c.day, day.strDay);
        EXPECT_TRUE(day.strError.IsEmpty()) << day.strError.GetString();
        EXPECT_EQ(c.nSkipped, day.nSkipped);
        ExpectSameRows(c.rows, day.rows);
    }
}

TEST_F(EventLogReaderTest, ADayCutShortAfterItWasListedGivesItsTextAndNoRows)
{
    const std::vector<CString> days = m_reader.ReadDays();
    ASSERT_EQ(3u, days.size());
    EventLogFolder::WriteBytes(m_folder.DayPath("20240229"), {0x10, 0x20, 0x30});

    const EventDayRows day = m_reader.ReadDay(days[1]);
    EXPECT_STREQ(CLogFileHandler::kShortFileText, day.strError);
    EXPECT_TRUE(day.rows.empty());
    EXPECT_TRUE(m_log.GetReadDay().IsEmpty());

    // A day whose file is gone gives the system's text.
    const EventDayRows gone = m_reader.ReadDay("20240220");
    EXPECT_FALSE(gone.strError.IsEmpty());
    EXPECT_TRUE(gone.rows.empty());
}

TEST_F(EventLogReaderTest, ReopeningTheWriterFollowsTheInterval)
{
    // Interval 3: today's file is made with the signature alone and becomes the newest day.
    EXPECT_TRUE(m_reader.ReopenWriter("20240302", 3).IsEmpty());
    EXPECT_TRUE(m_log.IsWriterOpen());
    EXPECT_EQ(LittleEndian(EventLogFormat::Signature()), m_folder.ReadBytes(m_folder.DayPath("20240302")));
    EXPECT_STREQ("20240302", m_reader.ReadDays().back());

    // Interval 0: the writer stays closed and no file is made.
    EXPECT_TRUE(m_reader.ReopenWriter("20240303", 0).IsEmpty());
    EXPECT_FALSE(m_log.IsWriterOpen());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(m_folder.DayPath("20240303").c_str()));
}
