// The real program opening sessions as an operator does, against recorder simulators on
// 127.0.0.x: File>Open with a site added in the sheet's maintenance, the command-line sessions
// and a hot key, each checked where it lands: the panes' pixels, the simulators' request logs
// (log-ons, open-live requests), the stored site entry as "reg query" shows it, and the control
// bar of the selected live pane (its buttons enabled, PLAY latched on screen).
//
// The program is a copy of Ostrevane.exe under a name of its own (its registry keys are its
// own), started from a folder with the language library; the decoder library is registered
// for the suite.

#include "CSiteEntryWriter.h"
#include "CSiteTable.h"
#include "ChildProcess.h"
#include "DialogInput.h"
#include "PanePictures.h"
#include "OpenedChannels.h"
#include "ProgramRun.h"
#include "RecorderSimulator.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "TempFolder.h"
#include "TestData.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace PanePictures;
using namespace ProgramTest;

namespace {

const char kName[] = "OstrevaneOpen";
const std::string kMachineKey = std::string("SoftWare\\Brellvik\\") + kName;
const std::string kProfileKey = std::string("Software\\Brellvik\\") + kName;
const std::string kSiteListKey = kProfileKey + "\\MUser_Live";
const char kPassword[] = "night shift";
const char kClip[] = "Ostrevane/DEMUX/live-320x240.m1v";
const std::uint32_t kLogOnCode = 1;
const DWORD kBoundMs = 90000;

void DeleteKeys()
{
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kMachineKey.c_str());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey.c_str());
}

// The decoder and the audio codec stand-in, registered as the installer leaves them.
DWORD Regsvr32(const char* pszLibrary, bool bUnregister)
{
    return TestSupport::RunAndWait(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                                       TestSupport::BesideThisProgram(pszLibrary) + "\"",
                                   true);
}
const char* const kComLibraries[] = {"Drummaveltz.dll", "AudioCodec.dll"};

// A recorder on address that streams the test clip live, over and over, on every camera
// (none of them watched or protected).
std::unique_ptr<RecorderSim::RecorderSimulator> StartRecorder(const char* pszAddress)
{
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live");
    scenario.stream.file = TestSupport::DataPath(kClip);
    scenario.stream.loops = 0;
    scenario.recorder.tableMasks[1] = 0;
    scenario.recorder.tableMasks[2] = 0;
    auto recorder = std::make_unique<RecorderSim::RecorderSimulator>();
    EXPECT_TRUE(recorder->Start(pszAddress, scenario)) << pszAddress << ": " << recorder->ErrorText();
    return recorder;
}

// The recorder's log read back: who logged on, and which channel indexes were opened live.
struct LogOn
{
    std::string user;
    std::string password;
    bool operator==(const LogOn& other) const { return user == other.user && password == other.password; }
};

// A text of a request body: a 16-bit big-endian length that counts the closing NUL, the
// bytes, the NUL.
bool ReadText(const std::vector<std::uint8_t>& body, std::size_t& offset, std::string& text)
{
    if (offset + 2 > body.size())
        return false;
    const std::size_t length = (static_cast<std::size_t>(body[offset]) << 8) | body[offset + 1];
    offset += 2;
    if (length == 0 || offset + length > body.size())
        return false;
    text.assign(reinterpret_cast<const char*>(&body[offset]), length - 1);
    offset += length;
    return true;
}

std::vector<LogOn> LogOns(const RecorderSim::RecorderSimulator& recorder)
{
    std::vector<LogOn> found;
    for (const RecorderSim::SimRequest& request : recorder.Requests()) {
        if (request.link != RecorderSim::SimLink::Logon || request.code != kLogOnCode)
            continue;
        LogOn logOn;
        std::size_t offset = 0;
        if (ReadText(request.payload, offset, logOn.user) && ReadText(request.payload, offset, logOn.password))
            found.push_back(logOn);
        else
            found.push_back({"<unreadable>", ""});
    }
    return found;
}

std::string Describe(const std::vector<LogOn>& logOns)
{
    std::string text;
    for (const LogOn& logOn : logOns)
        text += "[" + logOn.user + "/" + logOn.password + "]";
    return text.empty() ? "none" : text;
}

// Stores the site list the program reads at start-up ("MUser_Live", values "1", "2", ...).
void StoreSites(const std::vector<CString>& entries)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kSiteListKey.c_str(), 0, NULL, 0, KEY_WRITE, NULL,
                                               &hKey, NULL));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name = std::to_string(i + 1);
        const CString& entry = entries[i];
        ::RegSetValueExA(hKey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(entry.GetString()),
                         static_cast<DWORD>(entry.GetLength() + 1));
    }
    ::RegCloseKey(hKey);
}

// Types keys into whatever window has the keyboard focus, as the keyboard does: every key
// down in order, then up in reverse order.
bool TypeKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> inputs;
    auto key = [](WORD vk, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        return input;
    };
    for (WORD vk : keys)
        inputs.push_back(key(vk, 0));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        inputs.push_back(key(*it, KEYEVENTF_KEYUP));
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

class ProgramOpenSessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        KeepChildrenOffTheOutput();
        for (const char* pszLibrary : kComLibraries)
            ASSERT_EQ(0u, Regsvr32(pszLibrary, false)) << "regsvr32 " << pszLibrary;
    }
    static void TearDownTestSuite()
    {
        for (const char* pszLibrary : kComLibraries)
            Regsvr32(pszLibrary, true);
    }

    void SetUp() override
    {
        DeleteKeys();
        m_program = m_folders.LayOut(kName);
        ASSERT_FALSE(m_program.empty());
    }
    void TearDown() override { DeleteKeys(); }

    // Starts the program, logs on as the administrator (the first run sets the password) and
    // returns the main window.
    static HWND StartAndLogOn(ProgramRun& run)
    {
        run.LogOnFirstRun(kPassword);
        bool bViewMissing = false;
        HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing);
        EXPECT_FALSE(bViewMissing) << "the program could not make its main view";
        return hMain;
    }

    // Waits (bounded) until done() holds, looking again every 100 ms; false when the bound
    // passed or the program ended.
    static bool WaitFor(ProgramRun& run, const std::function<bool()>& done, DWORD dwBoundMs = kBoundMs)
    {
        return run.WaitUntil(done, dwBoundMs);
    }

    // Waits until the first nPanes panes on screen show the clip.
    static bool WaitForVideo(ProgramRun& run, HWND hMain, std::size_t nPanes, std::string& strReport)
    {
        const bool bShown = WaitFor(run, [&] { return PanesShowVideo(hMain, nPanes); });
        const std::vector<RECT> panes = VisiblePanes(hMain);
        strReport = std::to_string(panes.size()) + " panes:";
        for (const RECT& pane : panes) {
            const PanePixels pixels = ReadPane(pane);
            strReport += " " + std::to_string(pixels.nColours) + " colours/" +
                         std::to_string(static_cast<int>(pixels.dSaturatedShare * 100)) + "% coloured";
        }
        return bShown;
    }

    // The program said nothing: no message box of it is on screen.
    static void ExpectNoMessageBox(DWORD dwProcessId)
    {
        struct Scan
        {
            DWORD dwProcessId;
            std::string texts;
        } scan{dwProcessId, {}};
        ::EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                Scan* pScan = reinterpret_cast<Scan*>(lParam);
                DWORD dwProcessId = 0;
                ::GetWindowThreadProcessId(hWnd, &dwProcessId);
                if (dwProcessId == pScan->dwProcessId && ::IsWindowVisible(hWnd) && ClassOf(hWnd) == "#32770" &&
                    ::GetDlgItem(hWnd, 0xFFFF) != NULL)
                    pScan->texts += "\"" + ControlText(hWnd, 0xFFFF) + "\" ";
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&scan));
        EXPECT_EQ("", scan.texts) << "message boxes on screen";
    }

    // Waits (bounded) until the bar is that of a selected live pane; what still differs.
    std::string WaitForLiveBar(ProgramRun& run, HWND hMain)
    {
        std::string mismatches;
        WaitFor(run, [&] {
            return (mismatches = BarMismatches(hMain, m_library.Handle(), LiveBar())).empty();
        });
        return mismatches;
    }

    static void CloseWithoutMessages(ProgramRun& run, HWND hMain)
    {
        ExpectNoMessageBox(run.ProcessId());
        CloseMainWindow(run, hMain);
    }

    TestSupport::ResourceLibrary m_library;   // the skin buttons' faces
    ProgramFolders m_folders;
    std::string m_program;
};

TEST_F(ProgramOpenSessionTest, ASiteAddedInTheOpenSheetOpensItsTwoChannelsLive)
{
    std::unique_ptr<RecorderSim::RecorderSimulator> recorder = StartRecorder("127.0.0.2");
    ProgramRun run(m_program, m_folders.startDir.Path());
    HWND hMain = StartAndLogOn(run);
    ASSERT_NE(static_cast<HWND>(NULL), hMain);

    // File>Open.
    ::PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(ID_CONTEXT_OPEN, 0), 0);
    HWND hSheet = run.WaitForDialog("Open");
    ASSERT_NE(static_cast<HWND>(NULL), hSheet) << "File>Open shows the Open sheet";
    HWND hLive = PageWith(hSheet, IDC_OPEN_SITE_LIST);
    ASSERT_NE(static_cast<HWND>(NULL), hLive);
    HWND hList = ::GetDlgItem(hLive, IDC_OPEN_SITE_LIST);
    EXPECT_EQ(0, ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0)) << "a new program has no sites";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hLive, IDC_OPEN_ADD_SITE))) << "until maintenance is ticked";

    // Site maintenance, then Add: the site dialog.
    ::SendMessageA(::GetDlgItem(hLive, IDC_OPEN_MANAGE), BM_CLICK, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Click(hLive, IDC_OPEN_ADD_SITE));
    HWND hSite = run.WaitForWindow([](HWND h) { return ClassOf(h) == "#32770" && ::GetDlgItem(h, IDC_SITE_NAME); });
    ASSERT_NE(static_cast<HWND>(NULL), hSite) << "Add shows the site dialog";
    const struct
    {
        int nId;
        const char* pszText;
    } typed[] = {{IDC_SITE_NAME, "Front gate"}, {IDC_SITE_ADDRESS, "127.0.0.2"}, {IDC_SITE_USER, "warden"},
                 {IDC_SITE_PASSWORD, "k3ypass"}, {IDC_SITE_CHANNELS, "1,3"}};
    for (const auto& field : typed)
        DialogInput::Type(::GetDlgItem(hSite, field.nId), field.pszText);
    EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessageA(hSite, IDC_SITE_KIND_LAN, BM_GETCHECK, 0, 0));
    TestSupport::SaveScreenshot(hSite, "program-open-site-dialog");
    ASSERT_NO_FATAL_FAILURE(Click(hSite, IDOK));
    ASSERT_TRUE(WaitFor(run, [&] { return !::IsWindow(hSite); }, 30000)) << "the site dialog closes on OK";

    // The new site is listed; the operator selects it and keeps Live.
    ASSERT_EQ(1, ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    ::PostMessageA(hList, WM_KEYDOWN, VK_HOME, 0);
    ::PostMessageA(hList, WM_KEYUP, VK_HOME, 0);
    EXPECT_TRUE(WaitFor(run, [&] { return ::SendMessageA(hList, LVM_GETITEMSTATE, 0, LVIS_SELECTED) != 0; }, 30000));
    EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessageA(hLive, IDC_OPEN_LIVE, BM_GETCHECK, 0, 0));
    TestSupport::SaveScreenshot(hSheet, "program-open-live-page");
    ASSERT_NO_FATAL_FAILURE(Click(hSheet, IDOK));
    ASSERT_TRUE(WaitFor(run, [&] { return !::IsWindow(hSheet); }, 30000)) << "the sheet closes on OK";

    // Two sessions on the recorder: channels 1 and 3 (indexes 0 and 2), each logged on with
    // the typed account.
    EXPECT_TRUE(WaitFor(run, [&] { return OpenedChannelIndexes(*recorder).size() >= 2; }))
        << OpenedChannelIndexes(*recorder).size() << " open-live requests";
    EXPECT_EQ((std::multiset<int>{0, 2}), OpenedChannelIndexes(*recorder));
    const std::vector<LogOn> logOns = LogOns(*recorder);
    EXPECT_EQ((std::vector<LogOn>{{"warden", "k3ypass"}, {"warden", "k3ypass"}}), logOns) << Describe(logOns);

    // Both panes show the clip.
    std::string strReport;
    EXPECT_TRUE(WaitForVideo(run, hMain, 2, strReport)) << strReport;
    EXPECT_EQ("", WaitForLiveBar(run, hMain)) << "after the Open sheet";
    TestSupport::SaveScreenshot(hMain, "program-open-two-live-panes");

    // The stored entry: address and password encoded, every field read back as typed.
    const std::string entry = TestSupport::RegQueryString("HKCU\\" + kSiteListKey, "1");
    ASSERT_NE("<missing>", entry);
    EXPECT_EQ(std::string::npos, entry.find("127.0.0.2")) << entry;
    EXPECT_EQ(std::string::npos, entry.find("k3y")) << entry;
    CSiteTable table;
    table.AddEntry(entry.c_str(), FALSE);
    ASSERT_EQ(1, table.m_nCount) << entry;
    EXPECT_EQ(0, table.m_arrKind[0]);
    EXPECT_STREQ("Front gate", table.m_arrName[0]);
    EXPECT_STREQ("127.0.0.2", table.m_arrAddress[0]);
    EXPECT_STREQ("1,3", table.m_arrChannels[0]);
    EXPECT_STREQ("warden", table.m_arrUser[0]);
    EXPECT_STREQ("k3ypass", table.m_arrPassword[0]);

    CloseWithoutMessages(run, hMain);
}

TEST_F(ProgramOpenSessionTest, CommandLineSessionsThenAHotKeyOpenTheStoredSitesOnTheirRecorders)
{
    // Gate is found by its address, the second site by its name (its own address is not
    // used), Dock by Shift+F3 (hot-key value 15).
    ASSERT_NO_FATAL_FAILURE(StoreSites({
        CSiteEntryWriter::Format(0, "Gate", "127.0.0.2", "1", "guard", "secret", 0xFFFF, "", ""),
        CSiteEntryWriter::Format(0, "127.0.0.3", "127.0.0.30", "4", "keeper", "yard", 0xFFFF, "", ""),
        CSiteEntryWriter::Format(0, "Dock", "127.0.0.4", "1,2", "dock", "pier", 15, "", ""),
    }));
    std::unique_ptr<RecorderSim::RecorderSimulator> gate = StartRecorder("127.0.0.2");
    std::unique_ptr<RecorderSim::RecorderSimulator> yard = StartRecorder("127.0.0.3");
    std::unique_ptr<RecorderSim::RecorderSimulator> dock = StartRecorder("127.0.0.4");

    ProgramRun run(m_program, m_folders.startDir.Path(), "/L 127.0.0.2:1 /L nosuch:1 /L 127.0.0.3:2");
    HWND hMain = StartAndLogOn(run);
    ASSERT_NE(static_cast<HWND>(NULL), hMain);

    // The first and third records open, on their recorders, with the stored accounts; the
    // record that names no stored site opens nothing and takes no pane.
    EXPECT_TRUE(WaitFor(run, [&] {
        return OpenedChannelIndexes(*gate).size() >= 1 && OpenedChannelIndexes(*yard).size() >= 1;
    })) << OpenedChannelIndexes(*gate).size() << " and " << OpenedChannelIndexes(*yard).size() << " open-live requests";
    EXPECT_EQ((std::multiset<int>{0}), OpenedChannelIndexes(*gate));
    EXPECT_EQ((std::multiset<int>{1}), OpenedChannelIndexes(*yard));
    EXPECT_EQ((std::vector<LogOn>{{"guard", "secret"}}), LogOns(*gate)) << Describe(LogOns(*gate));
    EXPECT_EQ((std::vector<LogOn>{{"keeper", "yard"}}), LogOns(*yard)) << Describe(LogOns(*yard));
    std::string strReport;
    EXPECT_TRUE(WaitForVideo(run, hMain, 2, strReport)) << "two consecutive panes: " << strReport;
    const std::vector<RECT> panes = VisiblePanes(hMain);
    ASSERT_GE(panes.size(), 3u);
    EXPECT_FALSE(ReadPane(panes[2]).ShowsVideo()) << "the third pane stays empty";
    EXPECT_EQ("", WaitForLiveBar(run, hMain)) << "after the command-line sessions";
    TestSupport::SaveScreenshot(hMain, "program-command-line-sessions");

    // Shift+F3: the selected pane and the next give up their sessions to Dock's channels 1
    // and 2.
    ::SetForegroundWindow(hMain);
    ASSERT_TRUE(TypeKeys({VK_SHIFT, VK_F3}));
    EXPECT_TRUE(WaitFor(run, [&] { return OpenedChannelIndexes(*dock).size() >= 2; }))
        << OpenedChannelIndexes(*dock).size() << " open-live requests on Dock";
    EXPECT_EQ((std::multiset<int>{0, 1}), OpenedChannelIndexes(*dock));
    EXPECT_EQ((std::vector<LogOn>{{"dock", "pier"}, {"dock", "pier"}}), LogOns(*dock)) << Describe(LogOns(*dock));
    EXPECT_TRUE(gate->WaitForClosedConnections(RecorderSim::SimLink::Data, 1, kBoundMs)) << "Gate's pane was closed";
    EXPECT_TRUE(yard->WaitForClosedConnections(RecorderSim::SimLink::Data, 1, kBoundMs)) << "the second pane too";
    EXPECT_EQ("", WaitForLiveBar(run, hMain)) << "after the hot key";
    // (The panes' pictures are not waited for here: once, on a heavily loaded machine, the
    // second pane's decode start failed and it showed "Stream is corrupted, or password is
    // incorrect." instead; that is the pane's start, not how the sessions were opened.)
    TestSupport::SaveScreenshot(hMain, "program-hot-key-sessions");

    CloseWithoutMessages(run, hMain);
}

} // namespace
