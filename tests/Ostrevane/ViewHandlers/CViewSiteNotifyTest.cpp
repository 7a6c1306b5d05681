// Site notifications against the fakes, chiefly the alarm layouts: the global alarm count is
// the fake sites' own, set pane by pane as a site sets its alarm before it posts.

#include "CViewGroupButtons.h"
#include "CViewSiteNotify.h"
#include "OptionSettings.h"
#include "ViewHandlerFakes.h"

#include <gtest/gtest.h>

using namespace ViewTests;

namespace
{
// Sends notification codes to the handler and checks which layout or refresh calls reach the fake
// view. For alarms, 57 starts one and 58 ends one; the handler picks the layout from how many
// sites are in alarm, so the site's flag has to change before the code is sent. The layout and
// pane from before a burst are remembered, and code 56 uses that layout to switch between one pane
// and many. The remaining codes refresh parts of the view, several of them only for the selected
// pane.
class SiteNotify : public ::testing::Test
{
protected:
    void AlarmOn(int nPane)
    {
        // Sent without this, code 57 would find no site in alarm.
        m_sites[nPane].bAlarm = TRUE;
        m_notify.OnSiteNotify(57, nPane);
    }
    void AlarmOff(int nPane)
    {
        m_sites[nPane].bAlarm = FALSE;
        m_notify.OnSiteNotify(58, nPane);
    }

    FakeViewHost m_view;
    FakeSites m_sites;
    FakeGroups m_groups;
    OptionSettings m_options;
    CViewGroupButtons m_groupButtons{m_view, m_sites, m_groups, m_options};
    CViewSiteNotify m_notify{m_view, m_sites, m_groupButtons};
};

// One alarm starting or ending, with the single view call it must cause.
struct AlarmStep
{
    BOOL bOn;
    int nPane;
    const char* pszCall;   // the layout call the step makes, "" for none
};

struct AlarmCase
{
    const char* pszName;
    BOOL bFullScreen;
    int nMode;   // windowed screen mode (and full-screen layout)
    std::vector<AlarmStep> steps;
};

// 57, 57, 58, 58 in both states, windowed from 4 panes and from 16.
TEST_F(SiteNotify, AlarmBurstLayouts)
{
    // Windowed, a lone alarm is shown by itself, a second brings up 16 panes, and when one ends
    // the pane still in alarm is shown alone, whichever started first. The last end makes no call,
    // so the layout is not put back by itself. Full screen differs in the first step only: it goes
    // to 16 panes at once.
    const AlarmCase cases[] = {
        {"windowed", FALSE, 4,
         {{TRUE, 7, "SetScreenMode 1 7 1"},
          {TRUE, 2, "SetScreenMode 16 2 1"},
          {FALSE, 7, "SetScreenMode 1 2 1"},
          {FALSE, 2, ""}}},
        {"windowed 16", FALSE, 16,
         {{TRUE, 7, "SetScreenMode 1 7 1"},
          {TRUE, 2, "SetScreenMode 16 2 1"},
          {FALSE, 2, "SetScreenMode 1 7 1"},
          {FALSE, 7, ""}}},
        {"full screen", TRUE, 4,
         {{TRUE, 7, "ShowFullScreen 16 7"},
          {TRUE, 2, "ShowFullScreen 16 2"},
          {FALSE, 7, "ShowFullScreen 1 2"},
          {FALSE, 2, ""}}},
    };
    for (const AlarmCase& c : cases)
    {
        FakeViewHost view;
        FakeSites sites;
        CViewGroupButtons groupButtons(view, sites, m_groups, m_options);
        CViewSiteNotify notify(view, sites, groupButtons);
        view.m_bFullScreen = c.bFullScreen;
        view.m_nScreenMode = c.nMode;
        view.m_nFullLayout = c.nMode;
        view.m_nSelected = 1;
        for (const AlarmStep& step : c.steps)
        {
            view.m_log.clear();
            sites[step.nPane].bAlarm = step.bOn;
            EXPECT_EQ(0, notify.OnSiteNotify(step.bOn ? 57 : 58, step.nPane));
            // An empty pszCall becomes an empty list, so such a step fails if the view is called
            // at all.
            const std::vector<std::string> expected =
                *step.pszCall ? std::vector<std::string>{step.pszCall} : std::vector<std::string>{};
            EXPECT_EQ(expected, view.m_log) << c.pszName << " " << (step.bOn ? "57 " : "58 ") << step.nPane;
        }
        EXPECT_FALSE(view.m_bAlarmClick) << c.pszName;
        // The layout before the burst is remembered, with the pane selected then.
        EXPECT_EQ(c.nMode, notify.GetRememberedLayout()) << c.pszName;
        EXPECT_EQ(1, notify.GetRememberedPane()) << c.pszName;
    }
}

TEST_F(SiteNotify, AlarmSetsTheAlarmClickFlagAndItsEndClearsIt)
{
    AlarmOn(3);
    EXPECT_TRUE(m_view.m_bAlarmClick);
    AlarmOff(3);
    EXPECT_FALSE(m_view.m_bAlarmClick);
}

TEST_F(SiteNotify, AlarmInAnotherPaneWhileOnePaneIsShownAloneShowsIt)
{
    m_view.m_nScreenMode = 1;
    m_view.m_nSelected = 2;
    AlarmOn(7);
    EXPECT_EQ(1, m_view.m_nScreenMode);
    EXPECT_EQ(7, m_view.m_nSelected);
    // The mode is 1 before and after, which for a user's command would count as paging; an alarm
    // must go to its own pane instead.
    EXPECT_EQ(0, m_view.m_nPagings);
}

TEST_F(SiteNotify, AlarmInThePaneAlreadyShownAloneChangesNothing)
{
    m_view.m_nScreenMode = 1;
    m_view.m_nSelected = 7;
    // The right pane already stands alone, so no redundant layout call is made.
    AlarmOn(7);
    EXPECT_TRUE(m_view.m_log.empty());
    EXPECT_EQ(7, m_view.m_nSelected);
}

TEST_F(SiteNotify, LonePaneSwitchGoesBackToTheRememberedLayout)
{
    // A remembered 1 (an alarm burst that began with one pane shown) gives 4.
    m_view.m_nScreenMode = 1;
    m_view.m_nSelected = 6;
    AlarmOn(6);
    AlarmOff(6);
    ASSERT_EQ(1, m_notify.GetRememberedLayout());
    // Going back to a remembered 1 would leave the view as it is, so 4 is used instead.
    m_notify.OnSiteNotify(56, 6);
    EXPECT_EQ(4, m_view.m_nScreenMode);

    // Out to one pane and back in again.
    m_view.m_nScreenMode = 9;
    // From 9 panes the first 56 remembers 9 and shows pane 6 alone; the next one goes back to 9.
    m_notify.OnSiteNotify(56, 6);
    EXPECT_EQ(1, m_view.m_nScreenMode);
    EXPECT_EQ(6, m_view.m_nSelected);
    m_notify.OnSiteNotify(56, 6);
    EXPECT_EQ(9, m_view.m_nScreenMode);
    EXPECT_EQ(0, m_view.m_nPagings);
}

TEST_F(SiteNotify, LonePaneSwitchIsIgnoredInFullScreen)
{
    m_view.m_bFullScreen = TRUE;
    m_notify.OnSiteNotify(56, 0);
    EXPECT_TRUE(m_view.m_log.empty());
}

struct NotifyCase
{
    WPARAM nCode;
    LPARAM lParam;
    std::vector<std::string> log;
};

TEST_F(SiteNotify, OtherCodes)
{
    // With pane 4 selected, codes 51, 52, 59 and 61 act for lParam 4 and ignore another pane,
    // while 55 refreshes even for pane 9. Code 50 ignores 16, one past the last pane, and 53 and
    // 62 do nothing here.
    const NotifyCase cases[] = {
        {50, 9, {"SelectPane 9"}},
        {51, 4, {"RefreshChannelButtons", "RefreshPanels"}},
        {51, 5, {}},
        {52, 4, {"RefreshPanTilt"}},
        {52, 6, {}},
        {53, 4, {}},
        {54, 25, {"ResetPlayback 13"}},
        {55, 9, {"RefreshChannelButtons"}},
        {59, 4, {"RefreshAux"}},
        {59, 3, {}},
        {60, 4, {"RefreshChannelButtons"}},
        {61, 4, {"RefreshOverlay"}},
        {61, 1, {}},
        {62, 4, {}},
        {50, 16, {}},
    };
    for (const NotifyCase& c : cases)
    {
        // Set again for each row, because the code 50 row moves the selection to 9 and the rows
        // after it count on 4.
        m_view.m_nSelected = 4;
        m_view.m_log.clear();
        EXPECT_EQ(0, m_notify.OnSiteNotify(c.nCode, c.lParam));
        EXPECT_EQ(c.log, m_view.m_log) << c.nCode << " " << c.lParam;
    }
}
}
