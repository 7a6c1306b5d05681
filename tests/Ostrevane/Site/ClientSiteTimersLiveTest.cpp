// A client site's time-driven side end to end, against the recorder simulator with a real
// pane and decoder: when a live stream is shown after buffering (a recorder sending
// strictly in real time, and one sending in a burst), that the buffered pictures are then
// presented by the pacing (pane 15's 30 ms clock drives it), and a recorder's sensor alarm
// from the wire to the red captions, the view's notifications and the alarm's end.
#include "CClientSite.h"
#include "CSiteAlarm.h"
#include "PaneTestSupport.h"
#include "SiteFakes.h"

#include "CaptionLayout.h"
#include "OptionSettings.h"
#include "RecorderSimulator.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "SimLiveEventScenarios.h"
#include "SiteMessages.h"
#include "SiteTimerRules.h"
#include "TestData.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using SessionTest::ScriptedPrompts;

const char kStreamFile[] = "Ostrevane/DEMUX/live-320x240.m1v";

// Records what the pane's captions would draw.
class CaptionRecorder : public ICaptionSink
{
public:
    struct Text
    {
        std::string text;
        int x;
        int y;
        COLORREF_VALUE colour;
    };

    void DrawText(const CString& strText, int x, int y, COLORREF_VALUE colour, CaptionFont) override
    {
        texts.push_back(Text{LPCTSTR(strText), x, y, colour});
    }
    CSize GetTextExtent(const CString& strText, CaptionFont) override { return CSize(strText.GetLength() * 7, 14); }
    void DrawAlarmFrame(const CRect&) override { ++nAlarmFrames; }

    // The colour text was drawn in last, or -1 when not drawn.
    long long ColourOf(const std::string& text) const
    {
        long long colour = -1;
        for (const Text& item : texts)
            if (item.text == text)
                colour = item.colour;
        return colour;
    }
    const Text* Find(const std::string& text) const
    {
        const Text* pFound = nullptr;
        for (const Text& item : texts)
            if (item.text == text)
                pFound = &item;
        return pFound;
    }

    std::vector<Text> texts;
    int nAlarmFrames = 0;
};

class ClientSiteTimersLiveTest : public PaneTest::VideoPaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::VideoPaneTest::SetUp();
        ASSERT_TRUE(InitWinSock());
        m_options.nReconnectInterval = 0;
        m_options.bSensorEvent = 1;
        m_site = std::make_unique<CClientSite>();
        m_site->SetOptions(&m_options);
        m_site->SetOperatorPrompts(&m_prompts);
        ASSERT_TRUE(m_site->CreateSiteWindow(m_pHost.get()));
        // Pane 15: its site runs the 30 ms clock that the pacing follows.
        ASSERT_TRUE(m_site->InitSite(m_pHost.get(), CSitePlayClock::kClockPane, m_pImages->Get(), FALSE));
        m_site->Display().MoveVideo(0, 0, 320, 240, TRUE);
    }

    void TearDown() override
    {
        if (m_site)
            m_site->StopSession(TRUE, TRUE, TRUE);
        m_site.reset();
        m_recorder.Stop();
        PaneTest::VideoPaneTest::TearDown();
    }

    // Starts the simulator on address with the row and the test stream (without end when
    // bLoop), and opens a live session of camera 1 on it.
    void OpenLive(const char* pszAddress, const char* pszScenario, bool bLoop)
    {
        const RecorderSim::SimScenario* pRow = RecorderSim::FindScenario(pszScenario);
        ASSERT_NE(pRow, nullptr) << pszScenario;
        RecorderSim::SimScenario scenario = *pRow;
        scenario.stream.file = TestSupport::DataPath(kStreamFile);
        scenario.stream.loops = bLoop ? 0 : 1;
        ASSERT_TRUE(m_recorder.Start(pszAddress, scenario)) << m_recorder.ErrorText();

        SessionRecord record;
        record.mode = SESSION_LIVE;
        record.server = pszAddress;
        record.user = "admin";
        record.password = "secret";
        record.siteName = "Simulated";
        record.channel = 1;
        ASSERT_TRUE(m_site->OpenSession(record, "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    }

    // Pumps until the pane says "Live", keeping every status it showed on the way.
    bool WaitForLive(DWORD dwTimeoutMs = 60000)
    {
        IVideoPane& pane = *m_site->Display().Pane();
        return PaneTest::PumpUntil([&] {
            const std::string text = LPCTSTR(pane.GetStatusText());
            if (m_statuses.empty() || m_statuses.back() != text)
                m_statuses.push_back(text);
            return text == "Live";
        }, dwTimeoutMs);
    }

    std::string Statuses() const
    {
        std::string joined;
        for (const std::string& text : m_statuses)
            joined += "[" + text + "]";
        return joined;
    }

    // The stream's unit interval (ms).
    DWORD UnitInterval() { return m_recorder.Streamer().Video().TimeOf(1); }

    CaptionRecorder Captions()
    {
        CaptionRecorder captions;
        m_site->Display().VideoWnd()->LayoutPaneCaptions(captions);
        return captions;
    }

    // Pure red pixels on the screen inside the pane's rectangle rc (window coordinates).
    int RedPixels(const CRect& rc)
    {
        PaneTest::PumpPaint(m_site->Display().VideoWnd()->m_hWnd);
        int nRed = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                nRed += PaneTest::ColourNear(PixelAt(*m_site->Display().VideoWnd(), x, y), RGB(255, 0, 0), 8) ? 1 : 0;
        return nRed;
    }

    bool NotifiedView(WPARAM nCode) const
    {
        for (const PaneTest::PaneHost::Message& message : m_pHost->messages)
            if (message.nMessage == WM_SITE_NOTIFY && message.wParam == nCode &&
                message.lParam == LPARAM(CSitePlayClock::kClockPane))
                return true;
        return false;
    }

    TestSupport::ScriptedMessageBoxes m_boxes;   // no box may wait for a click
    OptionSettings m_options;
    ScriptedPrompts m_prompts;
    RecorderSim::RecorderSimulator m_recorder;
    std::unique_ptr<CClientSite> m_site;
    std::vector<std::string> m_statuses;
};

// A recorder that sends strictly in real time (the first unit at once, then one per picture
// interval): the pane leaves "Buffering ..." once half of "BufTime" of stream is queued, and
// with pacing on the buffered pictures are presented at their times, none dropped as late.
TEST_F(ClientSiteTimersLiveTest, ARealTimeStreamIsShownAfterHalfBufTimeAndItsBufferedPicturesArePresented)
{
    m_options.nBufferTime = 2;
    const DWORD dwHalfBufTime = 1000;
    ASSERT_NO_FATAL_FAILURE(OpenLive("127.0.25.2", "live", true));
    // Pacing on, as the view does for a "RealTime" session right after its open.
    m_site->Timers().ToggleRealTime();
    ASSERT_TRUE(m_site->Timers().IsRealTime());

    ASSERT_TRUE(WaitForLive()) << "statuses " << Statuses();
    EXPECT_NE(std::find(m_statuses.begin(), m_statuses.end(), "Buffering ..."), m_statuses.end()) << Statuses();
    // Shown with the first unit past half of BufTime: more than 1000 ms of stream queued, and
    // not a unit more.
    const DWORD dwSpan = m_site->PlayClock().ShownStreamSpan();
    EXPECT_GT(dwSpan, dwHalfBufTime);
    EXPECT_LE(dwSpan, dwHalfBufTime + UnitInterval());

    // The buffered pictures and those after them: presented by the pacing, held back while
    // early (the clock starts at the head of the buffer), never dropped as late.
    CVideoWnd& pane = *m_site->Display().VideoWnd();
    const LONG nBuffered = LONG(dwSpan / UnitInterval()) + 1;
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return pane.GetPacedPresentCount() >= nBuffered + 10; }, 60000))
        << "presented " << pane.GetPacedPresentCount() << ", dropped " << pane.GetLateDropCount() << ", clock "
        << m_site->PlayClock().Clock();
    EXPECT_EQ(pane.GetLateDropCount(), 0);
    EXPECT_GT(pane.GetPaceWaitCount(), 0) << "the pictures were paced against the clock";
    EXPECT_GE(m_site->PlayClock().Clock(), DWORD(nBuffered) * UnitInterval()) << "pane 15's clock runs";
    TestSupport::SaveScreenshot(pane.m_hWnd, "ClientSiteRealTimeBuffered");
}

// A recorder that sends the whole stream at once: shown as soon as half of BufTime of it
// has arrived, with the pictures flowing at once (pacing off).
TEST_F(ClientSiteTimersLiveTest, ABurstIsShownAsSoonAsHalfBufTimeOfStreamHasArrived)
{
    m_options.nBufferTime = 1;
    const DWORD dwHalfBufTime = 500;
    ASSERT_NO_FATAL_FAILURE(OpenLive("127.0.25.3", "live-burst", false));
    ASSERT_TRUE(WaitForLive()) << "statuses " << Statuses();
    const DWORD dwSpan = m_site->PlayClock().ShownStreamSpan();
    EXPECT_GT(dwSpan, dwHalfBufTime);
    EXPECT_LE(dwSpan, dwHalfBufTime + UnitInterval());
    CVideoWnd& pane = *m_site->Display().VideoWnd();
    const LONG nBuffered = LONG(dwSpan / UnitInterval()) + 1;
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return pane.GetPacedPresentCount() >= nBuffered; }, 60000))
        << "presented " << pane.GetPacedPresentCount();
    EXPECT_EQ(pane.GetLateDropCount(), 0);
}

// A sensor alarm from the recorder (0x50003 for the session's camera, with a text): the
// captions turn red with the notification's text, the view hears 57, and with "SensorMode"
// 1003 timer 101 ends it after "SensorTime" (58, captions white, no site counted).
TEST_F(ClientSiteTimersLiveTest, ARecordersAlarmTurnsTheCaptionsRedWithItsTextUntilSensorTimeEndsIt)
{
    // The stream stays buffering all along, so the pane shows its logo under the captions.
    m_options.nBufferTime = 600;
    m_options.nSensorMode = SENSOR_MODE_FIXED_TIME;
    m_options.nSensorTime = 1;
    ASSERT_NO_FATAL_FAILURE(OpenLive("127.0.25.4", "live-alarm", true));
    CVideoWnd& pane = *m_site->Display().VideoWnd();

    ASSERT_TRUE(PaneTest::PumpUntil([&] { return pane.IsAlarmOn() && NotifiedView(CSiteAlarm::kNotifyAlarmOn); }, 30000));
    EXPECT_TRUE(m_site->Timers().IsAlarmActive());
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 1);
    const CaptionRecorder during = Captions();
    EXPECT_EQ(during.ColourOf(RecorderSim::kLiveAlarmText), kCaptionRed);
    EXPECT_EQ(during.ColourOf("[16] Simulated 1"), kCaptionRed);
    EXPECT_GT(during.nAlarmFrames, 0);
    const CaptionRecorder::Text* pAlarmLine = during.Find(RecorderSim::kLiveAlarmText);
    ASSERT_NE(pAlarmLine, nullptr);
    // On the screen: the alarm line's place and the pane's frame are red.
    const CRect rcAlarmLine(pAlarmLine->x, pAlarmLine->y, pAlarmLine->x + 90, pAlarmLine->y + 12);
    const CRect rcFrame(0, 0, 320, 2);
    EXPECT_GT(RedPixels(rcAlarmLine), 20);
    EXPECT_GT(RedPixels(rcFrame), 300);
    TestSupport::SaveScreenshot(pane.m_hWnd, "ClientSiteAlarmOn");
    EXPECT_FALSE(NotifiedView(CSiteAlarm::kNotifyAlarmOff));

    // "SensorTime" 1 s, whatever the recorder's 30 s: timer 101 ends the alarm.
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return NotifiedView(CSiteAlarm::kNotifyAlarmOff); }, 30000));
    EXPECT_FALSE(pane.IsAlarmOn());
    EXPECT_FALSE(m_site->Timers().IsAlarmActive());
    EXPECT_EQ(CSiteAlarm::GetActiveAlarmCount(), 0);
    const CaptionRecorder after = Captions();
    EXPECT_EQ(after.Find(RecorderSim::kLiveAlarmText), nullptr);
    EXPECT_EQ(after.ColourOf("[16] Simulated 1"), kCaptionWhite);
    EXPECT_EQ(after.nAlarmFrames, 0);
    EXPECT_EQ(RedPixels(rcAlarmLine), 0);
    EXPECT_EQ(RedPixels(rcFrame), 0);
    TestSupport::SaveScreenshot(pane.m_hWnd, "ClientSiteAlarmOff");
}

}  // namespace
