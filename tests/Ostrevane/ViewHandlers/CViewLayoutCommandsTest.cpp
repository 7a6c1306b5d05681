// The layout commands against the fake view: windowed and full-screen layouts, the next pane
// in full screen, entering and leaving full screen.

#include "CViewLayoutCommands.h"
#include "ViewCommandIds.h"
#include "ViewHandlerFakes.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

using namespace ViewTests;

namespace
{
// Drives the layout commands by id and checks the calls they make on a fake view, whose log keeps
// both the text and the order of those calls. Windowed and full-screen ids are separate ranges,
// and each id is claimed even when its layout cannot be shown or the view is in the wrong state.
// Entering full screen saves the windowed mode and tells the event thread to hide its list; each
// way out restores that mode and shows the list again. Tests that go through a table build a new
// view per row, so no state carries over.
class LayoutCommands : public ::testing::Test
{
protected:
    // The commands post WM_EVT_SHOW to this fake worker, where the full-screen tests read it back.
    LayoutCommands() : m_commands(m_view, m_sites) { m_commands.SetEventThread(&m_eventThread); }

    FakeViewHost m_view;
    FakeSites m_sites;
    FakeWorker m_eventThread;
    CViewLayoutCommands m_commands;
};

struct LayoutCase
{
    UINT nId;
    int nExpectedMode;   // 0: nothing changes
};

TEST_F(LayoutCommands, WindowedCommandsLayOutOnlyTheCountsTheViewCanShow)
{
    // Ten consecutive ids, of which only four lay anything out: 1332 gives 1 pane, 1334 gives 4,
    // 1336 gives 9 and 1339 gives 16. The other six still return TRUE but must not touch the view.
    const LayoutCase cases[] = {
        {1332, 1}, {1333, 0}, {1334, 4}, {1335, 0}, {1336, 9},
        {1337, 0}, {1338, 0}, {1339, 16}, {1340, 0}, {1341, 0},
    };
    for (const LayoutCase& c : cases)
    {
        FakeViewHost view;
        view.m_nScreenMode = 4;
        view.m_nSelected = 6;
        CViewLayoutCommands commands(view, m_sites);
        EXPECT_TRUE(commands.OnCommand(c.nId)) << c.nId;
        if (c.nExpectedMode == 0)
        {
            EXPECT_TRUE(view.m_log.empty()) << c.nId;
            EXPECT_EQ(4, view.m_nScreenMode) << c.nId;
            EXPECT_EQ(6, view.m_nSelected) << c.nId;
        }
        else
        {
            ASSERT_EQ(1u, view.m_log.size()) << c.nId;
            // The log line holds the mode, the pane and a last flag, which is 0 for a user's
            // command; the alarm layouts pass 1 there.
            EXPECT_EQ("SetScreenMode " + std::to_string(c.nExpectedMode) + " 6 0", view.m_log[0]) << c.nId;
            EXPECT_EQ(c.nExpectedMode, view.m_nScreenMode) << c.nId;
        }
    }
}

TEST_F(LayoutCommands, RepeatedWindowedCommandPagesOn)
{
    m_view.m_nScreenMode = 4;
    m_view.m_nSelected = 1;
    // Asking for the mode already shown moves to the next page instead. Pages of four start at 0,
    // 4, 8 and 12, so pane 1 leads to 4, and the second command leads to 8.
    m_commands.OnCommand(1334);
    EXPECT_EQ(1, m_view.m_nPagings);
    EXPECT_EQ(4, m_view.m_nSelected);
    m_commands.OnCommand(1334);
    EXPECT_EQ(8, m_view.m_nSelected);
}

TEST_F(LayoutCommands, FullScreenCommandsShowOnlyTheirLaidOutCounts)
{
    // Three different ids, 32803, 32804 and 32808, all end in the 9-pane layout, so the id's
    // offset in the range does not give the count.
    const LayoutCase cases[] = {
        {32800, 1}, {32801, 4}, {32802, 0}, {32803, 9}, {32804, 9},
        {32805, 0}, {32806, 16}, {32807, 0}, {32808, 9}, {32809, 0},
    };
    for (const LayoutCase& c : cases)
    {
        FakeViewHost view;
        view.m_bFullScreen = TRUE;
        view.m_nFullLayout = 4;
        view.m_nSelected = 3;
        CViewLayoutCommands commands(view, m_sites);
        EXPECT_TRUE(commands.OnCommand(c.nId)) << c.nId;
        if (c.nExpectedMode == 0)
        {
            EXPECT_TRUE(view.m_log.empty()) << c.nId;
            EXPECT_EQ(4, view.m_nFullLayout) << c.nId;
        }
        else
        {
            ASSERT_EQ(1u, view.m_log.size()) << c.nId;
            EXPECT_EQ("ShowFullScreen " + std::to_string(c.nExpectedMode) + " 3", view.m_log[0]) << c.nId;
            EXPECT_EQ(c.nExpectedMode, view.m_nFullLayout) << c.nId;
        }
    }
}

TEST_F(LayoutCommands, FullScreenCommandsOutsideFullScreenDoNothing)
{
    // The range includes the next-pane id, so that command is covered outside full screen as well.
    for (UINT nId = ID_VIEW_FULL_LAYOUT_FIRST; nId <= ID_VIEW_NEXT_FULL_PANE; ++nId)
        EXPECT_TRUE(m_commands.OnCommand(nId));
    EXPECT_TRUE(m_view.m_log.empty());
    EXPECT_EQ(0, m_view.m_nSelected);
}

TEST_F(LayoutCommands, NextPaneInFullScreen)
{
    m_view.m_bFullScreen = TRUE;
    m_view.m_nFullLayout = 4;
    m_view.m_nSelected = 5;
    // The step is the layout's pane count, 5 + 4 = 9. Having a connected live site in pane 9 is
    // what leads to the ClearSkip entry checked below.
    m_sites[9].bConnected = TRUE;
    m_sites[9].dwMode = SESSION_LIVE;
    m_commands.OnCommand(ID_VIEW_NEXT_FULL_PANE);
    EXPECT_EQ(9, m_view.m_nSelected);
    // The old pane's frame goes off before the selection moves; the new frame and the redraw
    // follow it.
    const std::vector<std::string> expected = {"Frame 5 off", "SelectPane 9", "Frame 9 on", "ShowFullScreen 4 9"};
    EXPECT_EQ(expected, m_view.m_log);
    ASSERT_EQ(1u, m_sites.m_log.size());
    EXPECT_EQ("ClearSkip 9", m_sites.m_log[0]);

    // Wraps past pane 15.
    m_view.m_nFullLayout = 9;
    m_view.m_nSelected = 12;
    // 12 + 9 = 21, and 21 - 16 = 5.
    m_commands.OnCommand(ID_VIEW_NEXT_FULL_PANE);
    EXPECT_EQ(5, m_view.m_nSelected);
}

TEST_F(LayoutCommands, NextPaneWithSixteenPanesDoesNothing)
{
    m_view.m_bFullScreen = TRUE;
    // With all 16 panes on screen a step of 16 would come back to the same pane, so not even a
    // redraw is expected.
    m_view.m_nFullLayout = 16;
    m_view.m_nSelected = 5;
    m_commands.OnCommand(ID_VIEW_NEXT_FULL_PANE);
    EXPECT_EQ(5, m_view.m_nSelected);
    EXPECT_TRUE(m_view.m_log.empty());
}

TEST_F(LayoutCommands, EnteringFullScreenHidesTheEventListAndShowsTheCurrentLayout)
{
    m_view.m_nScreenMode = 9;
    // Differs from the selected pane, which is still 0, so the log below proves that the layout
    // starts from m_nFullPane.
    m_view.m_nFullPane = 2;
    // The only connected site, and so the only one whose zoom is reset.
    m_sites[4].bConnected = TRUE;
    EXPECT_TRUE(m_commands.OnCommand(ID_VIEW_ENTER_FULL_SCREEN));
    EXPECT_TRUE(m_view.m_bFullScreen);
    EXPECT_EQ(9, m_view.m_nFullLayout);
    EXPECT_EQ(9, m_commands.GetSavedWindowedMode());
    const std::vector<std::string> expected = {"FillBlack", "ShowFullScreen 9 2", "InvalidateView"};
    EXPECT_EQ(expected, m_view.m_log);
    ASSERT_EQ(1u, m_eventThread.m_posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_EVT_SHOW), m_eventThread.m_posted[0].nMessage);
    // wParam 0 hides the list; leaving full screen posts 1 to show it.
    EXPECT_EQ(0u, m_eventThread.m_posted[0].wParam);
    EXPECT_EQ(std::vector<std::string>{"ResetZoom 4"}, m_sites.m_log);

    // 1244 in full screen does nothing more.
    m_view.m_log.clear();
    m_commands.OnCommand(ID_VIEW_ENTER_FULL_SCREEN);
    EXPECT_TRUE(m_view.m_log.empty());
}

TEST_F(LayoutCommands, OnePaneFullScreenIsNotPaintedBlack)
{
    m_view.m_nScreenMode = 1;
    m_commands.OnCommand(ID_VIEW_TOGGLE_FULL_SCREEN);
    EXPECT_EQ(0, m_view.CountLog("FillBlack"));
    EXPECT_EQ(1, m_view.m_nFullLayout);
}

// Each way out gives the windowed layout back without paging on, the main window at (0, 0)
// and the event list shown; a 1-pane full screen also repaints the whole screen.
TEST_F(LayoutCommands, EveryWayOutRestoresTheWindowedLayout)
{
    // The third way is not a command id, so it calls LeaveFullScreenCommand directly.
    const UINT ids[] = {ID_VIEW_TOGGLE_FULL_SCREEN, ID_VIEW_LEAVE_FULL_SCREEN, 0};   // 0: WM_CTRL_ALT_DEL
    for (UINT nId : ids)
    {
        for (int nLayout : {1, 4})
        {
            FakeViewHost view;
            FakeWorker eventThread;
            CViewLayoutCommands commands(view, m_sites);
            commands.SetEventThread(&eventThread);
            view.m_nScreenMode = nLayout;
            view.m_nSelected = 2;
            commands.EnterFullScreen();
            // Drops what entering logged and posted, so the counts below belong to leaving alone.
            view.m_log.clear();
            eventThread.m_posted.clear();

            if (nId == 0)
                commands.LeaveFullScreenCommand();
            else
                commands.OnCommand(nId);

            EXPECT_FALSE(view.m_bFullScreen) << nId;
            EXPECT_EQ(nLayout, view.m_nScreenMode) << nId;
            EXPECT_EQ(2, view.m_nSelected) << nId;
            // Restoring sets a mode the view may already hold, which as an ordinary command would
            // page on: in layout 4 the selection would jump from pane 2 to 4.
            EXPECT_EQ(0, view.m_nPagings) << nId;
            EXPECT_EQ(1, view.CountLog("ReleaseKeys")) << nId;
            EXPECT_EQ(1, view.CountLog("PlaceMainWindow")) << nId;
            EXPECT_EQ(1, view.CountLog("RaiseEventList")) << nId;
            ASSERT_EQ(1u, eventThread.m_posted.size()) << nId;
            EXPECT_EQ(static_cast<UINT>(WM_EVT_SHOW), eventThread.m_posted[0].nMessage);
            EXPECT_EQ(1u, eventThread.m_posted[0].wParam);
            // The toggle never asks for the whole-screen repaint; the other two ways do so only
            // from one pane.
            const int nWholeScreen = (nId != ID_VIEW_TOGGLE_FULL_SCREEN && nLayout == 1) ? 1 : 0;
            EXPECT_EQ(nWholeScreen, view.CountLog("InvalidateScreen")) << nId << " " << nLayout;
        }
    }
}

TEST_F(LayoutCommands, LeaveCommandsOutsideFullScreenDoNothing)
{
    m_commands.OnCommand(ID_VIEW_LEAVE_FULL_SCREEN);
    m_commands.LeaveFullScreenCommand();
    EXPECT_TRUE(m_view.m_log.empty());
    EXPECT_TRUE(m_eventThread.m_posted.empty());
}

TEST_F(LayoutCommands, OtherIdsAreNotLayoutCommands)
{
    for (UINT nId : {1331u, 1342u, 32799u, 32811u, 1245u})
        EXPECT_FALSE(m_commands.OnCommand(nId)) << nId;
}
}
