// The site's snapshot step over a fake pane and scripted prompts: when it asks about a
// zoomed picture, what name and filter its save dialog gets, and when the pane is asked to
// save (only with a chosen path, and only for the session the dialog was opened for).
#include "CClientSite.h"
#include "SiteFakes.h"

#include "OptionSettings.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SessionTest;

namespace {

const char* const kPath = "C:\\Snapshots\\gate.jpg";

class ClientSiteSnapshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateHidden());
        m_site.SetSourceFactory(&m_factory);
        m_site.SetOperatorPrompts(&m_prompts);
        m_site.SetOptions(&m_options);
        ASSERT_TRUE(m_site.CreateSiteWindow(&m_parent));
        ASSERT_TRUE(m_site.InitSite(&m_parent, 2, &m_pane));
        SessionRecord record;
        record.mode = SESSION_LIVE;
        record.server = "127.0.0.2";
        record.siteName = "Gate";
        record.channel = 3;
        ASSERT_TRUE(m_site.OpenSession(record, "", FALSE, 0, 0, OPEN_KIND_PLAIN));
        m_prompts.strSnapshotPath = kPath;
    }

    void TearDown() override { m_site.StopSession(TRUE, TRUE, TRUE); }

    TestSupport::ResourceLibrary m_library;
    RecordingParent m_parent;
    FakeVideoPane m_pane;
    FakeSourceFactory m_factory;
    ScriptedPrompts m_prompts;
    OptionSettings m_options;
    CClientSite m_site;
};

struct SnapshotCase
{
    const char* name;
    int nDecodeState;        // of the pane: 0 idle, 1 running, 2 paused
    BOOL bZoomed;
    BOOL bSaveZoomed;        // the answer to the zoom question
    bool bPathChosen;
    int nZoomQuestions;
    const char* pszProposed; // null: the save dialog is not shown
    bool bPaneAsked;
    BOOL bResult;
};

class ClientSiteSnapshotCaseTest : public ClientSiteSnapshotTest, public ::testing::WithParamInterface<SnapshotCase>
{
};

TEST_P(ClientSiteSnapshotCaseTest, AsksAndSavesAsItMust)
{
    const SnapshotCase& c = GetParam();
    m_pane.nDecodeState = c.nDecodeState;
    m_pane.bZoomed = c.bZoomed;
    m_prompts.bSaveZoomed = c.bSaveZoomed;
    if (!c.bPathChosen)
        m_prompts.strSnapshotPath.clear();

    EXPECT_EQ(m_site.SaveSnapshot(), c.bResult);

    EXPECT_EQ(m_prompts.nZoomQuestions, c.nZoomQuestions);
    EXPECT_EQ(m_prompts.nSnapshotAsks, c.pszProposed ? 1 : 0);
    if (c.pszProposed)
    {
        EXPECT_EQ(m_prompts.lastSnapshotName, c.pszProposed);
        EXPECT_EQ(m_prompts.lastSnapshotFilter,
                  "JPEG Files (*.jpg)|*.jpg|PNG Files (*.png)|*.png|BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    }
    EXPECT_EQ(m_pane.savedPaths, c.bPaneAsked ? std::vector<std::string>{kPath} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientSiteSnapshotCaseTest,
    ::testing::Values(
        SnapshotCase{"PausedPicture", 2, FALSE, TRUE, true, 0, "Gate_Ch3", true, TRUE},
        SnapshotCase{"ZoomedAndKept", 2, TRUE, TRUE, true, 1, "Gate_Ch3Zoom", true, TRUE},
        // "No" to the zoomed picture cancels the snapshot.
        SnapshotCase{"ZoomedAndRefused", 2, TRUE, FALSE, true, 1, nullptr, false, FALSE},
        SnapshotCase{"DialogCancelled", 2, FALSE, TRUE, false, 0, "Gate_Ch3", false, FALSE},
        // A stopped pane is not asked about its zoom; it refuses to save.
        SnapshotCase{"StoppedPane", 0, TRUE, TRUE, true, 0, "Gate_Ch3", true, FALSE},
        // A running pane refuses too (it saves only while paused).
        SnapshotCase{"RunningPane", 1, FALSE, TRUE, true, 0, "Gate_Ch3", true, FALSE}),
    [](const ::testing::TestParamInfo<SnapshotCase>& info) { return std::string(info.param.name); });

TEST_F(ClientSiteSnapshotTest, ASessionClosedWhileTheDialogRunsSavesNothing)
{
    m_pane.nDecodeState = 2;
    m_prompts.onAsk = [this] { m_site.CloseSession(FALSE); };
    EXPECT_FALSE(m_site.SaveSnapshot());
    EXPECT_EQ(m_prompts.nSnapshotAsks, 1);
    EXPECT_TRUE(m_pane.savedPaths.empty());
}

}  // namespace
