// The channel and group buttons: routing by "UsingGroupBtn" and the refresh with groups.

#include "CViewGroupButtons.h"
#include "OptionSettings.h"
#include "ViewCommandIds.h"
#include "ViewHandlerFakes.h"

#include <gtest/gtest.h>

using namespace ViewTests;

namespace
{
// Checks that one bank of buttons does two jobs, chosen by bUsingGroupButtons: sending a channel
// command to the selected pane, or connecting a group by number. Each test sets the option and the
// fake groups, calls OnCommand or Refresh, then reads what reached the fake sites, groups and
// view. A click must show up on one side and leave the other untouched.
class GroupButtons : public ::testing::Test
{
protected:
    GroupButtons() : m_buttons(m_view, m_sites, m_groups, m_options) { m_view.m_nSelected = 2; }

    FakeViewHost m_view;
    FakeSites m_sites;
    FakeGroups m_groups;
    OptionSettings m_options;
    CViewGroupButtons m_buttons;
};

TEST_F(GroupButtons, WithoutGroupButtonsTheySwitchTheSelectedPanesChannel)
{
    m_options.bUsingGroupButtons = 0;
    // Both id ranges yield a zero-based number: 1302 - 1300 = 2 here, and 801 - 800 = 1 below.
    EXPECT_TRUE(m_buttons.OnCommand(1302));
    EXPECT_TRUE(m_buttons.OnCommand(801));
    ASSERT_EQ(2u, m_sites.m_commands.size());
    EXPECT_EQ(2, m_sites.m_commands[0].nPane);
    EXPECT_EQ(SITE_COMMAND_CHANNEL, m_sites.m_commands[0].nCode);
    EXPECT_EQ(2, m_sites.m_commands[0].nArgument);
    EXPECT_EQ(SITE_COMMAND_CHANNEL, m_sites.m_commands[1].nCode);
    EXPECT_EQ(1, m_sites.m_commands[1].nArgument);
    EXPECT_TRUE(m_groups.m_connected.empty());
}

TEST_F(GroupButtons, WithGroupButtonsTheyConnectTheNumberedGroup)
{
    m_options.bUsingGroupButtons = 1;
    m_groups.m_names = {"Lobby", "Yard", "Gate"};
    EXPECT_TRUE(m_buttons.OnCommand(1301));
    EXPECT_TRUE(m_buttons.OnCommand(815));
    // 815 connects number 15 although only three groups are named, so the number is passed on
    // without a check against the group count.
    EXPECT_EQ((std::vector<int>{1, 15}), m_groups.m_connected);
    EXPECT_TRUE(m_sites.m_commands.empty());
}

TEST_F(GroupButtons, OnlyTheirIdsAreButtons)
{
    // The neighbours of the two ranges, 800 to 815 and 1300 to 1315.
    for (UINT nId : {799u, 816u, 1299u, 1316u})
        EXPECT_FALSE(m_buttons.OnCommand(nId)) << nId;
    EXPECT_TRUE(m_sites.m_commands.empty());
}

TEST_F(GroupButtons, RefreshWithThreeGroups)
{
    m_options.bUsingGroupButtons = 1;
    m_groups.m_names = {"Lobby", "Yard", "Gate"};
    // One latch lies under a named group (1) and one past the last group (10); Refresh has to
    // release both.
    m_view.m_buttons[1301].bLatched = TRUE;
    m_view.m_buttons[1310].bLatched = TRUE;
    m_buttons.Refresh();
    EXPECT_EQ(1, m_view.CountLog("RefreshChannelButtons"));
    for (int n = 0; n < 16; ++n)
    {
        const FakeViewHost::Button& button = m_view.m_buttons[1300 + n];
        EXPECT_EQ(n < 3, button.bEnabled) << n;
        EXPECT_FALSE(button.bLatched) << n;
        EXPECT_EQ(n < 3 ? m_groups.m_names[n] : std::string(), button.strTip) << n;
    }
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_GROUP_PREVIOUS].bEnabled);
    EXPECT_TRUE(m_view.m_buttons[ID_VIEW_GROUP_NEXT].bEnabled);
}

TEST_F(GroupButtons, RefreshWithoutGroupButtonsLeavesTheChannelButtonsToTheView)
{
    m_options.bUsingGroupButtons = 0;
    m_groups.m_names = {"Lobby"};
    m_view.m_buttons[ID_VIEW_GROUP_NEXT].bEnabled = FALSE;
    m_buttons.Refresh();
    EXPECT_EQ(1, m_view.CountLog("RefreshChannelButtons"));
    // No step here sets a tip, so a "-" still in place shows that Refresh wrote none.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ("-", m_view.m_buttons[1300 + n].strTip) << n;
    EXPECT_FALSE(m_view.m_buttons[ID_VIEW_GROUP_NEXT].bEnabled);
}

TEST_F(GroupButtons, NoGroupsStandInHasNothing)
{
    CNoViewGroups none;
    CString strName;
    EXPECT_EQ(0, none.GetGroupCount());
    EXPECT_FALSE(none.GetGroupName(0, strName));
    EXPECT_FALSE(none.ConnectGroup(0));
}
}
