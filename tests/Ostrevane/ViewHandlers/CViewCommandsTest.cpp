// The view's command table against the fakes: what reaches the selected site, the panels,
// Panorama, the sliders and the wheel, and the pop-up menu's items.

#include "CTimeSyncSender.h"
#include "CTwoWayAudioStarter.h"
#include "CViewCommands.h"
#include "CViewConfigure.h"
#include "CViewGroupButtons.h"
#include "CViewLayoutCommands.h"
#include "CViewPanorama.h"
#include "CViewPopupMenu.h"
#include "OptionSettings.h"
#include "ViewCommandIds.h"
#include "ViewHandlerFakes.h"
#include "ViewMessages.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace ViewTests;

namespace
{
// Feeds command IDs, slider scrolls and wheel turns into CViewCommands and checks what arrives in
// the fakes. The command object and its five helper parts hold references to the same view, sites
// and options, so an effect can be read in one place whichever part caused it. The fixture's tests
// start with pane 3 selected, connected and live, and with the stored profile wiped. The pop-up
// menu is tested without the fixture, by building it and reading its items back through the Win32
// menu calls.
class ViewCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Wiped here as well as in TearDown, because a run that ended early may have left stored
        // values behind.
        DeleteOwnKey("ViewCommands");
        m_view.m_nSelected = 3;
        m_sites[3].bConnected = TRUE;
        m_sites[3].dwMode = SESSION_LIVE;
    }
    void TearDown() override { DeleteOwnKey("ViewCommands"); }

    // Members are constructed in the order of declaration. The fakes and options come before the
    // objects that take references to them, and m_commands comes last because it refers to all the
    // helper parts.
    FakeViewHost m_view;
    FakeSites m_sites;
    FakeGroups m_groups;
    FakeWorkerControl m_workers;
    FakeTimerHost m_timers;
    FakeGroupSocket m_socket;
    RecordingStarter m_starter;
    OptionSettings m_options;
    TestViewApplication m_app{"ViewCommands"};
    CTimeSyncSender m_timeSync{m_socket, m_timers, m_options};
    CViewLayoutCommands m_layout{m_view, m_sites};
    CViewGroupButtons m_groupButtons{m_view, m_sites, m_groups, m_options};
    CViewPanorama m_panorama{m_view, m_sites, m_app, m_options};
    CViewConfigure m_configure{m_view, m_sites, m_app, m_options, m_workers, m_timeSync, m_panorama, m_groupButtons};
    CTwoWayAudioStarter m_twoWay{m_view, m_sites, m_app, m_starter};
    CViewCommands m_commands{m_view, m_sites, m_app, m_workers,
                             CViewCommands::Parts{m_layout, m_groupButtons, m_configure, m_panorama, m_twoWay}};
};

struct PaneCommandCase
{
    UINT nId;
    std::vector<std::string> activeLog;   // what the site sees when it is active
    // TRUE: the command is dropped when the pane is not connected. FALSE: it reaches the site
    // either way.
    BOOL bNeedsActive;
};

TEST_F(ViewCommands, PaneCommandsReachTheSelectedSite)
{
    // 1101 and 33011 lead to the same action, as do 1102 and 33010. 32794 is one command that
    // sends four captions, and their order 0 to 3 is part of the expectation.
    const PaneCommandCase cases[] = {
        {1101, {"Snapshot 3"}, TRUE},     {33011, {"Snapshot 3"}, TRUE},
        {1102, {"Print 3"}, TRUE},        {33010, {"Print 3"}, TRUE},
        {32798, {"ToTop 3"}, TRUE},       {32789, {"Caption 3 0"}, FALSE},
        {32790, {"Caption 3 1"}, FALSE},  {32791, {"Caption 3 2"}, FALSE},
        {32792, {"Caption 3 3"}, FALSE},
        {32794, {"Caption 3 0", "Caption 3 1", "Caption 3 2", "Caption 3 3"}, FALSE},
    };
    for (const PaneCommandCase& c : cases)
    {
        for (BOOL bActive : {TRUE, FALSE})
        {
            // The fake's log grows across commands, so it is emptied before each one to hold the
            // result of this case alone.
            m_sites.m_log.clear();
            m_sites[3].bConnected = bActive;
            EXPECT_TRUE(m_commands.OnCommand(c.nId)) << c.nId;
            // With the pane inactive, 1101 must leave the log empty, while 32789 must still give
            // "Caption 3 0".
            const std::vector<std::string> expected =
                (bActive || !c.bNeedsActive) ? c.activeLog : std::vector<std::string>{};
            EXPECT_EQ(expected, m_sites.m_log) << c.nId << " active " << bActive;
        }
    }
}

TEST_F(ViewCommands, SiteCommandsAndTheirLatches)
{
    m_commands.OnCommand(ID_VIEW_SITE_COMMAND_12);
    m_commands.OnCommand(ID_VIEW_PAUSE);
    // Stops the test here if a command is missing, since the lines below index the vector.
    ASSERT_EQ(2u, m_sites.m_commands.size());
    EXPECT_EQ(SITE_COMMAND_SEEK, m_sites.m_commands[0].nCode);
    EXPECT_EQ(0, m_sites.m_commands[0].nArgument);
    EXPECT_EQ(SITE_COMMAND_PAUSE, m_sites.m_commands[1].nCode);
    // Counted over both commands, so exactly one "TransportLatch 0" may come from the pair.
    EXPECT_EQ(1, m_view.CountLog("TransportLatch 0"));
}

TEST_F(ViewCommands, ViewWideCommands)
{
    m_commands.OnCommand(ID_VIEW_FILE_OPEN);
    m_commands.OnCommand(ID_VIEW_CLOSE_PANE_BUTTON);
    m_commands.OnCommand(ID_VIEW_CLOSE_ALL_BUTTON);
    m_commands.OnCommand(ID_VIEW_MENU_EXIT);
    // One log over all four commands, compared as a whole: the order counts, and an extra call to
    // the view fails the test. A handler that gains a logged call needs its entry here.
    const std::vector<std::string> expected = {"FileOpen",        "UpdateButtons",   "ClosePane",     "CloseAll",
                                               "KillTimer 104",   "KillTimer 105",   "UpdateButtons", "Exit"};
    EXPECT_EQ(expected, m_view.m_log);
    m_commands.OnCommand(ID_VIEW_SHOW_EVENT_LIST);
    ASSERT_EQ(1u, m_workers.m_eventThread.m_posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_EVT_SHOW), m_workers.m_eventThread.m_posted[0].nMessage);
    EXPECT_EQ(1u, m_workers.m_eventThread.m_posted[0].wParam);
    // An ID outside the table is reported as not handled, so the caller can tell it from a command
    // that ran.
    EXPECT_FALSE(m_commands.OnCommand(12345));
}

TEST_F(ViewCommands, OverlayPanelNeedsRightSix)
{
    m_view.m_buttons[ID_VIEW_PANEL_PAN_TILT].bLatched = TRUE;
    m_view.m_buttons[ID_VIEW_PANEL_AUX].bLatched = TRUE;
    // Every right except number 6, which shows that no other right can stand in for it. The
    // refused command must leave the log empty and the latches as they were.
    m_app.m_dwRights = ~(1u << 6);
    m_commands.OnCommand(ID_VIEW_OVERLAY_PANEL);
    EXPECT_TRUE(m_view.m_log.empty());
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_PANEL_PAN_TILT].bLatched);

    // Bit 6 alone, 0x40, is enough.
    m_app.m_dwRights = 1u << 6;
    m_commands.OnCommand(ID_VIEW_OVERLAY_PANEL);
    // The panels exclude one another: opening the overlay panel releases the two latches set at
    // the start.
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_PANEL_PAN_TILT].bLatched);
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_PANEL_AUX].bLatched);
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_OVERLAY_PANEL].bLatched);
    const std::vector<std::string> expected = {"ShowPanel 2", "RefreshOverlay"};
    EXPECT_EQ(expected, m_view.m_log);
}

TEST_F(ViewCommands, ZoomModeFlipsAndLatches)
{
    // The command carries no on/off argument; each call flips the mode, and the button's latch
    // must follow it.
    m_commands.OnCommand(ID_VIEW_ZOOM_MODE);
    EXPECT_TRUE(m_view.m_bZoom);
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_ZOOM_MODE].bLatched);
    m_commands.OnCommand(ID_VIEW_ZOOM_MODE);
    EXPECT_FALSE(m_view.m_bZoom);
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_ZOOM_MODE].bLatched);
}

TEST_F(ViewCommands, PanoramaClosesSessionsInUseAndIsStored)
{
    // Switched on first so that the reset by Panorama can be seen.
    m_view.m_bZoom = TRUE;
    m_commands.OnCommand(ID_VIEW_PANORAMA);
    EXPECT_EQ(1, m_options.bPanorama);
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_PANORAMA].bLatched);
    EXPECT_EQ(1, m_view.CountLog("CloseAll"));
    EXPECT_FALSE(m_view.m_bZoom);
    // The default passed is the opposite of the expected value, here and in the later read, so a
    // value that was never stored fails the check.
    EXPECT_EQ(1u, m_app.GetProfileInt("Options", "Panorama", 0));

    // Nothing in use: nothing closed.
    m_sites[3].bConnected = FALSE;
    m_commands.OnCommand(ID_VIEW_PANORAMA);
    EXPECT_EQ(0, m_options.bPanorama);
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_PANORAMA].bLatched);
    // The log is not cleared in this test, so a count still at 1 means this second command closed
    // nothing.
    EXPECT_EQ(1, m_view.CountLog("CloseAll"));
    EXPECT_EQ(0u, m_app.GetProfileInt("Options", "Panorama", 1));

    // A busy site counts as in use.
    m_sites[9].bBusy = TRUE;
    // Pane 9 is not the selected one, so the check for sessions in use has to look beyond pane 3.
    m_commands.OnCommand(ID_VIEW_PANORAMA);
    EXPECT_EQ(2, m_view.CountLog("CloseAll"));
}

TEST_F(ViewCommands, RealTimeOfAPlaybackSiteDrivesTheSpeedSlider)
{
    m_sites[3].dwMode = SESSION_PLAYBACK_RECORD;
    m_commands.OnCommand(ID_VIEW_REAL_TIME);
    EXPECT_TRUE(m_sites[3].bRealTime);
    // Real time and a hand-set speed exclude each other: turning it on disables the slider, and
    // turning it off enables it again.
    EXPECT_FALSE(m_view.m_sliderEnabled[ID_VIEW_SPEED_SLIDER]);
    m_commands.OnCommand(ID_VIEW_REAL_TIME);
    EXPECT_TRUE(m_view.m_sliderEnabled[ID_VIEW_SPEED_SLIDER]);

    m_sites[3].dwMode = SESSION_LIVE;
    // Emptied so that a later write by the handler would show. For a live session the command must
    // not touch a slider at all, not even to set the state it already has.
    m_view.m_sliderEnabled.clear();
    m_commands.OnCommand(ID_VIEW_REAL_TIME);
    EXPECT_TRUE(m_view.m_sliderEnabled.empty());
}

TEST_F(ViewCommands, VolumeSliderSetsTheLevelWhenReleased)
{
    m_view.SetSliderRange(ID_VIEW_VOLUME_SLIDER, 10000);
    // Tracking only marks the drag; the site keeps its level of 0 until TB_ENDTRACK arrives.
    m_commands.OnVScroll(ID_VIEW_VOLUME_SLIDER, TB_THUMBTRACK, 3000);
    EXPECT_TRUE(m_commands.IsVolumeDragging());
    EXPECT_EQ(0, m_sites[3].nAudioLevel);
    m_commands.OnVScroll(ID_VIEW_VOLUME_SLIDER, TB_ENDTRACK, 3000);
    EXPECT_FALSE(m_commands.IsVolumeDragging());
    // The slider runs opposite to the level: range 10000 less position 3000 gives 7000.
    EXPECT_EQ(7000, m_sites[3].nAudioLevel);
}

struct SkipCase
{
    DWORD dwMode;
    DWORD dwPump;
    BOOL bSet;
};

TEST_F(ViewCommands, SkipSliderSetsLiveAlwaysAndPlaybackUnlessPlaying)
{
    // A live session takes the number whatever the pump value is. Of the playback rows only the
    // one with 13 refuses it; 14 and, for a local file, 17 accept it.
    const SkipCase cases[] = {
        {SESSION_LIVE, 0, TRUE}, {SESSION_LIVE, 13, TRUE}, {SESSION_PLAYBACK, 14, TRUE},
        {SESSION_PLAYBACK, 13, FALSE}, {SESSION_LOCAL_FILE, 17, TRUE},
    };
    for (const SkipCase& c : cases)
    {
        m_sites.m_log.clear();
        m_sites[3].dwMode = c.dwMode;
        m_sites[3].dwPump = c.dwPump;
        m_commands.OnVScroll(ID_VIEW_SPEED_SLIDER, TB_THUMBTRACK, 4);
        // Dragging alone sends nothing, in the accepted cases too.
        EXPECT_TRUE(m_sites.m_log.empty());
        m_commands.OnVScroll(ID_VIEW_SPEED_SLIDER, TB_ENDTRACK, 4);
        const std::vector<std::string> expected = c.bSet ? std::vector<std::string>{"SkipNumber 3 4"} : std::vector<std::string>{};
        EXPECT_EQ(expected, m_sites.m_log) << c.dwMode << " " << c.dwPump;
    }
}

TEST_F(ViewCommands, ReleasingThePositionSliderSeeksThere)
{
    m_sites[3].dwMode = SESSION_PLAYBACK;
    // The position passed while dragging, 900, is ignored; the seek takes the 1200 that comes with
    // the release.
    m_commands.OnHScroll(ID_VIEW_POSITION_SLIDER, TB_THUMBTRACK, 900);
    EXPECT_TRUE(m_sites.m_commands.empty());
    m_commands.OnHScroll(ID_VIEW_POSITION_SLIDER, TB_ENDTRACK, 1200);
    ASSERT_EQ(1u, m_sites.m_commands.size());
    EXPECT_EQ(SITE_COMMAND_SEEK, m_sites.m_commands[0].nCode);
    EXPECT_EQ(1200, m_sites.m_commands[0].nArgument);
}

TEST_F(ViewCommands, WheelZoomsPlainAndGroupSessionsOnly)
{
    const POINT pt = {100, 100};
    for (DWORD dwKind : {OPEN_KIND_PLAIN, OPEN_KIND_GROUP, OPEN_KIND_ALL_PANES, OPEN_KIND_ALL_PANES_QUIET})
    {
        m_sites.m_log.clear();
        m_sites[3].dwOpenKind = dwKind;
        m_commands.OnMouseWheel(120, pt);
        const BOOL bZoom = dwKind == OPEN_KIND_PLAIN || dwKind == OPEN_KIND_GROUP;
        EXPECT_EQ(bZoom ? 1u : 0u, m_sites.m_log.size()) << dwKind;
    }
    m_sites[3].bConnected = FALSE;
    // The loop ends on a kind that does not zoom. Setting the plain kind again leaves the missing
    // connection as the only reason for an empty log.
    m_sites[3].dwOpenKind = OPEN_KIND_PLAIN;
    m_sites.m_log.clear();
    m_commands.OnMouseWheel(-120, pt);
    EXPECT_TRUE(m_sites.m_log.empty());
}

TEST_F(ViewCommands, ChannelButtonsAndLayoutsAreRouted)
{
    m_commands.OnCommand(1305);
    ASSERT_EQ(1u, m_sites.m_commands.size());
    EXPECT_EQ(SITE_COMMAND_CHANNEL, m_sites.m_commands[0].nCode);
    // The channel is the ID less 1300: 1305 gives 5.
    EXPECT_EQ(5, m_sites.m_commands[0].nArgument);
    m_commands.OnCommand(1336);
    EXPECT_EQ(9, m_view.m_nScreenMode);
}

// The owner-drawn menus' library for one test, as the program runs it.
class ScopedMenuLibrary
{
public:
    // Tied to a scope so that Stop also runs when an ASSERT leaves the test early.
    ScopedMenuLibrary() { CImageMenuLibrary::Start(); }
    ~ScopedMenuLibrary() { CImageMenuLibrary::Stop(); }
};

TEST(ViewPopupMenu, OwnerDrawnMenuWithTheItemsInOrder)
{
    // Declared before the menu, so it is destroyed after it and the library is still running while
    // the menu is taken down.
    ScopedMenuLibrary library;
    CViewPopupMenu popup;
    ASSERT_TRUE(popup.Build());
    HMENU hMenu = popup.Menu().m_hMenu;
    ASSERT_NE(static_cast<HMENU>(NULL), hMenu);
    // A null text marks a separator, whose ID is not compared.
    const struct
    {
        UINT nId;
        const char* pszText;
    } expected[] = {{33001, "Configure"}, {0, nullptr}, {33010, "Print Image"}, {0, nullptr},
                    {33011, "Back-up Image"}, {0, nullptr}, {33007, "Exit Application"}};
    ASSERT_EQ(7, ::GetMenuItemCount(hMenu));
    for (int i = 0; i < 7; ++i)
    {
        MENUITEMINFOA info = {};
        // GetMenuItemInfo needs the structure's size filled in before the call.
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        // TRUE makes i a position and not a command ID; separators could not be told apart by ID.
        ASSERT_TRUE(::GetMenuItemInfoA(hMenu, i, TRUE, &info)) << i;
        if (expected[i].pszText == nullptr)
        {
            EXPECT_NE(0u, info.fType & MFT_SEPARATOR) << i;
            continue;
        }
        // Every item is drawn by the menu's style; its text is the menu's record.
        EXPECT_EQ(0u, info.fType & MFT_SEPARATOR) << i;
        EXPECT_NE(0u, info.fType & MFT_OWNERDRAW) << i;
        EXPECT_EQ(expected[i].nId, info.wID) << i;
        CString text;
        EXPECT_TRUE(popup.Menu().GetItemText(i, text, MF_BYPOSITION)) << i;
        EXPECT_STREQ(expected[i].pszText, text.GetString()) << i;
    }
    // Building again keeps the one menu.
    EXPECT_TRUE(popup.Build());
    // The same handle and still seven items: a second Build neither replaces the menu nor appends
    // to it.
    EXPECT_EQ(hMenu, popup.Menu().m_hMenu);
    EXPECT_EQ(7, ::GetMenuItemCount(hMenu));
}
}
