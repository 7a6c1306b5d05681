/*
 * Routes the view's commands and its slider and wheel input to whatever carries them out.
 * OnCommand offers an id to the layout and group button parts first, then tries its own switch,
 * and leaves what remains to OnPaneCommand, which works on the pane selected at that moment.
 * Scroll and wheel input also looks up the selected pane on each call, so no pane number is kept
 * between calls. The option sheet and the pop-up menu are set after construction, and their
 * commands do nothing until then.
 */
#include "CViewCommands.h"

#include "CTwoWayAudioStarter.h"
#include "CViewConfigure.h"
#include "CViewGroupButtons.h"
#include "CViewLayoutCommands.h"
#include "CViewPanorama.h"
#include "CViewPopupMenu.h"
#include "IViewApplication.h"
#include "IViewCommandHost.h"
#include "IViewSiteControl.h"
#include "IViewWorker.h"
#include "IViewWorkerControl.h"
#include "SessionRecord.h"
#include "SiteFlags.h"
#include "ViewCommandIds.h"
#include "ViewMessages.h"

#include <commctrl.h>

namespace
{
const int kOverlayRight = 6;
const int kOverlayPanel = 2;
}

CViewCommands::CViewCommands(IViewCommandHost& view, IViewSiteControl& sites, IViewApplication& app,
                             IViewWorkerControl& workers, const Parts& parts)
    : m_view(view), m_sites(sites), m_app(app), m_workers(workers), m_parts(parts)
{
}

// The rectangle is copied and used later, when the pop-up command arrives, so this has to be
// called again whenever the button moves on the screen.
void CViewCommands::SetPopupOwner(HWND hOwner, const RECT& buttonScreenRect)
{
    m_hPopupOwner = hOwner;
    m_popupButton = buttonScreenRect;
}

// TRUE means that the id was recognised, not that something happened: Configure without a sheet,
// or a snapshot of an inactive site, still returns TRUE.
BOOL CViewCommands::OnCommand(UINT nId)
{
    // The short-circuit matters: once the layout part has taken an id, the group buttons are not
    // asked, and neither part's ids reach the switch below.
    if (m_parts.layout.OnCommand(nId) || m_parts.groupButtons.OnCommand(nId))
        return TRUE;
    switch (nId)
    {
    case ID_VIEW_ZOOM_MODE:
        m_parts.panorama.ToggleZoomMode();
        return TRUE;
    case ID_VIEW_FILE_OPEN:
        m_view.OnFileOpen();
        m_view.UpdateButtons();
        return TRUE;
    case ID_VIEW_CLOSE_PANE_BUTTON:
        m_view.CloseSelectedPane();
        return TRUE;
    case ID_VIEW_CONFIGURE:
    case ID_VIEW_MENU_CONFIGURE:
        if (m_pSheet != nullptr)
            m_parts.configure.OnConfigure(*m_pSheet);
        return TRUE;
    case ID_VIEW_OVERLAY_PANEL:
        OnOverlayPanel();
        return TRUE;
    case ID_VIEW_TWO_WAY_AUDIO:
        m_parts.twoWayAudio.OnTwoWayAudio();
        return TRUE;
    case ID_VIEW_SHOW_EVENT_LIST:
        // The pointer is null while no event thread runs; the command then counts as handled
        // without a message being posted.
        if (IViewWorker* pEventThread = m_workers.GetEventThread())
            pEventThread->Post(WM_EVT_SHOW, 1, 0);
        return TRUE;
    case ID_VIEW_CLOSE_ALL_BUTTON:
        // The buttons are updated last so that they reflect the state after the sessions have
        // closed and the touring has stopped.
        m_view.CloseAllSessions();
        m_view.StopTouring();
        m_view.UpdateButtons();
        return TRUE;
    case ID_VIEW_PANORAMA:
        m_parts.panorama.Toggle();
        return TRUE;
    case ID_VIEW_POPUP_MENU:
        if (m_pPopupMenu != nullptr)
            m_pPopupMenu->Show(m_hPopupOwner, m_popupButton);
        return TRUE;
    case ID_VIEW_MENU_EXIT:
        m_view.ExitApplication();
        return TRUE;
    default:
        return OnPaneCommand(nId);
    }
}

// Only snapshot, print and video to top check that the site is active. The captions, pause, seek
// and real time are passed on whatever the connection state.
BOOL CViewCommands::OnPaneCommand(UINT nId)
{
    const int nPane = m_view.GetSelectedPane();
    const BOOL bActive = m_sites.IsConnected(nPane);
    switch (nId)
    {
    case ID_VIEW_SNAPSHOT:
    case ID_VIEW_MENU_SNAPSHOT:
        if (bActive)
            m_sites.SaveSnapshot(nPane);
        return TRUE;
    case ID_VIEW_PRINT:
    case ID_VIEW_MENU_PRINT:
        if (bActive)
            m_sites.PrintPicture(nPane);
        return TRUE;
    case ID_VIEW_SITE_COMMAND_12:
        m_sites.SendCommand(nPane, SITE_COMMAND_SEEK, 0);
        return TRUE;
    case ID_VIEW_CAPTION_SERVER:
        m_sites.ToggleCaption(nPane, CAPTION_SERVER);
        return TRUE;
    case ID_VIEW_CAPTION_TIME:
        m_sites.ToggleCaption(nPane, CAPTION_TIME);
        return TRUE;
    case ID_VIEW_CAPTION_STATUS:
        m_sites.ToggleCaption(nPane, CAPTION_STATUS);
        return TRUE;
    case ID_VIEW_CAPTION_CHANNEL:
        m_sites.ToggleCaption(nPane, CAPTION_CHANNEL);
        return TRUE;
    case ID_VIEW_CAPTION_ALL:
        // Each caption is toggled by itself, not set to a common value: with the server caption on
        // and the other three off, the command leaves the server caption off and the other three
        // on.
        for (PaneCaption caption : {CAPTION_SERVER, CAPTION_TIME, CAPTION_STATUS, CAPTION_CHANNEL})
            m_sites.ToggleCaption(nPane, caption);
        return TRUE;
    case ID_VIEW_PAUSE:
        m_sites.SendCommand(nPane, SITE_COMMAND_PAUSE, 0);
        m_view.SetTransportLatch(0);
        return TRUE;
    case ID_VIEW_VIDEO_TO_TOP:
        if (bActive)
            m_sites.BringVideoToTop(nPane);
        return TRUE;
    case ID_VIEW_REAL_TIME:
        OnRealTime();
        return TRUE;
    default:
        return FALSE;
    }
}

void CViewCommands::OnOverlayPanel()
{
    // Without the right, nothing changes, not even the button latches, so the panel shown before
    // stays in step with its button.
    if (!m_app.HasRight(kOverlayRight))
        return;
    m_view.LatchButton(ID_VIEW_PANEL_PAN_TILT, FALSE);
    m_view.LatchButton(ID_VIEW_PANEL_AUX, FALSE);
    m_view.LatchButton(ID_VIEW_OVERLAY_PANEL, TRUE);
    m_view.ShowPanel(kOverlayPanel);
    m_view.RefreshOverlayPanel();
}

void CViewCommands::OnRealTime()
{
    const int nPane = m_view.GetSelectedPane();
    m_sites.ToggleRealTime(nPane);
    // Read after the toggle, so the slider follows the new flag: real time switched on disables
    // it, switched off enables it. In other session modes the slider is left alone.
    if (m_sites.GetMode(nPane) == static_cast<int>(SESSION_PLAYBACK_RECORD))
        m_view.EnableSlider(ID_VIEW_SPEED_SLIDER, !m_sites.IsRealTime(nPane));
}

void CViewCommands::OnVScroll(UINT nSliderId, UINT nCode, int nPos)
{
    const int nPane = m_view.GetSelectedPane();
    if (nSliderId == ID_VIEW_VOLUME_SLIDER)
    {
        // Dragging only raises the flag that IsVolumeDragging reports; the level is sent once, at
        // the end of the track. Other scroll codes are ignored.
        if (nCode == TB_THUMBTRACK)
            m_bVolumeDrag = TRUE;
        else if (nCode == TB_ENDTRACK)
        {
            m_bVolumeDrag = FALSE;
            // A vertical trackbar has its smallest position at the top, so the value is turned
            // round to make up mean louder: with a maximum of 100, position 30 gives level 70.
            m_sites.SetAudioLevel(nPane, m_view.GetSliderMax(ID_VIEW_VOLUME_SLIDER) - nPos);
        }
        return;
    }
    if (nCode != TB_ENDTRACK || !m_sites.IsConnected(nPane))
        return;
    const DWORD dwMode = static_cast<DWORD>(m_sites.GetMode(nPane));
    const BOOL bPlayback = dwMode == SESSION_PLAYBACK || dwMode == SESSION_PLAYBACK_RECORD || dwMode == SESSION_LOCAL_FILE;
    // A live session takes the skip number at any time, a playback or local file session only
    // while its pump is not in PUMP_PLAY. A negative position becomes 0, since the cast to UINT
    // would turn -1 into 4294967295.
    if (dwMode == SESSION_LIVE || (bPlayback && m_sites.GetPumpMode(nPane) != PUMP_PLAY))
        m_sites.SetSkipNumber(nPane, static_cast<UINT>(nPos < 0 ? 0 : nPos));
}

void CViewCommands::OnHScroll(UINT nSliderId, UINT nCode, int nPos)
{
    if (nSliderId != ID_VIEW_POSITION_SLIDER)
        return;
    m_nSeekPosition = nPos;
    if (nCode == TB_ENDTRACK)
        m_sites.SendCommand(m_view.GetSelectedPane(), SITE_COMMAND_SEEK, m_nSeekPosition);
}

void CViewCommands::OnMouseWheel(int nDelta, POINT ptScreen)
{
    const int nPane = m_view.GetSelectedPane();
    if (!m_sites.IsConnected(nPane))
        return;
    // The open kind is asked only for a connected site; kinds other than plain and group ignore
    // the wheel.
    const DWORD dwKind = m_sites.GetOpenKind(nPane);
    if (dwKind == OPEN_KIND_PLAIN || dwKind == OPEN_KIND_GROUP)
        m_sites.Zoom(nPane, nDelta, ptScreen);
}
