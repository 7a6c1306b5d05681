/*
 * Runs the skinned buttons and sliders of a control form: binds them to the dialog's controls,
 * gives them pictures, places and tips, and turns clicks and scrolls into calls on the host. What
 * is enabled or shown is laid down in plans, most of them made by ControlBarRules, and the two
 * Apply methods carry them out against a state that ReadState gathers. Attach has to come before
 * CreateToolTips and LoadSkins, which give up without a form. Transport handlers set the latches
 * and the speed slider after the commands have gone to the host.
 */
#include "CViewControlBar.h"

#include "CBitmap.h"
#include "CCmdUI.h"
#include "CScrollBar.h"
#include "CWnd.h"
#include "ControlBarLayout.h"
#include "OptionSettings.h"
#include "ResourceIds.h"

#include <cstdio>

using ControlBarRules::ButtonPlan;
using ControlBarRules::Change;

namespace
{
// Every skin button of the form.
const int kButtonIds[] = {
    IDC_VIEW_STILL, IDC_VIEW_SNAPSHOT, IDC_VIEW_PRINT, IDC_VIEW_ZOOM, IDC_VIEW_SHOW_PANTILT,
    IDC_VIEW_HIDE_PANELS, IDC_VIEW_OPEN, IDC_VIEW_CLOSE_PANE, IDC_VIEW_CONFIGURE, IDC_VIEW_EXIT,
    IDC_VIEW_CAPTION_STYLE, IDC_VIEW_PLAY, IDC_VIEW_PAUSE, IDC_VIEW_REVERSE_PLAY, IDC_VIEW_SLOW_PLAY,
    IDC_VIEW_STEP, IDC_VIEW_FAST_REVERSE, IDC_VIEW_FAST_FORWARD, IDC_VIEW_GO_TO_START, IDC_VIEW_GO_TO_END,
    IDC_VIEW_POSITION_BACK, IDC_VIEW_POSITION_FORWARD, IDC_VIEW_NEXT_PAGE, IDC_VIEW_CHANNELS_LOW,
    IDC_VIEW_CHANNELS_HIGH, IDC_VIEW_FULL_SCREEN, IDC_VIEW_OVERLAY_PANEL, IDC_VIEW_EXTRA_COMMAND,
    IDC_VIEW_TWO_WAY_AUDIO, IDC_VIEW_CORROWENT,
    IDC_VIEW_CHANNEL_1, IDC_VIEW_CHANNEL_2, IDC_VIEW_CHANNEL_3, IDC_VIEW_CHANNEL_4, IDC_VIEW_CHANNEL_5,
    IDC_VIEW_CHANNEL_6, IDC_VIEW_CHANNEL_7, IDC_VIEW_CHANNEL_8, IDC_VIEW_CHANNEL_9, IDC_VIEW_CHANNEL_10,
    IDC_VIEW_CHANNEL_11, IDC_VIEW_CHANNEL_12, IDC_VIEW_CHANNEL_13, IDC_VIEW_CHANNEL_14, IDC_VIEW_CHANNEL_15,
    IDC_VIEW_CHANNEL_16,
    IDC_VIEW_LAYOUT_1, IDC_VIEW_LAYOUT_3, IDC_VIEW_LAYOUT_4, IDC_VIEW_LAYOUT_6, IDC_VIEW_LAYOUT_9,
    IDC_VIEW_LAYOUT_12, IDC_VIEW_LAYOUT_15, IDC_VIEW_LAYOUT_16, IDC_VIEW_LAYOUT_18, IDC_VIEW_LAYOUT_24,
    IDC_VIEW_VINTOBRECK, IDC_VIEW_EVENT_LIST, IDC_VIEW_CLOSE_ALL, IDC_VIEW_PANORAMA, IDC_VIEW_MENU,
};
constexpr int kButtonCount = static_cast<int>(sizeof(kButtonIds) / sizeof(kButtonIds[0]));

// The sliders with their track and thumb images.
struct SliderInfo
{
    int nId;
    UINT nChannel;
    UINT nThumb;
};
// The order counts: the constructor and LoadSkins pair each entry with the slot of the same index
// in m_sliders.
const SliderInfo kSliders[] = {
    {IDC_VIEW_POSITION_SLIDER, IDB_SLIDER_CHANNEL, IDB_SLIDER_THUMB},
    {IDC_VIEW_SPEED_SLIDER, IDB_VIEW_SLIDER_V_CHANNEL, IDB_VIEW_SLIDER_V_THUMB},
    {IDC_VIEW_VOLUME_SLIDER, IDB_VIEW_SLIDER_V_CHANNEL, IDB_VIEW_SLIDER_V_THUMB},
};
constexpr int kSliderCount = static_cast<int>(sizeof(kSliders) / sizeof(kSliders[0]));

// A button's four faces: 4000 + (control id - 1100) x 4 + state, in the order normal, hover,
// disabled, pressed.
enum FaceState
{
    kFaceNormal = 0,
    kFaceHover = 1,
    kFaceDisabled = 2,
    kFacePressed = 3
};
// As the number is computed, control ids and picture ids must keep their spacing. By the base
// numbers above, control 1102 when pressed gives 4000 + 2 x 4 + 3 = 4011.
UINT FaceImage(int nId, FaceState state)
{
    return static_cast<UINT>(IDB_VIEW_STILL_NORMAL + (nId - IDC_VIEW_STILL) * 4 + state);
}

// Tool-tip strings of the controls whose tip is not their id + 1000.
struct TipInfo
{
    int nId;
    UINT nString;
};
// CreateToolTips goes through this table after the tips numbered by control id and those of the
// channels.
const TipInfo kNamedTips[] = {
    {IDC_VIEW_LAYOUT_1, IDS_VIEW_TIP_LAYOUT_1},         {IDC_VIEW_LAYOUT_3, IDS_VIEW_TIP_LAYOUT_3},
    {IDC_VIEW_LAYOUT_4, IDS_VIEW_TIP_LAYOUT_4},         {IDC_VIEW_LAYOUT_6, IDS_VIEW_TIP_LAYOUT_6},
    {IDC_VIEW_LAYOUT_9, IDS_VIEW_TIP_LAYOUT_9},         {IDC_VIEW_LAYOUT_12, IDS_VIEW_TIP_LAYOUT_12},
    {IDC_VIEW_LAYOUT_15, IDS_VIEW_TIP_LAYOUT_15},       {IDC_VIEW_LAYOUT_16, IDS_VIEW_TIP_LAYOUT_16},
    {IDC_VIEW_LAYOUT_18, IDS_VIEW_TIP_LAYOUT_18},       {IDC_VIEW_LAYOUT_24, IDS_VIEW_TIP_LAYOUT_24},
    {IDC_VIEW_CHANNELS_LOW, IDS_VIEW_TIP_CHANNELS_LOW}, {IDC_VIEW_CHANNELS_HIGH, IDS_VIEW_TIP_CHANNELS_HIGH},
    {IDC_VIEW_POSITION_SLIDER, IDS_VIEW_TIP_POSITION_SLIDER},
    {IDC_VIEW_VOLUME_SLIDER, IDS_VIEW_TIP_VOLUME_SLIDER},
    {IDC_VIEW_SPEED_SLIDER, IDS_VIEW_TIP_SPEED_SLIDER}, {IDC_VIEW_FULL_SCREEN, IDS_VIEW_TIP_FULL_SCREEN},
    {IDC_VIEW_OVERLAY_PANEL, IDS_VIEW_TIP_OVERLAY_PANEL},
    {IDC_VIEW_EXTRA_COMMAND, IDS_VIEW_TIP_EXTRA_COMMAND}, {IDC_VIEW_CORROWENT, IDS_VIEW_TIP_CORROWENT},
    {IDC_VIEW_TWO_WAY_AUDIO, IDS_VIEW_TIP_TWO_WAY_AUDIO}, {IDC_VIEW_VINTOBRECK, IDS_VIEW_TIP_VINTOBRECK},
    {IDC_VIEW_EVENT_LIST, IDS_VIEW_TIP_EVENT_LIST},     {IDC_VIEW_CLOSE_ALL, IDS_VIEW_TIP_CLOSE_ALL},
    {IDC_VIEW_PANORAMA, IDS_VIEW_TIP_PANORAMA},
};

// The first three are compared with a site's nMode. kPumpPlay and the two kPumpScan numbers do
// double duty: they are values of nPlayMode and also commands, so 13 means both "is playing" and
// "play".
constexpr int kLiveMode = 1;
constexpr int kGroupMode = 6;
constexpr int kGroupOpenKind = 8;
constexpr int kPumpPlay = 13;
constexpr int kPumpScanForward = 15;
constexpr int kPumpScanBackward = 16;
constexpr int kPumpStep = 17;
constexpr int kRightPanTilt = 2;

CString ChannelTip(LPCTSTR pszFormat, int nNumber)
{
    CString strTip;
    // With "%2d" a number below 10 is padded to two places, so channel 1 reads "Channel  1" with
    // two blanks.
    strTip.Format(pszFormat, nNumber);
    return strTip;
}
} // namespace

// The id is there from the constructor on, but the button has a window only once Attach has bound
// it; GetButton checks both.
struct CViewControlBar::ButtonSlot
{
    int nId = 0;
    CTrackLookButton button;
};

struct CViewControlBar::SliderSlot
{
    int nId = 0;
    CBitmapSliderCtrl slider;
};

// Closing a pane, closing all panes and leaving the program each have two command ids for one
// handler, so the handlers must not assume which control was used.
BEGIN_MESSAGE_MAP(CViewControlBar, CCmdTarget)
    ON_COMMAND(IDC_VIEW_PLAY, &CViewControlBar::OnPlay)
    ON_COMMAND(IDC_VIEW_PAUSE, &CViewControlBar::OnPause)
    ON_COMMAND(IDC_VIEW_REVERSE_PLAY, &CViewControlBar::OnTransport2)
    ON_COMMAND(IDC_VIEW_SLOW_PLAY, &CViewControlBar::OnTransport6)
    ON_COMMAND(IDC_VIEW_STEP, &CViewControlBar::OnStep)
    ON_COMMAND(IDC_VIEW_FAST_REVERSE, &CViewControlBar::OnScan16)
    ON_COMMAND(IDC_VIEW_FAST_FORWARD, &CViewControlBar::OnScan15)
    ON_COMMAND(IDC_VIEW_GO_TO_START, &CViewControlBar::OnGoToStart)
    ON_COMMAND(IDC_VIEW_GO_TO_END, &CViewControlBar::OnGoToEnd)
    ON_COMMAND(IDC_VIEW_CAPTION_STYLE, &CViewControlBar::OnCaptionStyle)
    ON_COMMAND(IDC_VIEW_NEXT_PAGE, &CViewControlBar::OnNextPage)
    ON_COMMAND(IDC_VIEW_CHANNELS_LOW, &CViewControlBar::OnChannelsLow)
    ON_COMMAND(IDC_VIEW_CHANNELS_HIGH, &CViewControlBar::OnChannelsHigh)
    ON_COMMAND(IDC_VIEW_SHOW_PANTILT, &CViewControlBar::OnShowPanTilt)
    ON_COMMAND(IDC_VIEW_HIDE_PANELS, &CViewControlBar::OnHidePanels)
    ON_COMMAND(IDC_VIEW_EXIT, &CViewControlBar::OnExitApplication)
    ON_COMMAND(ID_VIEW_EXIT_APPLICATION, &CViewControlBar::OnExitApplication)
    ON_COMMAND(IDC_VIEW_CLOSE_PANE, &CViewControlBar::OnClosePane)
    ON_COMMAND(ID_CONTEXT_CLOSE_PANE, &CViewControlBar::OnClosePane)
    ON_COMMAND(IDC_VIEW_CLOSE_ALL, &CViewControlBar::OnCloseAll)
    ON_COMMAND(ID_VIEW_CLOSE_ALL, &CViewControlBar::OnCloseAll)
    ON_COMMAND(ID_VIEW_RESUME, &CViewControlBar::OnResume)
    ON_UPDATE_COMMAND_UI(ID_CONTEXT_CLOSE_PANE, &CViewControlBar::OnUpdatePaneCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_CLOSE_ALL, &CViewControlBar::OnUpdatePaneCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CONTEXT_CAPTION_SERVER, ID_CONTEXT_CAPTION_CHANNEL, &CViewControlBar::OnUpdatePaneCommand)
    ON_UPDATE_COMMAND_UI(ID_CONTEXT_CAPTION_ALL, &CViewControlBar::OnUpdatePaneCommand)
    ON_UPDATE_COMMAND_UI(ID_CONTEXT_PAUSE, &CViewControlBar::OnUpdatePaneCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RESUME, &CViewControlBar::OnUpdatePaneCommand)
END_MESSAGE_MAP()

CViewControlBar::CViewControlBar(IControlBarHost& host)
    : m_host(host),
      m_pForm(NULL),
      m_buttons(new ButtonSlot[kButtonCount]),
      m_sliders(new SliderSlot[kSliderCount]),
      m_nCaptionStyle(ControlBarRules::kCaptionStyleFirst),
      m_nTransportLatch(-1),
      m_nChannelHalf(1),
      m_bExitPosted(FALSE),
      m_bVolumeDragging(FALSE),
      m_nPositionTrack(0)
{
    // Slots take their ids in table order. The arrays are as long as the tables, so a new table
    // entry gets its slot without further changes.
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].nId = kButtonIds[i];
    for (int i = 0; i < kSliderCount; ++i)
        m_sliders[i].nId = kSliders[i].nId;
}

CViewControlBar::~CViewControlBar()
{
    if (m_toolTips.GetSafeHwnd() != NULL)
        m_toolTips.DestroyWindow();
}

// ---- binding ---------------------------------------------------------------------------------

BOOL CViewControlBar::Attach(CWnd* pForm)
{
    // The form's window must already exist, because SubclassDlgItem takes over controls that are
    // there and makes none.
    if (pForm == NULL || pForm->GetSafeHwnd() == NULL)
        return FALSE;
    BOOL bAll = TRUE;
    for (int i = 0; i < kButtonCount; ++i)
    {
        ButtonSlot& slot = m_buttons[i];
        // A control that is already bound is left alone, so a second call can pick up the ones
        // missed before. A missing control turns the result to FALSE but does not stop the others
        // from being bound, and the form is kept either way.
        if (slot.button.GetSafeHwnd() == NULL && !slot.button.SubclassDlgItem(slot.nId, pForm))
        {
            bAll = FALSE;
            continue;
        }
        slot.button.m_nControlId = slot.nId;
    }
    for (int i = 0; i < kSliderCount; ++i)
    {
        SliderSlot& slot = m_sliders[i];
        if (slot.slider.GetSafeHwnd() == NULL && !slot.slider.SubclassDlgItem(slot.nId, pForm))
            bAll = FALSE;
    }
    m_pForm = pForm;
    return bAll;
}

BOOL CViewControlBar::CreateToolTips()
{
    if (m_pForm == NULL)
        return FALSE;
    if (m_toolTips.GetSafeHwnd() == NULL && !m_toolTips.Create(m_pForm, TTS_ALWAYSTIP))
        return FALSE;
    BOOL bAll = TRUE;
    // For this run of ids the string number is the control id plus 1000. An id without a bound
    // control is passed over and does not count as a failure.
    for (int nId = IDC_VIEW_STILL; nId <= IDC_VIEW_NEXT_PAGE; ++nId)
    {
        CWnd* pControl = Control(nId);
        if (pControl != NULL && !m_toolTips.AddTool(pControl, static_cast<UINT>(nId + 1000)))
            bAll = FALSE;
    }
    for (int i = 0; i < ControlBarRules::kChannelCount; ++i)
    {
        CWnd* pControl = Control(IDC_VIEW_CHANNEL_1 + i);
        if (pControl != NULL && !m_toolTips.AddTool(pControl, ChannelTip("Channel %2d", i + 1)))
            bAll = FALSE;
    }
    for (const TipInfo& tip : kNamedTips)
    {
        CWnd* pControl = Control(tip.nId);
        if (pControl != NULL && !m_toolTips.AddTool(pControl, tip.nString))
            bAll = FALSE;
    }
    // The two-way audio button's tip tells of its right click, once the program choice is known.
    if (CWnd* pTalk = Control(IDC_VIEW_TWO_WAY_AUDIO))
        m_toolTips.UpdateTipText(IDS_VIEW_TIP_TWO_WAY_AUDIO_PROGRAM, pTalk);
    // Only the stacking order changes: place and size stay, and the active window keeps its
    // activation.
    m_toolTips.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return bAll;
}

BOOL CViewControlBar::LoadSkins()
{
    if (m_pForm == NULL)
        return FALSE;
    BOOL bAll = TRUE;
    for (int i = 0; i < kButtonCount; ++i)
    {
        ButtonSlot& slot = m_buttons[i];
        // An unbound button is passed over and does not count as a failure, whereas an unbound
        // slider below turns the result to FALSE.
        if (slot.button.GetSafeHwnd() == NULL)
            continue;
        if (!slot.button.LoadBitmaps(FaceImage(slot.nId, kFaceNormal), FaceImage(slot.nId, kFaceHover),
                                     FaceImage(slot.nId, kFaceDisabled), FaceImage(slot.nId, kFacePressed), 0))
        {
            bAll = FALSE;
            continue;
        }
        // The button goes to its place on the skin in the size of its faces; that rectangle
        // is also its hit area.
        CBitmap face;
        BITMAP size = {};
        const ControlBarLayout::Place* pPlace = ControlBarLayout::Find(slot.nId);
        if (pPlace != NULL && face.LoadBitmap(FaceImage(slot.nId, kFaceNormal)) && face.GetBitmap(&size))
            slot.button.MoveWindow(pPlace->x, pPlace->y, size.bmWidth, size.bmHeight);
        else
            bAll = FALSE;
    }
    for (int i = 0; i < kSliderCount; ++i)
    {
        SliderSlot& slot = m_sliders[i];
        if (slot.slider.GetSafeHwnd() == NULL || !slot.slider.LoadBitmaps(kSliders[i].nChannel, kSliders[i].nThumb))
        {
            bAll = FALSE;
            continue;
        }
        // A slider takes its width and height from the layout table, unlike a button, which takes
        // them from its picture.
        if (const ControlBarLayout::Place* pPlace = ControlBarLayout::Find(slot.nId))
            slot.slider.MoveWindow(pPlace->x, pPlace->y, pPlace->nWidth, pPlace->nHeight);
    }
    if (CBitmapSliderCtrl* pVolume = GetSlider(IDC_VIEW_VOLUME_SLIDER))
        pVolume->SetRange(0, kVolumeMax, TRUE);
    // Only the page size is set for the position slider; its range is not touched here.
    if (CBitmapSliderCtrl* pPosition = GetSlider(IDC_VIEW_POSITION_SLIDER))
        pPosition->SetPageSize(kPositionPage);
    if (CBitmapSliderCtrl* pSpeed = GetSlider(IDC_VIEW_SPEED_SLIDER))
    {
        pSpeed->SetRange(0, kSpeedMax, TRUE);
        pSpeed->SetPageSize(kSpeedPage);
        pSpeed->SetLineSize(kSpeedLine);
    }
    return bAll;
}

CTrackLookButton* CViewControlBar::GetButton(int nId)
{
    for (int i = 0; i < kButtonCount; ++i)
    {
        // NULL stands both for an unknown id and for a button that is not bound yet, so callers
        // need one check before they use the window.
        if (m_buttons[i].nId == nId)
            return m_buttons[i].button.GetSafeHwnd() != NULL ? &m_buttons[i].button : NULL;
    }
    return NULL;
}

CBitmapSliderCtrl* CViewControlBar::GetSlider(int nId)
{
    for (int i = 0; i < kSliderCount; ++i)
    {
        if (m_sliders[i].nId == nId)
            return m_sliders[i].slider.GetSafeHwnd() != NULL ? &m_sliders[i].slider : NULL;
    }
    return NULL;
}

CWnd* CViewControlBar::Control(int nId)
{
    if (CTrackLookButton* pButton = GetButton(nId))
        return pButton;
    return GetSlider(nId);
}

void CViewControlBar::EnableControl(int nId, BOOL bEnable)
{
    if (CWnd* pControl = Control(nId))
        pControl->EnableWindow(bEnable);
}

void CViewControlBar::ShowControl(int nId, BOOL bShow)
{
    if (CWnd* pControl = Control(nId))
        pControl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

ControlBarState CViewControlBar::ReadState()
{
    // Takes one snapshot of the host and of m_nChannelHalf. A method that changes the half or the
    // panels has to do so before this call, or its plan follows the old values.
    const OptionSettings& options = m_host.GetOptions();
    ControlBarState state;
    state.site = m_host.GetSelectedSite();
    state.bPanorama = options.bPanorama;
    state.bUsingGroupButtons = options.bUsingGroupButtons;
    // Without group buttons the host is not asked, and the count is 0.
    state.nGroupCount = state.bUsingGroupButtons ? m_host.GetGroupCount() : 0;
    state.bAnyPaneInUse = m_host.IsAnyPaneInUse();
    state.nScreenMode = m_host.GetScreenMode();
    state.nChannelHalf = m_nChannelHalf;
    state.bPanTiltPanel = m_host.HasPanel(1);
    state.bOverlayPanel = m_host.HasPanel(2);
    state.bEventList = m_host.HasEventList();
    state.bTwoWayAudio = m_host.CanStartTwoWayAudio();
    return state;
}

void CViewControlBar::Apply(const ButtonPlan& plan)
{
    // Reads the state afresh. Methods that apply several plans in a row pass their own snapshot
    // instead, so that these plans follow the same facts.
    Apply(plan, ReadState());
}

void CViewControlBar::Apply(const ButtonPlan& plan, const ControlBarState& state)
{
    for (int nId = ControlBarRules::kFirstControl; nId <= ControlBarRules::kLastControl; ++nId)
    {
        // Keep leaves the control as it is. A planned On enables it only if ActingChange does not
        // answer Off for this state; otherwise the control is disabled. A planned Off disables it
        // without asking.
        const Change enable = plan.EnableOf(nId);
        if (enable != Change::Keep)
            EnableControl(nId, enable == Change::On && ControlBarRules::ActingChange(nId, state) != Change::Off);
        // Showing and hiding follow the plan alone, with no check by ActingChange.
        const Change show = plan.ShowOf(nId);
        if (show != Change::Keep)
            ShowControl(nId, show == Change::On);
    }
}

void CViewControlBar::SetTip(int nId, const CString& strText)
{
    CWnd* pControl = Control(nId);
    if (pControl != NULL && m_toolTips.GetSafeHwnd() != NULL)
        m_toolTips.UpdateTipText(strText, pControl);
}

void CViewControlBar::RelayToolTipEvent(MSG* pMsg)
{
    if (m_toolTips.GetSafeHwnd() != NULL)
        m_toolTips.RelayEvent(pMsg);
}

// ---- refresh -----------------------------------------------------------------------------------

void CViewControlBar::UpdateButtons()
{
    const ControlBarState state = ReadState();
    const ControlBarRules::ButtonRefresh refresh = ControlBarRules::PlanButtonRefresh(state);
    // The order counts, since a later plan overrides an earlier one for the same control. The
    // acting plan comes last so that its answer stands.
    Apply(refresh.controls, state);
    // A negative index means that the latch stays where it is.
    if (refresh.nLatchIndex >= 0)
        SetTransportLatch(refresh.nLatchIndex);
    Apply(refresh.channels, state);
    if (refresh.bGroupButtons)
        m_host.RefreshGroupButtons();
    else
        UpdateChannelButtons();
    Apply(ControlBarRules::ActingPlan(state), state);
}

void CViewControlBar::RefreshActingButtons()
{
    const ControlBarState state = ReadState();
    Apply(ControlBarRules::ActingPlan(state), state);
}

void CViewControlBar::EnableButton(int nId, BOOL bEnable)
{
    // Going through a plan, and not straight to EnableControl, keeps the check by ActingChange: a
    // call with TRUE can still leave the button disabled.
    ButtonPlan plan;
    plan.Enable(nId, bEnable != FALSE);
    Apply(plan);
}

void CViewControlBar::SetTransportLatch(int nIndex)
{
    // An index outside the table, or the one marked as having no latch, changes neither the
    // buttons nor m_nTransportLatch.
    if (nIndex < 0 || nIndex >= ControlBarRules::kTransportIndexCount || nIndex == ControlBarRules::kNoLatchIndex)
        return;
    // The transport buttons act like radio buttons: index 1, as OnPlay passes it, latches entry 1
    // and releases the others. This comes before the plan below, because a disabled button ignores
    // SetState.
    for (int i = 0; i < ControlBarRules::kTransportIndexCount; ++i)
    {
        if (CTrackLookButton* pButton = GetButton(ControlBarRules::kTransportButtons[i]))
            pButton->SetState(i == nIndex);
    }
    m_nTransportLatch = nIndex;
    Apply(ControlBarRules::TransportLatchPlan(nIndex, m_host.GetOptions().bPanorama));
}

void CViewControlBar::UpdateChannelButtons()
{
    const SelectedSiteState site = m_host.GetSelectedSite();
    // This plan is made from the site alone, with the other fields at their defaults, while Apply
    // reads the full state for its own check.
    ControlBarState state;
    state.site = site;
    const ControlBarRules::ButtonRefresh refresh = ControlBarRules::PlanButtonRefresh(state);
    Apply(refresh.channels);
    const bool bLive = site.bConnected && site.nMode == kLiveMode;
    for (int i = 0; i < ControlBarRules::kChannelCount; ++i)
    {
        // Only a connected live site is asked for channel names. In other cases, and for an empty
        // name, the tip falls back to the channel number.
        CString strName = bLive ? m_host.GetChannelName(i) : CString();
        if (strName.IsEmpty())
            strName = ChannelTip("Channel %2d", i + 1);
        SetTip(IDC_VIEW_CHANNEL_1 + i, strName);
    }
}

void CViewControlBar::EnterFullScreenControls()
{
    // Comes first, so that the state below is read after the host has been told to hide the
    // panels.
    OnHidePanels();
    const ControlBarState state = ReadState();
    Apply(ControlBarRules::EnterFullScreenPlan(), state);
    Apply(ControlBarRules::ActingPlan(state), state);
}

void CViewControlBar::LeaveFullScreenControls(BOOL bCorrowentPresent)
{
    // Every channel button shows again.
    m_nChannelHalf = 0;
    // Read only now, because the half just set is copied into the state. A half of 1 stands for
    // channels 1 to 8, 2 for 9 to 16, and 0 for all of them.
    const ControlBarState state = ReadState();
    Apply(ControlBarRules::LeaveFullScreenPlan(bCorrowentPresent), state);
    Apply(ControlBarRules::ActingPlan(state), state);
}

void CViewControlBar::ForceLatch(int nId, BOOL bLatched)
{
    CTrackLookButton* pButton = GetButton(nId);
    if (pButton == NULL)
        return;
    // A disabled button ignores SetState: enable it for the moment the latch changes.
    const BOOL bDisabled = !pButton->IsWindowEnabled();
    if (bDisabled)
        pButton->EnableWindow(TRUE);
    pButton->SetState(bLatched);
    // Only a button that was found disabled is disabled again, so nothing but the latch has
    // changed for the caller.
    if (bDisabled)
        pButton->EnableWindow(FALSE);
}

void CViewControlBar::UpdateTickSliders()
{
    Apply(ControlBarRules::TickSliderPlan(m_host.GetSelectedSite(), m_host.GetOptions().bPanorama));
}

// ---- sliders -----------------------------------------------------------------------------------

void CViewControlBar::SpeedSliderNormal(int nPos)
{
    if (CBitmapSliderCtrl* pSpeed = GetSlider(IDC_VIEW_SPEED_SLIDER))
    {
        // The range goes in before the position, because a slider keeps its position within the
        // range it has at that moment. The page and line sizes undo the steps of 1 that
        // SpeedSliderScan leaves behind.
        pSpeed->SetRange(0, kSpeedMax, TRUE);
        pSpeed->SetPageSize(kSpeedPage);
        pSpeed->SetLineSize(kSpeedLine);
        pSpeed->SetPos(nPos);
    }
}

void CViewControlBar::SpeedSliderScan(int nPos)
{
    if (CBitmapSliderCtrl* pSpeed = GetSlider(IDC_VIEW_SPEED_SLIDER))
    {
        // The same slider shows the scan speed on a scale of its own, from 0 to kScanMax in steps
        // of 1, until SpeedSliderNormal brings back the usual one.
        pSpeed->SetRange(0, kScanMax, TRUE);
        pSpeed->SetPageSize(1);
        pSpeed->SetLineSize(1);
        pSpeed->SetPos(nPos);
    }
}

BOOL CViewControlBar::OnScroll(UINT nMessage, UINT nSBCode, CScrollBar* pScrollBar)
{
    if (pScrollBar == NULL)
        return FALSE;
    // Handles are compared and not pointers, as the framework may pass another wrapper object for
    // the same control. TRUE means that the message belonged to one of these sliders, even if
    // nothing was sent to the host.
    const HWND hSource = pScrollBar->GetSafeHwnd();
    CBitmapSliderCtrl* pVolume = GetSlider(IDC_VIEW_VOLUME_SLIDER);
    CBitmapSliderCtrl* pSpeed = GetSlider(IDC_VIEW_SPEED_SLIDER);
    CBitmapSliderCtrl* pPosition = GetSlider(IDC_VIEW_POSITION_SLIDER);

    if (nMessage == WM_VSCROLL && pVolume != NULL && hSource == pVolume->GetSafeHwnd())
    {
        // The level is not sent during a drag but once, when the scroll ends. A vertical slider
        // counts from the top, so the position is turned round: if the range ended at 100,
        // position 30 would give level 70.
        if (nSBCode == SB_THUMBTRACK)
            m_bVolumeDragging = TRUE;
        else if (nSBCode == SB_ENDSCROLL)
        {
            m_bVolumeDragging = FALSE;
            m_host.SetSelectedAudioLevel(pVolume->GetRangeMax() - pVolume->GetPos());
        }
        return TRUE;
    }
    if (nMessage == WM_VSCROLL && pSpeed != NULL && hSource == pSpeed->GetSafeHwnd())
    {
        // Unlike the volume, the speed position is passed on as it stands, without being turned
        // round.
        if (nSBCode == SB_ENDSCROLL)
        {
            const SelectedSiteState site = m_host.GetSelectedSite();
            // A live site always takes the skip number; a playback site not while it plays.
            if (site.bConnected && (site.nMode == kLiveMode || site.nPlayMode != kPumpPlay))
                m_host.SetSelectedSkipNumber(static_cast<UINT>(pSpeed->GetPos()));
        }
        return TRUE;
    }
    if (nMessage == WM_HSCROLL && pPosition != NULL && hSource == pPosition->GetSafeHwnd())
    {
        // The position is noted on each scroll message, but the command goes out only at the end,
        // so a long drag asks for one jump and not for many.
        m_nPositionTrack = pPosition->GetPos();
        if (nSBCode == SB_ENDSCROLL)
            m_host.SendSelectedSiteCommand(12, m_nPositionTrack);
        return TRUE;
    }
    return FALSE;
}

// ---- transport ---------------------------------------------------------------------------------

void CViewControlBar::OnPlay()
{
    const SelectedSiteState site = m_host.GetSelectedSite();
    // There are three cases: a site that is not paused gets 13 unless it already plays; a paused
    // live site needs only 10; a paused recording gets 10 to end the pause and, after a delay, 13
    // to play.
    if (!site.bPaused)
    {
        if (site.nPlayMode != kPumpPlay)
            m_host.SendSelectedSiteCommand(13, 0);
    }
    else if (site.nMode == kLiveMode)
    {
        m_host.SendSelectedSiteCommand(10, 0);
    }
    else
    {
        m_host.SendSelectedSiteCommand(10, 0);
        ::Sleep(kResumeDelayMs);
        m_host.SendSelectedSiteCommand(13, 0);
    }
    SetTransportLatch(1);
    // The site is read again because the commands may have changed its speed or mode. The speed
    // slider is of use only to a site that is not live.
    const SelectedSiteState now = m_host.GetSelectedSite();
    SpeedSliderNormal(now.nSpeed);
    EnableControl(IDC_VIEW_SPEED_SLIDER, now.nMode != kLiveMode);
}

void CViewControlBar::OnPause()
{
    // OnPlay sends the same command 10 to end a pause, so sending it to a paused site would set it
    // going again.
    if (m_host.GetSelectedSite().bPaused)
        return;
    m_host.SendSelectedSiteCommand(10, 0);
    const SelectedSiteState now = m_host.GetSelectedSite();
    // What the host reports decides the latch: if the site did not pause after all, play (1) is
    // latched and not pause (0).
    SetTransportLatch(now.bPaused ? 0 : 1);
    SpeedSliderNormal(now.nSpeed);
    EnableControl(IDC_VIEW_SPEED_SLIDER, now.nMode != kLiveMode);
}

void CViewControlBar::OnTransport2()
{
    SetTransportLatch(2);
    SpeedSliderNormal(m_host.GetSelectedSite().nSpeed);
}

void CViewControlBar::OnTransport6()
{
    SetTransportLatch(6);
    SpeedSliderNormal(m_host.GetSelectedSite().nSpeed);
}

void CViewControlBar::OnStep()
{
    m_host.SendSelectedSiteCommand(17, 0);
    // Stepping shares latch 0 with pause. Unlike there, the speed slider is enabled whatever the
    // mode.
    SetTransportLatch(0);
    SpeedSliderNormal(m_host.GetSelectedSite().nSpeed);
    EnableControl(IDC_VIEW_SPEED_SLIDER, TRUE);
}

void CViewControlBar::Scan(int nCommand, int nLatchIndex)
{
    m_host.SendSelectedSiteCommand(nCommand, 0);
    SetTransportLatch(nLatchIndex);
    // During a scan the slider only displays the scan speed, so it is rescaled and then disabled.
    // OnStep enables it again, and so does OnPlay for a site that is not live.
    SpeedSliderScan(m_host.GetSelectedSite().nScanSpeed);
    EnableControl(IDC_VIEW_SPEED_SLIDER, FALSE);
}

void CViewControlBar::OnScan16()
{
    // Command and latch numbers run in opposite order: 16, backward, goes with latch 4, and 15,
    // forward, with latch 3.
    Scan(kPumpScanBackward, 4);
}

void CViewControlBar::OnScan15()
{
    Scan(kPumpScanForward, 3);
}

void CViewControlBar::OnGoToStart()
{
    // Command 12 takes the position to go to: 0 here, dwEndPosition in OnGoToEnd and the slider's
    // position in OnScroll.
    m_host.SendSelectedSiteCommand(12, 0);
}

void CViewControlBar::OnGoToEnd()
{
    // A recording whose end is not known (a recorder's playback) is not sent to its start.
    const DWORD dwEnd = m_host.GetSelectedSite().dwEndPosition;
    if (dwEnd != 0)
        m_host.SendSelectedSiteCommand(12, static_cast<INT_PTR>(dwEnd));
}

void CViewControlBar::OnResume()
{
    const SelectedSiteState site = m_host.GetSelectedSite();
    if (!site.bPaused)
    {
        if (site.nPlayMode != kPumpPlay)
            m_host.SendSelectedSiteCommand(13, 0);
    }
    else
    {
        // A site paused while playing gets 10, as in OnPlay. In another mode the mode number is
        // itself the command, so a site paused in mode 15 is sent 15.
        m_host.SendSelectedSiteCommand(site.nPlayMode == kPumpPlay ? 10 : site.nPlayMode, 0);
    }
    if (site.nPlayMode == kPumpPlay)
        SetTransportLatch(1);
    else if (site.nPlayMode == kPumpScanForward)
        SetTransportLatch(3);
    else if (site.nPlayMode == kPumpScanBackward)
        SetTransportLatch(4);
}

// ---- panes, panels and the way out -----------------------------------------------------------

void CViewControlBar::OnCaptionStyle()
{
    // The style is kept between clicks, so each click goes on from the last one.
    m_nCaptionStyle = ControlBarRules::NextCaptionStyle(m_nCaptionStyle);
    m_host.ApplyCaptionStyle(m_nCaptionStyle);
}

void CViewControlBar::OnNextPage()
{
    m_host.NextPage();
}

void CViewControlBar::OnChannelsLow()
{
    // Set before Apply, which copies it into the state through ReadState. The button for the half
    // now on show is disabled and the other one is planned as enabled, so the two take turns.
    m_nChannelHalf = 1;
    ButtonPlan plan;
    plan.ShowRange(IDC_VIEW_CHANNEL_9, IDC_VIEW_CHANNEL_16, false);
    plan.ShowRange(IDC_VIEW_CHANNEL_1, IDC_VIEW_CHANNEL_8, true);
    plan.Enable(IDC_VIEW_CHANNELS_HIGH, true);
    plan.Enable(IDC_VIEW_CHANNELS_LOW, false);
    Apply(plan);
}

void CViewControlBar::OnChannelsHigh()
{
    // The mirror image of OnChannelsLow; a change to the ranges or the two buttons has to be made
    // in both.
    m_nChannelHalf = 2;
    ButtonPlan plan;
    plan.ShowRange(IDC_VIEW_CHANNEL_1, IDC_VIEW_CHANNEL_8, false);
    plan.ShowRange(IDC_VIEW_CHANNEL_9, IDC_VIEW_CHANNEL_16, true);
    plan.Enable(IDC_VIEW_CHANNELS_HIGH, false);
    plan.Enable(IDC_VIEW_CHANNELS_LOW, true);
    Apply(plan);
}

void CViewControlBar::OnShowPanTilt()
{
    // The three panel buttons exclude one another: the one in use is latched and the other two are
    // released. A further panel button would have to be added to this handler and to OnHidePanels.
    if (CTrackLookButton* pButton = GetButton(IDC_VIEW_SHOW_PANTILT))
        pButton->SetState(TRUE);
    for (int nId : {IDC_VIEW_HIDE_PANELS, IDC_VIEW_OVERLAY_PANEL})
    {
        if (CTrackLookButton* pButton = GetButton(nId))
            pButton->SetState(FALSE);
    }
    m_host.ShowPanel(1);
    const SelectedSiteState site = m_host.GetSelectedSite();
    // The panels are filled with TRUE only if the user has right 2, the site is connected and its
    // mode is 1, 6 or 8. If one of these is missing they get FALSE, though the panel is still
    // shown.
    const BOOL bLiveKind = site.nMode == kLiveMode || site.nMode == kGroupMode || site.nMode == kGroupOpenKind;
    m_host.FillPanels(m_host.HasRight(kRightPanTilt) && site.bConnected && bLiveKind);
}

void CViewControlBar::OnHidePanels()
{
    if (CTrackLookButton* pButton = GetButton(IDC_VIEW_HIDE_PANELS))
        pButton->SetState(TRUE);
    for (int nId : {IDC_VIEW_SHOW_PANTILT, IDC_VIEW_OVERLAY_PANEL})
    {
        if (CTrackLookButton* pButton = GetButton(nId))
            pButton->SetState(FALSE);
    }
    // Panel number 0 asks for no panel, where OnShowPanTilt asks for number 1.
    m_host.ShowPanel(0);
}

void CViewControlBar::OnExitApplication()
{
    // The flag is set before the calls below, so a second exit command, even one that arrives
    // while they run, does not hang up and close again.
    if (m_bExitPosted)
        return;
    m_bExitPosted = TRUE;
    m_host.HangUpDialUpSites();
    m_host.CloseMainWindow();
}

void CViewControlBar::ZoomOff()
{
    m_host.SetZoomMode(FALSE);
    // ForceLatch is used and not SetState, because the zoom button may be disabled at this moment
    // and would then stay latched.
    ForceLatch(IDC_VIEW_ZOOM, FALSE);
}

void CViewControlBar::OnClosePane()
{
    m_host.CloseSelectedPane();
    // Asked after the pane is closed: zoom ends only when no pane is left in use, not with each
    // one.
    if (!m_host.IsAnyPaneInUse())
        ZoomOff();
}

void CViewControlBar::OnCloseAll()
{
    // Zoom goes off first and without a check, as no pane is meant to remain. UpdateButtons comes
    // last so that it reads the state after the panes and timers have been dealt with.
    ZoomOff();
    m_host.CloseAllPanes();
    if (m_host.GetOptions().bPanorama)
        m_host.RepaintView();
    m_host.KillTouringTimers();
    UpdateButtons();
}

void CViewControlBar::OnUpdatePaneCommand(CCmdUI* pCmdUI)
{
    const ControlBarRules::CommandState state =
        ControlBarRules::PaneCommandState(pCmdUI->m_nID, m_host.GetSelectedSite(), m_host.IsAnyPaneInUse());
    // A command that the rules do not cover is passed on, so that another handler in the chain can
    // set its state.
    if (!state.bHandled)
    {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->Enable(state.bEnable);
    // A negative check value means that the command has no check mark to set, and the menu item is
    // left as it is.
    if (state.nCheck >= 0)
        pCmdUI->SetCheck(state.nCheck);
}
