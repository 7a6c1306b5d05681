// A snapshot of a live site end to end: the simulator's stream decoded into a real pane,
// paused, and saved through the site's snapshot step to the path the (scripted) save
// dialog gives; the file holds the pane's picture at the picture's own size.
#include "SimulatedSiteTest.h"

#include "ChildProcess.h"
#include "SnapshotTestFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace SiteEndToEnd {
namespace {

DWORD RegisterImageSave(bool bUnregister)
{
    return TestSupport::RunAndWait(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                                       TestSupport::BesideThisProgram("ImageSave.dll") + "\"",
                                   true);
}

class ClientSiteSnapshotLiveTest : public SimulatedSiteTest
{
protected:
    static void SetUpTestSuite()
    {
        SimulatedSiteTest::SetUpTestSuite();
        ASSERT_EQ(RegisterImageSave(false), 0u) << "regsvr32 ImageSave.dll";
    }
    static void TearDownTestSuite()
    {
        RegisterImageSave(true);
        SimulatedSiteTest::TearDownTestSuite();
    }
};

TEST_F(ClientSiteSnapshotLiveTest, APausedLiveSiteSavesItsPictureWhereTheDialogSays)
{
    FileTestSupport::TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(StartRecorder("127.0.24.13", "live"));
    auto pSite = MakeSite(3, 0, 0, 320, 240);
    ASSERT_TRUE(pSite->OpenSession(Record(SESSION_LIVE, "127.0.24.13", "Gate", 1), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    CVideoWnd& pane = *pSite->Display().VideoWnd();
    ASSERT_TRUE(Pump([&] { return pane.GetFrameNumber() > 10; }, 60000)) << "frames " << pane.GetFrameNumber();

    // A running pane saves nothing.
    m_prompts.strSnapshotPath = folder.PathOf("running.bmp");
    EXPECT_FALSE(pSite->SaveSnapshot());
    EXPECT_FALSE(folder.Exists("running.bmp"));

    ASSERT_EQ(pSite->Commands().SendCommand(10, 0), 1);
    ASSERT_TRUE(Pump([&] { return pane.IsPaused() && pane.HasConvertedPicture(); }, 20000));
    m_prompts.strSnapshotPath = folder.PathOf("gate.bmp");
    ASSERT_TRUE(pSite->SaveSnapshot());
    EXPECT_EQ(m_prompts.lastSnapshotName, "Gate_Ch1");
    EXPECT_EQ(m_prompts.lastSnapshotFilter,
              "JPEG Files (*.jpg)|*.jpg|PNG Files (*.png)|*.png|BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||");

    int nWidth = 0;
    int nHeight = 0;
    const std::vector<BYTE> rows = SnapshotTest::BmpRows(folder.PathOf("gate.bmp"), nWidth, nHeight);
    EXPECT_EQ(nWidth, pane.GetPictureWidth());
    EXPECT_EQ(nHeight, pane.GetPictureHeight());
    ASSERT_EQ(rows.size(), size_t(320) * 3 * 240);
    // The paused picture as the pane converted it, not one colour.
    BOOL bYuy2 = TRUE;
    const BYTE* pPicture = pane.GetConvertedPicture(&bYuy2);
    ASSERT_NE(pPicture, nullptr);
    ASSERT_FALSE(bYuy2);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), pPicture)) << "the file is not the pane's paused picture";
    std::set<BYTE> levels(rows.begin(), rows.end());
    EXPECT_GT(levels.size(), 8u);

    pSite->StopSession(TRUE, TRUE, TRUE);
}

}  // namespace
}  // namespace SiteEndToEnd
