// The session records the Open live page hands the view: one per channel, at most 16, the
// dial-up number only on a dial-up site's own records, start times per mode.
#include "CLiveSessionBuilder.h"
#include "CSiteEntryWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the builder over a small site table and reads back the records it leaves. A test adds rows
// with AddSite, passes the returned indexes to Build in the order they should be walked, then
// compares SitesAndChannels or single record fields. GoogleTest constructs a new fixture for each
// test, so rows never carry over, but several Build calls inside one test share the same builder
// and show what a later walk resets.
class LiveSessionBuilder : public ::testing::Test
{
protected:
    // Row index of a new site.
    int AddSite(int kind, const char* name, const char* address, const char* channels)
    {
        // User and extra texts are derived from the site name ("Gate" gives "Gate-user"), so a
        // record filled from the wrong row shows up in a comparison.
        m_sites.AddEntry(CSiteEntryWriter::Format(kind, name, address, channels,
                                                  std::string(name).append("-user").c_str(), "pw", 0xFFFF,
                                                  std::string(name).append("-extra").c_str(), ""),
                         FALSE);
        // The new entry is expected at the end of the table, so its index is the count less one.
        return m_sites.m_nCount - 1;
    }

    // A null chosen text makes each site use its own stored channel list; an empty string is a
    // real choice of no channels. The default start time is all zeros.
    void Build(std::vector<int> rows, DWORD mode, const char* chosen = nullptr, SYSTEMTIME start = {})
    {
        CArray<int> arrRows;
        for (int row : rows)
            arrRows.Add(row);
        m_builder.Build(arrRows, mode, chosen, start);
    }

    std::vector<std::pair<std::string, int>> SitesAndChannels() const
    {
        std::vector<std::pair<std::string, int>> result;
        // Stops at m_nSessions, since the array also has slots beyond the records in use.
        for (int i = 0; i < m_builder.m_nSessions; ++i)
            result.emplace_back(m_builder.m_Sessions[i].siteName.GetString(),
                                static_cast<int>(m_builder.m_Sessions[i].channel));
        return result;
    }

    // Must stay declared before m_builder: members are initialized in declaration order, and the
    // builder is constructed from this table.
    CSiteTable m_sites;
    CLiveSessionBuilder m_builder{m_sites};
};

TEST_F(LiveSessionBuilder, ChosenChannelTextGivesItsChannels)
{
    const int gate = AddSite(0, "Gate", "127.0.0.2", "1,3");
    Build({gate}, SESSION_LIVE, "1,3");
    EXPECT_EQ(SitesAndChannels(), (std::vector<std::pair<std::string, int>>{{"Gate", 1}, {"Gate", 3}}));
    const SessionRecord& first = m_builder.m_Sessions[0];
    EXPECT_EQ(first.mode, SESSION_LIVE);
    EXPECT_STREQ(first.server, "127.0.0.2");
    EXPECT_STREQ(first.user, "Gate-user");
    EXPECT_STREQ(first.password, "pw");
    EXPECT_STREQ(first.extra, "Gate-extra");
    EXPECT_STREQ(first.phoneNumber, "");
    EXPECT_EQ(first.startTime.wYear, 0);
    EXPECT_FALSE(m_builder.m_bDialUp);

    // The chosen text replaces the stored list "1,3" rather than filtering it, so channel 5 still
    // gets a record; the leading blank is accepted.
    Build({gate}, SESSION_LIVE, " 5");
    EXPECT_EQ(SitesAndChannels(), (std::vector<std::pair<std::string, int>>{{"Gate", 5}}));
    Build({gate}, SESSION_LIVE, "");
    EXPECT_EQ(m_builder.m_nSessions, 0);
}

TEST_F(LiveSessionBuilder, SeveralSitesEachGiveTheirOwnList)
{
    const int a = AddSite(0, "A", "127.0.0.2", "2,4");
    const int b = AddSite(0, "B", "127.0.0.3", "5-3");
    Build({b, a}, SESSION_LIVE);
    // Records follow the order of the rows passed, not the table order, and the descending range
    // "5-3" counts down as 5, 4, 3.
    EXPECT_EQ(SitesAndChannels(),
              (std::vector<std::pair<std::string, int>>{{"B", 5}, {"B", 4}, {"B", 3}, {"A", 2}, {"A", 4}}));
    EXPECT_STREQ(m_builder.m_Sessions[3].server, "127.0.0.2");
}

TEST_F(LiveSessionBuilder, NoRecordPastTheSixteenth)
{
    const int a = AddSite(0, "A", "127.0.0.2", "1-10");
    const int b = AddSite(0, "B", "127.0.0.3", "1-10");
    const int c = AddSite(0, "C", "127.0.0.4", "1");
    Build({a, b, c}, SESSION_LIVE);
    ASSERT_EQ(m_builder.m_nSessions, 16);
    EXPECT_EQ(m_builder.m_Sessions[9].siteName, CString("A"));
    EXPECT_EQ(m_builder.m_Sessions[10].siteName, CString("B"));
    // A takes slots 0 to 9, leaving six for B, so the last slot holds B's channel 6 and C gets
    // none.
    EXPECT_EQ(m_builder.m_Sessions[15].channel, 6u);

    // A single site of 24 channels fills 16 records and drops the rest.
    const int big = AddSite(0, "Big", "127.0.0.5", "1-16,1-8");
    Build({big}, SESSION_LIVE);
    EXPECT_EQ(m_builder.m_nSessions, 16);
    EXPECT_EQ(m_builder.m_Sessions[15].channel, 16u);
}

TEST_F(LiveSessionBuilder, OnlyTheDialUpSiteRecordsCarryItsNumberAndTheWalkEndsThere)
{
    const int lan = AddSite(0, "Lan", "127.0.0.2", "1,2");
    const int dial = AddSite(1, "Dial", "5551234", "3");
    const int after = AddSite(0, "After", "127.0.0.3", "4");
    // The -1 row is skipped without ending the walk, while the dial-up row ends it after its own
    // records, so After adds nothing.
    Build({lan, -1, dial, after}, SESSION_LIVE);
    EXPECT_EQ(SitesAndChannels(), (std::vector<std::pair<std::string, int>>{{"Lan", 1}, {"Lan", 2}, {"Dial", 3}}));
    EXPECT_STREQ(m_builder.m_Sessions[0].phoneNumber, "");
    EXPECT_STREQ(m_builder.m_Sessions[1].phoneNumber, "");
    EXPECT_STREQ(m_builder.m_Sessions[0].server, "127.0.0.2");
    // For a dial-up site the stored address is the number to dial, so the server field gets the
    // fixed PPP address instead.
    EXPECT_STREQ(m_builder.m_Sessions[2].server, PPP_RECORDER_ADDRESS);
    EXPECT_STREQ(m_builder.m_Sessions[2].phoneNumber, "5551234");
    EXPECT_TRUE(m_builder.m_bDialUp);
    EXPECT_STREQ(m_builder.m_strPhoneNumber, "5551234");

    // A new walk starts clean.
    Build({after}, SESSION_LIVE);
    EXPECT_FALSE(m_builder.m_bDialUp);
    EXPECT_STREQ(m_builder.m_strPhoneNumber, "");
    EXPECT_EQ(m_builder.m_nSessions, 1);
    // Slot 1 held a Lan record after the previous walk; slots beyond the new count must be emptied
    // too, not just left uncounted.
    EXPECT_STREQ(m_builder.m_Sessions[1].siteName, "");
}

TEST(LiveSessionStartTime, FollowsTheMode)
{
    // Each argument carries a decoy half: 13:14:15 here and 2000-01-01 below must not reach any
    // result.
    const CTime date(2024, 2, 29, 13, 14, 15);
    const CTime time(2000, 1, 1, 21, 22, 23);
    const struct
    {
        DWORD mode;
        WORD year, month, day, hour, minute, second;
    } cases[] = {
        {SESSION_LIVE, 0, 0, 0, 0, 0, 0},
        {SESSION_PLAYBACK, 2024, 2, 29, 21, 22, 23},
        {SESSION_PLAYBACK_RECORD, 2024, 2, 29, 21, 22, 23},
        {SESSION_REMOTE_COPY, 2024, 2, 29, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const SYSTEMTIME st = CLiveSessionBuilder::StartTimeFor(c.mode, date, time);
        // Comparing all eight fields together also pins the weekday at 0, although 29 February
        // 2024 was a Thursday, which SYSTEMTIME would number 4.
        EXPECT_EQ((std::vector<int>{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds,
                                    st.wDayOfWeek}),
                  (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second, 0, 0}))
            << "mode " << c.mode;
    }
}

// A comma or dash gives -1, whereas text with no number gives 0, so a caller has to tell the two
// apart.
TEST(LiveSessionSingleChannel, IsANumberWithoutListOrRange)
{
    EXPECT_EQ(CLiveSessionBuilder::GetSingleChannel("7"), 7);
    EXPECT_EQ(CLiveSessionBuilder::GetSingleChannel(" 12"), 12);
    EXPECT_EQ(CLiveSessionBuilder::GetSingleChannel("1,3"), -1);
    EXPECT_EQ(CLiveSessionBuilder::GetSingleChannel("1-3"), -1);
    EXPECT_EQ(CLiveSessionBuilder::GetSingleChannel("abc"), 0);
}

} // namespace
