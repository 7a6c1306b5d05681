// The session handlers against the fakes: opening a record in a pane (plain and Panorama),
// a dropped file, the selected pane's controls, the joystick and group touring's stop.

#include "CViewGroupButtons.h"
#include "CViewPanorama.h"
#include "CViewSessionHandlers.h"
#include "OptionSettings.h"
#include "ViewCommandIds.h"
#include "ViewHandlerFakes.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

using namespace ViewTests;

namespace
{
// A message-only window whose queue a test reads.
struct QueueWindow
{
    // HWND_MESSAGE gives a window that is never visible but can still receive posted messages.
    // They land in the queue of the thread that created it, so the test must read them on that
    // same thread. STATIC is a predefined class, so nothing has to be registered.
    QueueWindow() : hWnd(::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL)) {}
    // Windows lets only the creating thread destroy a window, so the object has to die on the
    // thread that made it.
    ~QueueWindow() { ::DestroyWindow(hWnd); }
    HWND Handle() const { return hWnd; }
    HWND hWnd;
};

class SessionHandlers : public ::testing::Test
{
protected:
    SessionHandlers()
    {
        // The selected pane and the record's pane are both 5, so a test that changes neither works
        // on the selected pane.
        m_view.m_nSelected = 5;
        m_record.mode = SESSION_LIVE;
        m_record.server = "127.0.0.2";
        m_record.channel = 3;
        m_record.pane = 5;
    }

    FakeViewHost m_view;
    FakeSites m_sites;
    FakeGroups m_groups;
    OptionSettings m_options;
    TestViewApplication m_app{"ViewSessions"};
    CViewPanorama m_panorama{m_view, m_sites, m_app, m_options};
    CViewGroupButtons m_groupButtons{m_view, m_sites, m_groups, m_options};
    // Declared after the objects it is given, since members are built in declaration order and
    // destroyed in reverse.
    CViewSessionHandlers m_handlers{m_view, m_sites, m_options, m_panorama, m_groupButtons};
    SessionRecord m_record;
};

TEST_F(SessionHandlers, OpensTheRecordInItsPaneAndSetsTheOpenButtons)
{
    m_options.bRealTime = 1;
    EXPECT_EQ(1, m_handlers.OnOpenSession(5, m_record));
    ASSERT_EQ(1u, m_sites.m_opened.size());
    EXPECT_EQ(5, m_sites.m_openPanes[0]);
    EXPECT_EQ(OPEN_KIND_PLAIN, m_sites.m_openKinds[0]);
    EXPECT_STREQ("127.0.0.2", m_sites.m_opened[0].server);
    EXPECT_EQ(OPEN_KIND_PLAIN, m_sites[5].dwOpenKind);
    EXPECT_TRUE(m_sites[5].bRealTime);
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_FILE_OPEN].bEnabled);
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_CLOSE_PANE_BUTTON].bEnabled);
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_CLOSE_ALL_BUTTON].bEnabled);
    // The selected pane is heard unless audio is disabled; AudioOfTheOpenedPane covers the other
    // combinations.
    EXPECT_FALSE(m_sites[5].bMuted);
    EXPECT_EQ(0, m_view.CountLog("CloseAll"));
    // The whole bar follows the opened session.
    EXPECT_EQ(1, m_view.CountLog("UpdateButtons"));
}

struct AudioCase
{
    // Pane 5 is the selected one, 7 is any other.
    int nPane;
    int bAllAudio;
    int bDisableAudio;
    BOOL bMuted;
};

TEST_F(SessionHandlers, AudioOfTheOpenedPane)
{
    // A pane is muted when audio is disabled, or when it is not selected and bAllAudio is off. So
    // pane 7 is muted at 0, 0, heard at 1, 0 and muted again at 1, 1, because disabling outranks
    // bAllAudio.
    const AudioCase cases[] = {
        {5, 0, 0, FALSE}, {5, 0, 1, TRUE}, {7, 0, 0, TRUE}, {7, 1, 0, FALSE}, {7, 1, 1, TRUE},
    };
    for (const AudioCase& c : cases)
    {
        // Fresh sites for each row, so a mute left by one row cannot pass for the result of the
        // next.
        FakeSites sites;
        m_options.bAllAudio = c.bAllAudio;
        m_options.bDisableAudio = c.bDisableAudio;
        CViewSessionHandlers handlers(m_view, sites, m_options, m_panorama, m_groupButtons);
        m_record.pane = c.nPane;
        handlers.OnOpenSession(c.nPane, m_record);
        EXPECT_EQ(c.bMuted, sites[c.nPane].bMuted) << c.nPane << c.bAllAudio << c.bDisableAudio;
    }
}

TEST_F(SessionHandlers, AFailedOpenLeavesTheOpenButtons)
{
    m_sites[5].bOpenWorks = FALSE;
    // Cleared beforehand, so that a failed open which still enabled the button would be noticed.
    m_view.m_buttons[ID_VIEW_CLOSE_ALL_BUTTON].bEnabled = FALSE;
    // The result is 1 as for a successful open, so a caller cannot tell failure from it.
    EXPECT_EQ(1, m_handlers.OnOpenSession(5, m_record));
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_FILE_OPEN].bEnabled);
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_CLOSE_ALL_BUTTON].bEnabled);
    EXPECT_EQ(0, m_view.CountLog("UpdateButtons"));
}

TEST_F(SessionHandlers, PanoramaOpensInPaneZeroOverAllPanes)
{
    m_options.bPanorama = 1;
    m_options.bRealTime = 1;
    // Zoom and the site's real time start switched on, so the checks below prove that opening
    // turns them off rather than finding them off.
    m_view.m_bZoom = TRUE;
    m_sites[0].bRealTime = TRUE;
    m_handlers.OnOpenSession(5, m_record);
    EXPECT_EQ(1, m_view.CountLog("CloseAll"));
    EXPECT_FALSE(m_view.m_bZoom);
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_ZOOM_MODE].bLatched);
    EXPECT_EQ(0, m_view.m_nSelected);
    ASSERT_EQ(1u, m_sites.m_openPanes.size());
    EXPECT_EQ(0, m_sites.m_openPanes[0]);
    // The pane inside the record is rewritten from 5 to 0 as well, so it agrees with the pane
    // passed beside it.
    EXPECT_EQ(0u, m_sites.m_opened[0].pane);
    EXPECT_EQ(OPEN_KIND_ALL_PANES, m_sites.m_openKinds[0]);
    EXPECT_EQ(OPEN_KIND_ALL_PANES, m_sites[0].dwOpenKind);
    EXPECT_FALSE(m_sites[0].bRealTime);   // real time never with Panorama
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_FILE_OPEN].bEnabled);
}

TEST_F(SessionHandlers, DroppedFileIsPostedAsALocalFileRecord)
{
    QueueWindow window;
    ASSERT_NE(static_cast<HWND>(NULL), window.Handle());
    // The window has to be set before the drop, because the record is posted to it rather than
    // opened at once.
    m_handlers.SetWindow(window.Handle());
    EXPECT_EQ(0, m_handlers.OnPaneOpenFile(3, "C:\\clips\\yard.yrb"));
    const SessionRecord& record = m_handlers.GetFileRecord();
    EXPECT_EQ(SESSION_LOCAL_FILE, record.mode);
    EXPECT_STREQ("C:\\clips\\yard.yrb", record.server);
    EXPECT_TRUE(record.user.IsEmpty());
    EXPECT_TRUE(record.password.IsEmpty());
    EXPECT_TRUE(record.siteName.IsEmpty());
    EXPECT_EQ(0u, record.channel);
    EXPECT_EQ(3u, record.pane);
    MSG msg;
    // The filter takes WM_OPEN_SESSION alone, so other messages in the queue cannot be mistaken
    // for it.
    ASSERT_TRUE(::PeekMessageA(&msg, window.Handle(), WM_OPEN_SESSION, WM_OPEN_SESSION, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
    // The message carries the address of the handler's own record, not a copy. The handler must
    // therefore outlive the message, and a second drop before it is handled would change what the
    // first one points to.
    EXPECT_EQ(reinterpret_cast<LPARAM>(&record), msg.lParam);
}

TEST_F(SessionHandlers, SiteButtonsForTheSelectedPaneByMode)
{
    m_view.SetSliderRange(ID_VIEW_VOLUME_SLIDER, 10000);
    m_sites[5].nAudioLevel = 2500;
    m_sites[5].nLength = 3600;
    m_sites[5].nPosition = 120;
    m_sites[5].nSpeed = 7;

    m_record.mode = SESSION_LIVE;
    // With wParam 1 the lParam is a pointer to a record; with 0, as in the stop test below, it is
    // a plain pane number.
    EXPECT_EQ(0, m_handlers.OnSiteButtons(1, reinterpret_cast<LPARAM>(&m_record)));
    EXPECT_EQ(1, m_view.CountLog("RefreshPanels"));
    // The volume slider runs upside down: 10000 - 2500 = 7500.
    EXPECT_EQ(7500, m_view.GetSliderPos(ID_VIEW_VOLUME_SLIDER));

    m_record.mode = SESSION_PLAYBACK;
    m_handlers.OnSiteButtons(1, reinterpret_cast<LPARAM>(&m_record));
    EXPECT_EQ(3600, m_view.GetSliderMax(ID_VIEW_POSITION_SLIDER));
    EXPECT_EQ(120, m_view.GetSliderPos(ID_VIEW_POSITION_SLIDER));
    EXPECT_EQ(7, m_view.GetSliderPos(ID_VIEW_SPEED_SLIDER));
    EXPECT_EQ(1, m_view.CountLog("ClearPanels"));

    // Another pane, or a busy site: the controls stay.
    m_record.pane = 6;
    // A length unlike the 3600 already shown, so copying it from the wrong pane would be visible.
    m_sites[6].nLength = 99;
    m_handlers.OnSiteButtons(1, reinterpret_cast<LPARAM>(&m_record));
    EXPECT_EQ(3600, m_view.GetSliderMax(ID_VIEW_POSITION_SLIDER));
    m_record.pane = 5;
    // The record is back on the selected pane, so being busy is the only thing that keeps the
    // length of 50 off the slider.
    m_sites[5].bBusy = TRUE;
    m_sites[5].nLength = 50;
    m_handlers.OnSiteButtons(1, reinterpret_cast<LPARAM>(&m_record));
    EXPECT_EQ(3600, m_view.GetSliderMax(ID_VIEW_POSITION_SLIDER));
    // The buttons are refreshed each time, the whole bar included (CLOSE ALL follows every
    // pane, not only the selected one).
    EXPECT_EQ(4, m_view.CountLog("RefreshChannelButtons"));
    EXPECT_EQ(4, m_view.CountLog("UpdateButtons"));
}

TEST_F(SessionHandlers, StoppedSelectedPaneClearsItsSliders)
{
    // Non-zero positions, all different, so both leaving them and clearing them can be seen.
    m_view.SetSliderPos(ID_VIEW_POSITION_SLIDER, 10);
    m_view.SetSliderPos(ID_VIEW_SPEED_SLIDER, 11);
    m_view.SetSliderPos(ID_VIEW_VOLUME_SLIDER, 12);
    m_handlers.OnSiteButtons(0, 4);   // not the selected pane
    EXPECT_EQ(10, m_view.GetSliderPos(ID_VIEW_POSITION_SLIDER));
    m_handlers.OnSiteButtons(0, 5);
    EXPECT_EQ(0, m_view.GetSliderPos(ID_VIEW_POSITION_SLIDER));
    EXPECT_EQ(0, m_view.GetSliderPos(ID_VIEW_SPEED_SLIDER));
    EXPECT_EQ(0, m_view.GetSliderPos(ID_VIEW_VOLUME_SLIDER));
    EXPECT_EQ(1, m_view.CountLog("ClearPanels"));
    // A stop of any pane refreshes the bar.
    EXPECT_EQ(2, m_view.CountLog("UpdateButtons"));
}

TEST_F(SessionHandlers, SiteRefreshRefreshesEveryButton)
{
    EXPECT_EQ(0, m_handlers.OnSiteRefresh());
    EXPECT_EQ(1, m_view.CountLog("UpdateButtons"));
    EXPECT_EQ(1, m_view.CountLog("RefreshChannelButtons"));
}

// One joystick event; nResult and bSent are separate because an event can be accepted without
// being forwarded.
struct JoystickCase
{
    BOOL bConnected;
    DWORD dwMode;
    int nCode;
    LRESULT nResult;
    BOOL bSent;
};

TEST_F(SessionHandlers, JoystickForwardsOnlyPanTiltCodesToALiveSite)
{
    // Codes 30 to 38 are forwarded, with 10 and 39 outside them. The result follows the
    // connection, not the sending: a connected site gives 1 even for code 39 or in playback, an
    // unconnected one gives 0.
    const JoystickCase cases[] = {
        {TRUE, SESSION_LIVE, 30, 1, TRUE},   {TRUE, SESSION_LIVE, 31, 1, TRUE},
        {TRUE, SESSION_LIVE, 38, 1, TRUE},   {TRUE, SESSION_LIVE, 10, 1, FALSE},
        {TRUE, SESSION_LIVE, 39, 1, FALSE},  {TRUE, SESSION_PLAYBACK, 30, 1, FALSE},
        {FALSE, 0, 30, 0, FALSE},
    };
    for (const JoystickCase& c : cases)
    {
        FakeSites sites;
        sites[5].bConnected = c.bConnected;
        sites[5].dwMode = c.dwMode;
        CViewSessionHandlers handlers(m_view, sites, m_options, m_panorama, m_groupButtons);
        EXPECT_EQ(c.nResult, handlers.OnJoystick(c.nCode, 3)) << c.nCode << " " << c.dwMode;
        // An ASSERT, because the checks below index the first command.
        ASSERT_EQ(c.bSent ? 1u : 0u, sites.m_commands.size()) << c.nCode << " " << c.dwMode;
        if (c.bSent)
        {
            EXPECT_EQ(5, sites.m_commands[0].nPane);
            EXPECT_EQ(c.nCode, sites.m_commands[0].nCode);
            EXPECT_EQ(3, sites.m_commands[0].nArgument);
        }
    }
}

TEST_F(SessionHandlers, FileListStopsGroupTouring)
{
    // No touring was started here, so both timers are killed without first asking whether they
    // run.
    EXPECT_EQ(1, m_handlers.OnSiteFileList());
    EXPECT_EQ(1, m_view.CountLog("KillTimer 104"));
    EXPECT_EQ(1, m_view.CountLog("KillTimer 105"));
}
}
