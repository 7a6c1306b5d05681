/*
 * Turns messages about sessions into calls on the view, the sites and the group buttons.
 * OnPaneOpenFile does not open anything itself: it fills m_fileRecord and posts its address as
 * WM_OPEN_SESSION, the message OnOpenSession answers. After a site has opened or stopped,
 * OnSiteButtons first brings sliders and panels in line, through RefreshFromRecord when it gets a
 * record, and then updates the bar. SetWindow must come before the first dropped file, or the
 * record is filled but nothing is posted.
 */
#include "CViewSessionHandlers.h"

#include "CViewGroupButtons.h"
#include "CViewPanorama.h"
#include "IViewCommandHost.h"
#include "IViewSiteControl.h"
#include "OptionSettings.h"
#include "SiteFlags.h"
#include "ViewCommandIds.h"
#include "ViewMessages.h"

CViewSessionHandlers::CViewSessionHandlers(IViewCommandHost& view, IViewSiteControl& sites,
                                           const OptionSettings& options, CViewPanorama& panorama,
                                           CViewGroupButtons& groupButtons)
    : m_view(view), m_sites(sites), m_options(options), m_panorama(panorama), m_groupButtons(groupButtons)
{
}

LRESULT CViewSessionHandlers::OnOpenSession(int nPane, const SessionRecord& record)
{
    if (nPane < 0 || nPane >= IViewSites::kPaneCount)
        return 1;
    DWORD dwKind = OPEN_KIND_PLAIN;
    // Panorama takes over the whole display: the old sessions are closed before the new one opens,
    // and the requested pane is dropped for pane 0, which the rest of the method then uses.
    if (m_options.bPanorama)
    {
        m_view.CloseAllSessions();
        m_panorama.SwitchZoomOff();
        m_view.SelectPane(0);
        nPane = 0;
        dwKind = OPEN_KIND_ALL_PANES;
    }

    // ToggleRealTime flips the state, so it is compared first; an unconditional call would undo a
    // setting that was already right. With Panorama on, real time is not wanted, whatever the
    // option says.
    const BOOL bWantRealTime = m_options.bRealTime && !m_options.bPanorama;
    if (m_sites.IsRealTime(nPane) != bWantRealTime)
        m_sites.ToggleRealTime(nPane);

    // The record names the pane it is shown in.
    SessionRecord opened = record;
    opened.pane = static_cast<DWORD>(nPane);
    const BOOL bOpened = m_sites.OpenSession(nPane, opened, dwKind);
    m_sites.SetOpenKind(nPane, dwKind);

    // Read after the Panorama step, which may have moved the selection.
    const int nSelected = m_view.GetSelectedPane();
    if (bOpened && nPane == nSelected)
    {
        m_view.EnableButton(ID_VIEW_FILE_OPEN, FALSE);
        m_view.EnableButton(ID_VIEW_CLOSE_PANE_BUTTON, TRUE);
        m_view.EnableButton(ID_VIEW_CLOSE_ALL_BUTTON, TRUE);
    }
    // A session opened: the whole bar follows it (CLOSE ALL too when another pane opened).
    if (bOpened)
        m_view.UpdateButtons();
    // This runs even if the open failed. When pane 3 is opened while pane 0 is selected, pane 3 is
    // muted unless bAllAudio is set; bDisableAudio mutes it in either case.
    if (m_options.bDisableAudio || (nPane != nSelected && !m_options.bAllAudio))
        m_sites.MuteAudio(nPane);
    return 1;
}

LRESULT CViewSessionHandlers::OnPaneOpenFile(int nPane, LPCTSTR pszPath)
{
    if (nPane < 0 || nPane >= IViewSites::kPaneCount || pszPath == NULL)
        return 0;
    // Kept in a member because PostMessage returns before the message is handled and passes only
    // the address; a local record would be gone by then.
    m_fileRecord = SessionRecord();
    m_fileRecord.mode = SESSION_LOCAL_FILE;
    m_fileRecord.server = pszPath;
    m_fileRecord.channel = 0;
    m_fileRecord.pane = static_cast<DWORD>(nPane);
    if (m_hWnd != NULL)
        ::PostMessage(m_hWnd, WM_OPEN_SESSION, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(&m_fileRecord));
    return 0;
}

void CViewSessionHandlers::RefreshFromRecord(const SessionRecord& record)
{
    const int nPane = static_cast<int>(record.pane);
    // The sliders and panels show the selected pane alone, and a site in the middle of opening or
    // closing is left as it is.
    if (nPane != m_view.GetSelectedPane() || m_sites.HasBusyFlag(nPane))
        return;
    switch (record.mode)
    {
    case SESSION_LIVE:
        m_view.RefreshPanels(FALSE);
        // The volume slider runs backwards: with a maximum of 10000, a level of 7000 puts it at
        // 3000.
        m_view.SetSliderPos(ID_VIEW_VOLUME_SLIDER, m_view.GetSliderMax(ID_VIEW_VOLUME_SLIDER) - m_sites.GetAudioLevel(nPane));
        break;
    case SESSION_PLAYBACK:
    case SESSION_LOCAL_FILE:
        // The range goes first, so that the position is set against this recording's length.
        m_view.SetSliderRange(ID_VIEW_POSITION_SLIDER, m_sites.GetLength(nPane));
        m_view.SetSliderPos(ID_VIEW_POSITION_SLIDER, m_sites.GetPosition(nPane));
        m_view.SetSliderPos(ID_VIEW_SPEED_SLIDER, m_sites.GetSpeed(nPane));
        m_view.ClearPanels();
        break;
    case SESSION_PLAYBACK_RECORD:
        m_view.SetSliderRange(ID_VIEW_POSITION_SLIDER, m_sites.GetLength(nPane));
        m_view.SetSliderPos(ID_VIEW_POSITION_SLIDER, m_sites.GetPosition(nPane));
        break;
    default:
        break;
    }
}

// The meaning of lParam depends on wParam: for 1 it is the address of a record, which must still
// be valid when this runs, and for 0 a plain pane index. Other values, and a null record, only get
// the button refresh.
LRESULT CViewSessionHandlers::OnSiteButtons(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 1)
    {
        if (const SessionRecord* pRecord = reinterpret_cast<const SessionRecord*>(lParam))
            RefreshFromRecord(*pRecord);
    }
    else if (wParam == 0)
    {
        const int nPane = static_cast<int>(lParam);
        if (nPane == m_view.GetSelectedPane() && !m_sites.IsConnected(nPane))
        {
            m_view.SetSliderPos(ID_VIEW_POSITION_SLIDER, 0);
            m_view.SetSliderPos(ID_VIEW_SPEED_SLIDER, 0);
            m_view.SetSliderPos(ID_VIEW_VOLUME_SLIDER, 0);
            m_view.ClearPanels();
        }
    }
    // A site opened or stopped: the bar's buttons and latch follow the selected pane (and
    // CLOSE ALL every pane), whichever way the session came or went.
    m_view.UpdateButtons();
    m_groupButtons.Refresh();
    return 0;
}

LRESULT CViewSessionHandlers::OnSiteRefresh()
{
    m_view.UpdateButtons();
    m_groupButtons.Refresh();
    return 0;
}

LRESULT CViewSessionHandlers::OnJoystick(int nCode, LPARAM nValue)
{
    const int nPane = m_view.GetSelectedPane();
    if (!m_sites.IsConnected(nPane))
        return 0;
    // A connected site that is not live, or a code outside the range, gets no command, yet the
    // result is still 1.
    if (m_sites.GetMode(nPane) == static_cast<int>(SESSION_LIVE) && nCode >= SITE_COMMAND_PAN_TILT && nCode <= SITE_COMMAND_LAST)
        m_sites.SendCommand(nPane, nCode, static_cast<int>(nValue));
    return 1;
}

LRESULT CViewSessionHandlers::OnSiteFileList()
{
    m_view.StopTouring();
    return 1;
}
