// Two hundred live sessions opened on one site until the pane shows the stream, then closed
// and stopped, leave no thread, handle or stream block behind once the simulator's
// connections of those sessions have closed.
#include "SimulatedSiteTest.h"

#include "AllocationCounter.h"
#include "CStreamSource.h"
#include "ProcessCounts.h"

#include <gtest/gtest.h>

#include <string>

namespace SiteEndToEnd {
namespace {

using RecorderSim::SimLink;

const char* const kAddress = "127.0.24.14";
const int kCycles = 200;

class ClientSiteCyclesTest : public SimulatedSiteTest
{
protected:
    // Opens a live session, waits until the pane decoded a picture, closes and stops it.
    void Cycle(CClientSite& site, int nIndex)
    {
        ASSERT_TRUE(site.OpenSession(Record(SESSION_LIVE, kAddress, "Gate", 1), "", FALSE, 0, 0, OPEN_KIND_PLAIN))
            << "cycle " << nIndex;
        // The pane keeps the number of the last picture it drew; a picture of this session
        // changes it once the stream is shown.
        IVideoPane& pane = *site.Display().Pane();
        const int nStale = pane.GetFrameNumber();
        ASSERT_TRUE(Pump([&] {
            return std::string(LPCTSTR(pane.GetStatusText())) == "Live" && pane.GetDecodeState() != 0 &&
                   pane.GetFrameNumber() != nStale;
        }, 30000))
            << "cycle " << nIndex << ": status \"" << LPCTSTR(pane.GetStatusText()) << "\"";
        site.CloseSession(FALSE);
        site.StopSession(FALSE, FALSE, TRUE);
        ASSERT_FALSE(site.Session().HasSource());
        ++m_nCycles;
    }

    // Waits until the simulator saw the links of every cycle so far closed by the client.
    void WaitForClosedLinks()
    {
        for (SimLink link : {SimLink::Logon, SimLink::Control, SimLink::Data})
            ASSERT_TRUE(m_recorder.WaitForClosedConnections(link, m_nCycles, 20000))
                << "link " << int(link) << " after " << m_nCycles << " cycles: " << ClosedOn(link) << " closed";
    }

    int ClosedOn(SimLink link)
    {
        int n = 0;
        while (m_recorder.WaitForClosedConnections(link, n + 1, 0))
            ++n;
        return n;
    }

    int m_nCycles = 0;
};

TEST_F(ClientSiteCyclesTest, OpenCloseCyclesLeaveNothingBehind)
{
    // Four times real time: the half second of stream buffered before it is shown takes an
    // eighth of a second.
    ASSERT_TRUE(StartRecorder(kAddress, "live", 4.0));
    auto pSite = MakeSite(3, 0, 0, 320, 240);

    // The first session settles what is made once (WinSock, COM, the decoder library, the
    // panes' shared buffers).
    Cycle(*pSite, 0);
    WaitForClosedLinks();
    // The simulator serves each connection on a thread of its own, which ends a moment
    // after it noted the close.
    const size_t nThreadsBefore = TestSupport::CountThreads();
    const DWORD dwHandlesBefore = TestSupport::CountHandles();
    const auto kindsBefore = TestSupport::CountHandlesByKind();
    const long long nBlocksBefore = AllocationCounter::LiveArrays();

    for (int i = 1; i <= kCycles && !HasFatalFailure(); ++i)
        Cycle(*pSite, i);
    ASSERT_EQ(m_nCycles, kCycles + 1);
    WaitForClosedLinks();

    // A leak of one thread, handle or block per cycle would leave two hundred.
    EXPECT_TRUE(Pump([&] { return TestSupport::CountThreads() <= nThreadsBefore; }, 20000))
        << TestSupport::CountThreads() << " threads, " << nThreadsBefore << " before";
    EXPECT_EQ(AllocationCounter::LiveArrays(), nBlocksBefore) << "stream blocks were left behind";
    // A few handles may come and go with the system's own bookkeeping.
    EXPECT_LE(TestSupport::CountHandles(), dwHandlesBefore + 20)
        << "before: " << TestSupport::DescribeHandleKinds(kindsBefore)
        << "\nafter: " << TestSupport::DescribeHandleKinds(TestSupport::CountHandlesByKind());
}

// A link still connecting when its session is stopped posts its connect failure on the way
// out (and a link of a running session its close). Handled after the next open on the same
// site, such a message failed that session: "Connection failed", and no reconnect.
TEST_F(ClientSiteCyclesTest, WhatAStoppedSessionsLinksPostedDoesNotReachTheNextSession)
{
    ASSERT_TRUE(StartRecorder(kAddress, "live", 4.0));
    auto pSite = MakeSite(3, 0, 0, 320, 240);
    ASSERT_TRUE(pSite->OpenSession(Record(SESSION_LIVE, kAddress, "Gate", 1), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    ASSERT_TRUE(::PostMessageA(pSite->GetSafeHwnd(), WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_FAILED));
    ASSERT_TRUE(::PostMessageA(pSite->GetSafeHwnd(), WM_CONNECTION_CLOSED, LINK_DATA, LINK_RESULT_FAILED));
    pSite->CloseSession(FALSE);
    pSite->StopSession(FALSE, FALSE, TRUE);

    // The next session is shown, and stays: nothing of the stopped one reached it.
    Cycle(*pSite, 1);
}

}  // namespace
}  // namespace SiteEndToEnd
