/*
 * Answers the control bar's questions and carries out its requests by turning each into calls on
 * the view, its panes, its handler set or the application. No answer is cached: the selected pane,
 * the options and the screen mode are read from the view at each call, so a new selection counts
 * from the next call on. The handler set, the application and the main window may be absent; a
 * query that needs one then gives 0 or FALSE, and a request does nothing.
 */
#include "CViewBarHost.h"

#include "AppImageSet.h"
#include "CPellisarView.h"
#include "CViewHandlerSet.h"
#include "CWinApp.h"
#include "IViewApplication.h"
#include "IViewPanes.h"
#include "ViewMessages.h"

namespace
{
const int kOverlayRight = 6;   // the overlay panel's user right
}

SelectedSiteState CViewBarHost::GetSelectedSite()
{
    return m_view.GetPanes().GetSiteState(m_view.GetSelectedPane());
}

int CViewBarHost::SendSelectedSiteCommand(int nCommand, INT_PTR nArgument)
{
    IViewPanes& panes = m_view.GetPanes();
    // The pane number is read once, so the connection test and the command concern the same pane.
    const int nPane = m_view.GetSelectedPane();
    if (!panes.IsConnected(nPane))
        return 0;
    return panes.SendCommand(nPane, nCommand, nArgument);
}

void CViewBarHost::SetSelectedAudioLevel(int nLevel)
{
    m_view.GetPanes().SetAudioLevel(m_view.GetSelectedPane(), nLevel);
}

void CViewBarHost::SetSelectedSkipNumber(UINT nSkip)
{
    m_view.GetPanes().SetSkipNumber(m_view.GetSelectedPane(), nSkip);
}

CString CViewBarHost::GetChannelName(int nChannel)
{
    return m_view.GetPanes().GetChannelName(m_view.GetSelectedPane(), nChannel);
}

const OptionSettings& CViewBarHost::GetOptions()
{
    return m_view.GetOptions();
}

BOOL CViewBarHost::HasRight(int nRight)
{
    IViewApplication* pApp = m_view.GetApplication();
    // Without an application no right is granted, which also makes HasPanel refuse the overlay
    // panel.
    return pApp != nullptr && pApp->HasRight(nRight);
}

BOOL CViewBarHost::IsAnyPaneInUse()
{
    return m_view.CountBusyPanes() > 0;
}

int CViewBarHost::GetGroupCount()
{
    CViewHandlerSet* pHandlers = m_view.FindHandlers();
    return pHandlers != nullptr ? pHandlers->Groups().GetGroupCount() : 0;
}

void CViewBarHost::RefreshGroupButtons()
{
    if (CViewHandlerSet* pHandlers = m_view.FindHandlers())
        pHandlers->GroupButtons().Refresh();
}

int CViewBarHost::GetScreenMode()
{
    return m_view.GetScreenMode();
}

BOOL CViewBarHost::HasPanel(int nPanel)
{
    // The overlay panel is shown only for a user who holds its right.
    if (nPanel == CPellisarView::PANEL_OVERLAY && !HasRight(kOverlayRight))
        return FALSE;
    return m_view.HasPanel(nPanel);
}

BOOL CViewBarHost::HasEventList()
{
    return m_view.GetEventThread() != nullptr;
}

BOOL CViewBarHost::CanStartTwoWayAudio()
{
    CViewHandlerSet* pHandlers = m_view.FindHandlers();
    return pHandlers != nullptr && pHandlers->TwoWayAudio().WouldStart();
}

void CViewBarHost::ShowPanel(int nPanel)
{
    m_view.ShowPanel(nPanel);
}

void CViewBarHost::FillPanels(BOOL bFill)
{
    // The pan/tilt panel from the selected site's channel (or cleared); the joystick takes
    // the channel's capability word or none.
    m_view.RefreshPanTiltPanel(bFill);
    m_view.RefreshJoystickCaps(bFill);
}

void CViewBarHost::ApplyCaptionStyle(int nStyle)
{
    IViewPanes& panes = m_view.GetPanes();
    for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
        panes.SetCaptionLevel(nPane, nStyle);
}

void CViewBarHost::NextPage()
{
    m_view.OnNextPage();
}

void CViewBarHost::CloseSelectedPane()
{
    IViewPanes& panes = m_view.GetPanes();
    const int nPane = m_view.GetSelectedPane();
    // The session is closed before the pane is stopped. The last argument is the option turned
    // round: with bShowLastFrame on, StopSession gets FALSE.
    panes.CloseSession(nPane, TRUE);
    panes.StopSession(nPane, FALSE, TRUE, !m_view.GetOptions().bShowLastFrame);
}

void CViewBarHost::CloseAllPanes()
{
    IViewPanes& panes = m_view.GetPanes();
    // Two passes: the first closes the sessions of busy panes only, the second stops each pane,
    // busy or not. All sessions are thus closed before the first pane is stopped.
    for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
        if (panes.IsBusy(nPane))
            panes.CloseSession(nPane, TRUE);
    for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
        panes.StopSession(nPane, FALSE, TRUE, !m_view.GetOptions().bShowLastFrame);
}

void CViewBarHost::SetZoomMode(BOOL bOn)
{
    IViewApplication* pApp = m_view.GetApplication();
    if (pApp == nullptr)
        return;
    // The mode is kept in the application's image set, where CViewHandlerSet::IsZoomMode reads it
    // back; without that set the request is lost.
    if (AppImageSet* pImages = pApp->GetImages())
        pImages->nZoomMode = bOn ? 1 : 0;
}

void CViewBarHost::RepaintView()
{
    // Invalidate needs a window: a null handle would fail MFC's check or ask Windows to repaint
    // all windows.
    if (m_view.GetSafeHwnd() != NULL)
        m_view.Invalidate();
}

void CViewBarHost::KillTouringTimers()
{
    m_view.StopTouring();
}

void CViewBarHost::HangUpDialUpSites()
{
    IViewPanes& panes = m_view.GetPanes();
    for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
        if (panes.HasDialLink(nPane))
            panes.HangUp(nPane);
}

void CViewBarHost::CloseMainWindow()
{
    // Posted and not sent, so the bar's handler that asked for this returns before the window
    // starts to close.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_CLOSE);
}
