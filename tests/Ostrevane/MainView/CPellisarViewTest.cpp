// The main view in its test frame under Wine and Xvfb, on template 138 of the language
// library: start-up steps, the video-switch library (the Vaskmore stand-in's call log),
// layouts read back from the panes' windows and the screen, selection and audio, full
// screen with the keyboard hook, StopAll with threaded workers, time sync and the daily log
// roll-over.

#include "CPellisarView.h"

#include "AppImageSet.h"
#include "CClientSite.h"
#include "CSiteEntryWriter.h"
#include "CSiteStore.h"
#include "CMenu.h"
#include "CPaneContextMenu.h"
#include "CPellisarViewLink.h"
#include "ControlCodes.h"
#include "OptionSettings.h"
#include "PaneTestSupport.h"
#include "RecorderSimulator.h"
#include "TestData.h"
#include "WinSockSupport.h"
#include "RecorderReplies.h"
#include "SiteFakes.h"
#include "SimulatorSessionRecord.h"
#include "CViewControlBar.h"
#include "CVideoWnd.h"
#include "CViewSessionLink.h"
#include "CViewSiteSet.h"
#include "FakeViewPanes.h"
#include "KeyObserver.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "SiteMessages.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "VideoPaneTypes.h"
#include "ViewLayout.h"
#include "ViewTestFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ViewTests;

namespace
{
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

std::vector<int> Range(int nFirst, int nCount)
{
    std::vector<int> panes;
    for (int i = 0; i < nCount; ++i)
        panes.push_back((nFirst + i) % 16);
    std::sort(panes.begin(), panes.end());
    return panes;
}

// A 24-bit bottom-up bitmap file of one colour.
bool WriteSolidBitmap(const std::string& path, int nWidth, int nHeight, COLORREF colour)
{
    const int nStride = (nWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = nWidth;
    info.biHeight = nHeight;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(nStride * nHeight);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string row(nStride, '\0');
    for (int x = 0; x < nWidth; ++x)
    {
        row[x * 3] = static_cast<char>(GetBValue(colour));
        row[x * 3 + 1] = static_cast<char>(GetGValue(colour));
        row[x * 3 + 2] = static_cast<char>(GetRValue(colour));
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    for (int y = 0; y < nHeight; ++y)
        out.write(row.data(), nStride);
    return static_cast<bool>(out);
}

// A pixel of a bitmap resource of the language library.
COLORREF ResourceBitmapPixel(UINT nId, int x, int y, SIZE* pSize)
{
    HBITMAP hBitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId));
    if (hBitmap == NULL)
        return CLR_INVALID;
    BITMAP info = {};
    ::GetObjectA(hBitmap, sizeof(info), &info);
    if (pSize != nullptr)
        *pSize = SIZE{info.bmWidth, info.bmHeight};
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
    const COLORREF colour = ::GetPixel(hdc, x, y);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::DeleteObject(hBitmap);
    return colour;
}
}

class PellisarViewTest : public ::testing::Test
{
protected:
    PellisarViewTest() : m_app(TestName().c_str()), m_frame(m_app, &m_panes, m_workers, m_socket)
    {
        m_app.DeleteProfile();
        m_strVaskmoreLog = m_folder.PathOf("vaskmore.log");
        ::SetEnvironmentVariableA("VASKMORE_LOG", m_strVaskmoreLog.c_str());
        ::SetEnvironmentVariableA("VASKMORE_REFUSE_OPEN", NULL);
    }
    ~PellisarViewTest() override
    {
        m_frame.Destroy();
        ::SetEnvironmentVariableA("VASKMORE_LOG", NULL);
        ::SetEnvironmentVariableA("VASKMORE_REFUSE_OPEN", NULL);
        m_app.DeleteProfile();
    }

    static std::string TestName()
    {
        return std::string("View.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    void SetOption(const char* pszKey, int nValue) { m_app.WriteProfileInt(OptionSettings::kSection, pszKey, nValue); }

    CPellisarView& View() { return *m_frame.View(); }

    // One of the view's own sites (a frame made without test panes), answering the
    // operator through the script and reading the test's options.
    CClientSite& ScriptedOwnSite(CPellisarView& view, int nPane)
    {
        CClientSite& site = dynamic_cast<CViewSiteSet&>(view.GetPanes()).Site(nPane);
        m_siteOptions.nBufferTime = 1;
        m_siteOptions.nReconnectInterval = 0;
        site.SetOperatorPrompts(&m_prompts);
        site.SetOptions(&m_siteOptions);
        return site;
    }

    static SessionRecord LiveRecord(const char* pszServer, DWORD dwChannel)
    {
        return SessionTest::SimulatorSessionRecord(SESSION_LIVE, pszServer, dwChannel);
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    TestViewApplication m_app;
    FakeViewPanes m_panes;
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame;
    std::string m_strVaskmoreLog;
    SessionTest::ScriptedPrompts m_prompts;
    OptionSettings m_siteOptions;
};

TEST_F(PellisarViewTest, StartUpStepsMeantOnceRunOnlyAtTheFirstUpdate)
{
    ASSERT_TRUE(m_frame.Create());
    View().OnInitialUpdate();   // the frame gave the first; this is a second
    m_frame.Settle();

    EXPECT_EQ(1, m_panes.m_nSiteWindowCreations);
    EXPECT_EQ(1, m_panes.m_nInits);
    EXPECT_EQ(1, m_workers.m_nEventThreads);
    EXPECT_EQ(1, m_workers.m_nEventServers);
    EXPECT_EQ(1, m_workers.m_nWatchdogs);
    EXPECT_EQ(1, m_workers.m_nJoysticks);
    EXPECT_EQ(1, m_workers.m_nPanTiltPanels);
    EXPECT_EQ(1, m_workers.m_nOverlayPanels);
    EXPECT_EQ(&View().GetOptions(), g_pOptionSettings);
    EXPECT_EQ(9, View().GetScreenMode());   // the default layout
    EXPECT_EQ(1, View().GetDirectDraw());

    // One OpenPort, with a block that is zero but for 19200 at byte 52.
    std::string expected = "OpenPort ";
    for (int i = 0; i < 64; ++i)
        expected += (i == 52) ? "00" : (i == 53) ? "4B" : "00";
    expected += " -> 1";
    const std::vector<std::string> lines = ReadLines(m_strVaskmoreLog);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(expected, lines[0]);
    EXPECT_NE(nullptr, View().GetVideoSwitchLibrary());

    // The extra command button is hidden and disabled on every update.
    CWnd* pExtra = View().GetDlgItem(IDC_VIEW_EXTRA_COMMAND);
    ASSERT_NE(nullptr, pExtra);
    EXPECT_FALSE(pExtra->IsWindowVisible());
    EXPECT_FALSE(pExtra->IsWindowEnabled());

    // Closing the frame closes the port before the library goes.
    m_frame.Destroy();
    const std::vector<std::string> after = ReadLines(m_strVaskmoreLog);
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ("ClosePort", after[1]);
    EXPECT_EQ(nullptr, ::GetModuleHandleA("Vaskmore.dll"));
    EXPECT_EQ(9, static_cast<int>(m_app.GetProfileInt(OptionSettings::kSection, "ScreenMode", 0)));
}

TEST_F(PellisarViewTest, ARefusedOpenPortFreesTheLibrary)
{
    ::SetEnvironmentVariableA("VASKMORE_REFUSE_OPEN", "1");
    m_panes[0].bConnected = TRUE;
    m_panes[0].strExtra = "1/2";
    ASSERT_TRUE(m_frame.Create());
    EXPECT_EQ(nullptr, View().GetVideoSwitchLibrary());
    EXPECT_EQ(nullptr, ::GetModuleHandleA("Vaskmore.dll"));
    View().SetScreenMode(1, 0, TRUE);
    View().SwitchVideo(1, 2);
    const std::vector<std::string> lines = ReadLines(m_strVaskmoreLog);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(" -> 0"));
}

TEST_F(PellisarViewTest, OnePaneLayoutSwitchesTheVideoOfAConnectedPane)
{
    m_panes[3].bConnected = TRUE;
    m_panes[3].strExtra = "3/5";
    m_panes[4].bConnected = TRUE;
    m_panes[4].strExtra = "7/";
    m_panes[5].strExtra = "1/2";   // not connected
    ASSERT_TRUE(m_frame.Create());

    View().SelectPane(0, 3);           // a connected pane with "a/b": VideoSwitch(b, a, 1)
    View().SetScreenMode(1, 3, TRUE);  // and again for the one-pane layout
    View().SelectPane(0, 4);           // no b
    View().SelectPane(0, 5);           // not connected
    View().SetScreenMode(4, 5, TRUE);  // not one pane
    const std::vector<std::string> lines = ReadLines(m_strVaskmoreLog);
    ASSERT_GE(lines.size(), 1u);
    std::vector<std::string> switches(lines.begin() + 1, lines.end());
    EXPECT_EQ(std::vector<std::string>({"VideoSwitch 5 3 1", "VideoSwitch 5 3 1"}), switches);
}

TEST_F(PellisarViewTest, WindowedLayoutsPlaceThePanesOfThePage)
{
    ASSERT_TRUE(m_frame.Create());
    struct Case
    {
        int nMode;
        int nPane;
        int nFirst;
        int nSelected;
    };
    const Case cases[] = {{1, 5, 5, 5}, {4, 6, 4, 6}, {9, 10, 7, 8}, {16, 11, 0, 11}};
    for (const Case& c : cases)
    {
        View().SelectPane(0, c.nPane);
        View().SetScreenMode(c.nMode, c.nPane, TRUE);
        m_frame.Settle();
        SCOPED_TRACE(c.nMode);
        EXPECT_EQ(c.nMode, View().GetScreenMode());
        EXPECT_EQ(c.nFirst, View().GetPageFirstPane());
        EXPECT_EQ(c.nSelected, View().GetSelectedPane());
        EXPECT_EQ(Range(c.nFirst, c.nMode), m_panes.ShownPanes());
        EXPECT_EQ(std::vector<int>({c.nSelected}), m_panes.HeardPanes());
        for (int nSlot = 0; nSlot < c.nMode; ++nSlot)
        {
            const int nPane = ViewLayout::PaneAt(c.nFirst, nSlot);
            const CRect expected = ViewLayout::WindowedRect(c.nMode, nSlot);
            EXPECT_EQ(expected, CRect(m_panes.PlaceOf(nPane))) << "pane " << nPane;
            // What the screen shows there is that pane.
            EXPECT_EQ(PaneColour(nPane), m_frame.PixelAt(expected.left + 3, expected.top + 3)) << "pane " << nPane;
        }
        TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-layout-" + std::to_string(c.nMode));
    }

    // Other counts change nothing.
    const std::vector<int> shown = m_panes.ShownPanes();
    for (int nCount : {3, 6, 12, 15, 18, 24})
    {
        View().SetScreenMode(nCount, 11, FALSE);
        EXPECT_EQ(16, View().GetScreenMode()) << nCount;
        EXPECT_EQ(shown, m_panes.ShownPanes()) << nCount;
        EXPECT_EQ(11, View().GetSelectedPane()) << nCount;
    }
}

TEST_F(PellisarViewTest, NextPageAndTheSameLayoutAgainPageThroughThePanes)
{
    ASSERT_TRUE(m_frame.Create());
    View().SetScreenMode(4, 0, TRUE);
    View().OnNextPage();
    EXPECT_EQ(4, View().GetPageFirstPane());
    EXPECT_EQ(4, View().GetSelectedPane());
    EXPECT_EQ(Range(4, 4), m_panes.ShownPanes());

    View().SetScreenMode(4, 4, FALSE);   // the current layout chosen again
    EXPECT_EQ(8, View().GetPageFirstPane());
    EXPECT_EQ(8, View().GetSelectedPane());

    View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_NEXT_PAGE, BN_CLICKED), 0);
    EXPECT_EQ(12, View().GetPageFirstPane());
    View().OnNextPage();
    EXPECT_EQ(0, View().GetPageFirstPane());

    View().SetScreenMode(16, 0, TRUE);
    View().OnNextPage();
    EXPECT_EQ(0, View().GetPageFirstPane());
    EXPECT_EQ(0, View().GetSelectedPane());
}

TEST_F(PellisarViewTest, AudioFollowsTheSelection)
{
    ASSERT_TRUE(m_frame.Create());
    View().SetScreenMode(4, 0, TRUE);
    View().SelectPane(0, 2);
    EXPECT_EQ(std::vector<int>({2}), m_panes.HeardPanes());
    EXPECT_TRUE(m_panes[2].bSelectFrame);
    EXPECT_FALSE(m_panes[0].bSelectFrame);

    View().GetOptions().bAllAudio = 1;
    View().SelectPane(0, 1);
    EXPECT_EQ(16u, m_panes.HeardPanes().size());

    View().GetOptions().bDisableAudio = 1;
    View().SelectPane(0, 3);
    EXPECT_TRUE(m_panes.HeardPanes().empty());
}

TEST_F(PellisarViewTest, LayoutGrowsForNewSessionsAndCommandsGoOnlyToALiveSite)
{
    SetOption("ScreenMode", 1);
    ASSERT_TRUE(m_frame.Create());
    EXPECT_EQ(1, View().GetScreenMode());
    View().ApplyLayoutForCount(3);
    EXPECT_EQ(4, View().GetScreenMode());
    m_panes[1].bConnected = TRUE;
    m_panes[2].bDialling = TRUE;
    View().ApplyLayoutForCount(3);   // 3 + pane 0 + two busy panes
    EXPECT_EQ(9, View().GetScreenMode());

    EXPECT_EQ(-1, View().SendSiteCommand(30, 1));   // pane 0 is idle
    m_panes[0].bConnected = TRUE;
    m_panes[0].nMode = 4;
    EXPECT_EQ(4, View().SendSiteCommand(30, 1));
    m_panes[0].nMode = 1;
    EXPECT_EQ(0, View().SendSiteCommand(30, 1));
    EXPECT_EQ((std::vector<std::pair<int, INT_PTR>>{{30, 1}}), m_panes[0].commands);

    EXPECT_EQ(-1, View().FindFirstPlayingPane());
    m_panes[6].bPlaying = TRUE;
    EXPECT_EQ(6, View().FindFirstPlayingPane());
}

TEST_F(PellisarViewTest, StopAllWaitsForEachWorkerThreadThenDeletesIt)
{
    ASSERT_TRUE(m_frame.Create());
    // Started: the event thread, the event server ("RemoteEvent" 1) and the joystick; the
    // watchdog waits for "RemoteMonitor".
    EXPECT_EQ(3, m_workers.m_log.nStarts.load());

    View().StopAll();
    EXPECT_TRUE(View().IsStopping());
    EXPECT_EQ(4, m_workers.m_log.nDeletes.load());
    EXPECT_EQ(0, m_workers.m_log.nDeletedWithThreadRunning.load());
    // Each thread's last message was answered: the view dispatched while it waited.
    EXPECT_EQ(3, m_workers.m_log.nFarewellsAnswered.load());
    EXPECT_EQ(2, m_workers.m_log.nQuitPosts.load());   // event thread, joystick
    EXPECT_EQ(2, m_workers.m_log.nStops.load());       // event server, watchdog
    EXPECT_EQ(2, m_workers.m_nPanelDeletes);
    for (int nPane = 0; nPane < 16; ++nPane)
    {
        EXPECT_EQ(1, m_panes[nPane].nCloses) << nPane;
        EXPECT_EQ(1, m_panes[nPane].nStops) << nPane;
    }
    EXPECT_EQ(nullptr, View().GetEventThread());
    EXPECT_EQ(1, m_socket.m_nLeaves);

    View().StopAll();   // the second (WM_DESTROY's) finds nothing left to end
    EXPECT_EQ(4, m_workers.m_log.nDeletes.load());
    EXPECT_EQ(3, m_workers.m_log.nFarewellsAnswered.load());
    EXPECT_EQ(2, m_workers.m_nPanelDeletes);
}

TEST_F(PellisarViewTest, OnePaneFullScreenInstallsOneHookAndCtrlAltDelLeavesIt)
{
    SetOption("ScreenMode", 1);
    KeyObserver observer;   // before the view's hook: it sees what the view's hook lets by
    ASSERT_TRUE(observer.IsReady());
    ASSERT_TRUE(m_frame.Create());
    ASSERT_EQ(1, View().GetDirectDraw());

    View().ToggleFullScreen();
    ASSERT_TRUE(View().IsFullScreen());
    EXPECT_TRUE(View().IsKeyboardHookInstalled());
    EXPECT_EQ(View().GetSafeHwnd(), g_HookTargetWnd);
    EXPECT_EQ(1, m_workers.m_log.nHidePosts.load());   // the event list hides
    EXPECT_FALSE(View().GetDlgItem(IDC_VIEW_NEXT_PAGE)->IsWindowVisible());   // the bar is hidden
    // No display size works: four tries, then the box (to the sink).
    ASSERT_EQ(4u, m_panes.m_fullScreenTries.size());
    EXPECT_EQ(640, m_panes.m_fullScreenTries[0].second.cx);
    EXPECT_EQ(1024, m_panes.m_fullScreenTries[1].second.cx);
    EXPECT_EQ(800, m_panes.m_fullScreenTries[2].second.cx);
    EXPECT_EQ(320, m_panes.m_fullScreenTries[3].second.cx);
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ("DirectX full screen play is not supported\nPress ESC key, or choose another mode.",
              m_boxes.Boxes()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONSTOP), m_boxes.Boxes()[0].type);

    // Entered again: still one hook.
    View().ShowFullScreen(1, 0);
    EXPECT_TRUE(View().IsKeyboardHookInstalled());
    EXPECT_EQ(2u, m_boxes.Boxes().size());

    // Alt+Tab does not get by.
    ASSERT_TRUE(observer.Type({VK_MENU, VK_TAB}));
    EXPECT_FALSE(observer.Saw(VK_TAB));
    EXPECT_TRUE(View().IsFullScreen());

    // Ctrl+Alt+Del: the view leaves full screen (the observer's pump delivers its message).
    ASSERT_TRUE(observer.Type({VK_CONTROL, VK_MENU, VK_DELETE}));
    m_frame.Settle();
    EXPECT_FALSE(View().IsFullScreen());
    EXPECT_FALSE(View().IsKeyboardHookInstalled());
    EXPECT_EQ(1, m_workers.m_log.nShowPosts.load());
    EXPECT_TRUE(View().GetDlgItem(IDC_VIEW_NEXT_PAGE)->IsWindowVisible());
    EXPECT_EQ(std::vector<int>({0}), m_panes.ShownPanes());
    EXPECT_EQ(ViewLayout::WindowedRect(1, 0), CRect(m_panes.PlaceOf(0)));

    // With the hook gone, Alt+Tab passes again.
    ASSERT_TRUE(observer.Type({VK_MENU, VK_TAB}));
    EXPECT_TRUE(observer.Saw(VK_TAB));
}

TEST_F(PellisarViewTest, FullScreenMosaicsAndRefusedCounts)
{
    SetOption("ScreenMode", 4);
    ASSERT_TRUE(m_frame.Create());
    View().SelectPane(0, 6);
    View().ToggleFullScreen();
    m_frame.Settle();
    ASSERT_TRUE(View().IsFullScreen());
    EXPECT_EQ(4, View().GetFullScreenLayout());
    EXPECT_FALSE(View().IsKeyboardHookInstalled());   // only one DirectDraw pane takes the hook
    const std::vector<int> shown = Range(0, 4);
    EXPECT_EQ(shown, m_panes.ShownPanes());
    for (int nSlot = 0; nSlot < 4; ++nSlot)
        EXPECT_EQ(ViewLayout::FullScreenRect(4, nSlot), CRect(m_panes.PlaceOf(nSlot))) << nSlot;
    EXPECT_EQ(RGB(0x20, 0x20, 0x20), m_frame.PixelAt(511, 200));   // a strip between two panes
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-fullscreen-4");

    for (int nCount : {6, 12, 18, 24})
    {
        View().ShowFullScreen(nCount, 6);
        EXPECT_EQ(4, View().GetFullScreenLayout()) << nCount;
        EXPECT_EQ(shown, m_panes.ShownPanes()) << nCount;
    }
    View().ShowFullScreen(9, 10);
    EXPECT_EQ(Range(9, 9), m_panes.ShownPanes());
    EXPECT_EQ(ViewLayout::FullScreenRect(9, 0), CRect(m_panes.PlaceOf(9)));

    View().ToggleFullScreen();
    EXPECT_FALSE(View().IsFullScreen());
    EXPECT_EQ(4, View().GetScreenMode());
    EXPECT_EQ(Range(4, 4), m_panes.ShownPanes());
}

TEST_F(PellisarViewTest, TimeSyncSendsOneDatagramAtCreationOnlyWhenSwitchedOnWithOne)
{
    struct Case
    {
        int nEnable;
        size_t nSent;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{0, 0}})
    {
        FakeGroupSocket socket;
        FakeViewPanes panes;
        FakeWorkerFactory workers;
        SetOption("EnableTimeSync", c.nEnable);
        ViewTestFrame frame(m_app, &panes, workers, socket);
        ASSERT_TRUE(frame.Create());
        EXPECT_EQ(c.nSent, socket.m_sent.size()) << c.nEnable;
        EXPECT_EQ(1, socket.m_nJoins);
        EXPECT_EQ("230.255.255.255", socket.m_strGroup);
        EXPECT_EQ(3000u, socket.m_nPort);
        frame.Destroy();
        EXPECT_EQ(1, socket.m_nLeaves);
    }
}

TEST_F(PellisarViewTest, ADateChangeRollsTheLogOnce)
{
    SetOption("SaveLogFileInterval", 3);
    CLogFileHandler& log = m_app.m_LogFile;
    log.SetLogFolder(m_folder.Path().c_str());
    for (const char* pszDay : {"20240225", "20240226", "20240227"})
    {
        ASSERT_TRUE(log.OpenForAppend(pszDay));
        log.CloseWriter();
    }
    ASSERT_TRUE(log.OpenForAppend("20240228"));
    CString strToday = "20240228";
    ASSERT_TRUE(m_frame.Create());
    View().SetDayClock([&strToday]() { return strToday; });

    View().SendMessage(WM_TIMER, VIEW_TIMER_TICK, 0);
    EXPECT_EQ(0, m_workers.m_log.nSaveLogPosts.load());

    strToday = "20240301";   // a leap year: 29 February lies between
    View().SendMessage(WM_TIMER, VIEW_TIMER_TICK, 0);
    View().SendMessage(WM_TIMER, VIEW_TIMER_TICK, 0);
    EXPECT_EQ(1, m_workers.m_log.nSaveLogPosts.load());
    EXPECT_STREQ("20240301", log.GetWriteDay());
    EXPECT_TRUE(log.IsValidLogFile(log.GetDayFilePath("20240301")));
    EXPECT_FALSE(m_folder.Exists("20240225.log"));   // five days before
    EXPECT_FALSE(m_folder.Exists("20240226.log"));   // four
    EXPECT_TRUE(m_folder.Exists("20240227.log"));    // three: kept
    EXPECT_TRUE(m_folder.Exists("20240228.log"));
}

TEST_F(PellisarViewTest, BackgroundBannerPanelArtAndDateStripAreDrawnInPlace)
{
    const COLORREF banner = RGB(10, 200, 30);
    ASSERT_TRUE(WriteSolidBitmap(m_folder.PathOf("DezerTarq.bmp"), 196, 32, banner));
    char szPrevious[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, szPrevious);
    ::SetCurrentDirectoryA(m_folder.Path().c_str());
    const bool bCreated = m_frame.Create();
    ::SetCurrentDirectoryA(szPrevious);
    ASSERT_TRUE(bCreated);
    // Start-up shows the pan/tilt panel; the art shows once the panels are hidden (1105).
    EXPECT_EQ(CPellisarView::PANEL_PAN_TILT, View().GetPanelState());
    View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_HIDE_PANELS, BN_CLICKED), 0);
    EXPECT_EQ(CPellisarView::PANEL_NONE, View().GetPanelState());
    // The event list covers the art's left edge; hidden, the art shows whole.
    View().GetEventList().ShowList(SW_HIDE);
    m_frame.Settle();
    View().SendMessage(WM_TIMER, VIEW_TIMER_TICK, 0);

    EXPECT_EQ(ResourceBitmapPixel(IDB_SKIN_BACK, 2, 2, nullptr), m_frame.PixelAt(2, 2));
    EXPECT_EQ(ResourceBitmapPixel(IDB_SKIN_BACK, 1010, 700, nullptr), m_frame.PixelAt(1010, 700));
    EXPECT_EQ(banner, m_frame.PixelAt(438 + 3, 10 + 3));
    EXPECT_EQ(banner, m_frame.PixelAt(438 + 192, 10 + 28));
    SIZE art = {};
    const COLORREF artPixel = ResourceBitmapPixel(IDB_VIEW_NO_PANEL, 4, 4, &art);
    ASSERT_GT(art.cx, 8);
    EXPECT_EQ(artPixel, m_frame.PixelAt(644 + 4, 577 + 4));
    EXPECT_EQ(ResourceBitmapPixel(IDB_VIEW_NO_PANEL, art.cx - 3, art.cy - 3, nullptr),
              m_frame.PixelAt(644 + art.cx - 3, 577 + art.cy - 3));
    // The date strip's corners: its background colour.
    EXPECT_EQ(RGB(0x3D, 0x3D, 0x3D), m_frame.PixelAt(679, 20));
    EXPECT_EQ(RGB(0x3D, 0x3D, 0x3D), m_frame.PixelAt(1002, 44));
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-background");
}

TEST_F(PellisarViewTest, TheViewsOwnSitesArePlacedPerLayoutAndStopped)
{
    AppImageSet images = {};
    m_app.m_pImages = &images;
    ViewTestFrame frame(m_app, nullptr, m_workers, m_socket);
    ASSERT_TRUE(frame.Create());
    CPellisarView& view = *frame.View();
    for (int nPane = 0; nPane < 16; ++nPane)
        ASSERT_EQ(dynamic_cast<CViewSiteSet&>(view.GetPanes()).SiteAt(nPane), &dynamic_cast<CViewSiteSet&>(view.GetPanes()).Site(nPane)) << nPane;

    for (int nMode : {1, 4, 9, 16})
    {
        view.SetScreenMode(nMode, 0, TRUE);
        frame.Settle();
        int nShown = 0;
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            CVideoWnd* pPane = dynamic_cast<CViewSiteSet&>(view.GetPanes()).SiteAt(nPane)->Display().VideoWnd();
            ASSERT_NE(nullptr, pPane);
            if (!pPane->IsWindowVisible())
                continue;
            ++nShown;
            CRect place;
            pPane->GetWindowRect(&place);
            view.ScreenToClient(&place);
            // The pane's window holds its picture area and a frame of 2 pixels right and below.
            CRect expected = ViewLayout::WindowedRect(nMode, nPane);
            expected.right += 2;
            expected.bottom += 2;
            EXPECT_EQ(expected, place) << nMode << " panes, pane " << nPane << ": " << place.left << "," << place.top << " " << place.right
                << "," << place.bottom;
        }
        EXPECT_EQ(nMode, nShown);
        TestSupport::SaveScreenshot(frame.Frame()->GetSafeHwnd(), "view-sites-" + std::to_string(nMode));
    }
    EXPECT_EQ(-1, view.FindFirstPlayingPane());   // nothing decodes
    view.StopAll();
    for (int nPane = 0; nPane < 16; ++nPane)
        EXPECT_FALSE(dynamic_cast<CViewSiteSet&>(view.GetPanes()).SiteAt(nPane)->Session().HasSource()) << nPane;
    frame.Destroy();
    m_app.m_pImages = NULL;
}

TEST_F(PellisarViewTest, TheBarFollowsTheSelectedSiteAndClosingTheLastPaneEndsZoomMode)
{
    AppImageSet images = {};
    m_app.m_pImages = &images;
    m_panes[0].bConnected = TRUE;
    m_panes[0].nMode = 4;   // a local file, playing
    m_panes[0].state.nPlayMode = 13;
    m_panes[1].bConnected = TRUE;
    m_panes[1].nMode = 1;   // live
    ASSERT_TRUE(m_frame.Create());
    auto enabled = [this](int nId) { return View().GetDlgItem(nId)->IsWindowEnabled() != FALSE; };

    View().SelectPane(0, 0);
    EXPECT_TRUE(enabled(IDC_VIEW_PLAY));
    EXPECT_TRUE(enabled(IDC_VIEW_FAST_FORWARD));
    EXPECT_TRUE(enabled(IDC_VIEW_POSITION_SLIDER));
    EXPECT_FALSE(enabled(IDC_VIEW_OPEN));
    EXPECT_TRUE(enabled(IDC_VIEW_CLOSE_PANE));
    View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_FAST_FORWARD, BN_CLICKED), 0);
    ASSERT_FALSE(m_panes[0].commands.empty());
    EXPECT_EQ(15, m_panes[0].commands.back().first);   // the transport reached the site

    View().SelectPane(0, 1);
    EXPECT_TRUE(enabled(IDC_VIEW_PLAY));
    EXPECT_FALSE(enabled(IDC_VIEW_FAST_FORWARD));
    EXPECT_FALSE(enabled(IDC_VIEW_POSITION_SLIDER));
    // Channels 1-8 show: the arrow to 9-16 is offered, the one to 1-8 would do nothing.
    EXPECT_FALSE(enabled(IDC_VIEW_CHANNELS_LOW));
    EXPECT_TRUE(enabled(IDC_VIEW_CHANNELS_HIGH));

    // Zoom mode on; closing one of two connected panes keeps it, closing the last ends it.
    images.nZoomMode = 1;
    View().GetControlBar().ForceLatch(IDC_VIEW_ZOOM, TRUE);
    View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_CLOSE_PANE, BN_CLICKED), 0);
    EXPECT_EQ(1, m_panes[1].nCloses);
    EXPECT_EQ(1u, images.nZoomMode);
    EXPECT_TRUE(View().GetControlBar().GetButton(IDC_VIEW_ZOOM)->IsLatched());
    View().SelectPane(0, 0);
    View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_CLOSE_PANE, BN_CLICKED), 0);
    EXPECT_EQ(0u, images.nZoomMode);
    EXPECT_FALSE(View().GetControlBar().GetButton(IDC_VIEW_ZOOM)->IsLatched());
    m_frame.Destroy();
    m_app.m_pImages = NULL;
}

TEST_F(PellisarViewTest, TheViewRoutesSessionLayoutAndSiteMessagesToItsHandlers)
{
    SetOption("ScreenMode", 4);
    ASSERT_TRUE(m_frame.Create());
    const HWND hView = View().GetSafeHwnd();
    ASSERT_EQ(0, View().GetSelectedPane());

    // A record for pane 5 opens there, plainly, muted (pane 0 is the one heard).
    SessionRecord record;
    record.mode = SESSION_LIVE;
    record.server = "127.0.0.2";
    record.channel = 3;
    EXPECT_EQ(1, ::SendMessageA(hView, WM_OPEN_SESSION, 5, reinterpret_cast<LPARAM>(&record)));
    ASSERT_EQ(1, m_panes[5].nOpens);
    EXPECT_STREQ("127.0.0.2", static_cast<LPCTSTR>(m_panes[5].lastOpen.server));
    EXPECT_EQ(5u, m_panes[5].lastOpen.pane);
    EXPECT_EQ(3u, m_panes[5].lastOpen.channel);
    EXPECT_EQ(0u, m_panes[5].dwOpenKind);
    EXPECT_FALSE(m_panes[5].bHeard);
    EXPECT_TRUE(View().GetPanes().IsConnected(5));

    // A recording dropped on pane 3 comes back to the view as a local-file open of pane 3.
    const std::string strFile = m_folder.PathOf("dropped.yrb");
    EXPECT_EQ(0, ::SendMessageA(hView, WM_PANE_OPEN_FILE, 3, reinterpret_cast<LPARAM>(strFile.c_str())));
    m_frame.Settle();
    ASSERT_EQ(1, m_panes[3].nOpens);
    EXPECT_EQ(SESSION_LOCAL_FILE, m_panes[3].lastOpen.mode);
    EXPECT_STREQ(strFile.c_str(), static_cast<LPCTSTR>(m_panes[3].lastOpen.server));
    EXPECT_EQ(3u, m_panes[3].lastOpen.pane);

    // Layout commands as WM_COMMAND: windowed counts laid out change the layout, the others
    // and the full-screen commands (windowed) change nothing.
    struct LayoutCase
    {
        UINT nId;
        int nMode;
        std::vector<int> shown;
    };
    const LayoutCase layouts[] = {
        {IDC_VIEW_LAYOUT_1 + 4, 9, Range(0, 9)},        // 9 panes
        {IDC_VIEW_LAYOUT_1 + 1, 9, Range(0, 9)},        // 3: not laid out
        {ID_CONTEXT_LAYOUT_FIRST + 2, 9, Range(0, 9)},   // full-screen 4, windowed
        {IDC_VIEW_LAYOUT_1 + 7, 16, Range(0, 16)},      // 16 panes
        {IDC_VIEW_LAYOUT_1, 1, {0}},                    // 1 pane
    };
    for (const LayoutCase& layout : layouts)
    {
        View().SendMessage(WM_COMMAND, MAKEWPARAM(layout.nId, 0), 0);
        EXPECT_EQ(layout.nMode, View().GetScreenMode()) << layout.nId;
        EXPECT_EQ(layout.shown, m_panes.ShownPanes()) << layout.nId;
        EXPECT_FALSE(View().IsFullScreen()) << layout.nId;
    }
    View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_LAYOUT_1 + 2, 0), 0);
    ASSERT_EQ(4, View().GetScreenMode());

    // An alarm in pane 7 shows it alone; a double click on the lone pane goes back to the
    // layout in force at the alarm; the alarm's end keeps the layout.
    m_panes[7].bAlarm = TRUE;
    EXPECT_EQ(0, ::SendMessageA(hView, WM_SITE_NOTIFY, SITE_NOTIFY_ALARM_ON, 7));
    EXPECT_EQ(1, View().GetScreenMode());
    EXPECT_EQ(7, View().GetSelectedPane());
    EXPECT_EQ(std::vector<int>({7}), m_panes.ShownPanes());
    m_panes[7].bAlarm = FALSE;
    ::SendMessageA(hView, WM_SITE_NOTIFY, SITE_NOTIFY_ALARM_OFF, 7);
    EXPECT_EQ(1, View().GetScreenMode());
    ::SendMessageA(hView, WM_SITE_NOTIFY, SITE_NOTIFY_FULL_SCREEN, 7);
    EXPECT_EQ(4, View().GetScreenMode());
    EXPECT_EQ(Range(4, 4), m_panes.ShownPanes());
    m_frame.Settle();
    TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-routed-alarm-back");

    // The full-screen toggle through WM_COMMAND: its update handler disables it while the
    // selected pane is idle, so it does nothing; with the pane active it enters. Then the
    // leave command the sensor path posts.
    const UINT kLeaveFullScreen = 32783;
    View().SendMessage(WM_COMMAND, MAKEWPARAM(ID_CONTEXT_FULL_SCREEN, 0), 0);
    EXPECT_FALSE(View().IsFullScreen());
    m_panes[7].bConnected = TRUE;
    View().SendMessage(WM_COMMAND, MAKEWPARAM(ID_CONTEXT_FULL_SCREEN, 0), 0);
    EXPECT_TRUE(View().IsFullScreen());
    EXPECT_EQ(4, View().GetFullScreenLayout());
    View().SendMessage(WM_COMMAND, MAKEWPARAM(kLeaveFullScreen, 0), 0);
    EXPECT_FALSE(View().IsFullScreen());
    EXPECT_EQ(4, View().GetScreenMode());
    EXPECT_EQ(Range(4, 4), m_panes.ShownPanes());

    // A pane command the control bar leaves: site command 12 with 0 to the active pane 7.
    const UINT kSiteCommand12 = 1118;
    m_panes[7].nMode = static_cast<int>(SESSION_LIVE);
    m_panes[7].commands.clear();
    View().SendMessage(WM_COMMAND, MAKEWPARAM(kSiteCommand12, 0), 0);
    EXPECT_EQ((std::vector<std::pair<int, INT_PTR>>{{12, 0}}), m_panes[7].commands);
}

TEST_F(PellisarViewTest, CommandLineSessionsOpenThroughTheViewsOpenerInConsecutivePanes)
{
    // Two stored sites; the command line names them and one recorder that is not stored.
    CSiteStore store;
    store.m_Sites.AddEntry(CSiteEntryWriter::Format(0, "Gate", "127.0.0.2", "1", "guard", "secret", 0xFFFF, "", ""),
                           FALSE);
    store.m_Sites.AddEntry(CSiteEntryWriter::Format(0, "Yard", "127.0.0.3", "1,2", "keeper", "yard", 0xFFFF, "", ""),
                           FALSE);
    const struct
    {
        const char* pszServer;
        DWORD dwChannel;
    } commandLine[] = {{"127.0.0.2", 1}, {"nosuch", 1}, {"127.0.0.3", 2}};
    for (const auto& entry : commandLine)
    {
        SessionRecord record;
        record.mode = SESSION_LIVE;
        record.server = entry.pszServer;
        record.channel = entry.dwChannel;
        m_app.m_sessions.push_back(record);
    }
    m_frame.SetSiteStore(&store);
    ASSERT_TRUE(m_frame.Create());   // the view posts the command-line message to itself
    m_frame.Settle();
    ASSERT_NE(nullptr, View().GetSessionLink());

    struct Expected
    {
        int nPane;
        const char* pszServer;
        DWORD dwChannel;
        const char* pszUser;
        const char* pszPassword;
    };
    const Expected opened[] = {{0, "127.0.0.2", 1, "guard", "secret"}, {1, "127.0.0.3", 2, "keeper", "yard"}};
    for (const Expected& expected : opened)
    {
        const FakeViewPanes::Pane& pane = m_panes[expected.nPane];
        ASSERT_EQ(1, pane.nOpens) << expected.nPane;
        EXPECT_STREQ(expected.pszServer, static_cast<LPCTSTR>(pane.lastOpen.server)) << expected.nPane;
        EXPECT_EQ(expected.dwChannel, pane.lastOpen.channel) << expected.nPane;
        EXPECT_STREQ(expected.pszUser, static_cast<LPCTSTR>(pane.lastOpen.user)) << expected.nPane;
        EXPECT_STREQ(expected.pszPassword, static_cast<LPCTSTR>(pane.lastOpen.password)) << expected.nPane;
        EXPECT_STREQ("", static_cast<LPCTSTR>(pane.lastOpen.phoneNumber)) << expected.nPane;   // LAN sites
    }
    for (int nPane = 2; nPane < 16; ++nPane)
        EXPECT_EQ(0, m_panes[nPane].nOpens) << nPane;

    // An alarm reaches the opener too: a click may end it now.
    EXPECT_FALSE(View().GetSessionLink()->Opener().IsAlarmClick());
    m_panes[1].bAlarm = TRUE;
    ::SendMessageA(View().GetSafeHwnd(), WM_SITE_NOTIFY, SITE_NOTIFY_ALARM_ON, 1);
    EXPECT_TRUE(View().GetSessionLink()->Opener().IsAlarmClick());
    m_frame.Destroy();
}

TEST_F(PellisarViewTest, TheTickMovesThePositionSliderToAPlayingSitesPosition)
{
    const struct
    {
        const char* pszCase;
        int nMode;
        BOOL bHeld;
        int nExpected;   // the slider after the tick; it stood at 500
    } cases[] = {
        {"playback", 2, FALSE, 42000},
        {"local file", 4, FALSE, 42000},
        {"local file while a seek runs", 4, TRUE, 500},
        {"live", 1, FALSE, 500},
        {"remote copy", 3, FALSE, 500},
        {"second playback kind", 5, FALSE, 500},
    };
    m_panes[0].bConnected = TRUE;
    m_panes[0].state.nPlayMode = 13;
    m_panes[0].state.dwPosition = 42000;
    ASSERT_TRUE(m_frame.Create());
    View().SelectPane(0, 0);
    CBitmapSliderCtrl* pPosition = View().GetControlBar().GetSlider(IDC_VIEW_POSITION_SLIDER);
    ASSERT_NE(nullptr, pPosition);
    for (const auto& c : cases)
    {
        m_panes[0].nMode = c.nMode;
        m_panes[0].state.bPositionHeld = c.bHeld;
        pPosition->SetRange(0, 60000);
        pPosition->SetPos(500);
        View().SendMessage(WM_TIMER, VIEW_TIMER_TICK, 0);
        EXPECT_EQ(c.nExpected, pPosition->GetPos()) << c.pszCase;
    }
    // A site that is not connected leaves the slider alone too.
    m_panes[0].bConnected = FALSE;
    m_panes[0].nMode = 4;
    m_panes[0].state.bPositionHeld = FALSE;
    pPosition->SetPos(500);
    View().SendMessage(WM_TIMER, VIEW_TIMER_TICK, 0);
    EXPECT_EQ(500, pPosition->GetPos());
}

TEST_F(PellisarViewTest, ALiveSitesChannelsReachTheBarAndTheContextMenu)
{
    AppImageSet images = {};
    m_app.m_pImages = &images;
    ViewTestFrame frame(m_app, nullptr, m_workers, m_socket);
    ASSERT_TRUE(frame.Create());
    CPellisarView& view = *frame.View();
    const int nPane = 2;
    CClientSite& site = ScriptedOwnSite(view, nPane);
    SessionTest::FakeSourceFactory factory;
    site.SetSourceFactory(&factory);
    ASSERT_TRUE(site.OpenSession(LiveRecord("127.0.0.2", 5), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    ::SendMessageA(site.m_hWnd, WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_OK);
    ::SendMessageA(site.m_hWnd, WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_OK);
    ASSERT_NE(nullptr, factory.pLast);
    auto deliver = [&](std::vector<std::uint8_t> message) {
        factory.pLast->pConsumer->OnBorrowedPacket(message.data(), static_cast<int>(message.size()),
                                                   SOURCE_PACKET_CONTROL);
    };
    // Channels 1, 2 and 5 are on the recorder and connected; 3 is on it but not connected.
    deliver(SessionTest::RecorderInfoReply(8, {0, 1, 2, 4}, {0, 1, 4}));
    deliver(SessionTest::RecorderReadyReply({"Gate", "Dock"}));

    // What the bar reads of the site, through the view's site set.
    const SelectedSiteState state = view.GetPanes().GetSiteState(nPane);
    EXPECT_TRUE(state.bConnected);
    EXPECT_FALSE(state.bDialling);
    EXPECT_FALSE(state.bDialUpLinked);
    EXPECT_EQ(1, state.nMode);
    EXPECT_EQ(13, state.nPlayMode);
    EXPECT_FALSE(state.bPaused);
    EXPECT_EQ(0x13u, state.dwChannelMask);
    EXPECT_STREQ("Gate", view.GetPanes().GetChannelName(nPane, 0).GetString());
    EXPECT_STREQ("Dock", view.GetPanes().GetChannelName(nPane, 1).GetString());
    EXPECT_STREQ("", view.GetPanes().GetChannelName(nPane, 2).GetString());
    EXPECT_TRUE(view.GetPanes().IsBusy(nPane));
    EXPECT_FALSE(view.GetPanes().IsBusy(nPane + 1));

    // The pane's context menu lists the channels both flags allow, the current one checked.
    view.SelectPane(0, nPane);
    CPellisarViewLink link(&view);
    PaneMenuState menuState;
    ASSERT_TRUE(link.GetPaneMenuState(menuState));
    EXPECT_TRUE(menuState.bSiteOpen);
    EXPECT_EQ(4, menuState.nCurrentChannel);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENU));
    HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    ASSERT_NE(static_cast<HMENU>(NULL), hPopup);
    CString strFormat;
    strFormat.LoadString(IDS_CONTEXT_CHANNEL_ITEM);
    CPaneContextMenu::Prepare(hPopup, menuState, strFormat);
    HMENU hChannels = ::GetSubMenu(hPopup, CPaneContextMenu::POS_CHANNELS);
    ASSERT_EQ(3, ::GetMenuItemCount(hChannels));
    const UINT ids[] = {800, 801, 804};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ids[i], ::GetMenuItemID(hChannels, i)) << i;
        EXPECT_EQ(i == 2, (::GetMenuState(hChannels, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0) << i;
    }

    view.StopAll();
    EXPECT_FALSE(site.Session().HasSource());
    frame.Destroy();
    m_app.m_pImages = NULL;
}

// The test registers the decoder itself: without it a live site cannot start decoding its
// first unit and reconnects again and again, so whether a button finds it connected would
// depend on what other test programs left registered in the Wine prefix. Flow control may
// still hold the stream back with a pause request of its own, so what the buttons send is
// counted from each press on.
TEST_F(PellisarViewTest, ALiveSimulatorPaneSetsTheButtonsAndItsPauseReachesTheRecorder)
{
    struct DecoderRegistration
    {
        DecoderRegistration() : dwResult(PaneTest::RegisterDecoder(false)) {}
        ~DecoderRegistration() { PaneTest::RegisterDecoder(true); }
        DWORD dwResult;
    } decoder;
    ASSERT_EQ(0u, decoder.dwResult) << "regsvr32 Drummaveltz.dll";
    ASSERT_TRUE(InitWinSock());
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live");
    scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
    scenario.stream.loops = 0;
    RecorderSim::RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.28.2", scenario)) << recorder.ErrorText();

    AppImageSet images = {};
    m_app.m_pImages = &images;
    ViewTestFrame frame(m_app, nullptr, m_workers, m_socket);
    ASSERT_TRUE(frame.Create());
    CPellisarView& view = *frame.View();
    view.SetScreenMode(4, 0, TRUE);
    CClientSite& site = ScriptedOwnSite(view, 1);
    ASSERT_TRUE(site.OpenSession(LiveRecord("127.0.28.2", 1), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    // Connected once the open request went out.
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return site.Session().IsConnected() != FALSE; }, 60000))
        << site.Display().Pane()->GetStatusText().GetString();
    const SelectedSiteState state = view.GetPanes().GetSiteState(1);
    EXPECT_TRUE(state.bConnected);
    EXPECT_EQ(1, state.nMode);
    EXPECT_NE(0u, state.dwChannelMask & 1u) << "channel 1 is on the recorder and connected";

    // A live site: play and pause, the channel halves and closing; no transport, no position.
    // Channels 1-8 show: only the arrow to 9-16 does something.
    view.SelectPane(0, 1);
    const struct
    {
        int nId;
        bool bEnabled;
    } matrix[] = {
        {IDC_VIEW_PLAY, true},          {IDC_VIEW_PAUSE, true},          {IDC_VIEW_CLOSE_PANE, true},
        {IDC_VIEW_CHANNELS_LOW, false}, {IDC_VIEW_CHANNELS_HIGH, true},  {IDC_VIEW_OPEN, false},
        {IDC_VIEW_FAST_FORWARD, false}, {IDC_VIEW_STEP, false},         {IDC_VIEW_GO_TO_END, false},
        {IDC_VIEW_POSITION_SLIDER, false}, {IDC_VIEW_SPEED_SLIDER, false},
    };
    for (const auto& c : matrix)
        EXPECT_EQ(c.bEnabled, view.GetDlgItem(c.nId)->IsWindowEnabled() != FALSE) << c.nId;
    TestSupport::SaveScreenshot(frame.Frame()->GetSafeHwnd(), "view-live-simulator");

    // The pause button reaches the recorder as its pause request (payload 0: hold), the play
    // button then as the release (payload 1).
    auto pauses = [&](BYTE byPayload) {
        int nPauses = 0;
        for (const RecorderSim::SimRequest& request : recorder.Requests())
            if (request.code == ControlRequestPause && !request.payload.empty() && request.payload[0] == byPayload)
                ++nPauses;
        return nPauses;
    };
    // A paused site takes no flow decisions, so after the press only the button's request
    // is added to what flow control may have sent.
    ASSERT_FALSE(site.Session().IsPaused());
    const int nHoldsBefore = pauses(0);
    const int nReleasesBefore = pauses(1);
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_PAUSE, BN_CLICKED), 0);
    EXPECT_TRUE(site.Session().IsPaused());
    EXPECT_TRUE(view.GetControlBar().GetButton(IDC_VIEW_PAUSE)->IsLatched());
    EXPECT_TRUE(PaneTest::PumpUntil([&] { return pauses(0) > nHoldsBefore; }, 20000))
        << pauses(0) << " hold requests, " << nHoldsBefore << " before the press";
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_PLAY, BN_CLICKED), 0);
    EXPECT_FALSE(site.Session().IsPaused());
    EXPECT_TRUE(PaneTest::PumpUntil([&] { return pauses(1) > nReleasesBefore; }, 20000))
        << pauses(1) << " release requests, " << nReleasesBefore << " before the press";

    view.StopAll();
    EXPECT_FALSE(site.Session().HasSource());
    frame.Destroy();
    recorder.Stop();
    m_app.m_pImages = NULL;
}
