// The main view with its own sixteen sites, a stream file recorded from the recorder
// simulator playing in every pane, the decoder registered: panes placed per layout and
// read back from their windows, the next page, the audio route following the selection,
// what the bar reads of a playing file (its end), and a screenshot per layout.

#include "CPellisarView.h"

#include "CClientSite.h"
#include "CVideoWnd.h"
#include "CViewControlBar.h"
#include "CViewSiteSet.h"
#include "OptionSettings.h"
#include "PaneTestSupport.h"
#include "RecordedClip.h"
#include "ResourceIds.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "SessionRecord.h"
#include "SiteFakes.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewLayout.h"
#include "ViewTestFrame.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ViewTests;

namespace
{
class PellisarViewClipTest : public PaneTest::VideoPaneTest
{
protected:
    PellisarViewClipTest() : m_app(TestName().c_str()), m_frame(m_app, nullptr, m_workers, m_socket)
    {
        m_app.DeleteProfile();
        ::SetEnvironmentVariableA("VASKMORE_LOG", m_folder.PathOf("vaskmore.log").c_str());
    }
    ~PellisarViewClipTest() override
    {
        m_frame.Destroy();
        m_app.m_pImages = NULL;
        ::SetEnvironmentVariableA("VASKMORE_LOG", NULL);
        m_app.DeleteProfile();
    }

    // The view goes before the language library and the image set of the pane fixture.
    void TearDown() override
    {
        m_frame.Destroy();
        m_app.m_pImages = NULL;
        PaneTest::VideoPaneTest::TearDown();
    }

    static std::string TestName()
    {
        return std::string("ViewClip.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    CClientSite& Site(int nPane) { return dynamic_cast<CViewSiteSet&>(m_frame.View()->GetPanes()).Site(nPane); }

    // The panes whose windows are visible, each checked against the rectangle of its place
    // on the page that begins at nFirst (the window holds the picture area and a frame of 2
    // pixels right and below).
    std::vector<int> ShownPanesPlacedFor(int nMode, int nFirst = 0)
    {
        std::vector<int> shown;
        CPellisarView& view = *m_frame.View();
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            CVideoWnd* pPane = Site(nPane).Display().VideoWnd();
            if (pPane == nullptr || !pPane->IsWindowVisible())
                continue;
            shown.push_back(nPane);
            CRect place;
            pPane->GetWindowRect(&place);
            view.ScreenToClient(&place);
            CRect expected = ViewLayout::WindowedRect(nMode, (nPane - nFirst + 16) % 16);
            expected.right += 2;
            expected.bottom += 2;
            EXPECT_TRUE(expected == place) << nMode << " panes, pane " << nPane << ": " << place.left << ","
                                           << place.top << " " << place.right << "," << place.bottom;
        }
        return shown;
    }

    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    TestViewApplication m_app;
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame;
    SessionTest::ScriptedPrompts m_prompts;
    OptionSettings m_siteOptions;
};

TEST_F(PellisarViewClipTest, ARecordedClipPlaysInEveryPaneThroughEachLayout)
{
    ASSERT_TRUE(InitWinSock());
    TestSupport::RecordedClipOptions clip;
    clip.pszAddress = "127.0.28.5";
    clip.pszClip = PaneTest::kClip320x240;
    std::wstring widePath;
    std::string error;
    const std::string strFolder = m_folder.Path();
    ASSERT_TRUE(TestSupport::RecordSimulatorClip(std::wstring(strFolder.begin(), strFolder.end()), clip, widePath,
                                                 nullptr, &error))
        << error;
    const std::string strClip(widePath.begin(), widePath.end());

    m_app.m_pImages = m_pImages->Get();
    ASSERT_TRUE(m_frame.Create());
    CPellisarView& view = *m_frame.View();
    view.SetScreenMode(16, 0, TRUE);
    m_siteOptions.nBufferTime = 1;
    m_siteOptions.nReconnectInterval = 0;
    for (int nPane = 0; nPane < 16; ++nPane)
    {
        CClientSite& site = Site(nPane);
        site.SetOperatorPrompts(&m_prompts);
        site.SetOptions(&m_siteOptions);
        SessionRecord record;
        record.mode = SESSION_LOCAL_FILE;
        record.server = strClip.c_str();
        record.pane = static_cast<DWORD>(nPane);
        ASSERT_TRUE(view.GetPanes().OpenSession(nPane, record, OPEN_KIND_PLAIN)) << nPane;
    }
    auto playing = [&] {
        int nPlaying = 0;
        for (int nPane = 0; nPane < 16; ++nPane)
            nPlaying += view.GetPanes().IsPlaying(nPane) ? 1 : 0;
        return nPlaying;
    };
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return playing() == 16; }, 60000)) << playing() << " panes play";
    EXPECT_EQ(0, view.FindFirstPlayingPane());

    // What the bar reads of a playing file: a local file, connected, with a known end.
    const SelectedSiteState state = view.GetPanes().GetSiteState(3);
    EXPECT_TRUE(state.bConnected);
    EXPECT_EQ(static_cast<int>(SESSION_LOCAL_FILE), state.nMode);
    EXPECT_GT(state.dwEndPosition, 0u);

    // Every layout places the panes of its page; a screenshot of each.
    const struct
    {
        int nMode;
        std::vector<int> shown;
    } layouts[] = {
        {1, {0}},
        {4, {0, 1, 2, 3}},
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& layout : layouts)
    {
        view.SetScreenMode(layout.nMode, 0, TRUE);
        m_frame.Settle();
        EXPECT_EQ(layout.shown, ShownPanesPlacedFor(layout.nMode)) << layout.nMode << " panes";
        TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-clip-" + std::to_string(layout.nMode));
    }

    // The next page of four: panes 4..7, still placed by the layout.
    view.SetScreenMode(4, 0, TRUE);
    view.OnNextPage();
    m_frame.Settle();
    EXPECT_EQ((std::vector<int>{4, 5, 6, 7}), ShownPanesPlacedFor(4, 4));

    // The selected pane is the one heard; with "DisableAudio" none is.
    view.SelectPane(0, 5);
    for (int nPane = 0; nPane < 16; ++nPane)
        EXPECT_EQ(nPane == 5, Site(nPane).Timers().GetAudioValue() >= 0) << nPane;
    view.GetOptions().bDisableAudio = 1;
    view.SelectPane(0, 6);
    for (int nPane = 0; nPane < 16; ++nPane)
        EXPECT_LT(Site(nPane).Timers().GetAudioValue(), 0) << nPane;

    view.StopAll();
    for (int nPane = 0; nPane < 16; ++nPane)
        EXPECT_FALSE(Site(nPane).Session().HasSource()) << nPane;
}
}
