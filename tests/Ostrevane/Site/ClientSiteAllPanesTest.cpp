// One live session shown over four panes (open kind 7): the site of pane 0 decodes the
// simulator's stream and its display hook hands each picture to the next pane in turn, so
// every pane draws pictures, and keeps drawing them; the session's texts reach every pane.
#include "SimulatedSiteTest.h"

#include "Screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SiteEndToEnd {
namespace {

const int kPanes = 4;

class ClientSiteAllPanesTest : public SimulatedSiteTest
{
protected:
    std::vector<int> PictureNumbers() const
    {
        std::vector<int> numbers;
        for (const auto& pSite : m_sites)
            numbers.push_back(pSite->Display().Pane()->GetFrameNumber());
        return numbers;
    }

    void TearDown() override
    {
        m_sites.clear();  // the panes go before the fixture checks that none is left
        SimulatedSiteTest::TearDown();
    }

    std::vector<std::unique_ptr<CClientSite>> m_sites;
};

TEST_F(ClientSiteAllPanesTest, EachOfFourPanesDrawsPicturesOfTheOneSession)
{
    ASSERT_TRUE(StartRecorder("127.0.24.12", "live"));
    // Panes 0 to 3 in a 2 x 2 layout; the sites of panes 1 to 3 have no session of their own.
    for (int i = 0; i < kPanes; ++i)
        m_sites.push_back(MakeSite(i, (i % 2) * 322, (i / 2) * 242, 320, 240));
    ASSERT_TRUE(m_sites[0]->OpenSession(Record(SESSION_LIVE, "127.0.24.12", "Simulated", 1), "", FALSE, 0, 0,
                                        OPEN_KIND_ALL_PANES));

    // Every pane gets pictures, and then newer ones: the hook goes round all four.
    ASSERT_TRUE(Pump([&] {
        for (int n : PictureNumbers())
            if (n <= 0)
                return false;
        return true;
    }, 60000)) << "picture numbers " << ::testing::PrintToString(PictureNumbers());
    const std::vector<int> first = PictureNumbers();
    ASSERT_TRUE(Pump([&] {
        const std::vector<int> now = PictureNumbers();
        for (int i = 0; i < kPanes; ++i)
            if (now[i] <= first[i])
                return false;
        return true;
    }, 60000)) << "from " << ::testing::PrintToString(first) << " to " << ::testing::PrintToString(PictureNumbers());

    // Each pane shows a picture (not one colour), and the session's status.
    for (int i = 0; i < kPanes; ++i)
    {
        CVideoWnd& pane = *m_sites[size_t(i)]->Display().VideoWnd();
        PaneTest::PumpPaint(pane.m_hWnd);
        std::set<COLORREF> colours;
        for (int y = 20; y < 220; y += 40)
            for (int x = 20; x < 300; x += 40)
                colours.insert(PaneTest::VideoPaneTest::PixelAt(pane, x, y));
        EXPECT_GT(colours.size(), 2u) << "pane " << i;
        EXPECT_EQ(std::string(LPCTSTR(pane.GetStatusText())), "Live") << "pane " << i;
    }
    TestSupport::SaveScreenshot(m_pHost->m_hWnd, "ClientSiteAllPanes");

    m_sites[0]->StopSession(TRUE, TRUE, TRUE);
    EXPECT_FALSE(m_sites[0]->Session().HasSource());
}

}  // namespace
}  // namespace SiteEndToEnd
