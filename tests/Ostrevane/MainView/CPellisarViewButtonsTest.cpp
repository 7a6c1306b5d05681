// The main view's buttons in its test frame: the control bar's refresh hands the group
// buttons to the view's group button handler, so one refresh decides them whichever path
// asks (selection, session open or stop, the option sheet); and every button of the bar,
// pressed with no session, a live one, a recorded file playing or paused, either does
// something that shows or is disabled.

#include "CPellisarView.h"

#include "CSiteStore.h"
#include "CViewControlBar.h"
#include "CViewHandlerSet.h"
#include "CViewSessionLink.h"
#include "FakeViewPanes.h"
#include "IOptionSheetRunner.h"
#include "OptionSettings.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewTestFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ViewTests;

namespace
{
class PellisarViewButtonsTest : public ::testing::Test
{
protected:
    PellisarViewButtonsTest() : m_app(TestName().c_str()), m_frame(m_app, &m_panes, m_workers, m_socket)
    {
        m_app.DeleteProfile();
        ::SetEnvironmentVariableA("VASKMORE_LOG", m_folder.PathOf("vaskmore.log").c_str());
    }
    ~PellisarViewButtonsTest() override
    {
        m_frame.Destroy();
        ::SetEnvironmentVariableA("VASKMORE_LOG", NULL);
        m_app.DeleteProfile();
    }

    static std::string TestName()
    {
        return std::string("ViewButtons.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    CPellisarView& View() { return *m_frame.View(); }
    bool Enabled(int nId) { return View().GetDlgItem(nId)->IsWindowEnabled() != FALSE; }
    std::string Tip(int nId)
    {
        CString strTip;
        View().GetControlBar().GetToolTips().GetText(strTip, View().GetDlgItem(nId));
        return strTip.GetString();
    }

    // Pane 0 live and connected, its recorder reporting channels 1 and 3.
    void ConnectLivePane()
    {
        m_panes[0].bConnected = TRUE;
        m_panes[0].nMode = 1;
        m_panes[0].state.dwChannelMask = 0x5;
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    TestViewApplication m_app;
    FakeViewPanes m_panes;
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame;
};

TEST_F(PellisarViewButtonsTest, WithoutGroupButtonsTheSelectedLiveSitesChannelsAreEnabled)
{
    ConnectLivePane();
    ASSERT_TRUE(m_frame.Create());
    View().SelectPane(0, 0);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(n == 0 || n == 2, Enabled(IDC_VIEW_CHANNEL_1 + n)) << "channel button " << n;
    EXPECT_EQ("Channel  1", Tip(IDC_VIEW_CHANNEL_1));
}

TEST_F(PellisarViewButtonsTest, WithGroupButtonsTheGroupHandlerDecidesAndNoGroupLeavesAllSixteenOff)
{
    m_app.WriteProfileInt(OptionSettings::kSection, "UsingGroupBtn", 1);
    ConnectLivePane();
    ASSERT_TRUE(m_frame.Create());
    ASSERT_TRUE(View().GetOptions().bUsingGroupButtons);
    View().SelectPane(0, 0);
    // The view has no groups: the live site's channels do not show through the group buttons.
    for (int n = 0; n < 16; ++n)
    {
        EXPECT_FALSE(Enabled(IDC_VIEW_CHANNEL_1 + n)) << "group button " << n;
        EXPECT_EQ("", Tip(IDC_VIEW_CHANNEL_1 + n)) << "group button " << n;
    }
    // The group handler enables both arrows; the first half shows, so only the arrow to the
    // second does something.
    EXPECT_FALSE(Enabled(IDC_VIEW_CHANNELS_LOW));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNELS_HIGH));
    View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_CHANNELS_HIGH, BN_CLICKED), 0);
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNELS_LOW));
    EXPECT_FALSE(Enabled(IDC_VIEW_CHANNELS_HIGH));
}

// ---- every button: it acts or it is disabled ---------------------------------------------------

// The selected pane's session in the states the bar is pressed in.
enum class BarState
{
    NoSession,
    Live,
    FilePlaying,
    FilePaused,
};

const char* Name(BarState state)
{
    switch (state)
    {
    case BarState::NoSession: return "no session";
    case BarState::Live: return "live session";
    case BarState::FilePlaying: return "recorded file playing";
    case BarState::FilePaused: return "recorded file paused";
    }
    return "?";
}

// Every button of the form's bar.
std::vector<int> BarButtons()
{
    std::vector<int> ids;
    for (int nId = IDC_VIEW_STILL; nId <= IDC_VIEW_NEXT_PAGE; ++nId)
        ids.push_back(nId);
    for (int nId : {IDC_VIEW_CHANNELS_LOW, IDC_VIEW_CHANNELS_HIGH, IDC_VIEW_FULL_SCREEN, IDC_VIEW_OVERLAY_PANEL,
                    IDC_VIEW_EXTRA_COMMAND, IDC_VIEW_TWO_WAY_AUDIO, IDC_VIEW_CORROWENT, IDC_VIEW_VINTOBRECK,
                    IDC_VIEW_EVENT_LIST, IDC_VIEW_CLOSE_ALL, IDC_VIEW_PANORAMA, IDC_VIEW_MENU})
        ids.push_back(nId);
    for (int nId = IDC_VIEW_CHANNEL_1; nId <= IDC_VIEW_CHANNEL_16; ++nId)
        ids.push_back(nId);
    for (int nId = IDC_VIEW_LAYOUT_1; nId <= IDC_VIEW_LAYOUT_24; ++nId)
        ids.push_back(nId);
    return ids;
}

// The Option sheet as Configure runs it: counted, cancelled.
class CountingSheet : public IOptionSheetRunner
{
public:
    BOOL Run(OptionSheetResult&) override
    {
        ++m_nRuns;
        return FALSE;
    }
    int m_nRuns = 0;
};

// The view's pop-up menu (button 1350) is modal: a message hook notes that a menu window
// was made, and a timer (dispatched inside the menu's loop) ends it.
class PopupMenuWatch
{
public:
    PopupMenuWatch()
    {
        s_bMenuMade = false;
        m_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &PopupMenuWatch::Hook, NULL, ::GetCurrentThreadId());
        m_nTimer = ::SetTimer(NULL, 0, 50, &PopupMenuWatch::EndMenuTimer);
    }
    ~PopupMenuWatch()
    {
        ::KillTimer(NULL, m_nTimer);
        ::UnhookWindowsHookEx(m_hHook);
    }
    static bool MenuMade() { return s_bMenuMade; }

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* pMessage = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (nCode == HC_ACTION && pMessage->message == WM_CREATE)
        {
            char szClass[16] = {};
            ::GetClassNameA(pMessage->hwnd, szClass, sizeof szClass);
            if (std::string(szClass) == "#32768")
                s_bMenuMade = true;
        }
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    static void CALLBACK EndMenuTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_bMenuMade)
            ::EndMenu();
    }

    static bool s_bMenuMade;
    HHOOK m_hHook = NULL;
    UINT_PTR m_nTimer = 0;
};
bool PopupMenuWatch::s_bMenuMade = false;

// One view in its frame, its selected pane (0) in a given state, with everything a button
// may reach recorded: the panes, the workers and panels, the Open and Option sheets, the
// message boxes and the main window's close.
class ButtonBench
{
public:
    // strFolder: an empty folder the two-way program is looked for in.
    ButtonBench(BarState state, BOOL bPanels, const std::string& strFolder)
        : m_app("ViewButtons.EveryButton"), m_frame(m_app, &m_panes, m_workers, m_socket), m_strFolder(strFolder)
    {
        m_app.DeleteProfile();
        // The two-way button's own program: a file that is not there (its start is reported).
        m_app.WriteProfileString(OptionSettings::kSection, "UserDefinedProgram", "C:\\nowhere\\intercom.exe");
        m_workers.m_bPanels = bPanels;
        m_workers.m_bEventThread = bPanels;
        FakeViewPanes::Pane& pane = m_panes[0];
        switch (state)
        {
        case BarState::NoSession:
            break;
        case BarState::Live:
            pane.bConnected = TRUE;
            pane.nMode = static_cast<int>(SESSION_LIVE);
            pane.state.dwChannelMask = 0x5;
            break;
        case BarState::FilePaused:
            pane.state.bPaused = TRUE;
            [[fallthrough]];
        case BarState::FilePlaying:
            pane.bConnected = TRUE;
            pane.bPlaying = TRUE;
            pane.nMode = static_cast<int>(SESSION_LOCAL_FILE);
            pane.state.nPlayMode = 13;
            pane.state.dwEndPosition = 600000;
            break;
        }
        m_frame.SetSiteStore(&m_store);
    }
    ~ButtonBench()
    {
        m_frame.Destroy();
        m_app.DeleteProfile();
    }

    bool Create()
    {
        if (!m_frame.Create())
            return false;
        View().GetHandlers().Commands().SetOptionSheet(&m_sheet);
        // The two-way program is not beside us: the user's own is started (and fails, shown).
        View().GetHandlers().TwoWayAudio().SetProgramFolder(m_strFolder.c_str());
        View().GetControlBar().UpdateButtons();
        if (CViewSessionLink* pLink = View().GetSessionLink())
            pLink->SetOpenSheetRunner([this](BOOL, OpenSheetChoice&) {
                ++m_nOpenSheets;
                return static_cast<INT_PTR>(IDCANCEL);
            });
        m_frame.Settle();
        return true;
    }

    CPellisarView& View() { return *m_frame.View(); }
    CWnd* Button(int nId) { return View().GetDlgItem(nId); }
    bool Offered(int nId)
    {
        CWnd* pButton = Button(nId);
        return pButton != nullptr && pButton->IsWindowEnabled() && pButton->IsWindowVisible();
    }
    bool Latched(int nId)
    {
        CTrackLookButton* pButton = View().GetControlBar().GetButton(nId);
        return pButton != nullptr && pButton->IsLatched();
    }

    // Everything a button may change that can be read back.
    std::string Observe()
    {
        std::ostringstream text;
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            const FakeViewPanes::Pane& pane = m_panes[nPane];
            const RECT place = m_panes.PlaceOf(nPane);
            text << "pane " << nPane << ": " << pane.commands.size() << " commands, " << pane.nCloses << " closes, "
                 << pane.nStops << " stops, " << pane.nOpens << " opens, caption " << pane.nCaptionLevel << ", "
                 << pane.nSnapshots << " snapshots, " << pane.nPrints << " prints, " << pane.nZoomResets
                 << " zoom resets, shown " << m_panes.IsShown(nPane) << " at " << place.left << "," << place.top
                 << "," << place.right << "," << place.bottom << "\n";
        }
        text << "selected " << View().GetSelectedPane() << ", layout " << View().GetScreenMode() << ", full screen "
             << View().IsFullScreen() << ", panel " << View().GetPanelState() << "\n";
        for (int nId : BarButtons())
            if (CWnd* pButton = Button(nId))
                text << nId << ": " << (pButton->IsWindowEnabled() ? "on" : "off") << "/"
                     << (pButton->IsWindowVisible() ? "shown" : "hidden") << "/" << (Latched(nId) ? "latched" : "-")
                     << "\n";
        text << "event list shows " << m_workers.m_log.nShowPosts.load() << ", hides "
             << m_workers.m_log.nHidePosts.load() << "; option sheets " << m_sheet.m_nRuns << ", open sheets "
             << m_nOpenSheets << ", boxes " << m_boxes.Count() << "\n";
        return text.str();
    }

    // Presses a button; the description of what changed, empty when nothing did.
    std::string Press(int nId)
    {
        const std::string before = Observe();
        bool bMenu = false;
        {
            PopupMenuWatch menu;
            View().SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(Button(nId)->GetSafeHwnd()));
            bMenu = PopupMenuWatch::MenuMade();
        }
        // The exit's close is taken off the queue before it closes the test's frame.
        MSG close;
        const bool bClosePosted =
            ::PeekMessageA(&close, m_frame.Frame()->GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
        m_frame.Settle();
        std::string changed;
        if (bMenu)
            changed += "the pop-up menu opened; ";
        if (bClosePosted)
            changed += "the main window was asked to close; ";
        const std::string after = Observe();
        if (after != before)
            changed += after;
        return changed;
    }

private:
    TestSupport::ScriptedMessageBoxes m_boxes;
    TestViewApplication m_app;
    FakeViewPanes m_panes;
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    CSiteStore m_store;
    ViewTestFrame m_frame;
    std::string m_strFolder;
    CountingSheet m_sheet;
    int m_nOpenSheets = 0;
};

class EveryBarButton : public ::testing::Test
{
protected:
    EveryBarButton() { ::SetEnvironmentVariableA("VASKMORE_LOG", m_folder.PathOf("vaskmore.log").c_str()); }
    ~EveryBarButton() override { ::SetEnvironmentVariableA("VASKMORE_LOG", NULL); }

    // For each button offered (enabled and shown) in the state, a fresh view in that state;
    // the press must change something that shows, unless the button is latched (its action
    // is in force: play while playing, pause while paused, the panel already shown).
    void PressEachOffered(BarState state, BOOL bPanels, std::vector<int>* pOffered = nullptr)
    {
        std::vector<int> offered;
        {
            ButtonBench bench(state, bPanels, m_folder.Path());
            ASSERT_TRUE(bench.Create());
            for (int nId : BarButtons())
            {
                if (!bench.Offered(nId))
                    continue;
                if (bench.Latched(nId))
                    continue;
                offered.push_back(nId);
            }
        }
        for (int nId : offered)
        {
            ButtonBench bench(state, bPanels, m_folder.Path());
            ASSERT_TRUE(bench.Create());
            EXPECT_FALSE(bench.Press(nId).empty()) << "button " << nId << " is offered with " << Name(state)
                                                   << " and does nothing";
        }
        if (pOffered != nullptr)
            *pOffered = offered;
    }

    TestSupport::ResourceLibrary m_resources;
    FileTestSupport::TempFolder m_folder;
};

TEST_F(EveryBarButton, ActsOrIsDisabledInEachState)
{
    for (BarState state : {BarState::NoSession, BarState::Live, BarState::FilePlaying, BarState::FilePaused})
    {
        SCOPED_TRACE(Name(state));
        std::vector<int> offered;
        PressEachOffered(state, TRUE, &offered);
        // Never offered: buttons with no action of their own (the companion programs' too) and
        // layouts that are not laid out.
        for (int nId : {IDC_VIEW_STILL, IDC_VIEW_REVERSE_PLAY, IDC_VIEW_SLOW_PLAY, IDC_VIEW_POSITION_BACK,
                        IDC_VIEW_POSITION_FORWARD, IDC_VIEW_LAYOUT_3, IDC_VIEW_LAYOUT_6, IDC_VIEW_LAYOUT_12,
                        IDC_VIEW_LAYOUT_15, IDC_VIEW_LAYOUT_18, IDC_VIEW_LAYOUT_24, IDC_VIEW_EXTRA_COMMAND,
                        IDC_VIEW_CORROWENT, IDC_VIEW_VINTOBRECK})
            EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), nId)) << nId;
        // What each state offers besides the buttons that always are.
        const bool bSession = state != BarState::NoSession;
        const bool bFile = state == BarState::FilePlaying || state == BarState::FilePaused;
        const auto Has = [&offered](int nId) { return std::find(offered.begin(), offered.end(), nId) != offered.end(); };
        EXPECT_EQ(!bSession, Has(IDC_VIEW_OPEN));
        EXPECT_EQ(bSession, Has(IDC_VIEW_CLOSE_PANE));
        EXPECT_EQ(bSession, Has(IDC_VIEW_CLOSE_ALL));
        EXPECT_EQ(bSession, Has(IDC_VIEW_ZOOM));
        EXPECT_EQ(bSession, Has(IDC_VIEW_FULL_SCREEN));
        EXPECT_EQ(bFile, Has(IDC_VIEW_FAST_FORWARD));
        EXPECT_EQ(bFile, Has(IDC_VIEW_GO_TO_END));
        EXPECT_EQ(state == BarState::FilePaused, Has(IDC_VIEW_SNAPSHOT));
        EXPECT_EQ(state == BarState::Live, Has(IDC_VIEW_CHANNEL_1));
        EXPECT_EQ(state == BarState::Live, Has(IDC_VIEW_CHANNELS_HIGH));
        for (int nId : {IDC_VIEW_LAYOUT_1, IDC_VIEW_LAYOUT_4, IDC_VIEW_LAYOUT_9, IDC_VIEW_LAYOUT_16, IDC_VIEW_NEXT_PAGE,
                        IDC_VIEW_CONFIGURE, IDC_VIEW_EXIT, IDC_VIEW_MENU, IDC_VIEW_PANORAMA, IDC_VIEW_CAPTION_STYLE,
                        IDC_VIEW_EVENT_LIST, IDC_VIEW_HIDE_PANELS, IDC_VIEW_OVERLAY_PANEL, IDC_VIEW_TWO_WAY_AUDIO})
            EXPECT_TRUE(Has(nId)) << nId;
    }
}

TEST_F(EveryBarButton, WithoutPanelsOrAnEventListTheirButtonsAreOffAndNothingStartsLatched)
{
    ButtonBench bench(BarState::NoSession, FALSE, m_folder.Path());
    ASSERT_TRUE(bench.Create());
    for (int nId : {IDC_VIEW_SHOW_PANTILT, IDC_VIEW_HIDE_PANELS, IDC_VIEW_OVERLAY_PANEL, IDC_VIEW_EVENT_LIST})
    {
        EXPECT_FALSE(bench.Button(nId)->IsWindowEnabled()) << nId;
        EXPECT_FALSE(bench.Latched(nId)) << nId;
    }
    // The place of the panels shows its art: no panel.
    EXPECT_EQ(CPellisarView::PANEL_NONE, bench.View().GetPanelState());
    PressEachOffered(BarState::Live, FALSE);
}

TEST_F(EveryBarButton, SixteenPanesOfferNeitherTheirLayoutAgainNorANextPage)
{
    ButtonBench bench(BarState::Live, TRUE, m_folder.Path());
    ASSERT_TRUE(bench.Create());
    EXPECT_TRUE(bench.Offered(IDC_VIEW_LAYOUT_16));
    bench.View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_LAYOUT_16, BN_CLICKED), 0);
    ASSERT_EQ(16, bench.View().GetScreenMode());
    EXPECT_FALSE(bench.Offered(IDC_VIEW_LAYOUT_16));
    EXPECT_FALSE(bench.Offered(IDC_VIEW_NEXT_PAGE));
    bench.View().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIEW_LAYOUT_4, BN_CLICKED), 0);
    ASSERT_EQ(4, bench.View().GetScreenMode());
    EXPECT_TRUE(bench.Offered(IDC_VIEW_LAYOUT_16));
    EXPECT_TRUE(bench.Offered(IDC_VIEW_NEXT_PAGE));
}
}
