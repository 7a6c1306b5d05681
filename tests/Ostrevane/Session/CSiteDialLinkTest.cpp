// The sites' shared dial-up link with the scripted dial-up library, copied beside this
// program under both of its names (FENNOWRITHE_SCRIPT says how each dial goes), a library
// without GetLastErrorString, and the shipped library on Wine's RAS, which cannot dial.
// Nothing here leaves the process: the scripted library never dials.
#include "CSiteDialLink.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the pane: it decides which library file the link loads and whether the site is
// closing, and records what the link reports. Each status text and its fan-out are stored at the
// same index. The tests compare these records with the process-wide library handle and user count,
// which is how they tell a site that dialled from one that merely joined the link.
class FakeDialHost : public ISiteDialHost
{
public:
    explicit FakeDialHost(std::string file) : strFile(std::move(file)) {}

    void ShowStatus(LPCTSTR pszText, FanOut fanOut) override
    {
        statuses.push_back(pszText);
        fanOuts.push_back(fanOut);
    }
    CString GetDialUpLibraryFile() override { return strFile.c_str(); }
    CString GetModemName() override { return "Scripted modem"; }
    BOOL IsClosing() const override { return bClosing; }
    void OnDialStart() override { ++nDialStarts; }

    std::string strFile;
    BOOL bClosing = FALSE;
    int nDialStarts = 0;
    std::vector<std::string> statuses;
    std::vector<FanOut> fanOuts;
};

// One site: its host and its link.
struct DialSite
{
    // The host is declared before the link because the link keeps using it. In this order the link
    // is destroyed first, while its host still exists.
    explicit DialSite(const std::string& file) : host(file), link(host) {}
    FakeDialHost host;
    CSiteDialLink link;
};

// Asking for the handle adds no reference, so the check cannot itself keep the library loaded. A
// bare name matches a loaded module from any folder, so a test that cares which copy it is
// compares the path as well.
bool IsLoaded(const char* pszFile)
{
    return ::GetModuleHandleA(pszFile) != nullptr;
}

// Texts the scripted library supplies, not the link, so seeing them in the pane proves that they
// were passed through.
const char kProgressFirst[] = "Opening the port...";
const char kConnected[] = "Connect to remote server successfully!\nPlease wait...";
const char kDialRefused[] = "Fail to Dial-up remote Tarq !";

// The parameter is the library's file name. The link's handle, function pointers and user count
// are globals shared by all sites in the process, so each test must start and end with them
// cleared.
class SiteDialLinkTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(g_hDialUpLibrary, nullptr);
        ASSERT_EQ(g_nDialUpUsers, 0);
        char szFolder[MAX_PATH] = {};
        ASSERT_NE(::GetTempPathA(sizeof(szFolder), szFolder), 0u);
        // The process number keeps test programs that run at the same time from overwriting each
        // other's script.
        m_strScript = std::string(szFolder) + "site-dial-script-" + std::to_string(::GetCurrentProcessId()) + ".txt";
        // The default lets dials succeed; tests of failure write another script before they dial.
        Script("connect 3");
    }

    void TearDown() override
    {
        // A test that failed half-way must not leave the library to the next one.
        EXPECT_EQ(g_hDialUpLibrary, nullptr);
        if (g_hDialUpLibrary != nullptr)
            ::FreeLibrary(g_hDialUpLibrary);
        // The function pointers lead into the library, so they must not outlive it. Clearing the
        // count as well makes the next site load and dial afresh.
        g_hDialUpLibrary = nullptr;
        g_pfnOpenPPP = nullptr;
        g_pfnClosePPP = nullptr;
        g_pfnGetLastErrorString = nullptr;
        g_nDialUpUsers = 0;
        ::SetEnvironmentVariableA("FENNOWRITHE_SCRIPT", nullptr);
        ::DeleteFileA(m_strScript.c_str());
    }

    // The scripted library reads its script when it is loaded.
    void Script(const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a dial can load the library. Truncating removes the script of an earlier case.
        std::ofstream(m_strScript, std::ios::trunc) << text << "\n";
        ASSERT_TRUE(::SetEnvironmentVariableA("FENNOWRITHE_SCRIPT", m_strScript.c_str()));
    }

    std::string m_strScript;
};

// Follows the user count through 1, 2, 1 and 0. Just the first site dials, and the library is
// unloaded by whichever site leaves last, not by the one that dialled.
TEST_P(SiteDialLinkTest, TwoSitesShareOneLinkAndTheLastStopHangsUpAndUnloads)
{
    DialSite first(GetParam());
    DialSite second(GetParam());

    ASSERT_TRUE(first.link.DialUp("5550100"));
    EXPECT_TRUE(IsLoaded(GetParam()));
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(g_hDialUpLibrary, szPath, sizeof(szPath));
    // Checks the full path, since another library of the same name elsewhere would satisfy the
    // check by name.
    EXPECT_EQ(std::string(szPath), TestSupport::BesideThisProgram(GetParam())) << "the copy beside the program";
    EXPECT_TRUE(first.link.DialledLink());
    EXPECT_EQ(first.host.nDialStarts, 1);
    // The library's progress texts reach the dialling site's pane, fanned out for kind 7.
    ASSERT_GE(first.host.statuses.size(), 3u);
    EXPECT_EQ(first.host.statuses.front(), kProgressFirst);
    EXPECT_EQ(first.host.statuses.back(), kConnected);
    for (FanOut fanOut : first.host.fanOuts)
        EXPECT_EQ(fanOut, FanOut::AllPanesKind7);

    // The link is already up, so this call succeeds by taking a reference. Holding the link and
    // having dialled it are separate facts, and here the first is true and the second false.
    ASSERT_TRUE(second.link.DialUp("5550100"));
    EXPECT_TRUE(second.host.statuses.empty()) << "the second site must not dial";
    EXPECT_FALSE(second.link.DialledLink());
    EXPECT_TRUE(second.link.HoldsLink());
    EXPECT_EQ(g_nDialUpUsers, 2);

    first.link.HangUp(FALSE);
    EXPECT_FALSE(first.link.HoldsLink());
    EXPECT_EQ(g_nDialUpUsers, 1);
    EXPECT_TRUE(IsLoaded(GetParam()));
    // The site no longer holds the link. If this call lowered the count again, the second site
    // would lose a link it is still using.
    first.link.HangUp(FALSE);   // a second stop gives nothing back
    EXPECT_EQ(g_nDialUpUsers, 1);

    second.link.HangUp(FALSE);
    EXPECT_EQ(g_nDialUpUsers, 0);
    EXPECT_EQ(g_hDialUpLibrary, nullptr);
    EXPECT_EQ(g_pfnOpenPPP, nullptr);
    EXPECT_FALSE(IsLoaded(GetParam()));
}

// Repeating the cycle brings out a reference lost or kept in a round: the count must be 1 after
// each dial, and one kept by BeforeReconnect would leave the library loaded at once.
TEST_P(SiteDialLinkTest, TenReconnectsAndAStopLeaveNoUserAndNoLibrary)
{
    DialSite site(GetParam());
    ASSERT_TRUE(site.link.DialUp("5550100"));
    for (int i = 0; i < 10; ++i)
    {
        // The only user hangs up before its reconnect, so the reconnect dials again.
        site.link.BeforeReconnect();
        EXPECT_FALSE(IsLoaded(GetParam())) << i;
        // Dropped so that the last text comes from this round's dial and not from an earlier one.
        site.host.statuses.clear();
        ASSERT_TRUE(site.link.DialUp("5550100")) << i;
        EXPECT_EQ(site.host.statuses.back(), kConnected) << i;
        EXPECT_EQ(g_nDialUpUsers, 1) << i;
    }
    site.link.HangUp(FALSE);
    EXPECT_EQ(g_nDialUpUsers, 0);
    EXPECT_FALSE(IsLoaded(GetParam()));
}

// With another user present, a reconnect must not bring the link down. The count is back at 2
// after each round, and the second site's empty status list shows that it rejoined without
// dialling.
TEST_P(SiteDialLinkTest, ASharedLinkStaysUpAcrossOneSitesReconnects)
{
    DialSite first(GetParam());
    DialSite second(GetParam());
    ASSERT_TRUE(first.link.DialUp("5550100"));
    ASSERT_TRUE(second.link.DialUp("5550100"));
    for (int i = 0; i < 10; ++i)
    {
        second.link.BeforeReconnect();
        ASSERT_TRUE(second.link.DialUp("5550100"));
        EXPECT_EQ(g_nDialUpUsers, 2) << i;
    }
    EXPECT_TRUE(second.host.statuses.empty());
    EXPECT_TRUE(first.link.DialledLink());

    // The dialling site goes first; the other keeps the link until its own stop.
    first.link.HangUp(TRUE);
    EXPECT_TRUE(IsLoaded(GetParam()));
    second.link.HangUp(TRUE);
    EXPECT_EQ(g_nDialUpUsers, 0);
    EXPECT_FALSE(IsLoaded(GetParam()));
}

// The error text comes from the library, so the link has to fetch and show it before unloading. A
// failed dial must also leave no reference, or the next site would take the link for working.
TEST_P(SiteDialLinkTest, AFailedDialShowsTheLibrarysTextAndUnloads)
{
    const struct
    {
        const char* pszScript;
        const char* pszText;   // the library's last error text
    } cases[] = {
        {"refuse 633", kDialRefused},
        {"fail 678", "Error: There was no answer."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszScript);
        // Takes effect because the failed dial before it unloaded the library; one that stayed
        // loaded would keep to the old script.
        Script(c.pszScript);
        DialSite site(GetParam());
        EXPECT_FALSE(site.link.DialUp("5550100"));
        ASSERT_FALSE(site.host.statuses.empty());
        EXPECT_EQ(site.host.statuses.back(), c.pszText);
        EXPECT_FALSE(site.link.HoldsLink());
        EXPECT_EQ(g_nDialUpUsers, 0);
        EXPECT_FALSE(IsLoaded(GetParam()));
    }
}

// Closing silences the pane but not the cleanup: the library and the count must end as after any
// other failed dial.
TEST_P(SiteDialLinkTest, ADialThatFailsWhileTheSiteClosesShowsNothingButStillUnloads)
{
    Script("refuse 633");
    DialSite site(GetParam());
    site.host.bClosing = TRUE;
    EXPECT_FALSE(site.link.DialUp("5550100"));
    EXPECT_TRUE(site.host.statuses.empty());
    EXPECT_EQ(g_nDialUpUsers, 0);
    EXPECT_FALSE(IsLoaded(GetParam()));
}

// Neither site calls HangUp, so the link's destructor has to give the reference back. The heap
// objects let the test destroy the dialling site first and see the other keep the library.
TEST_P(SiteDialLinkTest, ASiteDestroyedOnTheLinkGivesItsReferenceBack)
{
    auto first = std::make_unique<DialSite>(GetParam());
    auto second = std::make_unique<DialSite>(GetParam());
    ASSERT_TRUE(first->link.DialUp("5550100"));
    ASSERT_TRUE(second->link.DialUp("5550100"));
    first.reset();
    EXPECT_EQ(g_nDialUpUsers, 1);
    EXPECT_TRUE(IsLoaded(GetParam()));
    second.reset();
    EXPECT_EQ(g_nDialUpUsers, 0);
    EXPECT_FALSE(IsLoaded(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(BothNames, SiteDialLinkTest, ::testing::Values("Fennowrithe.dll", "Fennowrithe2000.dll"));

// The two files fail at different points: one loads but lacks a function, so it must be freed
// again, and the other cannot be loaded at all. Either way the pane gets exactly one text and the
// site holds nothing.
TEST(SiteDialLinkRefusal, AMissingLibraryOrFunctionIsShownAndNothingStaysLoaded)
{
    EXPECT_STREQ(CSiteDialLink::LibraryFileName(FALSE), "Fennowrithe.dll");
    EXPECT_STREQ(CSiteDialLink::LibraryFileName(TRUE), "Fennowrithe2000.dll");
    const struct
    {
        const char* pszFile;
        const char* pszText;
    } cases[] = {
        {"FennowritheNoErrorText.dll", "Fail to get RAS client DLL function"},
        {"FennowritheNowhere.dll", "Fail to load RAS client DLL"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFile);
        DialSite site(c.pszFile);
        EXPECT_FALSE(site.link.DialUp("5550100"));
        EXPECT_EQ(site.host.statuses, std::vector<std::string>{c.pszText});
        EXPECT_EQ(site.host.fanOuts, std::vector<FanOut>{FanOut::AllPanesKind7});
        EXPECT_FALSE(site.link.HoldsLink());
        EXPECT_EQ(g_hDialUpLibrary, nullptr);
        EXPECT_EQ(g_nDialUpUsers, 0);
        EXPECT_FALSE(IsLoaded(c.pszFile));
    }
}

TEST(SiteDialLinkShipped, WinesRasCannotDialSoThePaneShowsTheLibrarysTextAndItIsFreed)
{
    const std::string strShipped = TestSupport::BesideThisProgram("..\\Fennowrithe2000.dll");
    // Without this check a file that is not there would also make the dial fail, and the test
    // would go wrong for another reason than the one it is about.
    ASSERT_NE(::GetFileAttributesA(strShipped.c_str()), INVALID_FILE_ATTRIBUTES) << strShipped;
    DialSite site(strShipped);
    EXPECT_FALSE(site.link.DialUp("5550100"));
    ASSERT_FALSE(site.host.statuses.empty());
    // Wine's RAS takes no phone-book entry, so the shipped library stops at its first step.
    EXPECT_EQ(site.host.statuses.back(), "Fail to Set Tarq Phone Entry 1!");
    EXPECT_EQ(g_hDialUpLibrary, nullptr);
    EXPECT_EQ(g_nDialUpUsers, 0);
    // Asks by full path, because the scripted copy has the same file name.
    EXPECT_EQ(::GetModuleHandleA(strShipped.c_str()), nullptr);
}

} // namespace
