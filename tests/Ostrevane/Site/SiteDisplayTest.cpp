// A site's display among its peers: which panes a text reaches by the open kind and the
// text's fan-out, the hand-over of pictures to the panes in turn, and which other panes an
// open prepares.
#include "CClientSite.h"
#include "SiteFakes.h"

#include "CSitePeerTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SessionTest;

namespace {

// Sites in panes 0, 2 and 5 with fake panes; the site under test is pane 2's.
class SiteDisplayTest : public ::testing::Test
{
protected:
    // Pane numbers, not indexes: m_panes[n] and m_sites[n] belong to pane kPanes[n], so index 1 is
    // pane 2. The gaps between them let the hand-over test show that panes without a site are
    // skipped.
    static constexpr int kPanes[] = {0, 2, 5};

    void SetUp() override
    {
        for (int nPane : kPanes)
        {
            m_panes.push_back(std::make_unique<FakeVideoPane>());
            m_sites.push_back(std::make_unique<CClientSite>());
            m_sites.back()->SetPeers(&m_peers);
            ASSERT_TRUE(m_sites.back()->InitSite(nullptr, nPane, m_panes.back().get()));
        }
    }
    // The sites go first because each was given a raw pointer to its fake pane and to the peer
    // table.
    void TearDown() override { m_sites.clear(); }

    CClientSite& Site() { return *m_sites[1]; }
    FakeVideoPane& Own() { return *m_panes[1]; }
    std::vector<FakeVideoPane*> Others() { return {m_panes[0].get(), m_panes[2].get()}; }

    CSitePeerTable m_peers; // made first: the sites leave it when destroyed
    std::vector<std::unique_ptr<FakeVideoPane>> m_panes;
    std::vector<std::unique_ptr<CClientSite>> m_sites;
};

TEST_F(SiteDisplayTest, TextsReachTheOtherPanesAsTheOpenKindAndFanOutSay)
{
    struct Case
    {
        DWORD dwOpenKind;
        FanOut fanOut;
        bool bOthers;
    };
    // Each row pairs a kind with a fan-out. The plain and group kinds keep a text to the site's
    // own pane even with a fan-out set, the all-panes kind needs a fan-out other than None, and
    // the quiet kind takes only the wider one.
    const Case cases[] = {
        {OPEN_KIND_PLAIN, FanOut::AllPanesKind7Or8, false},
        {OPEN_KIND_GROUP, FanOut::AllPanesKind7, false},
        {OPEN_KIND_ALL_PANES, FanOut::None, false},
        {OPEN_KIND_ALL_PANES, FanOut::AllPanesKind7, true},
        {OPEN_KIND_ALL_PANES, FanOut::AllPanesKind7Or8, true},
        {OPEN_KIND_ALL_PANES_QUIET, FanOut::AllPanesKind7, false},
        {OPEN_KIND_ALL_PANES_QUIET, FanOut::AllPanesKind7Or8, true},
    };
    int nCase = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "open kind " << c.dwOpenKind << ", fan-out " << int(c.fanOut));
        Site().Session().SetOpenKind(c.dwOpenKind);
        // The case number makes each text unique, so one left by an earlier case cannot pass for a
        // new arrival. In case 5 the other panes still hold "status 4", which differs from "status
        // 5". The number goes up only after the notice has used it too.
        const std::string strStatus = "status " + std::to_string(nCase);
        const std::string strNotice = "notice " + std::to_string(nCase++);
        Site().Display().SetStatus(strStatus.c_str(), c.fanOut, TRUE);
        Site().Display().SetNotice(strNotice.c_str(), c.fanOut, TRUE);
        EXPECT_EQ(Own().Status(), strStatus);
        EXPECT_EQ(Own().Notice(), strNotice);
        for (FakeVideoPane* pOther : Others())
        {
            EXPECT_EQ(pOther->Status() == strStatus, c.bOthers);
            EXPECT_EQ(pOther->Notice() == strNotice, c.bOthers);
        }
    }
}

TEST_F(SiteDisplayTest, CaptionsAndTimeTextsGoOverAllPanesOnlyInTheAllPanesDisplay)
{
    // The plain kind has to come first: "Yard 3" is the same in each pass, so after an all-panes
    // pass the other panes would already hold it and the plain check would fail.
    for (DWORD dwOpenKind : {OPEN_KIND_PLAIN, OPEN_KIND_ALL_PANES, OPEN_KIND_ALL_PANES_QUIET})
    {
        SCOPED_TRACE(dwOpenKind);
        Site().Session().SetOpenKind(dwOpenKind);
        const std::string strChannel = "Ch " + std::to_string(dwOpenKind);
        Site().Display().SetCaptions("Yard 3", strChannel.c_str());
        Site().Display().SetTimeText(strChannel.c_str(), 40);
        const bool bOverAll = dwOpenKind != OPEN_KIND_PLAIN;
        EXPECT_EQ(Own().strChannel, strChannel);
        EXPECT_EQ(Own().strTime, strChannel);
        for (FakeVideoPane* pOther : Others())
        {
            EXPECT_EQ(pOther->strChannel == strChannel, bOverAll);
            EXPECT_EQ(pOther->strTime == strChannel, bOverAll);
            EXPECT_EQ(pOther->strServer == "Yard 3", bOverAll);
        }
    }
}

// Each picture goes to the next pane that has a site, round the sixteen, starting again at
// pane 0 after each open; nothing is handed over while pane 0's site closes.
TEST_F(SiteDisplayTest, PicturesGoToThePanesInTurn)
{
    Site().Session().SetOpenKind(OPEN_KIND_ALL_PANES);
    Site().Display().RestartHandOver();
    const std::vector<int> order = {0, 1, 2, 0, 1, 2, 0}; // indexes of the panes 0, 2, 5
    for (size_t i = 0; i < order.size(); ++i)
    {
        // The fakes' counters only add up, so the difference from this snapshot shows which pane
        // got this one picture.
        std::vector<int> before;
        for (const auto& pPane : m_panes)
            before.push_back(pPane->nPresented);
        Site().Display().HandOnPicture(nullptr, nullptr, "", DWORD(i));
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(m_panes[n]->nPresented - before[n], n == order[i] ? 1 : 0) << "picture " << i << ", pane " << n;
    }
    // Seven pictures have gone out, three to pane 0 and two to each of the others. Without the
    // restart the eighth would go to pane 2; with it pane 0 gets its fourth.
    Site().Display().RestartHandOver();
    Site().Display().HandOnPicture(nullptr, nullptr, "", 0);
    EXPECT_EQ(m_panes[0]->nPresented, 4) << "again from pane 0";

    m_sites[0]->CloseSession(FALSE);
    // The last check depends on this state. The next turn is pane 2's, whose own site is not
    // closing, so the total staying at 7 + 1 = 8 comes from pane 0's site alone.
    ASSERT_TRUE(m_sites[0]->Session().IsClosing());
    Site().Display().HandOnPicture(nullptr, nullptr, "", 0);
    int nTotal = 0;
    for (const auto& pPane : m_panes)
        nTotal += pPane->nPresented;
    EXPECT_EQ(nTotal, 8) << "nothing while pane 0's site closes";
}

TEST_F(SiteDisplayTest, AnOpenPreparesTheOtherPanesOnlyOverAllPanes)
{
    // A notice to lose, so that clearing it can be told from leaving it alone.
    for (FakeVideoPane* pOther : Others())
        pOther->SetNoticeText("old", FALSE);
    // No open kind is set in this test; the second argument decides whether the other panes are
    // touched. The FALSE call comes first, while their notice and mode 0 are still unchanged.
    Site().Display().PrepareForOpen(SESSION_PLAYBACK, FALSE);
    EXPECT_EQ(Own().nSessionMode, int(SESSION_PLAYBACK));
    for (FakeVideoPane* pOther : Others())
    {
        EXPECT_EQ(pOther->Notice(), "old");
        EXPECT_EQ(pOther->nSessionMode, 0);
    }
    Site().Display().PrepareForOpen(SESSION_LIVE, TRUE);
    for (FakeVideoPane* pOther : Others())
    {
        EXPECT_EQ(pOther->Notice(), "");
        EXPECT_EQ(pOther->nSessionMode, int(SESSION_LIVE));
    }
}

} // namespace
