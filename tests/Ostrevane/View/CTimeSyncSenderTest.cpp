/*
 * Drives the time-sync sender with a fake socket, a fake timer host and a fixed clock, its options
 * stored in the test application's profile. When the stored options allow it, OnViewCreate sends a
 * first datagram to the group and starts the timer; each OnTimer call then tries one more, and
 * Stop ends the timer and leaves the group. Options therefore have to be stored before
 * OnViewCreate runs. The fakes keep what they were asked to do, and the tests read the outcome
 * from them.
 */
#include "CTimeSyncSender.h"

#include "OptionSettings.h"
#include "ScriptedMessageBoxes.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TimeSyncSenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_app.DeleteProfile();
        m_sender.SetClock([] { return TimeSyncMessage::UtcTime{2004, 3, 5, 6, 7, 8}; });
    }
    void TearDown() override { m_app.DeleteProfile(); }

    void Store(const char* pszEntry, int nValue)
    {
        // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on.
        ASSERT_TRUE(m_app.WriteProfileInt(OptionSettings::kSection, pszEntry, nValue));
    }

    // The fixed clock's time fills the last seven bytes: the year 2004 as 0x07 0xD4, high byte
    // first, then month 3, day 5 and 6:07:08 in one byte each.
    const std::vector<BYTE> m_golden = {0x40, 0x74, 0x61, 0x72, 0x71, 0x03, 0x09, 0x03,
                                        0x00, 0x07, 0xD4, 0x03, 0x05, 0x06, 0x07, 0x08};
    TestSupport::ScriptedMessageBoxes m_boxes;
    ViewTests::TestViewApplication m_app{"TimeSync"};
    ViewTests::FakeGroupSocket m_socket;
    ViewTests::FakeTimerHost m_timers;
    OptionSettings m_options;
    // Declared last because it is built from the socket, timers and options, and members are
    // destroyed in reverse order, so these outlive it.
    CTimeSyncSender m_sender{m_socket, m_timers, m_options};
};
}

TEST_F(TimeSyncSenderTest, EnabledSendsOneDatagramAtCreationAndStartsItsTimer)
{
    Store("EnableTimeSync", 1);
    Store("TimeSync", 5);
    EXPECT_TRUE(m_sender.OnViewCreate(m_app));
    EXPECT_EQ("230.255.255.255", m_socket.m_strGroup);
    EXPECT_EQ(3000u, m_socket.m_nPort);
    EXPECT_EQ(1u, m_socket.m_nTimeToLive);
    EXPECT_FALSE(m_socket.m_bLoopback);
    ASSERT_EQ(1u, m_socket.m_sent.size());
    EXPECT_EQ(m_golden, m_socket.m_sent[0]);
    ASSERT_EQ(1u, m_timers.m_running.count(VIEW_TIMER_TIME_SYNC));
    EXPECT_EQ(300000u, m_timers.m_running[VIEW_TIMER_TIME_SYNC]);
    EXPECT_EQ(5, m_options.nTimeSyncMinutes);
    EXPECT_EQ(1, m_options.nEnableTimeSync);

    EXPECT_TRUE(m_sender.OnTimer(m_app));
    EXPECT_EQ(2u, m_socket.m_sent.size());

    m_sender.Stop();
    // A repeated Stop must change nothing: the group is left once, not twice.
    m_sender.Stop();
    EXPECT_TRUE(m_timers.m_running.empty());
    EXPECT_EQ(1, m_socket.m_nLeaves);
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(TimeSyncSenderTest, StartsOnlyWithEnableExactlyOneAndAUsablePeriod)
{
    // The period is minutes * 60000, so the default of 60 gives 3600000 ms. 100000 minutes would
    // be 6000000000 ms, past 0x7FFFFFFF, and the period is held at that value instead of wrapping
    // round.
    const struct
    {
        const char* name;
        BOOL bWinNT;
        int nEnable;     // -100: not stored
        int nMinutes;    // -100: not stored
        bool started;
        UINT nPeriod;
    } cases[] = {
        {"defaults (off)", TRUE, -100, -100, false, 0},
        {"enabled with the default period", TRUE, 1, -100, true, 3600000u},
        {"enable 2", TRUE, 2, 60, false, 0},
        {"period 0", TRUE, 1, 0, false, 0},
        {"negative period", TRUE, 1, -5, false, 0},
        {"period past a timer's range", TRUE, 1, 100000, true, 0x7FFFFFFFu},
        {"not Windows NT", FALSE, 1, 60, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_app.DeleteProfile();
        if (c.nEnable != -100)
            Store("EnableTimeSync", c.nEnable);
        if (c.nMinutes != -100)
            Store("TimeSync", c.nMinutes);
        m_app.m_bWinNT = c.bWinNT;
        ViewTests::FakeGroupSocket socket;
        ViewTests::FakeTimerHost timers;
        OptionSettings options;
        CTimeSyncSender sender(socket, timers, options);
        EXPECT_EQ(c.started, sender.OnViewCreate(m_app) != FALSE);
        EXPECT_EQ(c.started ? 1u : 0u, socket.m_sent.size());
        EXPECT_EQ(c.started ? 1u : 0u, timers.m_running.size());
        if (c.started)
        {
            EXPECT_EQ(c.nPeriod, timers.m_running[VIEW_TIMER_TIME_SYNC]);
        }
        // Joining does not depend on the options: on Windows NT even the rows that do not start
        // join once.
        EXPECT_EQ(c.bWinNT ? 1 : 0, socket.m_nJoins);
    }
}

namespace
{
// A box during which the time-sync timer fires again, as it does in the box's message loop.
struct NestedTick
{
    CTimeSyncSender* pSender;
    IViewApplication* pApp;
    int nBoxes;
    std::string text;

    static int Sink(void* pContext, LPCTSTR lpszText, LPCTSTR, UINT)
    {
        NestedTick* pThis = static_cast<NestedTick*>(pContext);
        pThis->text = lpszText;
        // Only the first box ticks again, so a sender that did open a second box would fail the
        // count instead of recursing without end.
        if (++pThis->nBoxes == 1)
            pThis->pSender->OnTimer(*pThis->pApp);
        return IDOK;
    }
};
}

TEST_F(TimeSyncSenderTest, SendFailureShowsOneBoxAtATime)
{
    Store("EnableTimeSync", 1);
    m_socket.m_bSendWorks = FALSE;
    NestedTick nested{&m_sender, &m_app, 0, ""};
    const AfxMessageBoxSinkEntry previous = AfxSetMessageBoxSink(&NestedTick::Sink, &nested);
    EXPECT_TRUE(m_sender.OnViewCreate(m_app));
    // From here boxes go to the earlier sink again, where m_boxes counts them.
    AfxSetMessageBoxSink(previous.pfnSink, previous.pContext);
    EXPECT_EQ(2u, m_socket.m_sent.size());   // the nested tick tried too
    EXPECT_EQ(1, nested.nBoxes);
    EXPECT_EQ("Can't send time sync. message.", nested.text);

    // Each later period that fails shows its box again, once the one before was closed; the
    // timer keeps running.
    EXPECT_FALSE(m_sender.OnTimer(m_app));
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_EQ("Can't send time sync. message.", m_boxes.Boxes()[0].text);
    EXPECT_EQ("Ostrevane", m_boxes.Boxes()[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONSTOP), m_boxes.Boxes()[0].type);
    EXPECT_EQ(1u, m_timers.m_running.size());
}
