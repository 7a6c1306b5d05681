// The real program's monitoring groups as a new administrator uses them, against two recorder
// simulators on 127.0.0.2 and .3: File>Open, the group page, two groups made through its
// buttons, the name dialog and the site dialog, both scheduled with a 5-second interval, one
// opened with OK. Seen through the panes' pixels and the simulators' request logs: the chosen
// group opens, touring moves to the other group and back, close-all ends it, and with the
// group buttons on, the buttons carry the groups' names as tips and connect their group.
//
// The program is a copy of Ostrevane.exe under a name of its own (its registry keys are its
// own), started from a folder with the language library.

#include "ChildProcess.h"
#include "DialogInput.h"
#include "PanePictures.h"
#include "OpenedChannels.h"
#include "ProgramRecorder.h"
#include "ProgramRun.h"
#include "RecorderSimulator.h"
#include "ResourceIds.h"
#include "Screenshot.h"
#include "TestData.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace PanePictures;
using namespace ProgramTest;

namespace {

const char kName[] = "OstrevaneGroups";
const std::string kMachineKey = std::string("SoftWare\\Brellvik\\") + kName;
const std::string kProfileKey = std::string("Software\\Brellvik\\") + kName;
const char kPassword[] = "group watch";
const char kClip[] = "Ostrevane/DEMUX/live-320x240.m1v";
const int kGroupPage = 2;
const UINT kCloseAllCommand = 32812;
const int kFirstGroupButton = 1300;
const DWORD kIntervalSeconds = 5;
const DWORD kBoundMs = 90000;

void DeleteKeys()
{
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kMachineKey.c_str());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey.c_str());
}

// The group buttons instead of the channel buttons, as the option sheet stores the choice.
void StoreUsingGroupButtons()
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, (kProfileKey + "\\Options").c_str(), 0, NULL, 0,
                                               KEY_WRITE, NULL, &hKey, NULL));
    const DWORD dwOn = 1;
    ::RegSetValueExA(hKey, "UsingGroupBtn", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwOn), sizeof dwOn);
    ::RegCloseKey(hKey);
}

// A 16-channel recorder on address streaming the small test clip live, over and over, on
// every channel.
std::unique_ptr<RecorderSim::RecorderSimulator> StartRecorder(const char* pszAddress)
{
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live-16");
    scenario.stream.file = TestSupport::DataPath(kClip);
    scenario.stream.loops = 0;
    auto recorder = std::make_unique<RecorderSim::RecorderSimulator>();
    EXPECT_TRUE(recorder->Start(pszAddress, scenario)) << pszAddress << ": " << recorder->ErrorText();
    return recorder;
}

std::multiset<int> Repeated(const std::multiset<int>& indexes, int nTimes)
{
    std::multiset<int> all;
    for (int i = 0; i < nTimes; ++i)
        all.insert(indexes.begin(), indexes.end());
    return all;
}

std::string Describe(const std::multiset<int>& indexes)
{
    std::string text;
    for (int n : indexes)
        text += (text.empty() ? "" : ",") + std::to_string(n);
    return "{" + text + "}";
}

// The tip a tooltip control of the process holds for the button (a tool of the button's
// parent, named by the button's window), read through memory of the process; "<none>" when
// no tooltip control knows the button.
std::string ButtonTip(DWORD dwProcessId, HWND hButton)
{
    struct Scan
    {
        DWORD dwProcessId;
        std::vector<HWND> tips;
    } scan{dwProcessId, {}};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            Scan* pScan = reinterpret_cast<Scan*>(lParam);
            DWORD dwOwner = 0;
            ::GetWindowThreadProcessId(hWnd, &dwOwner);
            if (dwOwner == pScan->dwProcessId && ClassOf(hWnd) == TOOLTIPS_CLASSA)
                pScan->tips.push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scan));

    HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcessId);
    if (hProcess == NULL)
        return "<process not readable>";
    const SIZE_T textSize = 1024;
    BYTE* pRemote =
        static_cast<BYTE*>(::VirtualAllocEx(hProcess, NULL, sizeof(TOOLINFOA) + textSize, MEM_COMMIT, PAGE_READWRITE));
    std::string tip = "<none>";
    for (HWND hTips : scan.tips)
    {
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        info.hwnd = ::GetParent(hButton);
        info.uId = reinterpret_cast<UINT_PTR>(hButton);
        info.uFlags = TTF_IDISHWND;
        info.lpszText = reinterpret_cast<LPSTR>(pRemote + sizeof(TOOLINFOA));
        const char empty[1] = {};
        ::WriteProcessMemory(hProcess, pRemote, &info, sizeof info, NULL);
        ::WriteProcessMemory(hProcess, pRemote + sizeof(TOOLINFOA), empty, sizeof empty, NULL);
        if (!::SendMessageA(hTips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(pRemote)))
            continue;
        ::WriteProcessMemory(hProcess, pRemote, &info, sizeof info, NULL);
        ::SendMessageA(hTips, TTM_GETTEXTA, textSize, reinterpret_cast<LPARAM>(pRemote));
        char text[textSize] = {};
        ::ReadProcessMemory(hProcess, pRemote + sizeof(TOOLINFOA), text, textSize - 1, NULL);
        tip = text;
        break;
    }
    ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    ::CloseHandle(hProcess);
    return tip;
}

// A list row selected as the keyboard selects it (the list may live in another process).
void PressKey(HWND hList, WPARAM vk)
{
    ::PostMessageA(hList, WM_KEYDOWN, vk, 0);
    ::PostMessageA(hList, WM_KEYUP, vk, 0);
}

class ProgramGroupTouringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeepChildrenOffTheOutput();
        ASSERT_TRUE(WaitUntilNoInstanceRuns(60000)) << "another instance of the program still runs";
        DeleteKeys();
        m_program = m_folders.LayOut(kName);
        ASSERT_FALSE(m_program.empty());
        ASSERT_NO_FATAL_FAILURE(RegisterComServers());
    }
    void TearDown() override { DeleteKeys(); }

    // Makes a group on the page: New, its name in the name dialog, then the site dialog on
    // slot 1 with the recorder's address and the channel text; the group stays selected.
    void MakeGroup(ProgramRun& run, HWND hPage, const char* pszName, const char* pszAddress, const char* pszChannels)
    {
        ASSERT_NO_FATAL_FAILURE(Click(hPage, IDC_GROUP_NEW));
        HWND hName = run.WaitForDialog("Group Name");
        ASSERT_NE(static_cast<HWND>(NULL), hName) << "New shows the name dialog";
        DialogInput::Type(::GetDlgItem(hName, IDC_GROUP_NAME), pszName);
        ASSERT_NO_FATAL_FAILURE(Click(hName, IDOK));
        ASSERT_TRUE(run.WaitUntil([&] { return !::IsWindow(hName); }, 30000)) << "the name dialog closes on OK";

        // The new group shows its 16 slots, slot 1 selected: the site dialog fills it and
        // the slots after it, a channel each.
        HWND hSlots = ::GetDlgItem(hPage, IDC_GROUP_SLOT_LIST);
        ASSERT_TRUE(run.WaitUntil([&] { return ::SendMessageA(hSlots, LVM_GETITEMCOUNT, 0, 0) == 16; }, 30000));
        ASSERT_NO_FATAL_FAILURE(Click(hPage, IDC_GROUP_EDIT_SLOTS));
        HWND hSite =
            run.WaitForWindow([](HWND h) { return ClassOf(h) == "#32770" && ::GetDlgItem(h, IDC_SITE_NAME) != NULL; });
        ASSERT_NE(static_cast<HWND>(NULL), hSite) << "the slot button shows the site dialog";
        const struct
        {
            int nId;
            const char* pszText;
        } typed[] = {{IDC_SITE_NAME, pszName},
                     {IDC_SITE_ADDRESS, pszAddress},
                     {IDC_SITE_USER, "warden"},
                     {IDC_SITE_PASSWORD, "k3ypass"},
                     {IDC_SITE_CHANNELS, pszChannels}};
        for (const auto& field : typed)
            DialogInput::Type(::GetDlgItem(hSite, field.nId), field.pszText);
        EXPECT_EQ(BST_CHECKED, ::SendDlgItemMessageA(hSite, IDC_SITE_KIND_LAN, BM_GETCHECK, 0, 0));
        ASSERT_NO_FATAL_FAILURE(Click(hSite, IDOK));
        ASSERT_TRUE(run.WaitUntil([&] { return !::IsWindow(hSite); }, 30000)) << "the site dialog closes on OK";
    }

    ProgramFolders m_folders;
    std::string m_program;
};

TEST_F(ProgramGroupTouringTest, TwoGroupsMadeOnTheGroupPageTourAndTheGroupButtonsConnectThem)
{
    ASSERT_NO_FATAL_FAILURE(StoreUsingGroupButtons());
    std::unique_ptr<RecorderSim::RecorderSimulator> lobby = StartRecorder("127.0.0.2");
    std::unique_ptr<RecorderSim::RecorderSimulator> yard = StartRecorder("127.0.0.3");
    const std::multiset<int> lobbyChannels{0, 1, 2, 3};
    const std::multiset<int> yardChannels{0, 1};

    ProgramRun run(m_program, m_folders.startDir.Path());
    run.LogOnFirstRun(kPassword);
    bool bViewMissing = false;
    HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing);
    ASSERT_NE(static_cast<HWND>(NULL), hMain);

    // File>Open, the group page.
    ::PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(ID_CONTEXT_OPEN, 0), 0);
    HWND hSheet = run.WaitForDialog("Open");
    ASSERT_NE(static_cast<HWND>(NULL), hSheet) << "File>Open shows the Open sheet";
    ::SendMessageA(hSheet, PSM_SETCURSEL, kGroupPage, 0);
    HWND hPage = NULL;
    ASSERT_TRUE(run.WaitUntil([&] { return (hPage = PageWith(hSheet, IDC_GROUP_LIST)) != NULL; }, 30000));
    HWND hGroups = ::GetDlgItem(hPage, IDC_GROUP_LIST);
    HWND hSchedule = ::GetDlgItem(hPage, IDC_GROUP_SCHEDULE_LIST);
    EXPECT_EQ(0, ::SendMessageA(hGroups, LVM_GETITEMCOUNT, 0, 0)) << "a new program has no groups";
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hPage, IDC_GROUP_NEW))) << "the administrator edits groups";

    // Lobby: channels 1-4 of the first recorder; Yard: channels 1 and 2 of the second; each
    // scheduled while it is selected.
    ASSERT_NO_FATAL_FAILURE(MakeGroup(run, hPage, "Lobby", "127.0.0.2", "1-4"));
    ASSERT_NO_FATAL_FAILURE(Click(hPage, IDC_GROUP_SCHEDULE));
    EXPECT_TRUE(run.WaitUntil([&] { return ::SendMessageA(hSchedule, LVM_GETITEMCOUNT, 0, 0) == 1; }, 30000));
    ASSERT_NO_FATAL_FAILURE(MakeGroup(run, hPage, "Yard", "127.0.0.3", "1,2"));
    ASSERT_NO_FATAL_FAILURE(Click(hPage, IDC_GROUP_SCHEDULE));
    EXPECT_TRUE(run.WaitUntil([&] { return ::SendMessageA(hSchedule, LVM_GETITEMCOUNT, 0, 0) == 2; }, 30000));
    EXPECT_EQ(2, ::SendMessageA(hGroups, LVM_GETITEMCOUNT, 0, 0));
    DialogInput::Type(::GetDlgItem(hPage, IDC_GROUP_INTERVAL), std::to_string(kIntervalSeconds));

    // Lobby (the first row) selected, OK.
    PressKey(hGroups, VK_HOME);
    EXPECT_TRUE(run.WaitUntil([&] { return ::SendMessageA(hGroups, LVM_GETITEMSTATE, 0, LVIS_SELECTED) != 0; }, 30000));
    EXPECT_EQ(0, ::SendMessageA(hGroups, LVM_GETITEMSTATE, 1, LVIS_SELECTED)) << "only Lobby is selected";
    TestSupport::SaveScreenshot(hSheet, "program-group-page");
    ASSERT_NO_FATAL_FAILURE(Click(hSheet, IDOK));
    ASSERT_TRUE(run.WaitUntil([&] { return !::IsWindow(hSheet); }, 30000)) << "the sheet closes on OK";
    DWORD dwInterval = 0;
    DWORD dwSize = sizeof dwInterval;
    EXPECT_EQ(ERROR_SUCCESS, ::RegGetValueA(HKEY_CURRENT_USER, (kProfileKey + "\\Options").c_str(), "GroupInterval",
                                            RRF_RT_REG_DWORD, NULL, &dwInterval, &dwSize));
    EXPECT_EQ(kIntervalSeconds, dwInterval) << "the interval is stored";

    // Phase by phase, told apart by the opens each recorder saw: Lobby's k-th turn has opened
    // 4k channels on the first and 2(k-1) on the second; Yard's k-th turn 2k on the second.
    auto lobbyOpens = [&] { return OpenedChannelIndexes(*lobby).size(); };
    auto yardOpens = [&] { return OpenedChannelIndexes(*yard).size(); };
    auto lobbyShown = [&] { return lobbyOpens() / 4 == yardOpens() / 2 + 1; };
    auto yardShown = [&] { return yardOpens() >= 2 && yardOpens() / 2 == lobbyOpens() / 4; };

    // Lobby: channel indexes 0-3 on the first recorder, four panes with video.
    ASSERT_TRUE(run.WaitUntil([&] { return lobbyOpens() >= 4; }, kBoundMs))
        << Describe(OpenedChannelIndexes(*lobby)) << " opened on 127.0.0.2";
    std::multiset<int> opened = OpenedChannelIndexes(*lobby);
    EXPECT_EQ(lobbyChannels, std::multiset<int>(opened.begin(), opened.end())) << Describe(opened);
    EXPECT_TRUE(run.WaitUntil([&] { return lobbyShown() && PanesShowVideo(hMain, 4); }, kBoundMs))
        << "four panes with video while Lobby is on: opened " << Describe(OpenedChannelIndexes(*lobby)) << " and "
        << Describe(OpenedChannelIndexes(*yard));
    TestSupport::SaveScreenshot(hMain, "program-group-lobby");

    // The next phase: Yard, channel indexes 0 and 1 on the second recorder.
    ASSERT_TRUE(run.WaitUntil([&] { return yardOpens() >= 2; }, kBoundMs)) << "touring moves on to Yard";
    EXPECT_EQ(yardChannels, OpenedChannelIndexes(*yard));
    EXPECT_TRUE(run.WaitUntil([&] { return yardShown() && PanesShowVideo(hMain, 2); }, kBoundMs))
        << "two panes with video while Yard is on: opened " << Describe(OpenedChannelIndexes(*lobby)) << " and "
        << Describe(OpenedChannelIndexes(*yard));
    TestSupport::SaveScreenshot(hMain, "program-group-yard");
    EXPECT_TRUE(lobby->WaitForClosedConnections(RecorderSim::SimLink::Data, 4, kBoundMs))
        << "Lobby's sessions end when Yard comes";

    // Then Lobby again.
    ASSERT_TRUE(run.WaitUntil([&] { return lobbyOpens() >= 8; }, kBoundMs)) << "touring comes back to Lobby";
    EXPECT_EQ(Repeated(lobbyChannels, 2), OpenedChannelIndexes(*lobby));

    // Close-all ends touring: nothing more opens within another interval and a half.
    ::SendMessageA(hMain, WM_COMMAND, MAKEWPARAM(kCloseAllCommand, 0), 0);
    const std::size_t nLobbyOpens = lobbyOpens();
    const std::size_t nYardOpens = yardOpens();
    EXPECT_FALSE(run.WaitUntil([&] { return lobbyOpens() != nLobbyOpens || yardOpens() != nYardOpens; },
                               kIntervalSeconds * 1500))
        << "opened after close-all: " << Describe(OpenedChannelIndexes(*lobby)) << " and "
        << Describe(OpenedChannelIndexes(*yard));

    // The group buttons: the groups' names as tips; the second connects Yard.
    const struct
    {
        int nButton;
        const char* pszTip;
    } buttons[] = {{kFirstGroupButton, "Lobby"}, {kFirstGroupButton + 1, "Yard"}};
    for (const auto& button : buttons)
    {
        HWND hButton = BarControl(hMain, button.nButton);
        ASSERT_NE(static_cast<HWND>(NULL), hButton) << button.nButton;
        EXPECT_TRUE(::IsWindowEnabled(hButton)) << button.nButton;
        EXPECT_EQ(button.pszTip, ButtonTip(run.ProcessId(), hButton)) << button.nButton;
    }
    HWND hYardButton = BarControl(hMain, kFirstGroupButton + 1);
    ::PostMessageA(::GetParent(hYardButton), WM_COMMAND, MAKEWPARAM(kFirstGroupButton + 1, BN_CLICKED),
                   reinterpret_cast<LPARAM>(hYardButton));
    EXPECT_TRUE(run.WaitUntil([&] { return yardOpens() >= nYardOpens + 2; }, kBoundMs)) << "the button opens Yard";
    EXPECT_EQ(Repeated(yardChannels, static_cast<int>(nYardOpens / 2) + 1), OpenedChannelIndexes(*yard));
    EXPECT_EQ(nLobbyOpens, lobbyOpens()) << "the button opens Yard only";
    EXPECT_TRUE(run.WaitUntil([&] { return PanesShowVideo(hMain, 2); }, kBoundMs)) << "Yard's panes show video";
    TestSupport::SaveScreenshot(hMain, "program-group-button-yard");

    EXPECT_TRUE(MessageBoxTexts(run.ProcessId()).empty()) << "the program said nothing";
    CloseMainWindow(run, hMain);
    lobby->Stop();
    yard->Stop();
}

} // namespace
