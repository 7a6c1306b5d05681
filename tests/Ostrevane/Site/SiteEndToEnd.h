#pragma once
// What the end-to-end tests of a client site share: a real pane, source, front end, decoder
// and audio player against the recorder simulator on a loopback address, the requests the
// simulator read, and the trail of status texts the pane showed.
#include "CClientSite.h"
#include "PaneTestSupport.h"

#include "OptionSettings.h"
#include "RecorderSimulator.h"
#include "ScriptedMessageBoxes.h"
#include "SimulatorSessionRecord.h"
#include "TestData.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace SiteEndToEnd {

using Bytes = std::vector<std::uint8_t>;

// The codes of every request the recorder read, in order ("link:code ...").
inline std::string RequestCodes(const RecorderSim::RecorderSimulator& recorder)
{
    std::string codes;
    char sz[32];
    for (const RecorderSim::SimRequest& request : recorder.Requests())
    {
        std::snprintf(sz, sizeof sz, "%d:%x ", int(request.link), unsigned(request.code));
        codes += sz;
    }
    return codes;
}

// The payloads of the requests with code dwCode the recorder read, in order.
inline std::vector<Bytes> PayloadsOf(const RecorderSim::RecorderSimulator& recorder, DWORD dwCode)
{
    std::vector<Bytes> payloads;
    for (const RecorderSim::SimRequest& request : recorder.Requests())
        if (request.code == dwCode)
            payloads.push_back(request.payload);
    return payloads;
}

inline Bytes Big32(DWORD dwValue)
{
    return {BYTE(dwValue >> 24), BYTE(dwValue >> 16), BYTE(dwValue >> 8), BYTE(dwValue)};
}

inline Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The status texts a pane showed, each change once.
class StatusTrail
{
public:
    explicit StatusTrail(IPaneCaptionControl& pane) : m_pane(pane) { Note(); }
    void Note()
    {
        const std::string text = LPCTSTR(m_pane.GetStatusText());
        if (m_seen.empty() || m_seen.back() != text)
            m_seen.push_back(text);
    }
    const std::vector<std::string>& Seen() const { return m_seen; }
    std::string Text() const
    {
        std::string joined;
        for (const std::string& text : m_seen)
            joined += "[" + text + "]";
        return joined;
    }
    // Every text seen is one of steps, in the steps' order.
    bool FollowsSteps(const std::vector<std::string>& steps) const
    {
        size_t nStep = 0;
        for (const std::string& text : m_seen)
        {
            while (nStep < steps.size() && steps[nStep] != text)
                ++nStep;
            if (nStep == steps.size())
                return false;
        }
        return true;
    }

private:
    IPaneCaptionControl& m_pane;
    std::vector<std::string> m_seen;
};

// A site on pane 3 of the test's host, with options of its own (one second of buffering,
// reconnects at once), and the simulator it talks to.
class SiteTest : public PaneTest::VideoPaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::VideoPaneTest::SetUp();
        ASSERT_TRUE(InitWinSock());
        m_options.nBufferTime = 1;
        m_options.nReconnectInterval = 0;
    }
    void TearDown() override
    {
        if (m_pSite)
            m_pSite->StopSession(TRUE, TRUE, TRUE);
        m_pSite.reset();
        m_recorder.Stop();
        PaneTest::VideoPaneTest::TearDown();
    }

    // Starts the simulator on pszAddress with the scenario streaming the clip (relative to
    // tests/data), loops times over (0: without end).
    void StartRecorder(const char* pszAddress, const char* pszScenario, const char* pszClip, unsigned nLoops)
    {
        const RecorderSim::SimScenario* pRow = RecorderSim::FindScenario(pszScenario);
        ASSERT_NE(pRow, nullptr) << pszScenario;
        RecorderSim::SimScenario scenario = *pRow;
        scenario.stream.file = TestSupport::DataPath(pszClip);
        scenario.stream.loops = nLoops;
        ASSERT_TRUE(m_recorder.Start(pszAddress, scenario)) << m_recorder.ErrorText();
    }
    // Creates the site and its pane (320 x 240 at the host's corner); pPrompts null keeps
    // the program's own dialogs.
    void CreateSite(ISiteOperatorPrompts* pPrompts)
    {
        m_pSite = std::make_unique<CClientSite>();
        m_pSite->SetOptions(&m_options);
        if (pPrompts)
            m_pSite->SetOperatorPrompts(pPrompts);
        ASSERT_TRUE(m_pSite->CreateSiteWindow(m_pHost.get()));
        ASSERT_TRUE(m_pSite->InitSite(m_pHost.get(), 3, m_pImages->Get(), FALSE));
        m_pSite->Display().MoveVideo(0, 0, 320, 240, TRUE);
    }
    static SessionRecord Record(DWORD dwMode, const char* pszServer, DWORD dwChannel)
    {
        return SessionTest::SimulatorSessionRecord(dwMode, pszServer, dwChannel);
    }
    CClientSite& Site() { return *m_pSite; }
    IVideoPane& Pane() { return *m_pSite->Display().Pane(); }
    std::string Status() { return LPCTSTR(Pane().GetStatusText()); }
    std::string ShownTime() { return LPCTSTR(m_pSite->Display().VideoWnd()->GetDisplayedTime()); }
    // The number of distinct colours on a grid over the pane's picture, once it was painted.
    size_t PictureColours()
    {
        PaneTest::PumpPaint(m_pSite->Display().VideoWnd()->m_hWnd);
        std::vector<COLORREF> colours;
        for (int y = 20; y < 220; y += 40)
            for (int x = 20; x < 300; x += 40)
            {
                const COLORREF colour = PaneTest::VideoPaneTest::PixelAt(*m_pSite->Display().VideoWnd(), x, y);
                if (std::find(colours.begin(), colours.end(), colour) == colours.end())
                    colours.push_back(colour);
            }
        return colours.size();
    }
    // Whether the pane comes to show a picture (more colours than a background and its
    // captions). The frame counter moves as a picture is drawn by its decode thread; the test
    // reads the window after that, at a time a busy machine decides.
    ::testing::AssertionResult ShowsAPicture(DWORD dwTimeOutMs)
    {
        size_t nColours = 0;
        if (PaneTest::PumpUntil([&] { return (nColours = PictureColours()) > 2; }, dwTimeOutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << nColours << " colours on the pane after " << dwTimeOutMs
                                             << " ms, frame " << Pane().GetFrameNumber() << ", status \""
                                             << Status() << "\"";
    }

    OptionSettings m_options;
    RecorderSim::RecorderSimulator m_recorder;
    std::unique_ptr<CClientSite> m_pSite;
    // No box may wait for a click.
    TestSupport::ScriptedMessageBoxes m_boxes;
};

}  // namespace SiteEndToEnd
