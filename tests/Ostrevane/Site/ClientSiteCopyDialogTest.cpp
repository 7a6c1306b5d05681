// Remote copy as an operator does it: a client site with its real pane against the recorder
// simulator's copy scenario, the program's own file list (CFileListDlg) driven by messages.
// The flagged file and one other chosen, a typed folder: both land in
// <folder>\Gate\20240105\HHMMSS03[D].yrb byte for byte as served, the pane's status runs from
// "Start Remote Copy" through the progress to "Remote Copy Completed.", and both copies play
// as local files. The ways a served file may end, Cancel in the list and a session closed while
// the list is up end as they must, and neither of the last two makes a folder.
#include "SimulatedSiteTest.h"

#include "AppTestSupport.h"
#include "CWinApp.h"
#include "ControlCodes.h"
#include "ModalDriver.h"
#include "RecordedClip.h"
#include "ResourceIds.h"
#include "Screenshot.h"
#include "TempFolder.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace SiteEndToEnd {
namespace {

using RecorderSim::SimCopyServer;
using RecorderSim::SimFile;
using RecorderSim::SimRequest;
using TestSupport::ModalDriver;

const char kAddress[] = "127.0.24.13";
const char kClipAddress[] = "127.0.24.14";
const char kRegistryKey[] = "OstrevaneCopyDialogTest.App";
const DWORD kCopyBoundMs = 60000;
// The list waits for the recorder's answer: up to this many driver ticks (10 ms each).
const unsigned kListBoundTicks = 6000;

class CopyDialogTestApp : public CWinApp
{
public:
    CopyDialogTestApp()
        : CWinApp("CopyDialogTestApp")
    {}
};

// Selects one row as a click does: the list tells the dialog.
void SelectRow(HWND hDialog, int nRow)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    ::SendMessageA(::GetDlgItem(hDialog, IDC_FILE_LIST_FILES), LVM_SETITEMSTATE, WPARAM(nRow),
                   reinterpret_cast<LPARAM>(&item));
}

std::vector<std::string> ListRows(HWND hDialog)
{
    std::vector<std::string> rows;
    HWND hList = ::GetDlgItem(hDialog, IDC_FILE_LIST_FILES);
    const int nCount = int(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < nCount; ++r)
    {
        char text[64] = "";
        LVITEMA item = {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(hList, LVM_GETITEMTEXTA, WPARAM(r), reinterpret_cast<LPARAM>(&item));
        rows.push_back(text);
    }
    return rows;
}

// The pane's status texts in the order they were shown: looked at whenever the site's thread
// takes a message, so each handled message's change is seen.
class StatusRecorder
{
public:
    explicit StatusRecorder(IVideoPane& pane)
        : m_pane(pane)
    {
        s_pActive = this;
        m_hHook = ::SetWindowsHookExA(WH_GETMESSAGE, &StatusRecorder::OnMessage, NULL, ::GetCurrentThreadId());
    }
    ~StatusRecorder()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_pActive = nullptr;
    }
    StatusRecorder(const StatusRecorder&) = delete;
    StatusRecorder& operator=(const StatusRecorder&) = delete;

    void Note()
    {
        const std::string text = LPCTSTR(m_pane.GetStatusText());
        if (m_texts.empty() || m_texts.back() != text)
            m_texts.push_back(text);
    }
    const std::vector<std::string>& Texts() const { return m_texts; }
    std::string Joined() const
    {
        std::string joined;
        for (const std::string& text : m_texts)
            joined += "[" + text + "]";
        return joined;
    }

private:
    static LRESULT CALLBACK OnMessage(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HC_ACTION && s_pActive)
            s_pActive->Note();
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }

    IVideoPane& m_pane;
    HHOOK m_hHook = NULL;
    std::vector<std::string> m_texts;
    static inline StatusRecorder* s_pActive = nullptr;
};

class ClientSiteCopyDialogTest : public SimulatedSiteTest
{
protected:
    void SetUp() override
    {
        SimulatedSiteTest::SetUp();
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        m_app.SetRegistryKey(kRegistryKey);
        ASSERT_TRUE(m_folder.IsValid());
    }
    void TearDown() override
    {
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        SimulatedSiteTest::TearDown();
    }

    // The copy row named scenario; with bPlayable every listed file is the recorded clip.
    ::testing::AssertionResult StartCopyRecorder(const char* pszScenario, bool bPlayable)
    {
        const RecorderSim::SimScenario* pRow = RecorderSim::FindScenario(pszScenario);
        if (!pRow)
            return ::testing::AssertionFailure() << "no scenario " << pszScenario;
        m_scenario = *pRow;
        if (bPlayable)
        {
            const std::string clip = RecordedClip();
            if (clip.empty())
                return ::testing::AssertionFailure() << "no clip was recorded";
            m_scenario.copy.fileBytes.assign(clip.begin(), clip.end());
            for (SimFile& file : m_scenario.recorder.files)
                file.size = std::uint32_t(clip.size());
        }
        if (!m_recorder.Start(kAddress, m_scenario))
            return ::testing::AssertionFailure() << m_recorder.ErrorText();
        return ::testing::AssertionSuccess();
    }

    // A stream file the simulator's live clip was recorded into (once for the program).
    static std::string RecordedClip()
    {
        static std::string s_clip;
        if (!s_clip.empty())
            return s_clip;
        FileTestSupport::TempFolder folder;
        TestSupport::RecordedClipOptions options;
        options.pszAddress = kClipAddress;
        std::wstring path;
        std::string error;
        const std::wstring root(folder.Path().begin(), folder.Path().end());
        if (!TestSupport::RecordSimulatorClip(root, options, path, nullptr, &error))
        {
            ADD_FAILURE() << error;
            return std::string();
        }
        const std::string narrow(path.begin(), path.end());
        s_clip = folder.ReadFile(narrow.substr(folder.Path().size() + 1));
        return s_clip;
    }

    // A remote copy of channel 4 of 2024-01-05 from "Gate", through the program's file list.
    std::unique_ptr<CClientSite> MakeCopySite()
    {
        auto pSite = MakeSite(4, 0, 0, 320, 240);
        pSite->SetOperatorPrompts(nullptr);
        return pSite;
    }
    static SessionRecord CopyRecord()
    {
        SessionRecord record = Record(SESSION_REMOTE_COPY, kAddress, "Gate", 4);
        record.startTime.wYear = 2024;
        record.startTime.wMonth = 1;
        record.startTime.wDay = 5;
        return record;
    }
    void WaitForTheEnd(CClientSite& site)
    {
        ASSERT_TRUE(Pump([&] { return !ReconnectsOf(site).empty() && !site.Session().HasSource(); }, kCopyBoundMs))
            << "status \"" << LPCTSTR(site.Display().Pane()->GetStatusText()) << "\"";
    }

    std::string Copied(const std::string& name) const { return m_folder.ReadFile("Gate\\20240105\\" + name); }
    std::string Served(const SimFile& file) const
    {
        const std::vector<std::uint8_t> bytes = SimCopyServer::ServedBytes(m_scenario.copy, file);
        return std::string(bytes.begin(), bytes.end());
    }
    size_t Requests(std::uint32_t dwCode) const
    {
        const std::vector<SimRequest> requests = m_recorder.Requests();
        return size_t(std::count_if(requests.begin(), requests.end(),
                                    [dwCode](const SimRequest& r) { return r.code == dwCode; }));
    }
    // Distinct colours on a grid over a pane's picture.
    static size_t PictureColours(CClientSite& site)
    {
        PaneTest::PumpPaint(site.Display().VideoWnd()->m_hWnd);
        std::vector<COLORREF> colours;
        for (int y = 20; y < 220; y += 40)
            for (int x = 20; x < 300; x += 40)
            {
                const COLORREF colour = PaneTest::VideoPaneTest::PixelAt(*site.Display().VideoWnd(), x, y);
                if (std::find(colours.begin(), colours.end(), colour) == colours.end())
                    colours.push_back(colour);
            }
        return colours.size();
    }

    AppTestSupport::AppNameRestorer m_restoreName;
    CopyDialogTestApp m_app;
    FileTestSupport::TempFolder m_folder;
};

TEST_F(ClientSiteCopyDialogTest, TheFlaggedFileAndAnotherAreCopiedAndPlay)
{
    ASSERT_TRUE(StartCopyRecorder("copy", true));
    const std::vector<SimFile>& files = m_scenario.recorder.files;
    ASSERT_EQ(files.size(), 3u);
    ASSERT_NE(files[2].firstByte, 0) << "the third file is the flagged one";
    auto pSite = MakeCopySite();

    std::string description;
    std::vector<std::string> rows;
    bool bOkAtStart = true;
    ModalDriver driver("Remote Copy", kListBoundTicks);
    driver
        .Do([&](HWND h) {
            char text[128] = "";
            ::GetDlgItemTextA(h, IDC_FILE_LIST_DESCRIPTION, text, sizeof text);
            description = text;
            rows = ListRows(h);
            bOkAtStart = ::IsWindowEnabled(::GetDlgItem(h, IDOK)) != FALSE;
        })
        .Do([](HWND h) {
            SelectRow(h, 2);
            SelectRow(h, 0);
        })
        .SetText(IDC_FILE_LIST_FOLDER, m_folder.Path().c_str())
        .Screenshot("ClientSiteCopyDialog")
        .Click(IDOK);
    ASSERT_TRUE(pSite->OpenSession(CopyRecord(), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    StatusRecorder statuses(*pSite->Display().Pane());
    WaitForTheEnd(*pSite);
    statuses.Note();
    EXPECT_TRUE(driver.RanAllSteps());

    EXPECT_EQ(description, "Gate  Ch. 4  (2024/01/05)");
    EXPECT_EQ(rows, (std::vector<std::string>{"10 : 15 : 00", "11 : 30 : 00", "12 : 00 : 05(D)"}));
    EXPECT_FALSE(bOkAtStart);

    const std::string first = Copied("10150003.yrb");
    const std::string flagged = Copied("12000503D.yrb");
    EXPECT_EQ(first.size(), files[0].size);
    EXPECT_TRUE(first == Served(files[0])) << "10150003.yrb differs from what the recorder served";
    EXPECT_EQ(flagged.size(), files[2].size);
    EXPECT_TRUE(flagged == Served(files[2])) << "12000503D.yrb differs from what the recorder served";
    EXPECT_FALSE(m_folder.Exists("Gate\\20240105\\11300003.yrb"));
    EXPECT_EQ(Requests(ControlRequestOpenPlayback), 2u);

    // After the list: "Start Remote Copy" for a file (the site may take it in one go with the
    // file's first progress, so it is not always seen on its own), the progress, and the end.
    // Every text shown after the list is one of these, and the end comes last.
    const std::regex progress(R"(Remote Copy \d+ % \(\d+\.\dMB/\d+\.\dMB\))");
    const std::vector<std::string>& texts = statuses.Texts();
    const auto listed = std::find(texts.begin(), texts.end(), "Retrieving File List...");
    ASSERT_NE(listed, texts.end()) << statuses.Joined();
    int nProgress = 0;
    bool bStartBeforeProgress = true;
    for (auto it = listed + 1; it != texts.end(); ++it)
    {
        if (std::regex_match(*it, progress))
            ++nProgress;
        else if (*it == "Start Remote Copy")
            bStartBeforeProgress =
                bStartBeforeProgress && (it + 1 != texts.end()) && std::regex_match(*(it + 1), progress);
        else
            EXPECT_TRUE(*it == "Buffering ..." || (*it == "Remote Copy Completed." && it + 1 == texts.end()))
                << "\"" << *it << "\" in " << statuses.Joined();
    }
    EXPECT_GE(nProgress, 2) << statuses.Joined();
    EXPECT_TRUE(bStartBeforeProgress) << statuses.Joined();
    EXPECT_EQ(texts.back(), "Remote Copy Completed.") << statuses.Joined();
    EXPECT_EQ(ReconnectsOf(*pSite), std::vector<LPARAM>{1});
    EXPECT_EQ(m_boxes.Count(), 0u);
    TestSupport::SaveScreenshot(pSite->Display().VideoWnd()->m_hWnd, "ClientSiteCopyFinished");
    pSite->StopSession(TRUE, TRUE, TRUE);

    // Both copies play as local files.
    for (const char* pszName : {"10150003.yrb", "12000503D.yrb"})
    {
        SCOPED_TRACE(pszName);
        const std::string path = m_folder.PathOf(std::string("Gate\\20240105\\") + pszName);
        auto pPlayer = MakeSite(5, 0, 0, 320, 240);
        ASSERT_TRUE(pPlayer->OpenSession(Record(SESSION_LOCAL_FILE, path.c_str(), "Gate", 4), "", FALSE, 0, 0,
                                         OPEN_KIND_PLAIN));
        size_t nColours = 0;
        EXPECT_TRUE(PaneTest::PumpUntil([&] { return (nColours = PictureColours(*pPlayer)) > 2; }, kCopyBoundMs))
            << nColours << " colours, status \"" << LPCTSTR(pPlayer->Display().Pane()->GetStatusText()) << "\"";
        TestSupport::SaveScreenshot(pPlayer->Display().VideoWnd()->m_hWnd,
                                    std::string("ClientSiteCopyPlays-") + pszName);
        pPlayer->StopSession(TRUE, TRUE, TRUE);
    }
}

struct CopyEnding
{
    const char* scenario;
    size_t nFileBytes;     // what the copied file holds
    const char* pszStatus; // the pane's last status
};

class ClientSiteCopyDialogEndingTest : public ClientSiteCopyDialogTest, public ::testing::WithParamInterface<CopyEnding>
{};

TEST_P(ClientSiteCopyDialogEndingTest, EndsTheSessionAsItMust)
{
    const CopyEnding& c = GetParam();
    ASSERT_TRUE(StartCopyRecorder(c.scenario, false));
    auto pSite = MakeCopySite();
    ModalDriver driver("Remote Copy", kListBoundTicks);
    driver.Do([](HWND h) { SelectRow(h, 0); }).SetText(IDC_FILE_LIST_FOLDER, m_folder.Path().c_str()).Click(IDOK);
    ASSERT_TRUE(pSite->OpenSession(CopyRecord(), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    WaitForTheEnd(*pSite);
    EXPECT_TRUE(driver.RanAllSteps());

    const std::string copied = Copied("08000003.yrb");
    EXPECT_EQ(copied.size(), c.nFileBytes);
    EXPECT_TRUE(copied == Served(m_scenario.recorder.files[0])) << "the file is not what the recorder served";
    EXPECT_EQ(std::string(LPCTSTR(pSite->Display().Pane()->GetStatusText())), c.pszStatus);
    EXPECT_EQ(ReconnectsOf(*pSite), std::vector<LPARAM>{1});
    EXPECT_EQ(Requests(ControlRequestOpenPlayback), 1u);
}

INSTANTIATE_TEST_SUITE_P(Variants, ClientSiteCopyDialogEndingTest,
                         ::testing::Values(CopyEnding{"copy-more", 10700, "Remote Copy Completed."},
                                           CopyEnding{"copy-few", 7000, "Connection Closed"},
                                           CopyEnding{"copy-zero", 0, "Remote Copy Completed."},
                                           CopyEnding{"copy-runt", 0, "Connection Closed"}),
                         [](const ::testing::TestParamInfo<CopyEnding>& info) {
                             std::string name = info.param.scenario;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Cancel in the list, and the session closed while the list is up: nothing is asked of the
// recorder after the list, nothing is written and no folder is made.
TEST_F(ClientSiteCopyDialogTest, CancelOrACloseCopiesNothing)
{
    ASSERT_TRUE(StartCopyRecorder("copy", false));
    const struct
    {
        const char* what;
        bool bCloseSession;
        const char* pszStatus;
    } cases[] = {
        {"Cancel", false, "Connection Closed"},
        {"the session closed", true, "Connection Closed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto pSite = MakeCopySite();
        const size_t nOpensBefore = Requests(ControlRequestOpenPlayback);
        bool bWasUp = false;
        ModalDriver driver("Remote Copy", kListBoundTicks);
        driver.Do([](HWND h) { SelectRow(h, 1); })
            .SetText(IDC_FILE_LIST_FOLDER, m_folder.Path().c_str())
            .Do([&](HWND h) {
                bWasUp = ::IsWindowVisible(h) != FALSE;
                if (c.bCloseSession)
                    pSite->CloseSession(TRUE);
                else
                    ::SendMessageA(::GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
            });
        ASSERT_TRUE(pSite->OpenSession(CopyRecord(), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
        if (c.bCloseSession)
        {
            ASSERT_TRUE(
                Pump([&] { return driver.RanAllSteps() && !::FindWindowA("#32770", "Remote Copy"); }, kCopyBoundMs));
            pSite->StopSession(TRUE, TRUE, TRUE);
        }
        else
        {
            WaitForTheEnd(*pSite);
            EXPECT_EQ(ReconnectsOf(*pSite), std::vector<LPARAM>{1});
        }
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_TRUE(bWasUp);
        EXPECT_EQ(std::string(LPCTSTR(pSite->Display().Pane()->GetStatusText())), c.pszStatus);
        EXPECT_EQ(Requests(ControlRequestOpenPlayback), nOpensBefore);
        EXPECT_FALSE(m_folder.Exists("Gate"));
        m_reconnects.clear();
    }
}

} // namespace
} // namespace SiteEndToEnd
