/*
 * Builds the view's command and notification handlers and is the host they call back into. A
 * command enters through OnCommand and goes to the command handlers, which reach the view, its
 * control bar, panels and workers through the host methods here. Attach has to run once the view's
 * window exists, because the session handlers and the pop-up menu take their window from it. Most
 * state stays in the view; what is kept here is the event server's running flag, the channel table
 * lent to the overlay panel and the Option sheet runner.
 */
#include "CViewHandlerSet.h"

#include "AppImageSet.h"
#include "CBitmapSliderCtrl.h"
#include "CDC.h"
#include "CPellisarView.h"
#include "CViewBarHost.h"
#include "CViewControlBar.h"
#include "IViewApplication.h"
#include "IViewPeriodicWorker.h"
#include "IViewSiteControl.h"
#include "IViewWorker.h"
#include "IViewWorkerFactory.h"
#include "ResourceIds.h"
#include "ViewLayout.h"

// Members are built in the order the class declares them, whatever the order of this list. The
// handlers hold references to one another, so m_starter has to stay declared before m_twoWayAudio
// and m_shutDown, and the five handlers given to m_commands before m_commands. The handlers get
// *this while it is still being built, so a handler constructor that called back into the host
// could meet members that do not exist yet.
CViewHandlerSet::CViewHandlerSet(CPellisarView& view, CViewBarHost& barHost, IViewSiteControl& sites,
                                 IViewApplication& app, OptionSettings& options, CTimeSyncSender& timeSync)
    : m_view(view), m_barHost(barHost), m_app(app), m_groups(view), m_layout(*this, sites),
      m_groupButtons(*this, sites, m_groups, options), m_panorama(*this, sites, app, options),
      m_sessions(*this, sites, options, m_panorama, m_groupButtons), m_siteNotify(*this, sites, m_groupButtons),
      m_commandState(*this, sites, options),
      m_configure(*this, sites, app, options, *this, timeSync, m_panorama, m_groupButtons),
      m_twoWayAudio(*this, sites, app, m_starter),
      m_commands(*this, sites, app, *this, {m_layout, m_groupButtons, m_configure, m_panorama, m_twoWayAudio}),
      m_shutDown(*this, *this, app, options, m_starter)
{
}

void CViewHandlerSet::Attach(HWND hView)
{
    m_sessions.SetWindow(hView);
    PlacePopupMenu();
}

void CViewHandlerSet::UseOptionSheet(IOptionSheetHost* pHost, COptionDialogs* pDialogs)
{
    m_pOptionSheet = pHost != nullptr ? std::make_unique<COptionSheetRunner>(pHost, pDialogs) : nullptr;
    // The commands get a bare pointer to the runner owned here, so it has to be set again whenever
    // the runner is replaced or dropped. A null host leaves them with a null pointer.
    m_commands.SetOptionSheet(m_pOptionSheet.get());
}

void CViewHandlerSet::StopAll()
{
    m_view.StopAll();
}

void CViewHandlerSet::DefaultDestroy()
{
    // The qualified name runs the form view's own handling directly and does not enter the view's
    // OnDestroy again.
    m_view.CFormView::OnDestroy();
}

void CViewHandlerSet::CloseVideoSwitch()
{
    m_view.FreeVideoSwitchLibrary();
}

void CViewHandlerSet::PlacePopupMenu()
{
    // The rectangle is in screen coordinates and stays all zero when the view has no menu button.
    RECT button = {};
    if (CWnd* pMenuButton = m_view.GetDlgItem(IDC_VIEW_MENU))
        pMenuButton->GetWindowRect(&button);
    m_commands.SetPopupOwner(m_view.GetSafeHwnd(), button);
    m_commands.SetPopupMenu(&m_view.m_ContextMenu);
}

BOOL CViewHandlerSet::OnCommand(UINT nId)
{
    // The pop-up menu opens under its button where the button is now.
    if (nId == IDC_VIEW_MENU)
        PlacePopupMenu();
    return m_commands.OnCommand(nId);
}

BOOL CViewHandlerSet::OnUpdateCommand(CCmdUI* pCmdUI)
{
    // Handed over before each update, so the item is set from the view's present state and not
    // from an earlier one.
    m_commandState.SetDirectDraw(m_view.GetDirectDraw() != 0);
    return m_commandState.OnUpdate(pCmdUI);
}

// ---- panes and layouts ----------------------------------------------------------------------------

int CViewHandlerSet::GetSelectedPane() const
{
    return m_view.GetSelectedPane();
}

void CViewHandlerSet::SelectPane(int nPane)
{
    m_view.SelectPane(0, nPane);
}

void CViewHandlerSet::DrawPaneFrame(int nPane, BOOL bSelected)
{
    m_view.GetPanes().DrawSelectFrame(nPane, bSelected);
}

int CViewHandlerSet::GetScreenMode() const
{
    return m_view.GetScreenMode();
}

// Selects the pane first and sets the layout after it, so the view already has the new selection
// when the layout changes. The selection stays as it is when the mode is not a laid-out one, when
// nPane is out of range (-1, for example) or when that pane is already selected; the mode is
// passed on in each case.
void CViewHandlerSet::SetScreenMode(int nMode, int nPane, BOOL bKeep)
{
    // The handlers show a pane by its layout: it becomes the selected one.
    if (ViewLayout::IsLaidOut(nMode) && nPane >= 0 && nPane < IViewSites::kPaneCount &&
        nPane != m_view.GetSelectedPane())
        m_view.SelectPane(0, nPane);
    m_view.SetScreenMode(nMode, nPane, bKeep);
}

void CViewHandlerSet::ShowFullScreen(int nMode, int nPane)
{
    m_view.ShowFullScreen(nMode, nPane);
}

// ---- full-screen state ------------------------------------------------------------------------------

BOOL CViewHandlerSet::IsFullScreen() const
{
    return m_view.IsFullScreen();
}

void CViewHandlerSet::SetFullScreen(BOOL bOn)
{
    m_view.SetFullScreenFlag(bOn);
}

int CViewHandlerSet::GetFullScreenLayout() const
{
    return m_view.GetFullScreenLayout();
}

void CViewHandlerSet::SetFullScreenLayout(int nMode)
{
    m_view.m_nFullScreenLayout = nMode;
}

int CViewHandlerSet::GetFullScreenPane() const
{
    return m_view.GetFullScreenFirstPane();
}

void CViewHandlerSet::FillBlack()
{
    // Paints at once, without waiting for a paint message; the device context is released on
    // return. The area is the fixed screen size of ViewLayout, not the size of the client area.
    CClientDC dc(&m_view);
    dc.FillSolidRect(0, 0, ViewLayout::kScreenWidth, ViewLayout::kScreenHeight, RGB(0, 0, 0));
}

void CViewHandlerSet::ReleaseFullScreenKeys()
{
    m_view.ReleaseFullScreenKeys();
}

void CViewHandlerSet::PlaceMainWindow()
{
    if (m_view.m_pMainWnd != nullptr)
        m_view.m_pMainWnd->MoveWindow(0, 0, ViewLayout::kScreenWidth, ViewLayout::kScreenHeight);
}

void CViewHandlerSet::Invalidate(BOOL bWholeScreen)
{
    // A null window handle makes Windows repaint all windows, which is what the whole-screen case
    // uses. The other case therefore tests the view's handle first.
    if (bWholeScreen)
        ::InvalidateRect(NULL, NULL, TRUE);
    else if (m_view.GetSafeHwnd() != NULL)
        m_view.Invalidate();
}

void CViewHandlerSet::RaiseEventList()
{
    // Only the stacking order changes: the flags keep position, size and activation, so the list
    // does not take the focus.
    if (CWnd* pList = m_view.GetDlgItem(IDC_VIEW_EVENT_LIST))
        pList->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- control bar ------------------------------------------------------------------------------------

void CViewHandlerSet::EnableButton(UINT nId, BOOL bEnable)
{
    // The bar's buttons go through the bar, which leaves off a button that would do nothing.
    CViewControlBar& bar = m_view.GetControlBar();
    // A control the bar does not know, or any control while the bar is not attached, is looked up
    // among the view's own children and switched directly. An id found in neither place is
    // ignored.
    if (bar.IsAttached() && bar.GetButton(static_cast<int>(nId)) != nullptr)
        bar.EnableButton(static_cast<int>(nId), bEnable);
    else if (CWnd* pButton = m_view.GetDlgItem(static_cast<int>(nId)))
        pButton->EnableWindow(bEnable);
}

void CViewHandlerSet::LatchButton(UINT nId, BOOL bLatched)
{
    if (m_view.GetControlBar().IsAttached())
        m_view.GetControlBar().ForceLatch(static_cast<int>(nId), bLatched);
}

void CViewHandlerSet::SetButtonTip(UINT nId, const CString& strTip)
{
    CViewControlBar& bar = m_view.GetControlBar();
    CWnd* pButton = m_view.GetDlgItem(static_cast<int>(nId));
    // The tip is stored under the button's window, so the bar, the button and the tooltip window
    // all have to exist before the text can be changed.
    if (bar.IsAttached() && pButton != nullptr && bar.GetToolTips().GetSafeHwnd() != NULL)
        bar.GetToolTips().UpdateTipText(strTip, pButton);
}

void CViewHandlerSet::RefreshChannelButtons()
{
    if (m_view.GetControlBar().IsAttached())
        m_view.GetControlBar().UpdateChannelButtons();
}

void CViewHandlerSet::UpdateButtons()
{
    if (m_view.GetControlBar().IsAttached())
        m_view.GetControlBar().UpdateButtons();
}

void CViewHandlerSet::SetTransportLatch(int nIndex)
{
    if (m_view.GetControlBar().IsAttached())
        m_view.GetControlBar().SetTransportLatch(nIndex);
}

int CViewHandlerSet::GetSliderPos(UINT nId) const
{
    // A slider that does not exist reads as position 0, and GetSliderMax gives 0 for it too, so a
    // caller that divides by the maximum has to allow for zero.
    CBitmapSliderCtrl* pSlider = m_view.GetControlBar().GetSlider(static_cast<int>(nId));
    return pSlider != nullptr ? pSlider->GetPos() : 0;
}

int CViewHandlerSet::GetSliderMax(UINT nId) const
{
    CBitmapSliderCtrl* pSlider = m_view.GetControlBar().GetSlider(static_cast<int>(nId));
    return pSlider != nullptr ? pSlider->GetRangeMax() : 0;
}

void CViewHandlerSet::SetSliderPos(UINT nId, int nPos)
{
    if (CBitmapSliderCtrl* pSlider = m_view.GetControlBar().GetSlider(static_cast<int>(nId)))
        pSlider->SetPos(nPos);
}

void CViewHandlerSet::SetSliderRange(UINT nId, int nMax)
{
    if (CBitmapSliderCtrl* pSlider = m_view.GetControlBar().GetSlider(static_cast<int>(nId)))
        pSlider->SetRangeMax(nMax, TRUE);
}

void CViewHandlerSet::EnableSlider(UINT nId, BOOL bEnable)
{
    if (CBitmapSliderCtrl* pSlider = m_view.GetControlBar().GetSlider(static_cast<int>(nId)))
        pSlider->EnableWindow(bEnable);
}

// ---- panels -------------------------------------------------------------------------------------------

void CViewHandlerSet::ShowPanel(int nPanel)
{
    m_view.ShowPanel(nPanel);
}

void CViewHandlerSet::RefreshPanels(BOOL bPanTiltOnly)
{
    // The pan/tilt panel and its output strip from the selected site's channel; the joystick
    // takes the channel's capability word.
    m_view.RefreshPanTiltPanel(TRUE);
    m_view.RefreshJoystickCaps(TRUE);
    if (!bPanTiltOnly)
        RefreshOverlayPanel();
}

void CViewHandlerSet::RefreshAuxPanel()
{
    m_view.RefreshOutputStrip();
}

void CViewHandlerSet::RefreshOverlayPanel()
{
    // While the overlay panel is the shown one: the selected site's current channel values
    // and channel table when it is connected and live, else nothing usable.
    if (m_view.GetOverlayPanel() == nullptr || m_view.GetPanelState() != CPellisarView::PANEL_OVERLAY)
        return;
    // The sites are read through the panes object, and one pane number serves the connection test
    // and both reads, so the values and the channel table belong to the same site.
    IViewSiteControl& sites = m_view.GetPanes();
    const int nPane = m_view.GetSelectedPane();
    if (!sites.IsConnected(nPane) || sites.GetMode(nPane) != static_cast<int>(SESSION_LIVE))
    {
        // Two null pointers clear the panel, so values of a site that was shown before do not stay
        // on it.
        SetOverlayPanel(nullptr, nullptr);
        return;
    }
    int values[3] = {};
    sites.GetOverlayValues(nPane, values);
    // Filled into the member and not into a local array, because the panel keeps the pointer after
    // this method returns. A local table would be gone by the time the panel read it again.
    sites.GetChannelPresence(nPane, m_overlayPresent);
    SetOverlayPanel(values, m_overlayPresent);
}

void CViewHandlerSet::SetOverlayPanel(const int* pValues, const int* pPresent)
{
    // Not tested for null here: both callers make sure first that the panel exists. pValues has to
    // point to three entries, in the order mode, toggle state, number. The number is cut to one
    // byte, so 300 would arrive as 44 (300 - 256).
    IViewOverlayPanel* pPanel = m_view.GetOverlayPanel();
    if (pValues != nullptr)
        pPanel->SetState(pValues[0], static_cast<unsigned>(pValues[1]), static_cast<BYTE>(pValues[2]), pPresent);
    else
        pPanel->SetState(0, 0, 0, nullptr);
    // Comes after SetState in both cases, so the buttons are set when the panel already has its
    // new state.
    pPanel->EnableChannelButtons();
}

void CViewHandlerSet::ClearPanels()
{
    m_view.RefreshPanTiltPanel(FALSE);
    m_view.RefreshJoystickCaps(FALSE);
    // A panel that is not the shown one is left alone and keeps its last state;
    // RefreshOverlayPanel likewise skips it until it is shown.
    if (m_view.GetOverlayPanel() != nullptr && m_view.GetPanelState() == CPellisarView::PANEL_OVERLAY)
        SetOverlayPanel(nullptr, nullptr);
}

void CViewHandlerSet::ResetPlaybackControls(int)
{
}

// ---- view-wide operations ---------------------------------------------------------------------------

void CViewHandlerSet::CloseAllSessions()
{
    m_barHost.CloseAllPanes();
}

void CViewHandlerSet::CloseSelectedPane()
{
    m_barHost.CloseSelectedPane();
}

void CViewHandlerSet::OnFileOpen()
{
    // Posted, so the open command runs from the message loop after the calling handler has
    // returned. The zero high word and zero last argument give it the form of a menu command.
    m_view.PostMessage(WM_COMMAND, MAKEWPARAM(ID_CONTEXT_OPEN, 0), 0);
}

void CViewHandlerSet::ExitApplication()
{
    m_barHost.CloseMainWindow();
}

BOOL CViewHandlerSet::IsZoomMode() const
{
    // Reads the flag that CViewBarHost::SetZoomMode writes. Any value but 0 counts as on, and
    // without an image set the mode is off.
    AppImageSet* pImages = m_app.GetImages();
    return pImages != nullptr && pImages->nZoomMode != 0;
}

void CViewHandlerSet::SetZoomMode(BOOL bOn)
{
    m_barHost.SetZoomMode(bOn);
}

void CViewHandlerSet::SetAlarmClick(BOOL bOn)
{
    m_view.SetAlarmClick(bOn);
}

void CViewHandlerSet::KillTimer(UINT_PTR nId)
{
    m_view.StopTimer(nId);
}

void CViewHandlerSet::StopTouring()
{
    m_view.StopTouring();
}

// ---- the view's workers ----------------------------------------------------------------------------

BOOL CViewHandlerSet::IsEventServerRunning() const
{
    // The flag holds what the last Start made here returned; the worker itself is not asked. A
    // server that failed to start therefore counts as not running.
    return m_view.m_pEventServer != nullptr && m_bEventServerRunning;
}

void CViewHandlerSet::StartEventServer()
{
    if (m_view.m_pEventServer != nullptr)
        m_bEventServerRunning = m_view.m_pEventServer->Start();
}

void CViewHandlerSet::StopEventServer()
{
    if (m_view.m_pEventServer != nullptr)
        m_view.m_pEventServer->Stop();
    // Cleared even when there is no worker, so a server the view gets later is not reported as
    // running before it has been started.
    m_bEventServerRunning = FALSE;
}

void CViewHandlerSet::StartWatchdog(int nMinutes)
{
    // The Option sheet's new period, before the options are read again.
    if (auto* pPeriodic = dynamic_cast<IViewPeriodicWorker*>(m_view.m_pWatchdog))
    {
        pPeriodic->StartPeriod(nMinutes);
    }
    else if (m_view.m_pWatchdog != nullptr)
    {
        // Reached when the watchdog exists but takes no period: nMinutes is then unused, and a
        // stop and start makes the worker begin afresh. A missing watchdog gets here as well,
        // since dynamic_cast of null gives null, and the test above then skips it.
        m_view.m_pWatchdog->Stop();
        m_view.m_pWatchdog->Start();
    }
}

void CViewHandlerSet::OnOptionsReloaded()
{
    m_view.ApplyJoystickButtons();
}

void CViewHandlerSet::StopWatchdog()
{
    if (m_view.m_pWatchdog != nullptr)
        m_view.m_pWatchdog->Stop();
}

IViewWorker* CViewHandlerSet::GetEventThread()
{
    // The worker stays the view's; the caller gets a plain pointer that can be null.
    return m_view.m_pEventThread;
}
