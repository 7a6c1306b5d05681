#pragma once
// What the end-to-end site tests share: real panes on the screen (the decoder registered,
// the language library and image set loaded), the recorder simulator on a 127.0.24.x
// address, options that show a live stream after half a second and never reconnect,
// scripted operator prompts, message boxes that never wait, and a message pump that notes
// each WM_SITE_RECONNECT a site posts itself (a message hook sees it taken from the queue).

#include "CClientSite.h"
#include "PaneTestSupport.h"
#include "SiteFakes.h"

#include "OptionSettings.h"
#include "RecorderSimulator.h"
#include "ScriptedMessageBoxes.h"
#include "TestData.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SiteEndToEnd {

class SimulatedSiteTest : public PaneTest::VideoPaneTest
{
protected:
    void SetUp() override
    {
        VideoPaneTest::SetUp();
        ASSERT_TRUE(InitWinSock());
        m_options.nBufferTime = 1;
        m_options.nReconnectInterval = 0;
    }

    // Starts the simulator with the row named scenario (a live row streams the 320 x 240
    // test clip without end, dPace times real time).
    ::testing::AssertionResult StartRecorder(const char* pszAddress, const char* pszScenario, double dPace = 1.0)
    {
        const RecorderSim::SimScenario* pRow = RecorderSim::FindScenario(pszScenario);
        if (!pRow)
            return ::testing::AssertionFailure() << "no scenario " << pszScenario;
        m_scenario = *pRow;
        if (m_scenario.dataPlan == RecorderSim::DataPlan::LiveStream)
        {
            m_scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
            m_scenario.stream.loops = 0;
            m_scenario.stream.pace = dPace;
        }
        if (!m_recorder.Start(pszAddress, m_scenario))
            return ::testing::AssertionFailure() << m_recorder.ErrorText();
        return ::testing::AssertionSuccess();
    }

    // A site on pane nPane with a real pane at (x, y), w x h, asking m_prompts.
    std::unique_ptr<CClientSite> MakeSite(int nPane, int x, int y, int w, int h)
    {
        auto pSite = std::make_unique<CClientSite>();
        pSite->SetOptions(&m_options);
        pSite->SetOperatorPrompts(&m_prompts);
        pSite->SetPeers(&m_peers);
        EXPECT_TRUE(pSite->CreateSiteWindow(m_pHost.get()));
        EXPECT_TRUE(pSite->InitSite(m_pHost.get(), nPane, m_pImages->Get(), FALSE));
        pSite->Display().MoveVideo(x, y, w, h, TRUE);
        return pSite;
    }

    static SessionRecord Record(DWORD dwMode, const char* pszServer, const char* pszSite, DWORD dwChannel)
    {
        SessionRecord record;
        record.mode = dwMode;
        record.server = pszServer;
        record.user = "admin";
        record.password = "secret";
        record.siteName = pszSite;
        record.channel = dwChannel;
        return record;
    }

    // Dispatches this thread's messages until pred holds or dwTimeoutMs passed; pred's last
    // answer. Each WM_SITE_RECONNECT taken from the queue meanwhile is noted.
    template <class Predicate>
    bool Pump(Predicate pred, DWORD dwTimeoutMs = 30000)
    {
        s_pNoting = this;
        const HHOOK hHook = ::SetWindowsHookExA(WH_GETMESSAGE, &SimulatedSiteTest::NoteMessage, NULL,
                                                ::GetCurrentThreadId());
        const bool bHeld = PaneTest::PumpUntil(pred, dwTimeoutMs);
        ::UnhookWindowsHookEx(hHook);
        s_pNoting = nullptr;
        return bHeld;
    }

    // The lParams of the WM_SITE_RECONNECT messages site posted itself.
    std::vector<LPARAM> ReconnectsOf(const CClientSite& site) const
    {
        std::vector<LPARAM> codes;
        for (const auto& entry : m_reconnects)
            if (entry.first == site.m_hWnd)
                codes.push_back(entry.second);
        return codes;
    }

    CSitePeerTable m_peers;  // the sites of one view
    TestSupport::ScriptedMessageBoxes m_boxes;
    OptionSettings m_options;
    SessionTest::ScriptedPrompts m_prompts;
    RecorderSim::SimScenario m_scenario;
    RecorderSim::RecorderSimulator m_recorder;
    std::vector<std::pair<HWND, LPARAM>> m_reconnects;

private:
    static LRESULT CALLBACK NoteMessage(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (nCode == HC_ACTION && wParam == PM_REMOVE && s_pNoting && pMsg->message == WM_SITE_RECONNECT)
            s_pNoting->m_reconnects.emplace_back(pMsg->hwnd, pMsg->lParam);
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }

    static inline SimulatedSiteTest* s_pNoting = nullptr;
};

}  // namespace SiteEndToEnd
