// A client site end to end: the simulator's live stream through the network source, the
// stream front end, the frame queue and the decoder into a real pane on the screen, and the
// pause request that parks the stream and lets it run again.
#include "CClientSite.h"
#include "PaneTestSupport.h"
#include "SiteEndToEnd.h"
#include "SiteFakes.h"

#include "ControlCodes.h"
#include "OptionSettings.h"
#include "RecorderSimulator.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "TestData.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using SessionTest::ScriptedPrompts;

using SiteEndToEnd::RequestCodes;

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += "[" + text + "]";
    return joined;
}

class ClientSiteLiveTest : public PaneTest::VideoPaneTest
{
protected:
    // The pause requests the recorder read, as their payload bytes.
    static std::vector<int> PausePayloads(const RecorderSim::RecorderSimulator& recorder)
    {
        std::vector<int> payloads;
        for (const RecorderSim::SimRequest& request : recorder.Requests())
            if (request.code == ControlRequestPause)
                payloads.push_back(request.payload.empty() ? -1 : request.payload[0]);
        return payloads;
    }
};

TEST_F(ClientSiteLiveTest, ALiveStreamFromTheSimulatorIsShownPausedAndRunAgain)
{
    ASSERT_TRUE(InitWinSock());
    // No box may wait for a click (the audio codec of the stream is not registered here).
    TestSupport::ScriptedMessageBoxes boxes;
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live");
    scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
    scenario.stream.loops = 0;
    RecorderSim::RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.24.2", scenario)) << recorder.ErrorText();

    OptionSettings options;
    options.nBufferTime = 1;
    options.nReconnectInterval = 0;
    ScriptedPrompts prompts;
    CClientSite site;
    site.SetOptions(&options);
    site.SetOperatorPrompts(&prompts);
    ASSERT_TRUE(site.CreateSiteWindow(m_pHost.get()));
    ASSERT_TRUE(site.InitSite(m_pHost.get(), 3, m_pImages->Get(), FALSE));
    site.Display().MoveVideo(0, 0, 320, 240, TRUE);

    SessionRecord record;
    record.mode = SESSION_LIVE;
    record.server = "127.0.24.2";
    record.user = "admin";
    record.password = "secret";
    record.siteName = "Simulated";
    record.channel = 1;   // present, connected, neither watched nor protected
    ASSERT_TRUE(site.OpenSession(record, "", FALSE, 0, 0, OPEN_KIND_PLAIN));

    IVideoPane& pane = *site.Display().Pane();
    std::vector<std::string> seen;
    auto note = [&] {
        const std::string text = LPCTSTR(pane.GetStatusText());
        if (seen.empty() || seen.back() != text)
            seen.push_back(text);
    };
    note();
    ASSERT_TRUE(PaneTest::PumpUntil([&] {
        note();
        return pane.GetFrameNumber() > 10;
    }, 60000)) << "frames " << pane.GetFrameNumber() << ", statuses: " << Joined(seen) << ", requests "
                 << RequestCodes(recorder);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "Connecting to Server...");
    EXPECT_EQ(seen.back(), "Live");
    // What was seen in between keeps the order of the session's steps.
    const std::vector<std::string> steps = {"Connecting to Server...", "Connected to Server", "Buffering ...", "Live"};
    size_t nStep = 0;
    for (const std::string& text : seen)
    {
        while (nStep < steps.size() && steps[nStep] != text)
            ++nStep;
        EXPECT_LT(nStep, steps.size()) << "unexpected status \"" << text << "\"";
    }

    // The picture: not one colour. The decode thread draws a picture after it counts it, so
    // the pane is read again until it shows one (bounded).
    std::set<COLORREF> colours;
    const bool bShown = PaneTest::PumpUntil([&] {
        PaneTest::PumpPaint(site.Display().VideoWnd()->m_hWnd);
        colours.clear();
        for (int y = 20; y < 220; y += 40)
            for (int x = 20; x < 300; x += 40)
                colours.insert(PaneTest::VideoPaneTest::PixelAt(*site.Display().VideoWnd(), x, y));
        return colours.size() > 2;
    }, 20000);
    EXPECT_TRUE(bShown) << colours.size() << " colours on the pane, frame " << pane.GetFrameNumber() << ", status \""
                        << LPCTSTR(pane.GetStatusText()) << "\"";
    TestSupport::SaveScreenshot(site.Display().VideoWnd()->m_hWnd, "ClientSiteLive");

    // Pause: 0x20008 with 0 and the pane parks; resume: with 1 and pictures flow again.
    ASSERT_EQ(site.Commands().SendCommand(10, 0), 1);
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return PausePayloads(recorder) == std::vector<int>{0}; }, 10000));
    EXPECT_EQ(std::string(LPCTSTR(pane.GetStatusText())), "Pause");
    EXPECT_TRUE(pane.IsPaused());
    ASSERT_EQ(site.Commands().SendCommand(10, 0), 1);
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return PausePayloads(recorder) == std::vector<int>{0, 1}; }, 10000));
    const int nFramesAtResume = pane.GetFrameNumber();
    EXPECT_TRUE(PaneTest::PumpUntil([&] { return pane.GetFrameNumber() > nFramesAtResume + 5; }, 60000));

    site.StopSession(TRUE, TRUE, TRUE);
    EXPECT_FALSE(site.Session().HasSource());
}

}  // namespace
