// The control bar on the real form 138 of the language library, in a 1024 x 768 test
// window under Xvfb: where its controls sit, their tips, and what clicks (WM_COMMAND from the
// buttons), slider scrolls and menu commands do: latches and enables read back from the
// buttons, commands and calls read back from a recording host. Screenshots of the bar over
// the view's background go to the build's screenshot folder.

#include "CViewControlBar.h"

#include "ControlBarLayout.h"

#include "CDialog.h"
#include "CScrollBar.h"
#include "OptionSettings.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// The selected site as a recorder would move it: pause toggles, the play and scan commands
// set the pump mode. Everything the bar asks of the view is written down.
class RecordingHost : public IControlBarHost
{
public:
    SelectedSiteState site;
    OptionSettings options;
    BOOL bAnyInUse = FALSE;
    int nGroups = 0;
    int nGroupRefreshes = 0;
    CViewControlBar* pBar = nullptr;
    std::vector<std::pair<int, INT_PTR>> commands;
    std::vector<int> audioLevels;
    std::vector<UINT> skipNumbers;
    std::vector<int> panels;
    std::vector<BOOL> fills;
    std::vector<int> captionStyles;
    std::vector<BOOL> zoomModes;
    int nNextPages = 0;
    int nClosePane = 0;
    int nCloseAll = 0;
    int nRepaints = 0;
    int nTouringKills = 0;
    int nHangUps = 0;
    int nMainCloses = 0;
    BOOL bRightPanTilt = TRUE;
    // The view's facts: its layout, the panels, the event list and the two-way program there.
    int nScreenMode = 9;
    BOOL bPanels = TRUE;
    BOOL bEventList = TRUE;
    BOOL bTwoWayAudio = TRUE;
    // After CloseSelectedPane: whether some pane is still in use.
    BOOL bInUseAfterClose = FALSE;

    SelectedSiteState GetSelectedSite() override { return site; }
    int SendSelectedSiteCommand(int nCommand, INT_PTR nArgument) override
    {
        commands.emplace_back(nCommand, nArgument);
        if (!site.bConnected)
            return 0;
        if (nCommand == 10)
            site.bPaused = !site.bPaused;
        else if (nCommand >= 13 && nCommand <= 17)
            site.nPlayMode = nCommand;
        return 1;
    }
    void SetSelectedAudioLevel(int nLevel) override { audioLevels.push_back(nLevel); }
    void SetSelectedSkipNumber(UINT nSkip) override { skipNumbers.push_back(nSkip); }
    CString GetChannelName(int nChannel) override
    {
        return nChannel == 0 ? CString("Gate") : (nChannel == 2 ? CString("Yard") : CString());
    }
    const OptionSettings& GetOptions() override { return options; }
    BOOL HasRight(int nRight) override { return nRight == 2 ? bRightPanTilt : TRUE; }
    BOOL IsAnyPaneInUse() override { return bAnyInUse; }
    int GetGroupCount() override { return nGroups; }
    void RefreshGroupButtons() override
    {
        // What the view's group button handler would do: one group button, titled.
        ++nGroupRefreshes;
        if (pBar != nullptr)
            pBar->GetToolTips().UpdateTipText("North gate", pBar->GetButton(IDC_VIEW_CHANNEL_2));
    }
    int GetScreenMode() override { return nScreenMode; }
    BOOL HasPanel(int) override { return bPanels; }
    BOOL HasEventList() override { return bEventList; }
    BOOL CanStartTwoWayAudio() override { return bTwoWayAudio; }
    void ShowPanel(int nPanel) override { panels.push_back(nPanel); }
    void FillPanels(BOOL bFill) override { fills.push_back(bFill); }
    void ApplyCaptionStyle(int nStyle) override { captionStyles.push_back(nStyle); }
    void NextPage() override { ++nNextPages; }
    void CloseSelectedPane() override
    {
        ++nClosePane;
        site = SelectedSiteState();
        bAnyInUse = bInUseAfterClose;
    }
    void CloseAllPanes() override
    {
        ++nCloseAll;
        site = SelectedSiteState();
        bAnyInUse = FALSE;
    }
    void SetZoomMode(BOOL bOn) override { zoomModes.push_back(bOn); }
    void RepaintView() override { ++nRepaints; }
    void KillTouringTimers() override { ++nTouringKills; }
    void HangUpDialUpSites() override { ++nHangUps; }
    void CloseMainWindow() override { ++nMainCloses; }
};

// Form 138 as the view holds it: commands go to the bar first, slider scrolls to the bar,
// and the background is the view's skin with bitmap 622 (no panel shown).
class CBarForm : public CDialog
{
public:
    explicit CBarForm(CViewControlBar& bar)
        : CDialog(IDD_PELLISAR_VIEW),
          m_bar(bar)
    {
    }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (m_bar.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) { m_bar.OnScroll(WM_HSCROLL, nSBCode, pScrollBar); }
    afx_msg void OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) { m_bar.OnScroll(WM_VSCROLL, nSBCode, pScrollBar); }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        DrawBitmap(pDC->GetSafeHdc(), IDB_SKIN_BACK, 0, 0);
        DrawBitmap(pDC->GetSafeHdc(), IDB_VIEW_NO_PANEL, 644, 577);
        return TRUE;
    }

    DECLARE_MESSAGE_MAP()

private:
    static void DrawBitmap(HDC hdc, UINT nId, int x, int y)
    {
        CBitmap image;
        BITMAP size = {};
        if (!image.LoadBitmap(nId) || !image.GetBitmap(&size))
            return;
        HDC hMem = ::CreateCompatibleDC(hdc);
        HGDIOBJ hOld = ::SelectObject(hMem, image.m_hObject);
        ::BitBlt(hdc, x, y, size.bmWidth, size.bmHeight, hMem, 0, 0, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
    }

    CViewControlBar& m_bar;
};

BEGIN_MESSAGE_MAP(CBarForm, CDialog)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

SelectedSiteState ConnectedSite(int nMode, int nPlayMode = 13)
{
    SelectedSiteState site;
    site.bConnected = TRUE;
    site.nMode = nMode;
    site.nPlayMode = nPlayMode;
    return site;
}

class ViewControlBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), "Control bar test", WS_POPUP | WS_VISIBLE, 0, 0, 1024,
                                     768, NULL, NULL));
        ASSERT_TRUE(m_form.Create(IDD_PELLISAR_VIEW, &m_frame));
        m_form.MoveWindow(0, 0, 1024, 768);
        m_form.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_bar.Attach(&m_form));
        ASSERT_TRUE(m_bar.CreateToolTips());
        ASSERT_TRUE(m_bar.LoadSkins());
        PumpPending();
    }

    void TearDown() override
    {
        m_form.DestroyWindow();
        m_frame.DestroyWindow();
        PumpPending();
    }

    // A click as the button reports it to the form.
    void Click(int nId)
    {
        CWnd* pButton = m_form.GetDlgItem(nId);
        ASSERT_NE(nullptr, pButton) << nId;
        m_form.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(pButton->GetSafeHwnd()));
    }

    // A menu item or accelerator (no control), which its update handler may refuse.
    void MenuCommand(UINT nId) { m_form.SendMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0); }

    // The end of a drag of slider nId at nPos, as the trackbar tells its parent.
    void DragSlider(int nId, int nPos, UINT nMessage)
    {
        CBitmapSliderCtrl* pSlider = m_bar.GetSlider(nId);
        ASSERT_NE(nullptr, pSlider);
        pSlider->SetPos(nPos);
        const LPARAM hSlider = reinterpret_cast<LPARAM>(pSlider->GetSafeHwnd());
        m_form.SendMessage(nMessage, MAKEWPARAM(SB_THUMBTRACK, nPos), hSlider);
        m_form.SendMessage(nMessage, MAKEWPARAM(SB_ENDSCROLL, 0), hSlider);
    }

    BOOL Enabled(int nId) { return m_form.GetDlgItem(nId)->IsWindowEnabled(); }
    std::string Tip(int nId)
    {
        CString strTip;
        m_bar.GetToolTips().GetText(strTip, m_form.GetDlgItem(nId));
        return strTip.GetString();
    }
    BOOL Visible(int nId) { return m_form.GetDlgItem(nId)->IsWindowVisible(); }
    BOOL Latched(int nId) { return m_bar.GetButton(nId)->IsLatched(); }

    // The transport button shown latched (0 when none, -1 when more than one).
    int LatchedTransport()
    {
        int nFound = 0;
        for (int nId : ControlBarRules::kTransportButtons)
        {
            if (Latched(nId))
                nFound = nFound == 0 ? nId : -1;
        }
        return nFound;
    }

    void Select(const SelectedSiteState& site)
    {
        m_host.site = site;
        m_host.bAnyInUse = site.IsInUse();
        m_bar.UpdateButtons();
        PumpPending();
    }

    // Paints the form and every control, then saves what the screen shows of it.
    std::string Shoot(const std::string& name)
    {
        m_form.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpPending();
        return TestSupport::SaveScreenshot(m_form.GetSafeHwnd(), name);
    }

    std::vector<std::pair<int, INT_PTR>> TakeCommands()
    {
        std::vector<std::pair<int, INT_PTR>> sent;
        sent.swap(m_host.commands);
        return sent;
    }

    TestSupport::ResourceLibrary m_library;
    RecordingHost m_host;
    CViewControlBar m_bar{m_host};
    CWnd m_frame;
    CBarForm m_form{m_bar};
};

using Commands = std::vector<std::pair<int, INT_PTR>>;

// Every control id of the form, as the bar binds them.
std::vector<int> FormControls()
{
    std::vector<int> ids;
    for (int nId = IDC_VIEW_STILL; nId <= IDC_VIEW_POSITION_FORWARD; ++nId)
        ids.push_back(nId);
    for (int nId : {IDC_VIEW_NEXT_PAGE, IDC_VIEW_CHANNELS_LOW, IDC_VIEW_CHANNELS_HIGH, IDC_VIEW_POSITION_SLIDER,
                    IDC_VIEW_SPEED_SLIDER, IDC_VIEW_FULL_SCREEN, IDC_VIEW_OVERLAY_PANEL, IDC_VIEW_EXTRA_COMMAND,
                    IDC_VIEW_TWO_WAY_AUDIO, IDC_VIEW_CORROWENT, IDC_VIEW_VOLUME_SLIDER, IDC_VIEW_VINTOBRECK,
                    IDC_VIEW_EVENT_LIST, IDC_VIEW_CLOSE_ALL, IDC_VIEW_PANORAMA, IDC_VIEW_MENU})
        ids.push_back(nId);
    for (int nId = IDC_VIEW_CHANNEL_1; nId <= IDC_VIEW_CHANNEL_16; ++nId)
        ids.push_back(nId);
    for (int nId = IDC_VIEW_LAYOUT_1; nId <= IDC_VIEW_LAYOUT_24; ++nId)
        ids.push_back(nId);
    return ids;
}

std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT both;
    return ::IntersectRect(&both, &a, &b) != FALSE;
}
} // namespace

TEST_F(ViewControlBarTest, EveryControlSitsAroundTheVideoAreaInTheSizeOfItsFaces)
{
    // What the view draws or floats over its form.
    const struct
    {
        const char* name;
        RECT area;
    } kept[] = {
        {"video area", {24, 50, 664, 530}},       {"date strip", {678, 19, 1004, 46}},
        {"event list", {63, 564, 665, 746}},       {"pan/tilt panel", {682, 136, 1019, 445}},
        {"logo banner", {438, 10, 634, 42}},
    };
    const RECT screen = {0, 0, 1024, 768};
    std::vector<std::pair<int, RECT>> placed;
    for (int nId : FormControls())
    {
        SCOPED_TRACE("control " + std::to_string(nId));
        CWnd* pControl = m_form.GetDlgItem(nId);
        ASSERT_NE(nullptr, pControl);
        CRect rect;
        pControl->GetWindowRect(&rect);
        m_form.ScreenToClient(&rect);
        RECT inside;
        ::IntersectRect(&inside, &rect, &screen);
        EXPECT_TRUE(::EqualRect(&inside, &rect)) << Describe(rect) << " leaves the screen";
        for (const auto& area : kept)
            EXPECT_FALSE(Overlap(rect, area.area)) << Describe(rect) << " covers the " << area.name;
        // Pinned to its place on the skin, whatever the dialog font made of the template.
        const ControlBarLayout::Place* pPlace = ControlBarLayout::Find(nId);
        ASSERT_NE(nullptr, pPlace);
        EXPECT_EQ(CRect(pPlace->x, pPlace->y, pPlace->x + pPlace->nWidth, pPlace->y + pPlace->nHeight), rect);
        if (CTrackLookButton* pButton = m_bar.GetButton(nId))
        {
            CBitmap face;
            BITMAP size = {};
            ASSERT_TRUE(face.LoadBitmap(static_cast<UINT>(IDB_VIEW_STILL_NORMAL + (nId - IDC_VIEW_STILL) * 4)));
            ASSERT_TRUE(face.GetBitmap(&size));
            EXPECT_EQ(size.bmWidth, rect.Width());
            EXPECT_EQ(size.bmHeight, rect.Height());
            EXPECT_EQ(nId, pButton->m_nControlId);
        }
        placed.emplace_back(nId, rect);
    }
    // No two controls share a place, except the video switch button, which takes the event
    // list button's place when the video switch is there.
    for (size_t i = 0; i < placed.size(); ++i)
    {
        for (size_t j = i + 1; j < placed.size(); ++j)
        {
            const int a = placed[i].first;
            const int b = placed[j].first;
            if ((a == IDC_VIEW_EXTRA_COMMAND && b == IDC_VIEW_EVENT_LIST) ||
                (b == IDC_VIEW_EXTRA_COMMAND && a == IDC_VIEW_EVENT_LIST))
                continue;
            EXPECT_FALSE(Overlap(placed[i].second, placed[j].second)) << a << " and " << b;
        }
    }
    EXPECT_FALSE(Visible(IDC_VIEW_EXTRA_COMMAND));
    EXPECT_FALSE(Enabled(IDC_VIEW_EXTRA_COMMAND));
    EXPECT_TRUE(Visible(IDC_VIEW_CHANNEL_8));
    EXPECT_FALSE(Visible(IDC_VIEW_CHANNEL_9));
}

TEST_F(ViewControlBarTest, ToolTipsComeFromTheLibrary)
{
    const struct
    {
        int nId;
        const char* text;
    } cases[] = {
        {IDC_VIEW_STILL, "Still picture of the selected pane"},
        {IDC_VIEW_PLAY, "Play"},
        {IDC_VIEW_FAST_FORWARD, "Search forwards quickly"},
        {IDC_VIEW_NEXT_PAGE, "Show the next page of panes"},
        {IDC_VIEW_CLOSE_PANE, "Close the selected pane"},
        {IDC_VIEW_CHANNEL_1, "Channel  1"},
        {IDC_VIEW_CHANNEL_16, "Channel 16"},
        {IDC_VIEW_LAYOUT_1, "Show 1 pane"},
        {IDC_VIEW_LAYOUT_4, "Show 4 panes"},
        {IDC_VIEW_LAYOUT_16, "Show 16 panes"},
        {IDC_VIEW_LAYOUT_24, "Show 24 panes"},
        {IDC_VIEW_CHANNELS_LOW, "Show the buttons of channels 1-8"},
        {IDC_VIEW_POSITION_SLIDER, "Playback position: drag to move through the recording"},
        {IDC_VIEW_VOLUME_SLIDER, "Sound volume"},
        {IDC_VIEW_SPEED_SLIDER, "Playback speed"},
        {IDC_VIEW_FULL_SCREEN, "Show the panes full screen"},
        {IDC_VIEW_OVERLAY_PANEL, "Show the overlay panel"},
        {IDC_VIEW_CORROWENT, "Start the companion program of the program folder"},
        {IDC_VIEW_VINTOBRECK, "Open the recorder's remote configuration"},
        {IDC_VIEW_EVENT_LIST, "Show the event list"},
        {IDC_VIEW_CLOSE_ALL, "Close all panes"},
        {IDC_VIEW_PANORAMA, "Panorama mode on or off"},
        {IDC_VIEW_TWO_WAY_AUDIO, "Talk to the selected site (right-click to choose another program)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Tip(c.nId)) << "control " << c.nId;
    // Topmost, so that no pane hides a tip.
    EXPECT_NE(0, ::GetWindowLongA(m_bar.GetToolTips().GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(ViewControlBarTest, TransportOfALocalFileReachesTheSiteAndLatches)
{
    Select(ConnectedSite(4));
    EXPECT_EQ(IDC_VIEW_PLAY, LatchedTransport());
    EXPECT_TRUE(Enabled(IDC_VIEW_FAST_FORWARD));
    EXPECT_FALSE(Enabled(IDC_VIEW_SNAPSHOT));
    TakeCommands();

    const struct
    {
        int nButton;
        Commands sent;
        int nLatched;
        BOOL bPictureButtons;   // 1101, 1102 (the still button 1100 has no action: always off)
        int nSpeedMax;
        BOOL bSpeedEnabled;
    } steps[] = {
        // Play while playing in mode 13 sends nothing.
        {IDC_VIEW_PLAY, {}, IDC_VIEW_PLAY, FALSE, 1000, TRUE},
        {IDC_VIEW_FAST_FORWARD, {{15, 0}}, IDC_VIEW_FAST_FORWARD, FALSE, 8, FALSE},
        {IDC_VIEW_FAST_REVERSE, {{16, 0}}, IDC_VIEW_FAST_REVERSE, FALSE, 8, FALSE},
        {IDC_VIEW_PLAY, {{13, 0}}, IDC_VIEW_PLAY, FALSE, 1000, TRUE},
        {IDC_VIEW_PAUSE, {{10, 0}}, IDC_VIEW_PAUSE, TRUE, 1000, TRUE},
        // Pause while paused does nothing.
        {IDC_VIEW_PAUSE, {}, IDC_VIEW_PAUSE, TRUE, 1000, TRUE},
        // Play from a pause: un-pause, then play.
        {IDC_VIEW_PLAY, {{10, 0}, {13, 0}}, IDC_VIEW_PLAY, FALSE, 1000, TRUE},
        // The step button latches the pause button.
        {IDC_VIEW_STEP, {{17, 0}}, IDC_VIEW_PAUSE, TRUE, 1000, TRUE},
        {IDC_VIEW_GO_TO_START, {{12, 0}}, IDC_VIEW_PAUSE, TRUE, 1000, TRUE},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE("button " + std::to_string(step.nButton));
        Click(step.nButton);
        EXPECT_EQ(step.sent, TakeCommands());
        EXPECT_EQ(step.nLatched, LatchedTransport());
        for (int nId = IDC_VIEW_SNAPSHOT; nId <= IDC_VIEW_PRINT; ++nId)
            EXPECT_EQ(step.bPictureButtons, Enabled(nId)) << nId;
        EXPECT_FALSE(Enabled(IDC_VIEW_STILL));
        EXPECT_EQ(step.nSpeedMax, m_bar.GetSlider(IDC_VIEW_SPEED_SLIDER)->GetRangeMax());
        EXPECT_EQ(step.bSpeedEnabled, Enabled(IDC_VIEW_SPEED_SLIDER));
        // Whatever the latch, the reverse buttons stay off.
        EXPECT_FALSE(Enabled(IDC_VIEW_REVERSE_PLAY));
        EXPECT_FALSE(Enabled(IDC_VIEW_SLOW_PLAY));
    }

    // Go to end is offered only while the recording's end is known.
    EXPECT_FALSE(Enabled(IDC_VIEW_GO_TO_END));
    m_host.site.dwEndPosition = 987654;
    m_bar.UpdateButtons();
    EXPECT_TRUE(Enabled(IDC_VIEW_GO_TO_END));
    Click(IDC_VIEW_GO_TO_END);
    EXPECT_EQ((Commands{{12, 987654}}), TakeCommands());
    // An end not known sends no seek to the start.
    m_host.site.dwEndPosition = 0;
    Click(IDC_VIEW_GO_TO_END);
    EXPECT_EQ(Commands{}, TakeCommands());
}

TEST_F(ViewControlBarTest, TheSpeedSliderStandsAtTheSitesSpeedForThePlayMode)
{
    SelectedSiteState site = ConnectedSite(4);
    site.nSpeed = 250;
    site.nScanSpeed = 5;
    Select(site);
    const struct
    {
        int nButton;
        int nMax;
        int nPos;
    } steps[] = {
        {IDC_VIEW_FAST_FORWARD, 8, 5},   // the scan range, at the scan speed
        {IDC_VIEW_PLAY, 1000, 250},      // normal play, at the speed
        {IDC_VIEW_FAST_REVERSE, 8, 5},
        {IDC_VIEW_STEP, 1000, 250},
    };
    CBitmapSliderCtrl* pSpeed = m_bar.GetSlider(IDC_VIEW_SPEED_SLIDER);
    ASSERT_NE(nullptr, pSpeed);
    for (const auto& step : steps)
    {
        Click(step.nButton);
        EXPECT_EQ(step.nMax, pSpeed->GetRangeMax()) << step.nButton;
        EXPECT_EQ(step.nPos, pSpeed->GetPos()) << step.nButton;
    }
}

TEST_F(ViewControlBarTest, ResumeSendsWhatThePlayModeNeeds)
{
    const struct
    {
        int nPlayMode;
        BOOL bPaused;
        Commands sent;
        int nLatched;
    } cases[] = {
        {13, FALSE, {}, IDC_VIEW_PLAY},
        {15, FALSE, {{13, 0}}, IDC_VIEW_FAST_FORWARD},
        {13, TRUE, {{10, 0}}, IDC_VIEW_PLAY},
        {16, TRUE, {{16, 0}}, IDC_VIEW_FAST_REVERSE},
        {15, TRUE, {{15, 0}}, IDC_VIEW_FAST_FORWARD},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("pump mode " + std::to_string(c.nPlayMode) + (c.bPaused ? " paused" : ""));
        SelectedSiteState site = ConnectedSite(2, c.nPlayMode);
        site.bPaused = c.bPaused;
        Select(site);
        TakeCommands();
        // The menu offers it only for a paused pane; the view's other callers run it directly.
        MenuCommand(ID_VIEW_RESUME);
        if (!c.bPaused)
        {
            EXPECT_TRUE(TakeCommands().empty());
            m_bar.OnResume();
        }
        EXPECT_EQ(c.sent, TakeCommands());
        EXPECT_EQ(c.nLatched, LatchedTransport());
    }
}

TEST_F(ViewControlBarTest, LiveSiteTitlesItsChannelsAndHalvesSwitch)
{
    SelectedSiteState site = ConnectedSite(1);
    site.dwChannelMask = 0x0105;   // channels 1, 3 and 9
    Select(site);
    for (int nId = IDC_VIEW_REVERSE_PLAY; nId <= IDC_VIEW_GO_TO_END; ++nId)
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_TRUE(Enabled(IDC_VIEW_PLAY));
    EXPECT_TRUE(Enabled(IDC_VIEW_TWO_WAY_AUDIO));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNEL_1));
    EXPECT_FALSE(Enabled(IDC_VIEW_CHANNEL_2));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNEL_3));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNEL_9));
    // Channels 1-8 show: only the arrow to the others does something.
    EXPECT_FALSE(Enabled(IDC_VIEW_CHANNELS_LOW));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNELS_HIGH));
    const struct
    {
        int nId;
        const char* tip;
    } tips[] = {{IDC_VIEW_CHANNEL_1, "Gate"}, {IDC_VIEW_CHANNEL_2, "Channel  2"}, {IDC_VIEW_CHANNEL_3, "Yard"}};
    for (const auto& t : tips)
        EXPECT_EQ(t.tip, Tip(t.nId));

    Click(IDC_VIEW_CHANNELS_HIGH);
    EXPECT_FALSE(Visible(IDC_VIEW_CHANNEL_1));
    EXPECT_TRUE(Visible(IDC_VIEW_CHANNEL_9));
    EXPECT_FALSE(Enabled(IDC_VIEW_CHANNELS_HIGH));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNELS_LOW));
    Click(IDC_VIEW_CHANNELS_LOW);
    EXPECT_TRUE(Visible(IDC_VIEW_CHANNEL_8));
    EXPECT_FALSE(Visible(IDC_VIEW_CHANNEL_16));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNELS_HIGH));
    EXPECT_FALSE(Enabled(IDC_VIEW_CHANNELS_LOW));
    EXPECT_FALSE(Shoot("control-bar-live").empty());
}

TEST_F(ViewControlBarTest, GroupButtonsAreRefreshedByTheViewsGroupHandler)
{
    m_host.options.bUsingGroupButtons = TRUE;
    m_host.nGroups = 2;
    m_host.pBar = &m_bar;
    Select(ConnectedSite(1));
    // The refresh enables the first two buttons and the halves, then hands the names and
    // latches to the group handler once; no channel title is written over them. The first
    // half shows already: only the arrow to the second does something.
    EXPECT_EQ(1, m_host.nGroupRefreshes);
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNEL_1));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNEL_2));
    EXPECT_FALSE(Enabled(IDC_VIEW_CHANNEL_3));
    EXPECT_FALSE(Enabled(IDC_VIEW_CHANNELS_LOW));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNELS_HIGH));
    EXPECT_EQ("North gate", Tip(IDC_VIEW_CHANNEL_2));
    EXPECT_NE("Gate", Tip(IDC_VIEW_CHANNEL_1));   // the live site's channel name stays off

    // Without group buttons the bar titles the channels itself.
    m_host.options.bUsingGroupButtons = FALSE;
    Select(ConnectedSite(1));
    EXPECT_EQ(1, m_host.nGroupRefreshes);
    EXPECT_EQ("Channel  2", Tip(IDC_VIEW_CHANNEL_2));
}

TEST_F(ViewControlBarTest, RemoteCopyLeavesTheTransportOff)
{
    Select(ConnectedSite(4));
    Select(ConnectedSite(3));
    for (int nId = IDC_VIEW_PLAY; nId <= IDC_VIEW_GO_TO_END; ++nId)
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_FALSE(Enabled(IDC_VIEW_ZOOM));
    EXPECT_FALSE(Enabled(IDC_VIEW_SPEED_SLIDER));
    EXPECT_FALSE(Enabled(IDC_VIEW_POSITION_SLIDER));
    EXPECT_TRUE(Enabled(IDC_VIEW_CLOSE_PANE));
}

TEST_F(ViewControlBarTest, ClosingTheLastPaneSwitchesZoomOffEvenWhileTheZoomButtonIsOff)
{
    // Zoom was latched on a live pane; a remote copy is selected now, which turns the zoom
    // button off.
    Select(ConnectedSite(1));
    m_bar.ForceLatch(IDC_VIEW_ZOOM, TRUE);
    Select(ConnectedSite(3));
    ASSERT_FALSE(Enabled(IDC_VIEW_ZOOM));
    ASSERT_TRUE(Latched(IDC_VIEW_ZOOM));

    // Another pane is still open: nothing about zoom.
    m_host.bInUseAfterClose = TRUE;
    Click(IDC_VIEW_CLOSE_PANE);
    EXPECT_EQ(1, m_host.nClosePane);
    EXPECT_TRUE(m_host.zoomModes.empty());
    EXPECT_TRUE(Latched(IDC_VIEW_ZOOM));

    // The last one.
    Select(ConnectedSite(3));
    m_host.bInUseAfterClose = FALSE;
    Click(IDC_VIEW_CLOSE_PANE);
    EXPECT_EQ(2, m_host.nClosePane);
    EXPECT_EQ((std::vector<BOOL>{FALSE}), m_host.zoomModes);
    EXPECT_FALSE(Latched(IDC_VIEW_ZOOM));
    EXPECT_FALSE(Enabled(IDC_VIEW_ZOOM));
}

TEST_F(ViewControlBarTest, MenuCommandsFollowTheirUpdateHandlers)
{
    // Close pane from the context menu: refused while the pane is idle.
    Select(SelectedSiteState());
    MenuCommand(ID_CONTEXT_CLOSE_PANE);
    EXPECT_EQ(0, m_host.nClosePane);
    Select(ConnectedSite(1));
    MenuCommand(ID_CONTEXT_CLOSE_PANE);
    EXPECT_EQ(1, m_host.nClosePane);

    // Close all: zoom off, every pane closed, touring stopped, buttons refreshed.
    m_host.options.bPanorama = TRUE;
    Select(ConnectedSite(2));
    MenuCommand(ID_VIEW_CLOSE_ALL);
    EXPECT_EQ(1, m_host.nCloseAll);
    EXPECT_EQ(1, m_host.nRepaints);
    EXPECT_EQ(1, m_host.nTouringKills);
    EXPECT_EQ((std::vector<BOOL>{FALSE, FALSE}), m_host.zoomModes);
    EXPECT_TRUE(Enabled(IDC_VIEW_OPEN));
    EXPECT_FALSE(Enabled(IDC_VIEW_PLAY));
    MenuCommand(ID_VIEW_CLOSE_ALL);
    EXPECT_EQ(1, m_host.nCloseAll) << "nothing left to close";
}

TEST_F(ViewControlBarTest, CaptionButtonCyclesThePresetsAndExitHappensOnce)
{
    for (int i = 0; i < 6; ++i)
        Click(IDC_VIEW_CAPTION_STYLE);
    EXPECT_EQ((std::vector<int>{101, 102, 103, 104, 100, 101}), m_host.captionStyles);
    EXPECT_EQ(101, m_bar.GetCaptionStyle());

    Click(IDC_VIEW_NEXT_PAGE);
    EXPECT_EQ(1, m_host.nNextPages);

    Click(IDC_VIEW_EXIT);
    MenuCommand(ID_VIEW_EXIT_APPLICATION);
    Click(IDC_VIEW_EXIT);
    EXPECT_EQ(1, m_host.nHangUps);
    EXPECT_EQ(1, m_host.nMainCloses);
}

TEST_F(ViewControlBarTest, PanelButtonsLatchAndFillThePanelsOnlyForALiveSiteWithTheRight)
{
    const struct
    {
        const char* name;
        SelectedSiteState site;
        BOOL bRight;
        BOOL bFill;
    } cases[] = {
        {"live", ConnectedSite(1), TRUE, TRUE},
        {"live without the right", ConnectedSite(1), FALSE, FALSE},
        {"group", ConnectedSite(6), TRUE, TRUE},
        {"playback", ConnectedSite(2), TRUE, FALSE},
        {"idle", SelectedSiteState(), TRUE, FALSE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Select(c.site);
        m_host.bRightPanTilt = c.bRight;
        m_host.fills.clear();
        m_host.panels.clear();
        Click(IDC_VIEW_SHOW_PANTILT);
        EXPECT_EQ((std::vector<int>{1}), m_host.panels);
        EXPECT_EQ((std::vector<BOOL>{c.bFill}), m_host.fills);
        EXPECT_TRUE(Latched(IDC_VIEW_SHOW_PANTILT));
        EXPECT_FALSE(Latched(IDC_VIEW_HIDE_PANELS));
        Click(IDC_VIEW_HIDE_PANELS);
        EXPECT_EQ((std::vector<int>{1, 0}), m_host.panels);
        EXPECT_FALSE(Latched(IDC_VIEW_SHOW_PANTILT));
        EXPECT_TRUE(Latched(IDC_VIEW_HIDE_PANELS));
    }
}

TEST_F(ViewControlBarTest, SlidersSetTheLevelThePositionAndTheSkipNumber)
{
    Select(ConnectedSite(1));
    DragSlider(IDC_VIEW_VOLUME_SLIDER, 2500, WM_VSCROLL);
    EXPECT_EQ((std::vector<int>{7500}), m_host.audioLevels);

    // The speed slider: a live site always takes it; a playback site not while it plays.
    DragSlider(IDC_VIEW_SPEED_SLIDER, 40, WM_VSCROLL);
    Select(ConnectedSite(2, 13));
    DragSlider(IDC_VIEW_SPEED_SLIDER, 50, WM_VSCROLL);
    Select(ConnectedSite(2, 15));
    DragSlider(IDC_VIEW_SPEED_SLIDER, 6, WM_VSCROLL);
    EXPECT_EQ((std::vector<UINT>{40, 6}), m_host.skipNumbers);

    TakeCommands();
    CBitmapSliderCtrl* pPosition = m_bar.GetSlider(IDC_VIEW_POSITION_SLIDER);
    pPosition->SetRange(0, 3600000, TRUE);
    DragSlider(IDC_VIEW_POSITION_SLIDER, 1800000, WM_HSCROLL);
    EXPECT_EQ((Commands{{12, 1800000}}), TakeCommands());
}

TEST_F(ViewControlBarTest, FullScreenHidesTheBarAndLeavingShowsIt)
{
    Select(ConnectedSite(2));
    m_bar.EnterFullScreenControls();
    EXPECT_EQ(0, m_host.panels.back());
    for (int nId : {IDC_VIEW_PLAY, IDC_VIEW_CHANNEL_1, IDC_VIEW_LAYOUT_9, IDC_VIEW_VOLUME_SLIDER, IDC_VIEW_EVENT_LIST})
        EXPECT_FALSE(Visible(nId)) << nId;
    EXPECT_TRUE(Enabled(IDC_VIEW_EVENT_LIST));
    EXPECT_TRUE(Visible(IDC_VIEW_MENU));

    m_bar.LeaveFullScreenControls(FALSE);
    for (int nId : {IDC_VIEW_PLAY, IDC_VIEW_CHANNEL_1, IDC_VIEW_CHANNEL_16, IDC_VIEW_LAYOUT_9, IDC_VIEW_VOLUME_SLIDER,
                    IDC_VIEW_EVENT_LIST, IDC_VIEW_CHANNELS_LOW})
        EXPECT_TRUE(Visible(nId)) << nId;
    for (int nId : {IDC_VIEW_LAYOUT_3, IDC_VIEW_LAYOUT_15, IDC_VIEW_EXTRA_COMMAND, IDC_VIEW_CORROWENT, IDC_VIEW_VINTOBRECK})
        EXPECT_FALSE(Visible(nId)) << nId;
    EXPECT_FALSE(Enabled(IDC_VIEW_CORROWENT));
}

TEST_F(ViewControlBarTest, ScreenshotOfAPausedPlayback)
{
    SelectedSiteState site = ConnectedSite(4);
    site.bPaused = TRUE;
    Select(site);
    EXPECT_EQ(IDC_VIEW_PAUSE, LatchedTransport());
    EXPECT_FALSE(Shoot("control-bar-playback").empty());
}
