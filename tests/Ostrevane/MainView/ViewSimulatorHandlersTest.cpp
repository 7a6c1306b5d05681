// The main view's session and command handlers over its own sites and the recorder
// simulator on 127.0.0.2: a record opened by WM_OPEN_SESSION goes live in its pane (and in
// pane 0 over all panes with Panorama), the joystick's camera command reaches the recorder,
// Panorama closes what is open and is stored, and destroying the frame after a 4-pane
// layout saves the layout, closes the video switch after the stop and starts the exit program.
// A recorded file dropped on a pane by the shell plays there, and the two-way audio button
// starts Skellandrio.exe beside us, which says its hello to the simulator's two-way peer.
// Monitoring groups stored for the program tour: each phase opens the next scheduled group's
// members, and close-all ends touring.

// The view's command ids come before the resource ids, whose macros share some names.
#include "ViewCommandIds.h"

#include "App/PanePictures.h"
#include "AppImageSet.h"
#include "CClientSite.h"
#include "CGroupTouring.h"
#include "CPellisarView.h"
#include "CSiteStore.h"
#include "CViewControlBar.h"
#include "CViewGroupTouring.h"
#include "CViewHandlerSet.h"
#include "CViewSessionLink.h"
#include "CViewSiteSet.h"
#include "ChildProcess.h"
#include "ControlCodes.h"
#include "GroupChannelList.h"
#include "OptionSettings.h"
#include "PaneTestSupport.h"
#include "RecorderSimulator.h"
#include "ResourceIds.h"
#include "RecordedClip.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "SessionRecord.h"
#include "SiteFakes.h"
#include "SiteFlags.h"
#include "SimTwoWayPeer.h"
#include "SiteMessages.h"
#include "StartRecorder.h"
#include "TempFolder.h"
#include "TestData.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewMessages.h"
#include "ViewTestFrame.h"
#include "WinSockSupport.h"
#include "audio/CodecRegistration.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace ViewTests;

namespace
{
const char kRecorderAddress[] = "127.0.0.2";

// The test application with an exit program (the command line's /F).
class ExitingApplication : public TestViewApplication
{
public:
    using TestViewApplication::TestViewApplication;
    CString GetExitProgram() const override { return m_strExitProgram; }
    CString m_strExitProgram;
};

// regsvr32 of the decoder beside this program; its exit code.
DWORD RegisterDecoder(bool bUnregister)
{
    return TestSupport::RunAndWait(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                                       TestSupport::BesideThisProgram("Drummaveltz.dll") + "\"",
                                   true);
}

// A drop of one file as the shell hands it to a window: DROPFILES and the path list (the
// path, then an empty one), in moveable global memory the receiver frees with DragFinish.
HDROP MakeShellDrop(const std::string& strPath)
{
    const std::size_t nBytes = sizeof(DROPFILES) + strPath.size() + 2;
    HGLOBAL hDrop = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nBytes);
    if (hDrop == NULL)
        return NULL;
    auto* pDrop = static_cast<DROPFILES*>(::GlobalLock(hDrop));
    pDrop->pFiles = sizeof(DROPFILES);
    pDrop->pt.x = 20;
    pDrop->pt.y = 20;
    pDrop->fNC = FALSE;
    pDrop->fWide = FALSE;
    std::memcpy(reinterpret_cast<BYTE*>(pDrop) + sizeof(DROPFILES), strPath.c_str(), strPath.size());
    ::GlobalUnlock(hDrop);
    return static_cast<HDROP>(hDrop);
}

// The ids of this process's children running the named program.
std::vector<DWORD> ChildProcessesNamed(const char* pszExe)
{
    std::vector<DWORD> found;
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL bMore = ::Process32First(hSnapshot, &entry); bMore; bMore = ::Process32Next(hSnapshot, &entry))
        if (entry.th32ParentProcessID == ::GetCurrentProcessId() && ::lstrcmpiA(entry.szExeFile, pszExe) == 0)
            found.push_back(entry.th32ProcessID);
    ::CloseHandle(hSnapshot);
    return found;
}

// Ends a program this test started, by its id; true once it is gone.
bool EndProcess(DWORD dwProcessId)
{
    HANDLE hProcess = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwProcessId);
    if (hProcess == NULL)
        return false;
    if (::WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT)
        ::TerminateProcess(hProcess, 0);
    const bool bEnded = ::WaitForSingleObject(hProcess, 30000) == WAIT_OBJECT_0;
    ::CloseHandle(hProcess);
    return bEnded;
}

class ViewSimulatorHandlers : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0u, RegisterDecoder(false)) << "regsvr32 Drummaveltz.dll"; }
    static void TearDownTestSuite() { RegisterDecoder(true); }

    void SetUp() override
    {
        m_app.DeleteProfile();
        ASSERT_TRUE(InitWinSock());
        ASSERT_TRUE(m_folder.IsValid());
        m_strVaskmoreLog = m_folder.PathOf("vaskmore.log");
        ::SetEnvironmentVariableA("VASKMORE_LOG", m_strVaskmoreLog.c_str());
        ::SetEnvironmentVariableA("VASKMORE_REFUSE_OPEN", NULL);
        RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live");
        scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
        scenario.stream.loops = 0;
        ASSERT_TRUE(m_recorder.Start(kRecorderAddress, scenario)) << m_recorder.ErrorText();
        m_app.m_pImages = &m_images;
        ASSERT_TRUE(m_frame.Create());
        m_siteOptions.nBufferTime = 1;
        m_siteOptions.nReconnectInterval = 0;
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            Site(nPane).SetOperatorPrompts(&m_prompts);
            Site(nPane).SetOptions(&m_siteOptions);
        }
        m_record.mode = SESSION_LIVE;
        m_record.server = kRecorderAddress;
        m_record.user = "admin";
        m_record.password = "secret";
        m_record.siteName = "Simulated";
        m_record.channel = 1;
    }
    void TearDown() override
    {
        m_frame.Destroy();
        m_recorder.Stop();
        m_app.m_pImages = NULL;
        ::SetEnvironmentVariableA("VASKMORE_LOG", NULL);
        m_app.DeleteProfile();
    }

    CPellisarView& View() { return *m_frame.View(); }
    CClientSite& Site(int nPane) { return dynamic_cast<CViewSiteSet&>(View().GetPanes()).Site(nPane); }
    std::string Status(int nPane) { return static_cast<LPCTSTR>(Site(nPane).Display().Pane()->GetStatusText()); }
    BOOL Enabled(int nId) { return View().GetDlgItem(nId)->IsWindowEnabled(); }

    // WM_OPEN_SESSION for nPane with the simulator's record; the handler's answer.
    LRESULT OpenByMessage(int nPane)
    {
        return View().SendMessage(WM_OPEN_SESSION, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(&m_record));
    }
    bool WaitLive(int nPane)
    {
        return PaneTest::PumpUntil([&] { return Status(nPane) == "Live"; }, 60000);
    }
    std::string BoxTexts() const
    {
        std::string texts;
        for (const auto& box : m_boxes.Boxes())
            texts += "[" + box.text + "]";
        return texts;
    }
    std::vector<RecorderSim::SimRequest> RequestsWithCode(std::uint32_t dwCode)
    {
        std::vector<RecorderSim::SimRequest> found;
        for (const RecorderSim::SimRequest& request : m_recorder.Requests())
            if (request.code == dwCode)
                found.push_back(request);
        return found;
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    std::string m_strVaskmoreLog;
    RecorderSim::RecorderSimulator m_recorder;
    AppImageSet m_images = {};
    ExitingApplication m_app{"ViewSimulatorHandlers"};
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame{m_app, nullptr, m_workers, m_socket};
    SessionTest::ScriptedPrompts m_prompts;
    OptionSettings m_siteOptions;
    SessionRecord m_record;
};

TEST_F(ViewSimulatorHandlers, OpenSessionMessageShowsTheRecordLiveInItsPaneOrOverAllPanesWithPanorama)
{
    View().SetScreenMode(16, 0, TRUE);
    View().SelectPane(0, 5);
    ASSERT_EQ(1, OpenByMessage(5));
    ASSERT_TRUE(WaitLive(5)) << Status(5);
    EXPECT_TRUE(Site(5).Session().IsConnected());
    EXPECT_EQ(5u, Site(5).Session().Record().pane);
    EXPECT_EQ(OPEN_KIND_PLAIN, Site(5).Session().GetOpenKind());
    EXPECT_FALSE(Site(4).Session().IsConnected());
    // The selected pane opened: Open off, close and close-all on.
    EXPECT_FALSE(Enabled(IDC_VIEW_OPEN));
    EXPECT_TRUE(Enabled(IDC_VIEW_CLOSE_PANE));
    EXPECT_TRUE(Enabled(IDC_VIEW_CLOSE_ALL));
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-open-session-pane-5");

    // With Panorama the same message lands in pane 0 over all panes, zoom mode off.
    View().GetOptions().bPanorama = 1;
    View().GetHandlers().SetZoomMode(TRUE);
    ASSERT_EQ(1, OpenByMessage(5));
    EXPECT_FALSE(Site(5).Session().IsConnected()) << "every session closed first";
    EXPECT_TRUE(Site(0).Session().HasSource()) << Status(0);
    EXPECT_EQ(OPEN_KIND_ALL_PANES, Site(0).Session().GetOpenKind());
    EXPECT_EQ(0, View().GetSelectedPane());
    EXPECT_FALSE(View().GetHandlers().IsZoomMode());
    ASSERT_TRUE(WaitLive(0)) << Status(0);
    EXPECT_TRUE(Site(0).Session().IsConnected());
    EXPECT_FALSE(Site(5).Session().IsConnected());
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-open-session-panorama");
    // The stream's audio codec is not registered here: that is the only thing reported.
    for (const auto& box : m_boxes.Boxes())
        EXPECT_EQ("Audio Decoder Loading Failure", box.text);
}

TEST_F(ViewSimulatorHandlers, JoystickCameraCommandReachesTheRecorderOnlyFromALivePane)
{
    View().SelectPane(0, 5);
    ASSERT_EQ(1, OpenByMessage(5));
    ASSERT_TRUE(WaitLive(5)) << Status(5);

    // A throttle code is not a camera command: the pane is not paused.
    EXPECT_EQ(1, View().SendMessage(WM_JOYSTICK_PTZ, 10, 1));
    EXPECT_FALSE(Site(5).Session().IsPaused());
    EXPECT_EQ(1, View().SendMessage(WM_JOYSTICK_PTZ, 30, 3));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return !RequestsWithCode(ControlRequestCamera1).empty(); }, 20000));
    const std::vector<RecorderSim::SimRequest> camera = RequestsWithCode(ControlRequestCamera1);
    ASSERT_EQ(1u, camera.size());
    ASSERT_GE(camera[0].payload.size(), 2u);
    EXPECT_EQ(0, camera[0].payload[0]) << "channel 1";
    EXPECT_EQ(3, camera[0].payload[1]);
    EXPECT_FALSE(Site(5).Session().IsPaused());

    // An idle selected pane answers 0 and sends nothing.
    View().SelectPane(0, 6);
    EXPECT_EQ(0, View().SendMessage(WM_JOYSTICK_PTZ, 30, 4));
    EXPECT_EQ(1u, RequestsWithCode(ControlRequestCamera1).size());
}

TEST_F(ViewSimulatorHandlers, WithoutGroupButtonsTheChannelButtonsSwitchTheSelectedPanesChannel)
{
    // An 8-channel recorder that watches and protects none of them (its notifications left out).
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("recorder");
    scenario.recorder.notifications.clear();
    scenario.recorder.tableMasks[1] = 0;
    scenario.recorder.tableMasks[2] = 0;
    RecorderSim::RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.4", scenario)) << recorder.ErrorText();
    ASSERT_EQ(0, View().GetOptions().bUsingGroupButtons);
    View().SelectPane(0, 5);
    m_record.server = "127.0.0.4";
    ASSERT_EQ(1, OpenByMessage(5));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Site(5).Session().IsConnected() != FALSE; }, 60000)) << Status(5);

    auto switches = [&] {
        std::vector<RecorderSim::SimRequest> found;
        for (const RecorderSim::SimRequest& request : recorder.Requests())
            if (request.code == ControlRequestChannelByte)
                found.push_back(request);
        return found;
    };
    View().SendMessage(WM_COMMAND, MAKEWPARAM(1302, BN_CLICKED), 0);
    View().SendMessage(WM_COMMAND, MAKEWPARAM(801, BN_CLICKED), 0);
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return switches().size() >= 2; }, 20000))
        << switches().size() << " channel requests " << BoxTexts();
    const std::vector<RecorderSim::SimRequest> sent = switches();
    ASSERT_EQ(2u, sent.size());
    ASSERT_FALSE(sent[0].payload.empty());
    ASSERT_FALSE(sent[1].payload.empty());
    EXPECT_EQ(2, sent[0].payload[0]);
    EXPECT_EQ(1, sent[1].payload[0]);
    EXPECT_EQ(1, Site(5).Commands().GetChannel());
    View().StopAll();
    recorder.Stop();
}

TEST_F(ViewSimulatorHandlers, ARecorderAlarmInLayoutSixteenShowsItsPaneAlone)
{
    // A recorder whose only notification is the text alarm 0x50003 (channels 2, 17 and 32).
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("recorder");
    std::vector<RecorderSim::SimNotification> alarms;
    for (const RecorderSim::SimNotification& note : scenario.recorder.notifications)
        if (note.code == 0x50003)
            alarms.push_back(note);
    ASSERT_EQ(1u, alarms.size());
    scenario.recorder.notifications = alarms;
    RecorderSim::RecorderSimulator alarming;
    ASSERT_TRUE(alarming.Start("127.0.0.3", scenario)) << alarming.ErrorText();
    m_siteOptions.bRemoteEvent = 1;
    m_siteOptions.bSensorEvent = 1;
    m_siteOptions.nSensorMode = 1002;   // the alarm lasts until the session stops

    View().SetScreenMode(16, 0, TRUE);
    View().SelectPane(0, 0);
    m_record.server = "127.0.0.3";
    m_record.channel = 2;
    ASSERT_EQ(1, OpenByMessage(7));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return View().GetScreenMode() == 1; }, 60000))
        << "screen mode " << View().GetScreenMode() << ", " << Status(7);
    EXPECT_TRUE(Site(7).Timers().IsAlarmActive());
    for (int nPane = 0; nPane < 16; ++nPane)
        EXPECT_EQ(nPane == 7, Site(nPane).Display().VideoWnd()->IsWindowVisible() != FALSE) << nPane;
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-recorder-alarm-pane-7-alone");
    View().StopAll();
    alarming.Stop();
}

TEST_F(ViewSimulatorHandlers, PanoramaClosesTheOpenPaneAndIsStored)
{
    View().SelectPane(0, 2);
    ASSERT_EQ(1, OpenByMessage(2));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Site(2).Session().IsConnected() != FALSE; }, 60000)) << Status(2);
    View().SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_PANORAMA, BN_CLICKED), 0);
    EXPECT_FALSE(Site(2).Session().IsConnected());
    EXPECT_EQ(1, View().GetOptions().bPanorama);
    std::string strOutput;
    ASSERT_EQ(0u, TestSupport::RunAndCapture("reg.exe query \"" + m_app.OptionsKey() + "\" /v Panorama", &strOutput))
        << strOutput;
    EXPECT_NE(std::string::npos, strOutput.find("REG_DWORD")) << strOutput;
    EXPECT_NE(std::string::npos, strOutput.find("0x1")) << strOutput;
}

TEST_F(ViewSimulatorHandlers, ClosingTheFrameSavesTheLayoutClosesTheSwitchAfterTheStopAndRunsTheExitProgram)
{
    const std::string strFolder = m_folder.PathOf("exit tools");
    ASSERT_TRUE(::CreateDirectoryA(strFolder.c_str(), NULL));
    const std::string strProgram = strFolder + "\\after.exe";
    ASSERT_TRUE(StartRecorder::PlaceAt(strProgram));
    m_app.m_strExitProgram = strProgram.c_str();
    StartRecorder started;

    View().SelectPane(0, 1);
    ASSERT_EQ(1, OpenByMessage(1));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Site(1).Session().IsConnected() != FALSE; }, 60000)) << Status(1);
    View().SendMessage(WM_COMMAND, MAKEWPARAM(1334, BN_CLICKED), 0);
    ASSERT_EQ(4, View().GetScreenMode());
    View().GetOptions().bRealTime = 1;

    // The frame goes as the program's does once its close handling stopped the view.
    m_frame.Destroy();

    EXPECT_EQ(4u, m_app.GetProfileInt(OptionSettings::kSection, "ScreenMode", 0));
    EXPECT_EQ(1u, m_app.GetProfileInt(OptionSettings::kSection, "RealTime", 0));
    std::ifstream log(m_strVaskmoreLog);
    std::vector<std::string> calls;
    for (std::string line; std::getline(log, line);)
        calls.push_back(line);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(0u, calls[0].rfind("OpenPort", 0)) << calls[0];
    EXPECT_EQ("ClosePort", calls[1]);

    ASSERT_TRUE(started.WaitForStart());
    std::string strLine, strRan;
    ASSERT_TRUE(StartRecorder::ReadRecord(strProgram, strLine, strRan));
    EXPECT_EQ("\"" + strProgram + "\"", strLine);
    EXPECT_EQ(strFolder, strRan);
}

TEST_F(ViewSimulatorHandlers, AShellDropOfARecordedFileOnPaneThreePlaysItThere)
{
    TestSupport::RecordedClipOptions clip;
    clip.pszAddress = "127.0.32.3";
    clip.pszClip = PaneTest::kClip320x240;
    const std::string strFolder = m_folder.PathOf("recordings");
    ASSERT_TRUE(::CreateDirectoryA(strFolder.c_str(), NULL));
    std::wstring widePath;
    std::string error;
    ASSERT_TRUE(TestSupport::RecordSimulatorClip(std::wstring(strFolder.begin(), strFolder.end()), clip, widePath,
                                                 nullptr, &error))
        << error;
    const std::string strClip(widePath.begin(), widePath.end());

    View().SetScreenMode(4, 0, TRUE);
    m_frame.Settle();
    CWnd* pPane = Site(3).Display().VideoWnd();
    ASSERT_NE(nullptr, pPane);
    ASSERT_TRUE(pPane->IsWindowVisible());
    ASSERT_NE(0, pPane->GetExStyle() & WS_EX_ACCEPTFILES) << "the pane takes files from the shell";
    RECT pane = {};
    pPane->GetWindowRect(&pane);
    const PanePictures::PanePixels before = PanePictures::ReadPane(pane);
    EXPECT_LT(before.nColours, 64u) << "an idle pane shows no picture";

    const HDROP hDrop = MakeShellDrop(strClip);
    ASSERT_NE(static_cast<HDROP>(NULL), hDrop);
    pPane->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
    EXPECT_EQ(static_cast<UINT>(GMEM_INVALID_HANDLE), ::GlobalFlags(hDrop)) << "the pane freed the drop";

    ASSERT_TRUE(PaneTest::PumpUntil([&] { return View().GetPanes().IsPlaying(3) != FALSE; }, 60000)) << Status(3);
    EXPECT_EQ(static_cast<int>(SESSION_LOCAL_FILE), static_cast<int>(Site(3).Session().Record().mode));
    EXPECT_EQ(strClip, std::string(static_cast<LPCTSTR>(Site(3).Session().Record().server)));
    for (int nPane = 0; nPane < 16; ++nPane)
        EXPECT_EQ(nPane == 3, Site(nPane).Session().HasSource() != FALSE) << nPane;

    // The screen shows the clip's picture in pane 3 (colour bars over a gradient), not a
    // plain face with a caption.
    PanePictures::PanePixels shown;
    EXPECT_TRUE(PaneTest::PumpUntil(
        [&] {
            pPane->GetWindowRect(&pane);
            shown = PanePictures::ReadPane(pane);
            return shown.ShowsVideo();
        },
        60000))
        << shown.nColours << " colours, " << shown.dSaturatedShare << " saturated";
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-dropped-clip-pane-3");
    View().StopAll();
}

TEST_F(ViewSimulatorHandlers, TwoWayAudioButtonStartsTheProgramWhichGreetsTheRecordersPeer)
{
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(TestSupport::BesideThisProgram("Skellandrio.exe").c_str()))
        << "Skellandrio.exe beside the test program";
    // The program's capture needs the audio codec, as an installed one has it.
    struct CodecRegistered
    {
        bool bRegistered = CodecRegistration::Register();
        ~CodecRegistered()
        {
            if (bRegistered)
                CodecRegistration::Unregister();
        }
    } codec;
    ASSERT_TRUE(codec.bRegistered) << "regsvr32 AudioCodec.dll";
    RecorderSim::SimTwoWayPeer peer;
    ASSERT_TRUE(peer.Start(kRecorderAddress, RecorderSim::TwoWayConfig{})) << peer.ErrorText();
    ASSERT_TRUE(ChildProcessesNamed("Skellandrio.exe").empty());

    View().SelectPane(0, 4);
    ASSERT_EQ(1, OpenByMessage(4));
    ASSERT_TRUE(WaitLive(4)) << Status(4);
    View().SendMessage(WM_COMMAND, MAKEWPARAM(1297, BN_CLICKED), 0);

    std::vector<DWORD> started;
    EXPECT_TRUE(PaneTest::PumpUntil(
        [&] {
            started = ChildProcessesNamed("Skellandrio.exe");
            return !started.empty();
        },
        30000))
        << "Skellandrio.exe not started; " << BoxTexts();
    const bool bGreeted = peer.WaitUntil(
        [](const RecorderSim::TwoWayLog& log) { return !log.served.empty() && log.served[0].hello.size() == 12; },
        60000);
    const RecorderSim::TwoWayLog log = peer.Log();
    for (DWORD dwProcessId : ChildProcessesNamed("Skellandrio.exe"))
        EXPECT_TRUE(EndProcess(dwProcessId)) << dwProcessId;
    peer.Stop();

    ASSERT_TRUE(bGreeted) << log.served.size() << " connection(s) to the peer; " << BoxTexts();
    EXPECT_EQ(1u, started.size());
    EXPECT_EQ(0u, log.served[0].peerAddress.rfind("127.", 0)) << log.served[0].peerAddress;
    for (const auto& box : m_boxes.Boxes())
        EXPECT_NE("Two-way Audio not found", box.text);
    View().StopAll();
}
}

namespace
{
// The view with stored sites (so it has its session link and its groups) and the program's
// group store emptied before and after.
class ViewSimulatorGroups : public ViewSimulatorHandlers
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, CGroupTouring::ProgramStoreKey());
        m_frame.SetSiteStore(&m_store);
        ViewSimulatorHandlers::SetUp();
    }
    void TearDown() override
    {
        ViewSimulatorHandlers::TearDown();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, CGroupTouring::ProgramStoreKey());
    }

    // A group as the group page fills it: one slot per channel of the list, from slot 0.
    static void AddGroup(CGroupTouring& groups, const char* pszName, int nNumber, const char* pszAddress,
                         const char* pszChannels)
    {
        CMonitorGroup* pGroup = groups.AppendGroup(pszName);
        pGroup->m_nGroupNo = nNumber;
        pGroup->m_nScheduleOrder = nNumber;
        CByteArray channels;
        const int nChannels = ParseGroupChannels(channels, pszChannels);
        for (int nSlot = 0; nSlot < nChannels; ++nSlot)
        {
            GroupSlot slot;
            slot.strSiteName = pszName;
            slot.strAddress = pszAddress;
            slot.strChannel.Format("%d", channels[nSlot]);
            slot.strUser = "admin";
            slot.strPassword = "secret";
            pGroup->SetSlot(nSlot, slot);
        }
    }

    // The channel indexes the recorder was asked to show live, in order.
    static std::vector<int> LiveChannelIndexes(const RecorderSim::RecorderSimulator& recorder)
    {
        std::vector<int> found;
        for (const RecorderSim::SimRequest& request : recorder.Requests())
            if (request.code == kOpenLiveCode && !request.payload.empty())
                found.push_back(request.payload[0]);
        return found;
    }

    // The tool tip of a view button.
    std::string TipOf(UINT nId)
    {
        CWnd* pButton = View().GetDlgItem(static_cast<int>(nId));
        HWND hTips = View().GetControlBar().GetToolTips().GetSafeHwnd();
        if (pButton == nullptr || hTips == NULL)
            return "(no tip)";
        char text[256] = "";
        TOOLINFOA info = {};
        info.cbSize = TTTOOLINFOA_V1_SIZE;
        info.hwnd = ::GetParent(pButton->GetSafeHwnd());
        info.uId = reinterpret_cast<UINT_PTR>(pButton->GetSafeHwnd());
        info.lpszText = text;
        ::SendMessageA(hTips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        return text;
    }

    bool WaitShowing(int nPane, const char* pszServer)
    {
        return PaneTest::PumpUntil(
            [&] { return Site(nPane).Session().Record().server == pszServer && Status(nPane) == "Live"; }, 60000);
    }

    static const std::uint32_t kOpenLiveCode = 0x20001;
    CSiteStore m_store;
};
} // namespace

TEST_F(ViewSimulatorGroups, TouringOpensEachScheduledGroupInTurnAndCloseAllEndsIt)
{
    // Both recorders show every channel (none watched or protected).
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live");
    scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
    scenario.stream.loops = 0;
    scenario.recorder.tableMasks[1] = 0;
    scenario.recorder.tableMasks[2] = 0;
    m_recorder.Stop();
    ASSERT_TRUE(m_recorder.Start(kRecorderAddress, scenario)) << m_recorder.ErrorText();
    RecorderSim::RecorderSimulator yardRecorder;
    ASSERT_TRUE(yardRecorder.Start("127.0.0.3", scenario)) << yardRecorder.ErrorText();
    {
        CGroupTouring stored;
        AddGroup(stored, "Lobby", 0, kRecorderAddress, "1-4");
        AddGroup(stored, "Yard", 1, "127.0.0.3", "1,2");
        ASSERT_TRUE(stored.SaveGroups());
    }
    View().SetScreenMode(4, 0, TRUE);
    View().GetOptions().nGroupInterval = 5;
    CViewGroupTouring& touring = View().GetSessionLink()->Touring();
    touring.Reload(); // as after the Open sheet
    ASSERT_EQ(touring.Groups().GetCount(), 2);

    // The group page chose "Lobby": four panes, channel indexes 0-3, and touring runs.
    touring.OpenChosenGroup(0);
    EXPECT_TRUE(touring.IsTouring());
    for (int nPane = 0; nPane < 4; ++nPane)
    {
        ASSERT_TRUE(WaitShowing(nPane, kRecorderAddress)) << nPane << ": " << Status(nPane);
        EXPECT_EQ(OPEN_KIND_GROUP, Site(nPane).Session().GetOpenKind());
    }
    std::vector<int> lobbyChannels = LiveChannelIndexes(m_recorder);
    std::sort(lobbyChannels.begin(), lobbyChannels.end());
    EXPECT_EQ(lobbyChannels, (std::vector<int>{0, 1, 2, 3}));
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-group-lobby");

    // The next phase (as timers 104 and 105 run it): "Yard" in panes 0 and 1, channel
    // indexes 0 and 1; panes 2 and 3 stopped.
    touring.OnStopPhase();
    touring.OnNextPhase();
    ASSERT_TRUE(WaitShowing(0, "127.0.0.3")) << Status(0);
    ASSERT_TRUE(WaitShowing(1, "127.0.0.3")) << Status(1);
    EXPECT_FALSE(Site(2).Session().IsConnected());
    EXPECT_FALSE(Site(3).Session().IsConnected());
    std::vector<int> yardChannels = LiveChannelIndexes(yardRecorder);
    std::sort(yardChannels.begin(), yardChannels.end());
    EXPECT_EQ(yardChannels, (std::vector<int>{0, 1}));
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-group-yard");

    // And "Lobby" again.
    touring.OnStopPhase();
    touring.OnNextPhase();
    for (int nPane = 0; nPane < 4; ++nPane)
        ASSERT_TRUE(WaitShowing(nPane, kRecorderAddress)) << nPane << ": " << Status(nPane);

    // As group buttons, 1300 and 1301 carry the groups' names; 1301 connects "Yard" and
    // touring goes on after it, with "Lobby".
    View().GetOptions().bUsingGroupButtons = 1;
    View().GetHandlers().GroupButtons().Refresh();
    EXPECT_TRUE(Enabled(1300));
    EXPECT_TRUE(Enabled(1301));
    EXPECT_FALSE(Enabled(1302));
    EXPECT_EQ(TipOf(1300), "Lobby");
    EXPECT_EQ(TipOf(1301), "Yard");
    View().SendMessage(WM_COMMAND, MAKEWPARAM(1301, BN_CLICKED), 0);
    ASSERT_TRUE(WaitShowing(0, "127.0.0.3")) << Status(0);
    ASSERT_TRUE(WaitShowing(1, "127.0.0.3")) << Status(1);
    EXPECT_TRUE(touring.IsTouring());
    const CMonitorGroup* pNext = touring.Groups().GetNextScheduledGroup(FALSE);
    ASSERT_NE(pNext, nullptr);
    EXPECT_STREQ(pNext->m_strName, "Lobby");

    // Close-all (32812) ends touring.
    View().SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_CLOSE_ALL, 0), 0);
    EXPECT_FALSE(touring.IsTouring());
    for (int nPane = 0; nPane < 4; ++nPane)
        EXPECT_FALSE(Site(nPane).Session().IsConnected()) << nPane;
    View().StopAll();
    yardRecorder.Stop();
}
