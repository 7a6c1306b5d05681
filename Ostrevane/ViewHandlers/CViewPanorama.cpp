/*
 * Flips the Panorama option and the zoom mode and keeps their buttons latched to match. The
 * Panorama flag lives in the shared options and the zoom flag in the view, so this class holds no
 * state of its own.
 */
#include "CViewPanorama.h"

#include "IViewApplication.h"
#include "IViewCommandHost.h"
#include "IViewSiteControl.h"
#include "OptionSettings.h"
#include "ViewCommandIds.h"

CViewPanorama::CViewPanorama(IViewCommandHost& view, IViewSiteControl& sites, IViewApplication& app,
                             OptionSettings& options)
    : m_view(view), m_sites(sites), m_app(app), m_options(options)
{
}

void CViewPanorama::ToggleZoomMode()
{
    const BOOL bOn = !m_view.IsZoomMode();
    m_view.SetZoomMode(bOn);
    m_view.LatchButton(ID_VIEW_ZOOM_MODE, bOn);
}

void CViewPanorama::SwitchZoomOff()
{
    // Goes through ToggleZoomMode so that the button is released together with the mode.
    if (m_view.IsZoomMode())
        ToggleZoomMode();
}

void CViewPanorama::LatchButton()
{
    m_view.LatchButton(ID_VIEW_PANORAMA, m_options.bPanorama != 0);
}

void CViewPanorama::Toggle()
{
    BOOL bInUse = FALSE;
    // Stops at the first pane that is connected or busy; one is enough to close all sessions.
    for (int nPane = 0; nPane < IViewSites::kPaneCount && !bInUse; ++nPane)
        bInUse = m_sites.IsConnected(nPane) || m_sites.HasBusyFlag(nPane);

    m_options.bPanorama = m_options.bPanorama ? 0 : 1;
    // LatchButton reads the option, so it has to follow the flip.
    LatchButton();
    if (bInUse)
        m_view.CloseAllSessions();
    SwitchZoomOff();
    m_app.WriteProfileInt(OptionSettings::kSection, "Panorama", m_options.bPanorama);
}
