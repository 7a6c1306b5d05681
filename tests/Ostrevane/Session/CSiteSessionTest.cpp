// The session's state: when a closed link is opened again, the playback request's arguments
// made from the record, the open kinds with their previous one, and which generation is current.
#include "CSiteSession.h"

#include "OptionSettings.h"

#include <gtest/gtest.h>

namespace {

// These tests drive a CSiteSession over its own SiteFlags and read results from the session and
// from those flags. Begin takes a record, a pane and a phone number, and DerivePlaybackArguments
// has to run after it before Playback shows that record's values. The record built here differs
// only in its mode, so the expected numbers all follow from one fixed date, time and channel. A
// new session is built for each test and each table row, so nothing carries over between them.
SessionRecord Record(DWORD dwMode)
{
    SessionRecord record;
    record.mode = dwMode;
    record.server = "127.0.0.9";
    record.siteName = "Yard";
    record.channel = 3;
    record.startTime.wYear = 2024;
    record.startTime.wMonth = 1;
    record.startTime.wDay = 5;
    record.startTime.wHour = 12;
    record.startTime.wMinute = 30;
    record.startTime.wSecond = 15;
    record.startTime.wMilliseconds = 7;
    return record;
}

struct SessionUnderTest
{
    // The session is constructed from flags and goes on seeing later writes to them, so flags has
    // to stay declared before session.
    SiteFlags flags;
    OptionSettings options;
    CSiteSession session{flags};

    SessionUnderTest()
    {
        // The tests change options after this constructor and expect the session to follow, so it
        // must read this object and not values copied here.
        session.SetOptionsOverride(&options);
        session.TakeOptions();
    }
};

TEST(SiteSession, WantsReconnectAsTheOptionsAndTheLinkEndSay)
{
    struct Case
    {
        const char* pszCase;
        int nInterval;
        BOOL bAlways;
        DWORD dwMode;
        DWORD dwOpenKind;
        DWORD dwCode;
        BOOL bWanted;
    };
    // A link is reopened only with a positive interval, live mode and the plain open kind. Then a
    // time-out or unknown end is enough, while LINK_RESULT_FAILED alone also needs Always. The
    // last three rows set both Always and the interval, so only the mode or the kind can refuse.
    const Case cases[] = {
        {"a time-out of a plain live session", 10, FALSE, SESSION_LIVE, OPEN_KIND_PLAIN,
         LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT, TRUE},
        {"an unknown end", 10, FALSE, SESSION_LIVE, OPEN_KIND_PLAIN, LINK_RESULT_FAILED | LINK_RESULT_UNKNOWN, TRUE},
        {"a refusal without Always", 10, FALSE, SESSION_LIVE, OPEN_KIND_PLAIN, LINK_RESULT_FAILED, FALSE},
        {"a refusal with Always", 10, TRUE, SESSION_LIVE, OPEN_KIND_PLAIN, LINK_RESULT_FAILED, TRUE},
        {"no interval", 0, TRUE, SESSION_LIVE, OPEN_KIND_PLAIN, LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT, FALSE},
        {"a negative interval", -5, TRUE, SESSION_LIVE, OPEN_KIND_PLAIN, LINK_RESULT_FAILED, FALSE},
        {"a playback", 10, TRUE, SESSION_PLAYBACK, OPEN_KIND_PLAIN, LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT, FALSE},
        {"a group member", 10, TRUE, SESSION_LIVE, OPEN_KIND_GROUP, LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT, FALSE},
        {"the all-panes display", 10, TRUE, SESSION_LIVE, OPEN_KIND_ALL_PANES, LINK_RESULT_FAILED, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        SessionUnderTest site;
        site.options.nReconnectInterval = c.nInterval;
        site.options.bReconnectAlways = c.bAlways;
        site.flags.dwMode = c.dwMode;
        site.flags.dwOpenKind = c.dwOpenKind;
        EXPECT_EQ(site.session.WantsReconnect(c.dwCode), c.bWanted);
        // The period depends on the interval alone: the playback row has 10 and a period, yet
        // wants no reconnect, and -5 counts as no period.
        EXPECT_EQ(site.session.ReconnectPeriod() != 0, c.nInterval > 0);
    }
}

TEST(SiteSession, WithoutOptionsNothingReconnects)
{
    SiteFlags flags;
    flags.dwMode = SESSION_LIVE;
    // TakeOptions is not called here, so even a time-out, which the table above reopens, has to be
    // refused.
    CSiteSession session(flags);
    EXPECT_EQ(session.ReconnectPeriod(), 0u);
    EXPECT_FALSE(session.WantsReconnect(LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT));
}

TEST(SiteSession, PlaybackArgumentsComeFromTheRecord)
{
    struct Case
    {
        DWORD dwMode;
        DWORD dwStartTime;
    };
    // The time is packed as hhmmss: 12 * 10000 + 30 * 100 + 15 = 123015.
    const Case cases[] = {
        {SESSION_LIVE, 123015},
        {SESSION_PLAYBACK, 123015},
        {SESSION_PLAYBACK_RECORD, 123015},
        {SESSION_REMOTE_COPY, 0xFFFFFFFF}, // a copy asks for the whole day's list
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dwMode);
        SessionUnderTest site;
        site.session.Begin(Record(c.dwMode), 4, "");
        EXPECT_EQ(site.flags.dwMode, c.dwMode);
        EXPECT_EQ(site.session.Record().pane, 4u);
        site.session.DerivePlaybackArguments();
        const CSiteSession::PlaybackArguments& playback = site.session.Playback();
        // The date is packed as yyyymmdd: 2024 * 10000 + 1 * 100 + 5 = 20240105. The option 7 is
        // the record's milliseconds field, and channel 3 becomes 2.
        EXPECT_EQ(playback.dwStartDate, 20240105u);
        EXPECT_EQ(playback.dwStartTime, c.dwStartTime);
        EXPECT_EQ(playback.byOption, 7);
        EXPECT_EQ(playback.byChannel, 2) << "0-based";
    }
}

TEST(SiteSession, ALocalFileKeepsThePreviousArguments)
{
    SessionUnderTest site;
    site.session.Begin(Record(SESSION_PLAYBACK), 0, "");
    site.session.DerivePlaybackArguments();
    SessionRecord file = Record(SESSION_LOCAL_FILE);
    // Channel and year differ from the first record, so arguments wrongly derived from the file
    // would show as 20300105 and 8.
    file.channel = 9;
    file.startTime.wYear = 2030;
    site.session.Begin(file, 0, "");
    site.session.DerivePlaybackArguments();
    EXPECT_EQ(site.session.Playback().dwStartDate, 20240105u);
    EXPECT_EQ(site.session.Playback().byChannel, 2);
}

TEST(SiteSession, OpenKindsKeepTheirPreviousOne)
{
    SessionUnderTest site;
    site.session.SetOpenKind(OPEN_KIND_ALL_PANES_QUIET);
    EXPECT_TRUE(site.session.ShowsOverAllPanes());
    EXPECT_FALSE(site.flags.bCameraControl) << "no camera control in the quiet all-panes display";
    // Setting a kind moves the current one to the previous place, so the two all-panes questions
    // now give opposite answers.
    site.session.SetOpenKind(OPEN_KIND_GROUP);
    EXPECT_EQ(site.session.PreviousOpenKind(), OPEN_KIND_ALL_PANES_QUIET);
    EXPECT_TRUE(site.session.ShowedOverAllPanes());
    EXPECT_FALSE(site.session.ShowsOverAllPanes());
    EXPECT_TRUE(site.flags.bCameraControl);

    site.session.Begin(Record(SESSION_PLAYBACK), 0, "");
    site.session.SetOpenKind(OPEN_KIND_ALL_PANES);
    // The reset goes through the same shift: plain becomes current and the all-panes kind it
    // replaced becomes the previous one.
    site.session.ResetToLive();
    EXPECT_EQ(site.session.Record().mode, SESSION_LIVE);
    EXPECT_EQ(site.flags.dwOpenKind, OPEN_KIND_PLAIN);
    EXPECT_EQ(site.session.PreviousOpenKind(), OPEN_KIND_ALL_PANES);
}

TEST(SiteSession, OnlyTheLatestGenerationOfAnOpenSessionIsCurrent)
{
    SessionUnderTest site;
    const LONG nAsked = site.session.Generation();
    EXPECT_TRUE(site.session.IsCurrent(nAsked));
    site.flags.bClosing = 1;
    EXPECT_FALSE(site.session.IsCurrent(nAsked)) << "closing";
    // Clearing the flag makes nAsked current again, so the next refusal can come only from the new
    // generation.
    site.flags.bClosing = 0;
    site.session.NewGeneration();
    EXPECT_FALSE(site.session.IsCurrent(nAsked)) << "another session";
    EXPECT_TRUE(site.session.IsCurrent(site.session.Generation()));
}

TEST(SiteSession, ServerCaptionNamesTheSiteAndChannel)
{
    SessionUnderTest site;
    site.session.Begin(Record(SESSION_LIVE), 0, "5550100");
    // The caption shows the channel as the record has it, from 1, unlike the 0-based playback
    // argument.
    EXPECT_STREQ(LPCTSTR(site.session.ServerCaption()), "Yard 3");
    EXPECT_STREQ(LPCTSTR(site.session.Record().phoneNumber), "5550100");
    EXPECT_STREQ(LPCTSTR(site.session.ServerAddress()), "127.0.0.9");
}

} // namespace
