#pragma once
// What the end-to-end site tests share: real panes on the screen (the decoder registered,
// the language library and image set loaded), the recorder simulator on a 127.0.24.x
// address, options that show a live stream after half a second and never reconnect,
// scripted operator prompts, message boxes that never wait, and a message pump that notes
// each WM_SITE_RECONNECT a site posts itself before the site handles it.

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
        EXPECT_TRUE(pSite->CreateSiteWindow(m_pHost.get()));
        EXPECT_TRUE(pSite->InitSite(m_pHost.get(), nPane, m_pImages->Get(), FALSE));
        pSite->MoveVideo(x, y, w, h, TRUE);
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
    // answer. Each WM_SITE_RECONNECT is noted (window, lParam) before it is dispatched.
    template <class Predicate>
    bool Pump(Predicate pred, DWORD dwTimeoutMs = 30000)
    {
        const DWORD dwStart = ::GetTickCount();
        for (;;)
        {
            MSG msg;
            while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            {
                if (msg.message == WM_SITE_RECONNECT)
                    m_reconnects.emplace_back(msg.hwnd, msg.lParam);
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            if (pred())
                return true;
            if (::GetTickCount() - dwStart > dwTimeoutMs)
                return pred();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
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

    TestSupport::ScriptedMessageBoxes m_boxes;
    OptionSettings m_options;
    SessionTest::ScriptedPrompts m_prompts;
    RecorderSim::SimScenario m_scenario;
    RecorderSim::RecorderSimulator m_recorder;
    std::vector<std::pair<HWND, LPARAM>> m_reconnects;
};

}  // namespace SiteEndToEnd
