// Whole client sites on the dial-up link: the scripted dial-up library beside this program
// (under both of its names; FENNOWRITHE_SCRIPT says how each dial goes) and the recorder
// simulator on the link's recorder address "192.168.250.1". That address is only ever this
// test's own: ctest runs the program in a network namespace of its own with the address on
// its loopback (see run-in-dial-namespace.sh), and the program refuses to run anywhere else.
#include "CClientSite.h"
#include "ChildProcess.h"
#include "PaneTestSupport.h"
#include "SiteFakes.h"

#include "OptionSettings.h"
#include "RecorderSimulator.h"
#include "ScriptedMessageBoxes.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using SessionTest::FakeSourceFactory;
using SessionTest::FakeVideoPane;
using SessionTest::RecordingParent;
using SessionTest::ScriptedPrompts;

const char kLinkRecorder[] = "192.168.250.1";
const char kPhone[] = "5550100";
const char kProgressFirst[] = "Opening the port...";
const char kConnected[] = "Connect to remote server successfully!\nPlease wait...";

// A site (its dial-up library file can be named by the test: SetDialUpLibraryFile) with its
// fake pane (which outlives it).
using DialSite = CClientSite;

struct SiteWithPane
{
    FakeVideoPane pane;
    DialSite site;
};

bool Saw(const std::vector<std::string>& history, const std::string& text)
{
    return std::find(history.begin(), history.end(), text) != history.end();
}

std::string LoadedFile()
{
    char szPath[MAX_PATH] = {};
    if (g_hDialUpLibrary != nullptr)
        ::GetModuleFileNameA(g_hDialUpLibrary, szPath, sizeof(szPath));
    return szPath;
}

class ClientSiteDialLiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The namespace's address is on this loopback only when ctest's wrapper made it.
        if (std::getenv("OSTR_DIAL_NAMESPACE") == nullptr)
            GTEST_SKIP() << "runs only in the network namespace that its ctest command makes";
        ASSERT_TRUE(InitWinSock());
        ASSERT_EQ(g_hDialUpLibrary, nullptr);
        ASSERT_EQ(g_nDialUpUsers, 0);
        ASSERT_TRUE(m_parent.CreateHidden());
        char szFolder[MAX_PATH] = {};
        ASSERT_NE(::GetTempPathA(sizeof(szFolder), szFolder), 0u);
        m_strScript = std::string(szFolder) + "site-dial-live-" + std::to_string(::GetCurrentProcessId()) + ".txt";
        Script("connect 3");
        m_options.nReconnectInterval = 0;
        m_options.strModem = "Scripted modem";
    }

    void TearDown() override
    {
        for (auto& pSite : m_sites)
            pSite->site.StopSession(TRUE, TRUE, TRUE);
        m_sites.clear();
        m_recorder.Stop();
        // A test that failed half-way must not leave the library to the next one.
        EXPECT_EQ(g_hDialUpLibrary, nullptr);
        EXPECT_EQ(g_nDialUpUsers, 0);
        ::SetEnvironmentVariableA("FENNOWRITHE_SCRIPT", nullptr);
        if (!m_strScript.empty())
            ::DeleteFileA(m_strScript.c_str());
    }

    // The scripted library reads its script when it is loaded.
    void Script(const std::string& text)
    {
        std::ofstream(m_strScript, std::ios::trunc) << text << "\n";
        ASSERT_TRUE(::SetEnvironmentVariableA("FENNOWRITHE_SCRIPT", m_strScript.c_str()));
    }

    void StartRecorder(const char* pszScenario)
    {
        ASSERT_NE(RecorderSim::FindScenario(pszScenario), nullptr) << pszScenario;
        ASSERT_TRUE(m_recorder.Start(kLinkRecorder, *RecorderSim::FindScenario(pszScenario))) << m_recorder.ErrorText();
    }

    // A site in pane nPane with a fake pane; its sources are the program's own unless
    // pFactory is given.
    DialSite& AddSite(int nPane, IStreamSourceFactory* pFactory = nullptr)
    {
        m_sites.push_back(std::make_unique<SiteWithPane>());
        DialSite& site = m_sites.back()->site;
        FakeVideoPane& pane = m_sites.back()->pane;
        site.SetOptions(&m_options);
        site.SetOperatorPrompts(&m_prompts);
        site.SetPeers(&m_peers);
        if (pFactory)
            site.SetSourceFactory(pFactory);
        EXPECT_TRUE(site.CreateSiteWindow(&m_parent));
        EXPECT_TRUE(site.InitSite(&m_parent, nPane, &pane));
        return site;
    }

    // A live record of a LAN address nothing listens on: over the link the site must go to
    // the link's recorder address instead.
    static SessionRecord Record(const char* pszSite)
    {
        SessionRecord record;
        record.mode = SESSION_LIVE;
        record.server = "127.0.25.99";
        record.user = "admin";
        record.password = "pw";
        record.siteName = pszSite;
        record.channel = 1;
        return record;
    }

    FakeVideoPane& PaneOf(DialSite& site)
    {
        for (auto& pSite : m_sites)
            if (&pSite->site == &site)
                return pSite->pane;
        throw std::logic_error("no such site");
    }

    int LogOns() const
    {
        int n = 0;
        for (const RecorderSim::SimRequest& request : m_recorder.Requests())
            n += request.link == RecorderSim::SimLink::Logon;
        return n;
    }

    CSitePeerTable m_peers;  // the sites of one view
    TestSupport::ScriptedMessageBoxes m_boxes;
    RecordingParent m_parent;
    OptionSettings m_options;
    ScriptedPrompts m_prompts;
    RecorderSim::RecorderSimulator m_recorder;
    std::vector<std::unique_ptr<SiteWithPane>> m_sites;
    std::string m_strScript;
};

TEST_F(ClientSiteDialLiveTest, TwoSitesShareOneLinkAndReachTheRecorderOverIt)
{
    ASSERT_NO_FATAL_FAILURE(StartRecorder("accept"));
    DialSite& first = AddSite(1);
    DialSite& second = AddSite(2);
    FakeVideoPane& firstPane = PaneOf(first);
    FakeVideoPane& secondPane = PaneOf(second);

    // The first dials: the library's progress texts reach its pane.
    ASSERT_TRUE(first.OpenSession(Record("First"), kPhone, FALSE, 0, 0, OPEN_KIND_PLAIN));
    EXPECT_EQ(LoadedFile(), TestSupport::BesideThisProgram("Fennowrithe2000.dll")) << "Wine reports Windows 6.1";
    EXPECT_TRUE(Saw(firstPane.StatusHistory(), kProgressFirst));
    EXPECT_TRUE(Saw(firstPane.StatusHistory(), kConnected));
    EXPECT_TRUE(first.DialLink().HoldsLink());

    // The second joins the link without dialling.
    ASSERT_TRUE(second.OpenSession(Record("Second"), kPhone, FALSE, 0, 0, OPEN_KIND_PLAIN)) << secondPane.Status();
    EXPECT_FALSE(Saw(secondPane.StatusHistory(), kProgressFirst));
    EXPECT_FALSE(Saw(secondPane.StatusHistory(), kConnected));
    EXPECT_TRUE(second.DialLink().HoldsLink());
    EXPECT_EQ(g_nDialUpUsers, 2);

    // Both log on to the recorder on the link.
    ASSERT_TRUE(PaneTest::PumpUntil([&] {
        return LogOns() >= 2 && firstPane.SawStatus("Connected to Server") && secondPane.SawStatus("Connected to Server");
    }, 30000)) << "log-ons " << LogOns();

    // Stopping one keeps the link for the other; stopping the other hangs up and unloads.
    first.StopSession(FALSE, TRUE, TRUE);
    EXPECT_FALSE(first.DialLink().HoldsLink());
    EXPECT_EQ(g_nDialUpUsers, 1);
    EXPECT_NE(::GetModuleHandleA("Fennowrithe2000.dll"), nullptr);
    second.StopSession(FALSE, TRUE, TRUE);
    EXPECT_EQ(g_nDialUpUsers, 0);
    EXPECT_EQ(g_hDialUpLibrary, nullptr);
    EXPECT_EQ(::GetModuleHandleA("Fennowrithe2000.dll"), nullptr);
}

// The link's only user loses its connection ten times: each reconnect hangs the link up
// and dials again; the final stop leaves no user and no library.
TEST_F(ClientSiteDialLiveTest, TenReconnectsOfTheLinksOnlyUserDialAgainAndAStopLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartRecorder("drop-after-logon"));
    m_options.bReconnectAlways = 1;
    m_options.nReconnectInterval = 1;
    DialSite& site = AddSite(4);
    FakeVideoPane& pane = PaneOf(site);
    ASSERT_TRUE(site.OpenSession(Record("Dropping"), kPhone, FALSE, 0, 0, OPEN_KIND_PLAIN));
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        const int nOpens = m_parent.Count(WM_OPEN_SESSION);
        ASSERT_TRUE(PaneTest::PumpUntil([&] { return m_parent.Count(WM_OPEN_SESSION) > nOpens; }, 30000))
            << "statuses: " << pane.Status();
        EXPECT_EQ(g_nDialUpUsers, 0);
        EXPECT_EQ(g_hDialUpLibrary, nullptr);
        // The view opens the same record again, with its phone number.
        const SessionRecord record = site.Session().Record();
        {
            std::lock_guard<std::mutex> lock(pane.mutex);
            pane.statusHistory.clear();
        }
        ASSERT_TRUE(site.OpenSession(record, record.phoneNumber, FALSE, 0, 0, OPEN_KIND_PLAIN));
        EXPECT_TRUE(Saw(pane.StatusHistory(), kConnected)) << "dialled again";
        EXPECT_EQ(g_nDialUpUsers, 1);
    }
    EXPECT_GE(LogOns(), 10);
    site.StopSession(FALSE, TRUE, TRUE);
    EXPECT_EQ(g_nDialUpUsers, 0);
    EXPECT_EQ(g_hDialUpLibrary, nullptr);
    EXPECT_EQ(::GetModuleHandleA("Fennowrithe2000.dll"), nullptr);
}

// A dial that cannot happen: the pane shows why, the open fails before any source is
// made, and no library stays loaded.
TEST_F(ClientSiteDialLiveTest, ADialThatFailsShowsWhyCreatesNoSourceAndFreesTheLibrary)
{
    const struct
    {
        const char* pszCase;
        const char* pszLibrary;   // beside this program; empty: the site's own choice
        const char* pszScript;
        const char* pszText;
    } cases[] = {
        {"missing export", "FennowritheNoErrorText.dll", "connect 3", "Fail to get RAS client DLL function"},
        {"refused dial", "", "refuse 633", "Fail to Dial-up remote Tarq !"},
        // The shipped library on Wine's RAS, which takes no phone-book entry.
        {"shipped library", "..\\Fennowrithe2000.dll", "connect 3", "Fail to Set Tarq Phone Entry 1!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        Script(c.pszScript);
        FakeSourceFactory factory;
        DialSite& site = AddSite(5, &factory);
        FakeVideoPane& pane = PaneOf(site);
        std::string strFile;
        if (*c.pszLibrary)
        {
            strFile = TestSupport::BesideThisProgram(c.pszLibrary);
            ASSERT_NE(::GetFileAttributesA(strFile.c_str()), INVALID_FILE_ATTRIBUTES) << strFile;
            site.SetDialUpLibraryFile(strFile.c_str());
        }
        EXPECT_FALSE(site.OpenSession(Record("Failing"), kPhone, FALSE, 0, 0, OPEN_KIND_PLAIN));
        EXPECT_EQ(pane.Status(), c.pszText);
        EXPECT_EQ(factory.nCreated, 0);
        EXPECT_FALSE(site.Session().HasSource());
        EXPECT_FALSE(site.DialLink().HoldsLink());
        EXPECT_FALSE(site.Session().IsDialling());
        EXPECT_EQ(g_nDialUpUsers, 0);
        EXPECT_EQ(g_hDialUpLibrary, nullptr);
        if (!strFile.empty())
        {
            EXPECT_EQ(::GetModuleHandleA(strFile.c_str()), nullptr);
        }
        EXPECT_EQ(::GetModuleHandleA("Fennowrithe2000.dll"), nullptr);
        site.StopSession(TRUE, TRUE, TRUE);
        m_sites.clear();
    }
}

}  // namespace
