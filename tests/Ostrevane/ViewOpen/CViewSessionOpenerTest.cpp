// How the view opens sessions, against a fake view: hot keys with their guard clock and the
// right they need, command-line sessions, sensor events (pane choice, rotation, the hand-over
// from a worker thread) and the Open sheet's choice.

#include "CViewSessionOpener.h"

#include "CAppCommandLineInfo.h"
#include "CSiteEntryWriter.h"
#include "CSiteStore.h"
#include "FakeSessionView.h"
#include "MessagePump.h"
#include "TestViewApplication.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using ViewTests::FakeSessionView;
using ViewTests::TestViewApplication;

// The hot-key value given to sites that no test opens from the keyboard.
const int kNoHotKey = 0xFFFF;

// The opener runs against a fake view that logs each call, a real site store and a clock the test
// moves by hand. Posted messages are only recorded, so a test passes them on itself.
class SessionOpener : public ::testing::Test
{
protected:
    // The clock lambda reads m_dwNow at each call, so adding to the field moves the opener's time.
    // The comma expression clears the old profile key before m_app is built.
    SessionOpener()
        : m_app((ViewTests::DeleteRegistryKey("SessionOpener"), "SessionOpener"))
        , m_opener(m_view, m_app, m_store, [this] { return m_dwNow; })
    {
        // Real-time display is on by default here, so tests that expect it off show a decision by
        // the opener or set the option themselves.
        m_view.m_options.bRealTime = 1;
    }
    ~SessionOpener() override { m_app.DeleteProfile(); }

    // A stored site; kind 1 is a dial-up entry (its address is the phone number).
    void AddSite(int nKind, const char* pszName, const char* pszAddress, const char* pszChannels,
                 const char* pszUser, const char* pszPassword, DWORD dwHotKey, const char* pszExtra = "")
    {
        m_store.m_Sites.AddEntry(CSiteEntryWriter::Format(nKind, pszName, pszAddress, pszChannels, pszUser,
                                                          pszPassword, dwHotKey, pszExtra, ""),
                                 FALSE);
    }

    // A hot key as the view's filter hands it on, then the posted connect as the view's
    // handler runs it; returns OnHotKeyConnect's result, or -1 when nothing was posted.
    int PressHotKey(UINT nKey, BOOL bShift)
    {
        // The count before the key tells a new post from one left by an earlier key in the same
        // test.
        const size_t nBefore = m_view.PostedMessages(CViewSessionOpener::MSG_HOTKEY_CONNECT).size();
        // OnHotKey gives 1 for a key it took, even if no site has it, and 0 for one the guard
        // clock refused. A key meant to be refused must therefore go to OnHotKey directly and not
        // through this helper.
        EXPECT_EQ(1, m_opener.OnHotKey(nKey, bShift));
        const auto posted = m_view.PostedMessages(CViewSessionOpener::MSG_HOTKEY_CONNECT);
        if (posted.size() == nBefore)
            return -1;
        // wParam carries the key, and lParam the amount added for Shift, 0 or 12.
        return m_opener.OnHotKeyConnect(static_cast<UINT>(posted.back().wParam), static_cast<int>(posted.back().lParam));
    }

    static RemoteEventRequest Event(const char* pszAddress, std::initializer_list<int> channels, DWORD dwValue = 7)
    {
        RemoteEventRequest event;
        event.bConnect = TRUE;
        event.strAddress = pszAddress;
        // Channels count from 1 and flags from 0, so channel 2 sets channelFlags[1]. The flags
        // stand for 16 channels, so pass 1 to 16.
        for (int c : channels)
            event.channelFlags[c - 1] = 1;
        event.dwEventValue = dwValue;
        return event;
    }

    // Starts far above the guard's 2000 ms, so that the first key of a test is not taken for one
    // that follows too soon.
    DWORD m_dwNow = 100000;
    FakeSessionView m_view;
    TestViewApplication m_app;
    CSiteStore m_store;
    // Declared last, as it refers to the view, the application and the store above.
    CViewSessionOpener m_opener;
};

// ---- hot keys ---------------------------------------------------------------------------------

TEST_F(SessionOpener, ShiftF3OpensTheSiteStoredWithHotKey15OnePanePerChannel)
{
    // A decoy: F3 without Shift is hot key 3, so this site would open if the Shift offset were
    // lost. With it, 3 + 12 = 15 finds "yard".
    AddSite(0, "front", "127.0.0.5", "1,2", "u5", "p5", 3);
    AddSite(0, "yard", "127.0.0.2", "1,3", "guard", "secret", 15, "4/2");
    // Two channels from pane 14 on take panes 14 and 15, and pane 15 is made busy so that it has
    // to be closed first.
    m_view.m_nSelected = 14;
    m_view.m_bConnected[15] = TRUE;

    ASSERT_EQ(0, PressHotKey(VK_F3, TRUE));

    const auto posted = m_view.PostedMessages(CViewSessionOpener::MSG_HOTKEY_CONNECT);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(static_cast<WPARAM>(VK_F3), posted[0].wParam);
    EXPECT_EQ(12, posted[0].lParam);
    // The two panes it will use were freed first: the busy one closed, both stopped.
    EXPECT_TRUE(m_view.Logged("close 15"));
    // Pane 14 was not connected, so it is stopped but not closed.
    EXPECT_FALSE(m_view.Logged("close 14"));
    EXPECT_TRUE(m_view.Logged("stop 14 100"));
    EXPECT_TRUE(m_view.Logged("stop 15 100"));

    ASSERT_EQ(2u, m_view.m_opens.size());
    const int expectedPanes[] = {14, 15};
    const DWORD expectedChannels[] = {1, 3};
    // Session k must sit in pane 14 + k, both in the call and in its record, with the k-th stored
    // channel, 1 and then 3.
    for (int k = 0; k < 2; ++k) {
        const auto& open = m_view.m_opens[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(expectedPanes[k], open.nPane);
        EXPECT_EQ(static_cast<DWORD>(expectedPanes[k]), open.record.pane);
        EXPECT_EQ(SESSION_LIVE, open.record.mode);
        EXPECT_STREQ("127.0.0.2", open.record.server);
        EXPECT_STREQ("guard", open.record.user);
        EXPECT_STREQ("secret", open.record.password);
        EXPECT_STREQ("yard", open.record.siteName);
        EXPECT_STREQ("4/2", open.record.extra);
        EXPECT_EQ(expectedChannels[k], open.record.channel);
        EXPECT_STREQ("", open.strPhoneNumber);
        EXPECT_EQ(0u, open.dwOpenKind);
        EXPECT_TRUE(m_view.m_bRealTime[expectedPanes[k]]) << "RealTime is on";
    }
    // The pane that is not selected is muted; the selected one keeps its route.
    EXPECT_TRUE(m_view.Logged("mute 15"));
    EXPECT_FALSE(m_view.Logged("mute 14"));
    // Back at 0, so each start of the wait state was matched by an end.
    EXPECT_EQ(0, m_view.m_nWaitDepth);
}

TEST_F(SessionOpener, TheGuardRefusesASecondKeyWithinTwoSeconds)
{
    AddSite(0, "a", "127.0.0.2", "1", "u", "p", 1);
    AddSite(0, "b", "127.0.0.3", "2", "u", "p", 2);
    ASSERT_EQ(0, PressHotKey(VK_F1, FALSE));

    // The clock is at 101500, which is 1500 ms after the accepted key and so still inside the
    // guard time.
    m_dwNow += 1500;
    EXPECT_EQ(0, m_opener.OnHotKey(VK_F2, FALSE));
    EXPECT_EQ(1u, m_view.PostedMessages(CViewSessionOpener::MSG_HOTKEY_CONNECT).size());
    EXPECT_EQ(1u, m_view.m_opens.size());

    // The guard counts from the last hot-key action, here the refused key's predecessor.
    m_dwNow += 500;
    EXPECT_EQ(0, PressHotKey(VK_F2, FALSE));
    ASSERT_EQ(2u, m_view.m_opens.size());
    EXPECT_STREQ("127.0.0.3", m_view.m_opens[1].record.server);
}

TEST_F(SessionOpener, AKeyWithoutASiteOnlyRefreshesTheGuard)
{
    AddSite(0, "a", "127.0.0.2", "1", "u", "p", 2);
    // No site has F5, so nothing is posted, yet the key still sets the guard clock to 100000.
    EXPECT_EQ(-1, PressHotKey(VK_F5, FALSE));
    EXPECT_TRUE(m_view.m_log.empty());

    // One millisecond short of the limit. F2 does have a site, so only the guard can be what
    // refuses it.
    m_dwNow += 1999;
    EXPECT_EQ(0, m_opener.OnHotKey(VK_F2, FALSE));
    EXPECT_TRUE(m_view.m_opens.empty());
}

TEST_F(SessionOpener, OnlyTheLiveMonitoringRightOpensSessionsFromKeys)
{
    AddSite(0, "a", "127.0.0.2", "1", "u", "p", 1);
    MSG key = {};
    key.message = WM_KEYDOWN;
    key.wParam = VK_F1;

    m_app.m_dwRights = 1u << 2;   // pan/tilt/zoom only
    // FALSE lets the message go on to its normal handling. The filter does that for hot keys even
    // when it acts on them.
    EXPECT_FALSE(m_opener.FilterMessage(key));
    EXPECT_TRUE(m_view.PostedMessages(CViewSessionOpener::MSG_HOTKEY_CONNECT).empty());
    // A connect that reaches the view anyway opens nothing.
    EXPECT_EQ(1, m_opener.OnHotKeyConnect(VK_F1, 0));
    EXPECT_TRUE(m_view.m_opens.empty());

    m_app.m_dwRights = 1u << 0;
    // Moves past the guard time, so the right alone decides the outcome.
    m_dwNow += 2000;
    EXPECT_FALSE(m_opener.FilterMessage(key));
    EXPECT_EQ(1u, m_view.PostedMessages(CViewSessionOpener::MSG_HOTKEY_CONNECT).size());

    // F10 arrives as a system key.
    AddSite(0, "b", "127.0.0.3", "1", "u", "p", 10);
    MSG f10 = key;
    // Windows sends F10 as WM_SYSKEYDOWN, so a filter looking only at WM_KEYDOWN would miss this
    // key.
    f10.message = WM_SYSKEYDOWN;
    f10.wParam = VK_F10;
    m_dwNow += 2000;
    EXPECT_FALSE(m_opener.FilterMessage(f10));
    const auto posted = m_view.PostedMessages(CViewSessionOpener::MSG_HOTKEY_CONNECT);
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(static_cast<WPARAM>(VK_F10), posted[1].wParam);

    // The space bar is swallowed; other keys pass.
    MSG space = key;
    space.wParam = VK_SPACE;
    EXPECT_TRUE(m_opener.FilterMessage(space));
    MSG letter = key;
    letter.wParam = 'A';
    EXPECT_FALSE(m_opener.FilterMessage(letter));
}

TEST_F(SessionOpener, WithPanoramaAKeyOpensItsFirstChannelInPaneZeroOverSixteenPanes)
{
    // Three channels are stored, but a session over all panes has room for just one, so only
    // channel 2 is opened.
    AddSite(0, "a", "127.0.0.2", "2,5,7", "u", "p", 4);
    m_view.m_options.bPanorama = 1;
    // The key ignores this selection and uses pane 0, as the panorama layout needs.
    m_view.m_nSelected = 9;

    ASSERT_EQ(0, PressHotKey(VK_F4, FALSE));
    EXPECT_TRUE(m_view.Logged("close-all"));
    EXPECT_TRUE(m_view.Logged("layout 16 0"));
    ASSERT_EQ(1u, m_view.m_opens.size());
    EXPECT_EQ(0, m_view.m_opens[0].nPane);
    EXPECT_EQ(2u, m_view.m_opens[0].record.channel);
    EXPECT_EQ(static_cast<DWORD>(CViewSessionOpener::OPEN_KIND_ALL_PANES), m_view.m_opens[0].dwOpenKind);
    // The fixture turned RealTime on, so FALSE here is the opener's own exception for panorama.
    EXPECT_FALSE(m_view.m_bRealTime[0]) << "no real-time display over all panes";
    EXPECT_TRUE(m_view.Logged("mute 0"));
}

TEST_F(SessionOpener, AKeyOnADialUpEntryDialsItsNumberAndAFailureRestoresTheButtons)
{
    AddSite(1, "remote", "5551234", "1,2", "u", "p", 6);
    m_view.m_failOpen = [](const SessionRecord&) { return true; };

    // A result of 1 means the open failed; 0 is success.
    EXPECT_EQ(1, PressHotKey(VK_F6, FALSE));
    // The entry has two channels, but after the first failed dial the second is not tried.
    ASSERT_EQ(1u, m_view.m_opens.size()) << "a failed open ends the batch";
    EXPECT_STREQ("5551234", m_view.m_opens[0].strPhoneNumber);
    EXPECT_STREQ("5551234", m_view.m_opens[0].record.phoneNumber);
    EXPECT_TRUE(m_view.m_buttons[CViewSessionOpener::ID_OPEN_BUTTON]);
    EXPECT_FALSE(m_view.m_buttons[CViewSessionOpener::ID_CLOSE_PANE_BUTTON]);
    EXPECT_FALSE(m_view.m_buttons[CViewSessionOpener::ID_CLOSE_ALL_BUTTON]);
    EXPECT_EQ(0, m_view.m_nWaitDepth);
}

// ---- command-line sessions --------------------------------------------------------------------

class CommandLineSessions : public SessionOpener
{
protected:
    // Feeds the parts as MFC's command-line parsing does: the slash is cut off and reported as a
    // flag. "/L" comes first, then its "server:channel" value. The parsed records are copied into
    // the application's session list, where the opener finds them.
    void ParseLine(std::initializer_list<const char*> parts)
    {
        CAppCommandLineInfo info;
        for (const char* part : parts)
            info.ParseParam(part[0] == '/' ? part + 1 : part, part[0] == '/', FALSE);
        for (int i = 0; i < info.m_nSessions; ++i)
            m_app.m_sessions.push_back(info.m_Sessions[i]);
    }
};

TEST_F(CommandLineSessions, ARecordWithoutAStoredSiteIsSkippedAndUsesNoPane)
{
    AddSite(0, "north", "127.0.0.2", "1-4", "n-user", "n-pass", kNoHotKey);
    AddSite(0, "south", "127.0.0.3", "1-4", "s-user", "s-pass", kNoHotKey);
    // The unknown name stands in the middle, so the test shows both that the record after it still
    // opens and that no pane is left empty for it.
    ParseLine({"/L", "127.0.0.2:1", "/L", "nosuch:1", "/L", "127.0.0.3:2"});
    ASSERT_EQ(3u, m_app.m_sessions.size());
    m_view.m_nSelected = 15;

    EXPECT_EQ(0, m_opener.OnCommandLineSessions());
    // Starts at the selected pane 15 and wraps to 0. If the skipped record had used a pane, the
    // second session would be in pane 1.
    ASSERT_EQ(std::vector<int>({15, 0}), m_view.OpenedPanes());
    EXPECT_STREQ("127.0.0.2", m_view.m_opens[0].record.server);
    EXPECT_EQ(1u, m_view.m_opens[0].record.channel);
    EXPECT_STREQ("north", m_view.m_opens[0].record.siteName);
    EXPECT_STREQ("n-user", m_view.m_opens[0].record.user);
    EXPECT_STREQ("127.0.0.3", m_view.m_opens[1].record.server);
    EXPECT_EQ(2u, m_view.m_opens[1].record.channel);
    EXPECT_STREQ("s-pass", m_view.m_opens[1].record.password);
    for (const auto& open : m_view.m_opens) {
        EXPECT_TRUE(m_view.m_bRealTime[open.nPane]);
        EXPECT_STREQ("", open.strPhoneNumber);
        EXPECT_TRUE(m_view.Logged("select-site " + std::to_string(open.nPane)));
    }
}

TEST_F(CommandLineSessions, ARecordNamingASiteTakesItsUserAndPasswordAndADialUpEntryDials)
{
    AddSite(0, "lobby", "127.0.0.4", "1", "lobby-user", "lobby-pass", kNoHotKey);
    AddSite(1, "farm", "5550100", "1", "farm-user", "farm-pass", kNoHotKey);
    ParseLine({"/L", "lobby:3", "/L", "farm:1"});

    m_opener.OnCommandLineSessions();
    ASSERT_EQ(2u, m_view.m_opens.size());
    // The record keeps the server text from the command line, here the site's name. Only the user
    // and password come from the stored site.
    EXPECT_STREQ("lobby", m_view.m_opens[0].record.server);
    EXPECT_STREQ("lobby-user", m_view.m_opens[0].record.user);
    EXPECT_STREQ("lobby-pass", m_view.m_opens[0].record.password);
    EXPECT_STREQ("", m_view.m_opens[0].strPhoneNumber);
    EXPECT_STREQ("farm", m_view.m_opens[1].strPhoneNumber) << "a dial-up entry dials the record's own server text";
    EXPECT_STREQ("farm-user", m_view.m_opens[1].record.user);
}

TEST_F(CommandLineSessions, AtMostSixteenOpenAndAFailureDoesNotStopTheRest)
{
    AddSite(0, "s", "127.0.0.2", "1-16", "u", "p", kNoHotKey);
    SessionRecord record;
    record.mode = SESSION_LIVE;
    record.server = "127.0.0.2";
    // Twenty records are four more than the panes. The channel is i % 16 + 1, so the last four go
    // back to channels 1 to 4 and stay valid.
    for (int i = 0; i < 20; ++i) {
        record.channel = static_cast<DWORD>(i % 16 + 1);
        m_app.m_sessions.push_back(record);
    }
    int nOpens = 0;
    // Only the second open fails.
    m_view.m_failOpen = [&nOpens](const SessionRecord&) { return ++nOpens == 2; };

    m_opener.OnCommandLineSessions();
    // The failed attempt is among the 16, so it uses up one of the places, but the batch goes on.
    // A hot key's batch would have ended there.
    EXPECT_EQ(16u, m_view.m_opens.size());
}

TEST_F(CommandLineSessions, PanoramaIsSwitchedOffAndSavedFirst)
{
    AddSite(0, "s", "127.0.0.2", "1", "u", "p", kNoHotKey);
    ParseLine({"/L", "127.0.0.2:1"});
    m_view.m_options.bPanorama = 1;
    // The option is set in memory and in the profile, because the opener must clear both.
    m_app.WriteProfileInt("Options", "Panorama", 1);
    m_view.m_nSelected = 6;

    m_opener.OnCommandLineSessions();
    EXPECT_TRUE(m_view.Logged("close-all"));
    EXPECT_TRUE(m_view.Logged("zoom-off"));
    EXPECT_TRUE(m_view.Logged("live 0"));
    EXPECT_TRUE(m_view.Logged("live 15"));
    EXPECT_EQ(0, m_view.m_options.bPanorama);
    // The default is 1, so a value that was deleted instead of written as 0 would fail.
    EXPECT_EQ(0u, m_app.GetProfileInt("Options", "Panorama", 1));
    ASSERT_EQ(1u, m_view.m_opens.size());
    // Pane 6 was selected, but after leaving panorama the sessions start from pane 0.
    EXPECT_EQ(0, m_view.m_opens[0].nPane);
}

TEST_F(CommandLineSessions, NoSiteListLockIsHeldWhileASessionOpensOrDials)
{
    AddSite(1, "farm", "5550100", "1,2", "u", "p", 7);
    ParseLine({"/L", "farm:1"});
    // Every open checks that the site-list lock is not held (the section's recursion count
    // is that of its owner; 0 when nobody holds it).
    int nProbes = 0, nFree = 0;
    // The hook runs inside the open call, on the thread that would hold the lock. Trying to enter
    // the section would succeed for its owner, so the recursion count is read instead. A lock held
    // here would block other users of the site list for as long as a dial takes.
    m_view.m_failOpen = [&](const SessionRecord&) {
        ++nProbes;
        nFree += m_store.m_csSites.m_sect.RecursionCount == 0 ? 1 : 0;
        return false;   // opened
    };
    m_opener.OnCommandLineSessions();
    // Covers the second path that reads the site list and then opens: two channels, so two more
    // probes.
    EXPECT_EQ(0, PressHotKey(VK_F7, FALSE));
    EXPECT_EQ(3, nProbes) << "one command-line record and the hot key's two channels";
    EXPECT_EQ(nProbes, nFree);
}

// ---- sensor events ----------------------------------------------------------------------------

TEST_F(SessionOpener, WithSixteenBusyPanesSuccessiveEventsRotateFromPaneFifteen)
{
    AddSite(0, "gate", "127.0.0.9", "1-4", "g", "p", kNoHotKey);
    // With no free pane the opener has to take over a busy one, and the rotation decides which.
    m_view.SetAllBusy();
    std::vector<int> panes;
    for (int n = 0; n < 33; ++n) {
        // The channel runs through 1 to 4 with n, all of them stored for the site.
        ASSERT_EQ(1, m_opener.OnRemoteEventConnect(Event("127.0.0.9", {1 + n % 4})));
        ASSERT_EQ(static_cast<size_t>(n + 1), m_view.m_opens.size());
        panes.push_back(m_view.m_opens.back().nPane);
        // The panes stay busy with other recorders.
        for (SessionRecord& record : m_view.m_records)
            record = SessionRecord();
    }
    // Sixteen events go down from 15 to 0, fifteen go up from 1 to 15, and two go down again to 14
    // and 13: 33 in all. The end panes 0 and 15 are not used twice in a row at a turn.
    const std::vector<int> expected = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                       1,  2,  3,  4,  5,  6,  7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 13};
    EXPECT_EQ(expected, panes);
    // A free pane restarts the rotation.
    m_view.m_bConnected[3] = FALSE;
    m_opener.OnRemoteEventConnect(Event("127.0.0.9", {2}));
    EXPECT_EQ(3, m_view.m_opens.back().nPane);
    m_opener.OnRemoteEventConnect(Event("127.0.0.9", {3}));
    EXPECT_EQ(15, m_view.m_opens.back().nPane);
}

TEST_F(SessionOpener, AnEventOpensItsCamerasInFreePanesWithTheStoredSiteAndRaisesTheAlarm)
{
    AddSite(1, "gate", "127.0.0.9", "1", "dial", "dial", kNoHotKey);   // dial-up entries do not count
    // The spaces around the stored address must not stop the match.
    AddSite(0, "gate", " 127.0.0.9 ", "1-4", "g-user", "g-pass", kNoHotKey);
    // Pane 0 is taken, so cameras 2 and 4 go to panes 1 and 2, the first free ones.
    m_view.m_bConnected[0] = TRUE;
    // The layout shows 9 panes, and the event is expected to change it to 16.
    m_view.m_nScreenMode = 9;

    ASSERT_EQ(1, m_opener.OnRemoteEventConnect(Event("127.0.0.9", {2, 4}, 42)));
    EXPECT_TRUE(m_view.Logged("event-thread " + std::to_string(WM_EVT_SHOW) + " 1"));
    EXPECT_TRUE(m_view.Logged("layout 16 0"));
    ASSERT_EQ(std::vector<int>({1, 2}), m_view.OpenedPanes());
    EXPECT_EQ(2u, m_view.m_opens[0].record.channel);
    EXPECT_EQ(4u, m_view.m_opens[1].record.channel);
    for (const auto& open : m_view.m_opens) {
        EXPECT_STREQ("g-user", open.record.user);
        EXPECT_STREQ("g-pass", open.record.password);
        EXPECT_EQ(SESSION_LIVE, open.record.mode);
        EXPECT_STREQ("", open.strPhoneNumber);
        // Each opened pane gets the event's value, 42, with its alarm.
        EXPECT_TRUE(m_view.Logged("alarm " + std::to_string(open.nPane) + " 42"));
        EXPECT_TRUE(m_view.m_bRealTime[open.nPane]);
    }
}

TEST_F(SessionOpener, ACameraAlreadyShownOpensNothingAndAShownRecorderLendsItsRecord)
{
    // Pane 5 already shows channel 3 of this recorder, and the site store is empty.
    m_view.m_bConnected[5] = TRUE;
    m_view.m_records[5].mode = SESSION_LIVE;
    m_view.m_records[5].server = "127.0.0.9";
    m_view.m_records[5].user = "shown-user";
    m_view.m_records[5].channel = 3;
    m_view.m_nScreenMode = 16;

    // The result is 1 although nothing opens: the event counts as handled because its camera is on
    // screen.
    EXPECT_EQ(1, m_opener.OnRemoteEventConnect(Event("127.0.0.9", {3})));
    EXPECT_TRUE(m_view.m_opens.empty());
    EXPECT_FALSE(m_view.Logged("layout 16 0"));

    // No stored site at all: the pane showing the recorder gives the record.
    EXPECT_EQ(1, m_opener.OnRemoteEventConnect(Event("127.0.0.9", {3, 6})));
    ASSERT_EQ(1u, m_view.m_opens.size());
    EXPECT_EQ(6u, m_view.m_opens[0].record.channel);
    EXPECT_STREQ("shown-user", m_view.m_opens[0].record.user);
    EXPECT_EQ(0, m_view.m_opens[0].nPane);
}

// Three separate reasons to open nothing. A missing connect flag or a missing right gives 1, while
// an address without a site gives 0.
TEST_F(SessionOpener, EventsOpenNothingWithoutConnectRightOrSite)
{
    AddSite(0, "gate", "127.0.0.9", "1", "g", "p", kNoHotKey);
    RemoteEventRequest noConnect = Event("127.0.0.9", {1});
    noConnect.bConnect = FALSE;
    EXPECT_EQ(1, m_opener.OnRemoteEventConnect(noConnect));
    // Bit 1 alone; the live-monitoring right is bit 0.
    m_app.m_dwRights = 1u << 1;
    EXPECT_EQ(1, m_opener.OnRemoteEventConnect(Event("127.0.0.9", {1})));
    m_app.m_dwRights = 1u;
    EXPECT_EQ(0, m_opener.OnRemoteEventConnect(Event("127.0.0.77", {1})));
    EXPECT_TRUE(m_view.m_opens.empty());
}

TEST_F(SessionOpener, ADialUpEventFindsOnlyASiteStoredAtTheWholeDialUpAddress)
{
    // Sites whose address or name merely holds the dial-up address are other recorders.
    AddSite(0, "lan-twenty", "192.168.250.20", "1-4", "lan", "lan", kNoHotKey);
    AddSite(0, "192.168.250.2 annex", "10.0.0.5", "1-4", "annex", "annex", kNoHotKey);
    // One site's address begins with the wanted text and the other's name contains it. A search
    // for part of the text would pick one of them and send its user and password to the wrong
    // recorder.
    EXPECT_EQ(0, m_opener.OnRemoteEventConnect(Event("192.168.250.2", {1})));
    EXPECT_TRUE(m_view.m_opens.empty());

    // The whole address matches once the spaces are removed, and the record gets the address
    // without them.
    AddSite(0, "far side", " 192.168.250.2 ", "1-4", "far", "far", kNoHotKey);
    ASSERT_EQ(1, m_opener.OnRemoteEventConnect(Event("192.168.250.2", {1})));
    ASSERT_EQ(1u, m_view.m_opens.size());
    EXPECT_STREQ("far", m_view.m_opens[0].record.user);
    EXPECT_STREQ("192.168.250.2", m_view.m_opens[0].record.server);

    // A recorder at 192.168.250.20 keeps its own address and site.
    ASSERT_EQ(1, m_opener.OnRemoteEventConnect(Event("192.168.250.20", {2})));
    ASSERT_EQ(2u, m_view.m_opens.size());
    EXPECT_STREQ("lan", m_view.m_opens[1].record.user);
    EXPECT_STREQ("192.168.250.20", m_view.m_opens[1].record.server);
}

TEST_F(SessionOpener, InFullScreenAnEventLeavesItWithTheLeaveCommand)
{
    // No site is stored, so nothing can open, yet the event still leaves full screen: that step
    // does not depend on finding a site.
    m_view.m_bFullScreen = TRUE;
    m_opener.OnRemoteEventConnect(Event("127.0.0.9", {1}));
    EXPECT_TRUE(m_view.Logged("remember-full-screen"));
    // The command is posted and not run directly, so the view handles it after the event has
    // returned.
    const auto commands = m_view.PostedMessages(WM_COMMAND);
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(static_cast<WPARAM>(CViewSessionOpener::ID_LEAVE_FULL_SCREEN), commands[0].wParam);
}

// The view's window as the opener's posts reach it: a hidden window that hands the sensor
// message to the opener.
class ViewWindow
{
public:
    explicit ViewWindow(CViewSessionOpener& opener) : m_opener(opener)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &ViewWindow::Proc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "SessionOpenerTestView";
        ::RegisterClassA(&wc);
        // Creating the window already sends it messages, before the next line stores the pointer,
        // so Proc has to accept a NULL pointer.
        m_hWnd = ::CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, wc.hInstance, NULL);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Windows lets only the creating thread destroy a window, so the object must go out of scope
    // on the thread that made it.
    ~ViewWindow() { ::DestroyWindow(m_hWnd); }

    HWND m_hWnd;
    // A manual-reset event that starts unset, so it stays set if the message is handled before the
    // wait begins. The test closes the handle.
    HANDLE m_hHandled = ::CreateEventA(NULL, TRUE, FALSE, NULL);

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        auto* pThis = reinterpret_cast<ViewWindow*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (pThis != NULL && nMessage == CViewSessionOpener::MSG_REMOTE_EVENT_CONNECT) {
            // The event is set after the opener has finished, so a waiting test finds the session
            // already recorded.
            const LRESULT result = pThis->m_opener.OnRemoteEventMessage(lParam);
            ::SetEvent(pThis->m_hHandled);
            return result;
        }
        return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }

    CViewSessionOpener& m_opener;
};

TEST_F(SessionOpener, AnEventHandedInOnAWorkerThreadIsHandledOnTheViewsThread)
{
    AddSite(0, "gate", "127.0.0.9", "1-4", "g", "p", kNoHotKey);
    ViewWindow window(m_opener);
    // The opener posts to the view's window handle, so the fake must hold a real window for the
    // message to arrive.
    m_view.m_hWnd = window.m_hWnd;

    BOOL bPosted = FALSE;
    DWORD dwWorker = 0;
    std::thread worker([&] {
        dwWorker = ::GetCurrentThreadId();
        BYTE flags[16] = {};
        // Index 1 is channel 2, which the last check on the opened record expects.
        flags[1] = 1;
        bPosted = m_opener.OnRemoteEvent(TRUE, "127.0.0.9", flags, 3);
    });
    // The view's thread keeps its queue running while the worker hands the event in.
    const bool bHandled = MessagePump::PumpUntil(window.m_hHandled, 20000);
    // The join makes bPosted and dwWorker, written by the worker, ready to read. It also comes
    // before the fatal checks, since leaving the test with a joinable std::thread would end the
    // program.
    worker.join();
    ASSERT_TRUE(bPosted);
    ASSERT_TRUE(bHandled);
    ASSERT_EQ(1u, m_view.m_opens.size());
    EXPECT_EQ(::GetCurrentThreadId(), m_view.m_opens[0].dwThreadId);
    EXPECT_NE(dwWorker, m_view.m_opens[0].dwThreadId);
    EXPECT_EQ(2u, m_view.m_opens[0].record.channel);

    // While the view stops, events are dropped before they are posted.
    m_view.m_bStopping = TRUE;
    BYTE flags[16] = {1};
    // FALSE tells the caller that nothing was posted.
    EXPECT_FALSE(m_opener.OnRemoteEvent(TRUE, "127.0.0.9", flags, 3));
    ::CloseHandle(window.m_hHandled);
}

// ---- the Open sheet's choice ------------------------------------------------------------------

TEST_F(SessionOpener, OneLocalFileGoesOutAsAnOpenSessionMessage)
{
    m_view.m_nSelected = 7;
    m_view.m_nSheetResult = IDOK;
    m_view.m_sheetChoice.nOpenMode = SESSION_LOCAL_FILE;
    m_view.m_sheetChoice.nFiles = 1;
    m_view.m_sheetChoice.files[0].mode = SESSION_LOCAL_FILE;
    m_view.m_sheetChoice.files[0].server = "C:\\rec\\a.yrb";

    m_opener.OnFileOpen();
    // A single file is not opened in place: its record goes into the view's own record, with the
    // selected pane filled in, and a message asks for the open.
    EXPECT_TRUE(m_view.m_opens.empty());
    EXPECT_TRUE(m_view.Logged("post-open 7"));
    EXPECT_STREQ("C:\\rec\\a.yrb", m_view.m_ownRecord.server);
    EXPECT_EQ(7u, m_view.m_ownRecord.pane);
    EXPECT_TRUE(m_view.m_bSheetRealTime) << "the sheet shows the current RealTime choice";
}

TEST_F(SessionOpener, SeveralFilesOpenFromTheSelectedPaneWrapping)
{
    m_view.m_nSelected = 14;
    m_view.m_options.bRealTime = 0;
    // Set beforehand, so the check at the end shows that the opener switched it off and not that
    // it was never on.
    m_view.m_bRealTime[15] = TRUE;
    OpenSheetChoice choice;
    choice.nOpenMode = SESSION_LOCAL_FILE;
    choice.nFiles = 3;
    for (int k = 0; k < 3; ++k)
        choice.files[k].server.Format("f%d.yrb", k);

    m_opener.OpenChoice(choice);
    EXPECT_TRUE(m_view.Logged("layout-for 3"));
    // Three files from pane 14 give 14, 15 and (14 + 2) % 16 = 0.
    ASSERT_EQ(std::vector<int>({14, 15, 0}), m_view.OpenedPanes());
    EXPECT_STREQ("f2.yrb", m_view.m_opens[2].record.server);
    EXPECT_EQ(0u, m_view.m_opens[2].record.pane);
    EXPECT_FALSE(m_view.m_bRealTime[15]) << "RealTime off switches the display off";
}

TEST_F(SessionOpener, EachRecordDialsWithItsOwnNumberAndAFailedDialEndsTheBatch)
{
    OpenSheetChoice choice;
    choice.nOpenMode = SESSION_LIVE;
    choice.nSessions = 3;
    choice.sessions[0].server = "127.0.0.2";
    choice.sessions[0].channel = 1;
    choice.sessions[1].server = "192.168.250.1";
    choice.sessions[1].phoneNumber = "5550100";
    choice.sessions[1].channel = 1;
    // The same recorder and number on another channel, so two dialled sessions follow one network
    // session.
    choice.sessions[2] = choice.sessions[1];
    choice.sessions[2].channel = 2;
    m_view.m_nSelected = 2;

    m_opener.OpenChoice(choice);
    ASSERT_EQ(std::vector<int>({2, 3, 4}), m_view.OpenedPanes());
    EXPECT_STREQ("", m_view.m_opens[0].strPhoneNumber) << "the network site is never dialled";
    EXPECT_STREQ("5550100", m_view.m_opens[1].strPhoneNumber);
    EXPECT_STREQ("5550100", m_view.m_opens[2].strPhoneNumber);
    EXPECT_FALSE(m_view.m_buttons[CViewSessionOpener::ID_OPEN_BUTTON]);
    EXPECT_TRUE(m_view.m_buttons[CViewSessionOpener::ID_CLOSE_ALL_BUTTON]);

    // A dial that fails ends the batch; a failed network open does not.
    FakeSessionView& view = m_view;
    // The first batch left these panes connected, and a busy selected pane would make OpenChoice
    // refuse the second batch outright.
    for (BOOL& b : view.m_bConnected)
        b = FALSE;
    view.m_opens.clear();
    // Channel 1 is used by the network session and by the first dialled one, so both fail. The
    // batch goes on after the first failure and ends after the second, so pane 4 is not tried.
    view.m_failOpen = [](const SessionRecord& r) { return r.channel == 1; };
    m_opener.OpenChoice(choice);
    ASSERT_EQ(std::vector<int>({2, 3}), m_view.OpenedPanes());
    // Nothing is connected in the end, so the buttons return to their state without sessions.
    EXPECT_TRUE(m_view.m_buttons[CViewSessionOpener::ID_OPEN_BUTTON]);
    EXPECT_FALSE(m_view.m_buttons[CViewSessionOpener::ID_CLOSE_ALL_BUTTON]);
}

TEST_F(SessionOpener, PlaybackWithRecordingHandsTheSheetsChoiceToTheSite)
{
    OpenSheetChoice choice;
    choice.nOpenMode = SESSION_PLAYBACK_RECORD;
    choice.nSessions = 1;
    choice.sessions[0].mode = SESSION_PLAYBACK_RECORD;
    choice.sessions[0].server = "127.0.0.2";
    // With the video switch on, this text must reach the view as the switch route.
    choice.sessions[0].extra = "3/1";
    choice.bRecording = TRUE;
    choice.nRecordMinutes = 30;
    m_view.m_bVideoSwitch = TRUE;

    m_opener.OpenChoice(choice);
    ASSERT_EQ(1u, m_view.m_opens.size());
    EXPECT_TRUE(m_view.m_opens[0].bRecording);
    EXPECT_EQ(30u, m_view.m_opens[0].nMinutes);
    EXPECT_EQ(SESSION_PLAYBACK_RECORD, m_view.m_opens[0].dwMode);
    EXPECT_FALSE(m_view.Logged("layout-for 1")) << "one session keeps the layout";
    EXPECT_TRUE(m_view.Logged("switch 3/1"));
    // A playback session takes the site selection off its pane, where live sessions from the
    // command line set it.
    EXPECT_TRUE(m_view.Logged("deselect-site 0"));
}

TEST_F(SessionOpener, NothingOpensOnABusySelectedPaneOrAfterCancel)
{
    OpenSheetChoice choice;
    choice.nOpenMode = SESSION_LIVE;
    choice.nSessions = 1;
    choice.sessions[0].server = "127.0.0.2";
    // A pane that is still dialling counts as busy, although it is not connected yet.
    m_view.m_bDialling[0] = TRUE;
    m_opener.OpenChoice(choice);
    EXPECT_TRUE(m_view.m_opens.empty());

    // Frees the pane again and gives the sheet a valid choice, so Cancel is the one reason left
    // for opening nothing.
    m_view.m_bDialling[0] = FALSE;
    m_view.m_nSheetResult = IDCANCEL;
    m_view.m_sheetChoice = choice;
    m_opener.OnFileOpen();
    EXPECT_TRUE(m_view.m_opens.empty());
    // Groups may have been edited in the sheet before Cancel, so the buttons are refreshed and the
    // focus returns either way.
    EXPECT_TRUE(m_view.Logged("group-buttons"));
    EXPECT_TRUE(m_view.Logged("focus"));
}

TEST_F(SessionOpener, AClickEndsTheAlarmsOnlyInSensorMode1002AfterAnAlarmStarted)
{
    MSG click = {};
    click.message = WM_LBUTTONDOWN;
    m_view.m_options.nSensorMode = 1002;
    // The mode fits, but no alarm has started, so the click is an ordinary one.
    m_opener.FilterMessage(click);
    EXPECT_FALSE(m_view.Logged("end-alarms"));

    m_opener.SetAlarmClick(TRUE);
    // Now the alarm flag is set and the mode is wrong, so both conditions are shown to be needed.
    m_view.m_options.nSensorMode = 1001;
    m_opener.FilterMessage(click);
    EXPECT_FALSE(m_view.Logged("end-alarms"));

    m_view.m_options.nSensorMode = 1002;
    m_opener.FilterMessage(click);
    EXPECT_TRUE(m_view.Logged("end-alarms"));
    // Ending the alarms clears the flag, so later clicks do nothing until another alarm sets it.
    EXPECT_FALSE(m_opener.IsAlarmClick());
}
} // namespace
