// Pane 15's 30 ms clock over the sites: every site whose open request went out is entered
// in it, whether pane 15's site was made before or after it, and leaves it when destroyed.
#include "CClientSite.h"
#include "SiteFakes.h"

#include "OptionSettings.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SessionTest;

namespace {

struct PaneSite
{
    FakeVideoPane pane;
    CClientSite site;
};

class ClientSiteClockTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateHidden());
        m_options.nReconnectInterval = 0;
    }

    std::unique_ptr<PaneSite> Make(int nPane)
    {
        auto p = std::make_unique<PaneSite>();
        p->site.SetSourceFactory(&m_factory);
        p->site.SetOperatorPrompts(&m_prompts);
        p->site.SetOptions(&m_options);
        p->site.SetPeers(&m_peers);
        EXPECT_TRUE(p->site.CreateSiteWindow(&m_parent));
        EXPECT_TRUE(p->site.InitSite(&m_parent, nPane, &p->pane));
        return p;
    }

    // A live session up to its open request (the site counts as connected from then on).
    void OpenUpToRequest(CClientSite& site)
    {
        SessionRecord record;
        record.mode = SESSION_LIVE;
        record.server = "127.0.0.2";
        record.siteName = "Clocked";
        record.channel = 1;
        ASSERT_TRUE(site.OpenSession(record, "", FALSE, 0, 0, OPEN_KIND_PLAIN));
        ::SendMessageA(site.m_hWnd, WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_OK);
        ::SendMessageA(site.m_hWnd, WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_OK);
        ASSERT_TRUE(site.Session().IsConnected());
    }

    CSitePeerTable m_peers;  // the sites of one view
    RecordingParent m_parent;
    FakeSourceFactory m_factory;
    ScriptedPrompts m_prompts;
    OptionSettings m_options;
};

TEST_P(ClientSiteClockTest, AdvancesEveryConnectedSiteWhicheverSiteWasMadeFirst)
{
    const bool bClockFirst = GetParam();
    std::unique_ptr<PaneSite> clock;
    if (bClockFirst)
        clock = Make(CSitePlayClock::kClockPane);
    std::unique_ptr<PaneSite> live = Make(3);
    std::unique_ptr<PaneSite> idle = Make(4);
    if (!bClockFirst)
        clock = Make(CSitePlayClock::kClockPane);

    OpenUpToRequest(live->site);
    // The running 30 ms timer moves the connected site's clock, in whole periods.
    const DWORD dwStart = ::GetTickCount();
    while (live->site.PlayClock().Clock() < 10 * CSitePlayClock::kClockPeriod && ::GetTickCount() - dwStart < 30000)
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    EXPECT_GE(live->site.PlayClock().Clock(), 10 * CSitePlayClock::kClockPeriod);
    // Ticks given by hand add at least their periods (the timer may add more meanwhile).
    const DWORD dwBefore = live->site.PlayClock().Clock();
    for (int i = 0; i < 100; ++i)
        clock->site.PlayClock().Tick();
    EXPECT_GE(live->site.PlayClock().Clock() - dwBefore, 100 * CSitePlayClock::kClockPeriod);
    EXPECT_EQ(live->site.PlayClock().Clock() % CSitePlayClock::kClockPeriod, 0u);
    // A site whose open request never went out keeps its clock at 0.
    EXPECT_EQ(idle->site.PlayClock().Clock(), 0u);

    // A destroyed site leaves the clock; the others go on.
    live->site.StopSession(TRUE, TRUE, TRUE);
    live.reset();
    EXPECT_EQ(m_peers.SiteAt(3), nullptr);
    OpenUpToRequest(idle->site);
    const DWORD dwIdleBefore = idle->site.PlayClock().Clock();
    for (int i = 0; i < 10; ++i)
        clock->site.PlayClock().Tick();
    EXPECT_GE(idle->site.PlayClock().Clock() - dwIdleBefore, 10 * CSitePlayClock::kClockPeriod);
    idle->site.StopSession(TRUE, TRUE, TRUE);
}

INSTANTIATE_TEST_SUITE_P(Order, ClientSiteClockTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ClockSiteFirst" : "ClockSiteLast");
                         });

}  // namespace
