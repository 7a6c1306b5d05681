/*
 * Decides how a menu item or command button looks before it shows. OnUpdate first asks Handles
 * whether the id belongs here, then reads the selected pane's site, the full-screen flag and the
 * Panorama option afresh, and sets the item through CCmdUI. The only state kept here is the
 * DirectDraw flag, which holds its last value until SetDirectDraw is called again.
 */
#include "CViewCommandState.h"

#include "CCmdUI.h"
#include "CViewLayoutCommands.h"
#include "IViewCommandHost.h"
#include "IViewSiteControl.h"
#include "OptionSettings.h"
#include "SiteFlags.h"
#include "ViewCommandIds.h"
#include "ViewLayout.h"

CViewCommandState::CViewCommandState(IViewCommandHost& view, IViewSiteControl& sites, const OptionSettings& options)
    : m_view(view), m_sites(sites), m_options(options)
{
}

BOOL CViewCommandState::Handles(UINT nId)
{
    switch (nId)
    {
    case ID_VIEW_FILE_OPEN_MENU:
    case ID_VIEW_TOGGLE_FULL_SCREEN:
    case ID_VIEW_VIDEO_TO_TOP:
    case ID_VIEW_FULL_LAYOUT_FIRST:
    case ID_VIEW_REAL_TIME:
        return TRUE;
    default:
        // The second range starts one past ID_VIEW_FULL_LAYOUT_FIRST because that id has its own
        // case above and its own enabling rule in OnUpdate.
        return (nId >= ID_VIEW_MENU_FIRST && nId <= ID_VIEW_MENU_LAST) ||
               (nId > ID_VIEW_FULL_LAYOUT_FIRST && nId <= ID_VIEW_FULL_LAYOUT_LAST);
    }
}

BOOL CViewCommandState::OnUpdate(CCmdUI* pCmdUI) const
{
    const UINT nId = pCmdUI->m_nID;
    // Has to come before the switch: the default branch there enables whatever id reaches it
    // outside the full-screen layouts, so a foreign id would be switched on by mistake.
    if (!Handles(nId))
        return FALSE;

    const int nPane = m_view.GetSelectedPane();
    const BOOL bActive = m_sites.IsConnected(nPane);
    const BOOL bFullScreen = m_view.IsFullScreen();
    const BOOL bPanorama = m_options.bPanorama != 0;

    switch (nId)
    {
    case ID_VIEW_FILE_OPEN_MENU:
        pCmdUI->Enable(!bActive && !m_sites.HasBusyFlag(nPane));
        break;
    case ID_VIEW_TOGGLE_FULL_SCREEN:
        pCmdUI->Enable(bFullScreen || bActive);
        pCmdUI->SetCheck(bFullScreen ? 1 : 0);
        break;
    case ID_VIEW_VIDEO_TO_TOP:
        pCmdUI->Enable(bActive && !bFullScreen);
        break;
    case ID_VIEW_FULL_LAYOUT_FIRST:
        pCmdUI->Enable(m_bDirectDraw && bActive);
        break;
    case ID_VIEW_REAL_TIME:
        pCmdUI->Enable(!bPanorama && m_sites.GetPumpMode(nPane) == PUMP_PLAY);
        pCmdUI->SetCheck(m_sites.IsRealTime(nPane) ? 1 : 0);
        break;
    case ID_VIEW_MENU_PRINT:
    case ID_VIEW_MENU_SNAPSHOT:
        pCmdUI->Enable(!bPanorama && (m_sites.HasPicture(nPane) || m_sites.GetPumpMode(nPane) == PUMP_STEPPED));
        break;
    default:
        if (nId > ID_VIEW_FULL_LAYOUT_FIRST && nId <= ID_VIEW_FULL_LAYOUT_LAST)
            // A count that is not laid out would change nothing.
            pCmdUI->Enable(bFullScreen && ViewLayout::IsLaidOut(CViewLayoutCommands::FullScreenCount(nId)));
        else   // 33000..33009
            pCmdUI->Enable(TRUE);
        break;
    }
    return TRUE;
}
