/*
 * Sorts one site message by its code into selection, refresh and layout calls on the view. The
 * alarm and double-click paths share m_nRememberedLayout, while ShowAlone and ShowSixteen choose
 * between the full-screen and the windowed call. The alarm count is read afresh from the sites on
 * each alarm message, so it must be up to date before the code is sent.
 */
#include "CViewSiteNotify.h"

#include "CViewGroupButtons.h"
#include "IViewCommandHost.h"
#include "IViewSiteControl.h"

namespace
{
enum SiteNotifyCode
{
    NOTIFY_SELECT = 50,
    NOTIFY_STREAM_RESTARTED = 51,
    NOTIFY_CHANNEL_INFO = 52,
    NOTIFY_NOTHING = 53,
    NOTIFY_SEEK_DONE = 54,
    NOTIFY_CAMERA_EVENT = 55,
    NOTIFY_LONE_PANE = 56,
    NOTIFY_ALARM_ON = 57,
    NOTIFY_ALARM_OFF = 58,
    NOTIFY_CHANNEL_SETTINGS = 59,
    NOTIFY_RECORDER_READY = 60,
    NOTIFY_OUTPUTS = 61,
};

const int kPlaybackResetOffset = 12;
}

CViewSiteNotify::CViewSiteNotify(IViewCommandHost& view, IViewSiteControl& sites, CViewGroupButtons& groupButtons)
    : m_view(view), m_sites(sites), m_groupButtons(groupButtons)
{
}

LRESULT CViewSiteNotify::OnSiteNotify(WPARAM nCode, LPARAM lParam)
{
    const int nPane = static_cast<int>(lParam);
    const BOOL bValidPane = nPane >= 0 && nPane < IViewSites::kPaneCount;
    // The panels show the selected pane, so the codes that refresh them do nothing for another
    // pane.
    const BOOL bSelected = bValidPane && nPane == m_view.GetSelectedPane();
    switch (nCode)
    {
    case NOTIFY_SELECT:
        if (bValidPane)
            m_view.SelectPane(nPane);
        break;
    case NOTIFY_STREAM_RESTARTED:
        if (bSelected)
        {
            m_groupButtons.Refresh();
            m_view.RefreshPanels(FALSE);
        }
        break;
    case NOTIFY_CHANNEL_INFO:
        if (bSelected)
            m_view.RefreshPanels(TRUE);
        break;
    case NOTIFY_SEEK_DONE:
        // Here lParam is a value, not a pane: 20 reaches the view as 20 - 12 = 8.
        m_view.ResetPlaybackControls(static_cast<int>(lParam) - kPlaybackResetOffset);
        break;
    case NOTIFY_CAMERA_EVENT:
        m_groupButtons.Refresh();
        break;
    case NOTIFY_LONE_PANE:
        OnLonePaneSwitch();
        break;
    case NOTIFY_ALARM_ON:
        if (bValidPane)
            OnAlarmOn(nPane);
        break;
    case NOTIFY_ALARM_OFF:
        OnAlarmOff();
        break;
    case NOTIFY_CHANNEL_SETTINGS:
        if (bSelected)
            m_view.RefreshAuxPanel();
        break;
    case NOTIFY_RECORDER_READY:
        if (bSelected)
            m_groupButtons.Refresh();
        break;
    case NOTIFY_OUTPUTS:
        if (bSelected)
            m_view.RefreshOverlayPanel();
        break;
    default:   // 53 and unknown codes
        break;
    }
    return 0;
}

// Switches between one pane and the layout before it. From 9 panes it stores 9 and shows 1; the
// next call finds 1 and goes back to 9. A remembered 0 or 1 gives nothing to go back to, so 4 is
// used.
void CViewSiteNotify::OnLonePaneSwitch()
{
    if (m_view.IsFullScreen())
        return;
    const int nSelected = m_view.GetSelectedPane();
    if (m_view.GetScreenMode() == 1)
    {
        const int nBack = m_nRememberedLayout > 1 ? m_nRememberedLayout : 4;
        m_view.SetScreenMode(nBack, nSelected, TRUE);
    }
    else
    {
        m_nRememberedLayout = m_view.GetScreenMode();
        m_view.SetScreenMode(1, nSelected, TRUE);
    }
}

void CViewSiteNotify::ShowAlone(int nPane, int nFullScreenMode)
{
    if (m_view.IsFullScreen())
        m_view.ShowFullScreen(nFullScreenMode, nPane);
    else
        m_view.SetScreenMode(1, nPane, TRUE);
}

void CViewSiteNotify::ShowSixteen(int nPane)
{
    if (m_view.IsFullScreen())
        m_view.ShowFullScreen(16, nPane);
    else
        m_view.SetScreenMode(16, nPane, TRUE);
}

void CViewSiteNotify::OnAlarmOn(int nPane)
{
    m_view.SetAlarmClick(TRUE);
    // Only the first alarm of a burst stores the layout and pane; a later one would overwrite them
    // with the alarm layout itself. The flag falls when OnAlarmOff finds no alarm left.
    if (!m_bAlarmBurst)
    {
        m_bAlarmBurst = TRUE;
        m_nRememberedLayout = m_view.IsFullScreen() ? m_view.GetFullScreenLayout() : m_view.GetScreenMode();
        m_nRememberedPane = m_view.GetSelectedPane();
    }
    const int nAlarms = m_sites.GetAlarmCount();
    if (nAlarms == 1)
    {
        // Saves a layout call that would change nothing; in full screen the pane does not count as
        // alone, so ShowAlone runs.
        const BOOL bAlreadyAlone =
            !m_view.IsFullScreen() && m_view.GetScreenMode() == 1 && m_view.GetSelectedPane() == nPane;
        if (!bAlreadyAlone)
            ShowAlone(nPane, 16);
    }
    else if (nAlarms > 1 && m_view.GetScreenMode() != 16)
        ShowSixteen(nPane);
}

void CViewSiteNotify::OnAlarmOff()
{
    const int nAlarms = m_sites.GetAlarmCount();
    if (nAlarms <= 0)
    {
        // The remembered layout and pane are kept, so a later double click can still return to
        // that layout.
        m_view.SetAlarmClick(FALSE);
        m_bAlarmBurst = FALSE;
        return;
    }
    if (nAlarms == 1)
    {
        // The count says that one pane is in alarm but not which, so the first active one from
        // pane 0 up is taken. If none is found, the layout stays.
        for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
        {
            if (m_sites.IsAlarmActive(nPane))
            {
                ShowAlone(nPane, 1);
                return;
            }
        }
        return;
    }
    // With several panes still in alarm, the pane selected before the burst is passed on rather
    // than an alarm pane; -1 means none was remembered.
    if (m_view.GetScreenMode() != 16)
        ShowSixteen(m_nRememberedPane >= 0 ? m_nRememberedPane : m_view.GetSelectedPane());
}
