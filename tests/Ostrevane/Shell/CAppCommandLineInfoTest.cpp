// The main program's command line, parsed by the class library's ParseCommandLine as at
// start-up: the live and playback sessions, the exit program and the window to close, the
// switches' letters, and what happens past the sixteenth session.

#include "CAppCommandLineInfo.h"
#include "CWinApp.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace {
class CCommandLineTestApp : public CWinApp
{
public:
    CCommandLineTestApp()
        : CWinApp("CommandLineTest")
    {}
};

// Runs one command line through the parser and leaves the result in info. Info is not cleared
// first, so each test passes a fresh object.
void Parse(CAppCommandLineInfo& info, const std::string& commandLine)
{
    CCommandLineTestApp app;
    // The parser reads its text through m_lpCmdLine, a pointer to writable characters, so the
    // constant argument is copied. An empty line still works, because &line[0] is then the
    // terminator.
    std::string line(commandLine);
    app.m_lpCmdLine = &line[0];
    app.ParseCommandLine(info);
    // Locals are destroyed in reverse order, so line goes before app. Without this the application
    // object would hold a dangling pointer while it is destroyed.
    app.m_lpCmdLine = NULL;
}

// What one session record should hold; the start time as year, month, day, hour, minute,
// second.
struct ExpectedSession
{
    // 1 is live and 2 is playback; 0 marks a session whose switch got no parameter.
    DWORD mode;
    std::string server;
    DWORD channel;
    // Compared as a whole with six fields, so a case must list all six, zeros included.
    std::vector<int> time;
};

// The number of sessions listed is also the count expected, and an empty text means that the
// switch for it did not appear.
struct CommandLineCase
{
    const char* what;
    const char* line;
    std::vector<ExpectedSession> sessions;
    const char* exitProgram;
    const char* closeWindowTitle;
};

const CommandLineCase kCases[] = {
    {"live address and channel", "/L 10.1.1.5:3", {{1, "10.1.1.5", 3, {0, 0, 0, 0, 0, 0}}}, "", ""},
    {"playback with a colon at the end",
     "/v 10.1.1.5:2:2004:7:15:13:45:30:",
     {{2, "10.1.1.5", 2, {2004, 7, 15, 13, 45, 30}}},
     "",
     ""},
    {"playback without the last colon leaves the seconds",
     "/v 10.1.1.5:2:2004:7:15:13:45:30",
     {{2, "10.1.1.5", 2, {2004, 7, 15, 13, 45, 0}}},
     "",
     ""},
    {"playback stopping after the day",
     "-V 10.1.1.9:4:2004:12:31",
     {{2, "10.1.1.9", 4, {2004, 12, 0, 0, 0, 0}}},
     "",
     ""},
    {"playback parts past the seconds are ignored",
     "/V 1.2.3.4:5:2001:2:3:4:5:6:7:8:",
     {{2, "1.2.3.4", 5, {2001, 2, 3, 4, 5, 6}}},
     "",
     ""},
    {"a switch with more letters counts by its first",
     "/Lx 10.1.1.5:3",
     {{1, "10.1.1.5", 3, {0, 0, 0, 0, 0, 0}}},
     "",
     ""},
    {"a live address without a channel sets the mode only", "/l 10.1.1.5", {{1, "", 0, {0, 0, 0, 0, 0, 0}}}, "", ""},
    {"a channel that is no number is 0", "/L host:abc", {{1, "host", 0, {0, 0, 0, 0, 0, 0}}}, "", ""},
    {"a plain parameter first is ignored",
     "10.1.1.5:3 /L 10.1.1.6:4",
     {{1, "10.1.1.6", 4, {0, 0, 0, 0, 0, 0}}},
     "",
     ""},
    {"a switch without its parameter begins an empty session", "/L", {{0, "", 0, {0, 0, 0, 0, 0, 0}}}, "", ""},
    {"exit program and window title",
     "/F \"C:\\Tools\\After Run.exe\" /W \"Recorder Monitor\"",
     {},
     "C:\\Tools\\After Run.exe",
     "Recorder Monitor"},
    {"the last of several texts wins", "/f first.exe second.exe /w one two", {}, "second.exe", "two"},
    {"an unknown switch keeps the pending one",
     "/L 10.0.0.1:1 /x 10.0.0.2:2",
     {{1, "10.0.0.2", 2, {0, 0, 0, 0, 0, 0}}},
     "",
     ""},
    {"sessions in order, texts between them",
     "/L 10.0.0.1:1 /F end.exe /V 10.0.0.2:2:2010:1:2:3:4:5: /W Title /l 10.0.0.3:16",
     {{1, "10.0.0.1", 1, {0, 0, 0, 0, 0, 0}},
      {2, "10.0.0.2", 2, {2010, 1, 2, 3, 4, 5}},
      {1, "10.0.0.3", 16, {0, 0, 0, 0, 0, 0}}},
     "end.exe",
     "Title"},
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(CommandLineTable, FillsSessionsAndTexts)
{
    const CommandLineCase& c = GetParam();
    CAppCommandLineInfo info;
    Parse(info, c.line);

    // This has to stop the test on a mismatch, because m_nSessions decides below how far
    // c.sessions is indexed.
    ASSERT_EQ(static_cast<int>(c.sessions.size()), info.m_nSessions);
    // Walks the whole array, not just the counted part, so a record written past the count is
    // noticed.
    for (int i = 0; i < CAppCommandLineInfo::MAX_SESSIONS; ++i)
    {
        const SessionRecord& record = info.m_Sessions[i];
        SCOPED_TRACE("session " + std::to_string(i));
        if (i >= info.m_nSessions)
        {
            EXPECT_EQ(0u, record.mode);
            EXPECT_TRUE(record.server.IsEmpty());
            continue;
        }
        const ExpectedSession& expected = c.sessions[static_cast<size_t>(i)];
        EXPECT_EQ(expected.mode, record.mode);
        EXPECT_EQ(expected.server, record.server.GetString());
        EXPECT_EQ(expected.channel, record.channel);
        const SYSTEMTIME& t = record.startTime;
        // The outer parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ(expected.time, (std::vector<int>{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond}));
        EXPECT_EQ(0, t.wDayOfWeek);
        EXPECT_EQ(0, t.wMilliseconds);
        // The same value is expected of live, playback and empty sessions, so no switch may change
        // it.
        EXPECT_EQ(15, record.tail);
    }
    EXPECT_STREQ(c.exitProgram, info.m_strExitProgram);
    EXPECT_STREQ(c.closeWindowTitle, info.m_strCloseWindowTitle);
    // Our parameters are never taken for a document to open.
    EXPECT_TRUE(info.m_strFileName.IsEmpty());
    // In the class library a plain parameter becomes the file name and turns FileNew into
    // FileOpen, so this shows that the parameters did not reach that handling.
    EXPECT_EQ(CCommandLineInfo::FileNew, info.m_nShellCommand);
}

INSTANTIATE_TEST_SUITE_P(MainProgram, CommandLineTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& param) {
                             // GoogleTest takes only letters, digits and underscores here and
                             // needs unique names. "live address and channel" becomes
                             // "liveaddressandchannel", so two descriptions must differ in more
                             // than spaces and punctuation.
                             std::string name;
                             for (const char* p = param.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(CommandLine, SeventeenthSessionIsNotCountedAndItsParametersGoNowhere)
{
    std::string line;
    for (int i = 1; i <= 16; ++i)
        line += "/L 10.0.0." + std::to_string(i) + ":" + std::to_string(i) + " ";
    // Two more switches, the second followed by a loose parameter: anything written to the last
    // record instead of being dropped would change its address or channel.
    line += "/L 10.0.0.17:9 /V 10.0.0.18:2:2004:1:1:1:1:1: 10.0.0.19:3";
    CAppCommandLineInfo info;
    Parse(info, line);

    EXPECT_EQ(16, info.m_nSessions);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(SESSION_LIVE, info.m_Sessions[i].mode) << i;
        EXPECT_EQ("10.0.0." + std::to_string(i + 1), info.m_Sessions[i].server.GetString()) << i;
        EXPECT_EQ(static_cast<DWORD>(i + 1), info.m_Sessions[i].channel) << i;
    }
    // A later /F still works.
    CAppCommandLineInfo more;
    Parse(more, line + " /F after.exe");
    EXPECT_EQ(16, more.m_nSessions);
    // Index 15 is the last record, the likeliest to be overwritten by the surplus sessions.
    EXPECT_STREQ("10.0.0.16", more.m_Sessions[15].server);
    EXPECT_STREQ("after.exe", more.m_strExitProgram);
}

TEST(CommandLine, ClassLibraryFlagsStillCount)
{
    CAppCommandLineInfo info;
    // "/Embedding" is the class library's own flag. It has to reach the base class's handling,
    // which also turns the splash screen off, without disturbing the session after it.
    Parse(info, "/Embedding /L 10.1.1.5:3");
    EXPECT_TRUE(info.m_bRunEmbedded);
    EXPECT_FALSE(info.m_bShowSplash);
    EXPECT_EQ(1, info.m_nSessions);
    EXPECT_STREQ("10.1.1.5", info.m_Sessions[0].server);
}

TEST(CommandLine, StartsEmpty)
{
    CAppCommandLineInfo info;
    Parse(info, "");
    EXPECT_EQ(0, info.m_nSessions);
    // With no switch read, a plain parameter would have nowhere to go.
    EXPECT_EQ(CAppCommandLineInfo::PENDING_NONE, info.m_nPendingSwitch);
    EXPECT_EQ(CCommandLineInfo::FileNew, info.m_nShellCommand);
}
} // namespace
