// The main view's overlay panel paths in its test frame over fake sites: 1273 shows the
// panel and gives it the selected site's channel values and channel table when that site is
// live (zeros otherwise), the output-state notice and a stream restart refresh it while it is
// shown and only for the selected pane, as does choosing another pane; the pan/tilt panel's
// button hides it.

// The view's command ids come before the resource ids, whose macros share some names.
#include "ViewCommandIds.h"

#include "CPellisarView.h"

#include "FakeViewPanes.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "SiteMessages.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewMessages.h"
#include "ViewTestFrame.h"

#include <gtest/gtest.h>

#include <string>

using namespace ViewTests;

namespace {
class ViewOverlayPanelTest : public ::testing::Test
{
protected:
    ViewOverlayPanelTest()
        : m_app("ViewOverlayPanel")
        , m_frame(m_app, &m_panes, m_workers, m_socket)
    {
        m_app.DeleteProfile();
        ::SetEnvironmentVariableA("VASKMORE_LOG", m_folder.PathOf("vaskmore.log").c_str());
    }
    ~ViewOverlayPanelTest() override
    {
        m_frame.Destroy();
        ::SetEnvironmentVariableA("VASKMORE_LOG", NULL);
        m_app.DeleteProfile();
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create());
        ASSERT_NE(nullptr, m_workers.m_pOverlay);
    }

    CPellisarView& View() { return *m_frame.View(); }
    FakeOverlayPanel& Overlay() { return *m_workers.m_pOverlay; }
    void Command(UINT nId) { View().SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }
    void Notify(WPARAM nCode, int nPane) { View().SendMessage(WM_SITE_NOTIFY, nCode, nPane); }

    // Pane nPane live, its channel values (mode 4, on, number 12) and channels 1, 2 and 16.
    void ConnectLivePane(int nPane)
    {
        m_panes[nPane].bConnected = TRUE;
        m_panes[nPane].nMode = 1;
        m_panes[nPane].overlayValues[0] = 4;
        m_panes[nPane].overlayValues[1] = 1;
        m_panes[nPane].overlayValues[2] = 12;
        m_panes[nPane].channelPresent[0] = 1;
        m_panes[nPane].channelPresent[1] = 1;
        m_panes[nPane].channelPresent[15] = 1;
    }
    static void ExpectCleared(const FakeOverlayPanel::State& state, const std::string& when)
    {
        EXPECT_EQ(0, state.nMode) << when;
        EXPECT_EQ(0u, state.nToggleState) << when;
        EXPECT_EQ(0, state.byNumber) << when;
        EXPECT_FALSE(state.bPresent) << when;
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    TestViewApplication m_app;
    FakeViewPanes m_panes;
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame;
};

TEST_F(ViewOverlayPanelTest, OverlayButtonShowsThePanelWithTheLiveSitesValuesOrZeros)
{
    View().SelectPane(0, 2);
    ConnectLivePane(2);
    Command(ID_VIEW_OVERLAY_PANEL);
    EXPECT_TRUE(Overlay().m_bShown);
    EXPECT_FALSE(m_workers.m_pPanTilt->m_bShown);
    ASSERT_FALSE(Overlay().m_states.empty());
    const FakeOverlayPanel::State& live = Overlay().m_states.back();
    EXPECT_EQ(4, live.nMode);
    EXPECT_EQ(1u, live.nToggleState);
    EXPECT_EQ(12, live.byNumber);
    ASSERT_TRUE(live.bPresent);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i == 0 || i == 1 || i == 15 ? 1 : 0, live.present[i]) << i;
    EXPECT_GE(Overlay().m_nChannelRefreshes, 1);

    // A pane whose site plays a recording, and an idle pane: nothing usable.
    const struct
    {
        int nPane;
        BOOL bConnected;
        int nMode;
    } notLive[] = {{3, TRUE, 2}, {4, FALSE, 0}};
    for (const auto& c : notLive)
    {
        m_panes[c.nPane].bConnected = c.bConnected;
        m_panes[c.nPane].nMode = c.nMode;
        m_panes[c.nPane].overlayValues[0] = 4;
        View().SelectPane(0, c.nPane);
        const std::size_t nBefore = Overlay().m_states.size();
        Command(ID_VIEW_OVERLAY_PANEL);
        ASSERT_GT(Overlay().m_states.size(), nBefore) << c.nPane;
        ExpectCleared(Overlay().m_states.back(), "pane " + std::to_string(c.nPane));
    }
}

TEST_F(ViewOverlayPanelTest, TheShownPanelFollowsTheSelectedPane)
{
    ConnectLivePane(0);
    View().SelectPane(0, 0);
    Command(ID_VIEW_OVERLAY_PANEL);
    ASSERT_FALSE(Overlay().m_states.empty());
    EXPECT_EQ(4, Overlay().m_states.back().nMode);

    View().SelectPane(0, 1); // idle
    ASSERT_FALSE(Overlay().m_states.empty());
    ExpectCleared(Overlay().m_states.back(), "idle pane 1 selected");
    View().SelectPane(0, 0);
    EXPECT_EQ(4, Overlay().m_states.back().nMode);
    EXPECT_EQ(12, Overlay().m_states.back().byNumber);

    // Hidden, it is left alone.
    Command(ID_VIEW_PANEL_PAN_TILT);
    const std::size_t nHidden = Overlay().m_states.size();
    View().SelectPane(0, 1);
    EXPECT_EQ(nHidden, Overlay().m_states.size());
}

TEST_F(ViewOverlayPanelTest, WithoutRightSixTheOverlayButtonShowsNothing)
{
    m_app.m_dwRights &= ~(DWORD(1) << 6);
    ConnectLivePane(0);
    Command(ID_VIEW_OVERLAY_PANEL);
    EXPECT_FALSE(Overlay().m_bShown);
    EXPECT_TRUE(Overlay().m_states.empty());
}

TEST_F(ViewOverlayPanelTest, NoticesRefreshTheShownPanelForTheSelectedPaneOnly)
{
    ConnectLivePane(0);
    ConnectLivePane(1);
    View().SelectPane(0, 0);
    Command(ID_VIEW_OVERLAY_PANEL);
    const struct
    {
        const char* name;
        WPARAM nCode;
        int nPane;
        bool bRefreshes;
    } cases[] = {
        {"output states, selected pane", SITE_NOTIFY_OUTPUT_STATES, 0, true},
        {"output states, another pane", SITE_NOTIFY_OUTPUT_STATES, 1, false},
        {"stream restarted, selected pane", SITE_NOTIFY_STREAM_RESTARTED, 0, true},
        {"channel information (pan/tilt only)", SITE_NOTIFY_CHANNEL_INFO, 0, false},
    };
    int nNumber = 20;
    for (const auto& c : cases)
    {
        m_panes[0].overlayValues[2] = ++nNumber;
        const std::size_t nBefore = Overlay().m_states.size();
        Notify(c.nCode, c.nPane);
        EXPECT_EQ(c.bRefreshes ? nBefore + 1 : nBefore, Overlay().m_states.size()) << c.name;
        if (c.bRefreshes && !Overlay().m_states.empty())
            EXPECT_EQ(nNumber, Overlay().m_states.back().byNumber) << c.name;
    }

    // The pan/tilt panel's button hides the overlay panel; notices then leave it alone.
    Command(ID_VIEW_PANEL_PAN_TILT);
    EXPECT_FALSE(Overlay().m_bShown);
    const std::size_t nHidden = Overlay().m_states.size();
    Notify(SITE_NOTIFY_OUTPUT_STATES, 0);
    Notify(SITE_NOTIFY_STREAM_RESTARTED, 0);
    EXPECT_EQ(nHidden, Overlay().m_states.size());
}
} // namespace
