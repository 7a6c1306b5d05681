/*
 * Gives one row of buttons two meanings, chosen by bUsingGroupButtons each time it is needed.
 * OnCommand turns an id into a number and either connects that group or sends the channel to the
 * selected pane; Refresh brings the buttons into line with the groups. Nothing is cached, so
 * Refresh must be called again after the option or the groups change.
 */
#include "CViewGroupButtons.h"

#include "IViewCommandHost.h"
#include "IViewGroups.h"
#include "IViewSiteControl.h"
#include "OptionSettings.h"
#include "ViewCommandIds.h"

#include <algorithm>

CViewGroupButtons::CViewGroupButtons(IViewCommandHost& view, IViewSiteControl& sites, IViewGroups& groups,
                                     const OptionSettings& options)
    : m_view(view), m_sites(sites), m_groups(groups), m_options(options)
{
}

// Both id ranges map to 0..15, so the fourth button and the fourth menu item both give 3 and act
// alike.
int CViewGroupButtons::ButtonNumber(UINT nId)
{
    if (nId >= ID_VIEW_CHANNEL_BUTTON_FIRST && nId < ID_VIEW_CHANNEL_BUTTON_FIRST + kButtonCount)
        return static_cast<int>(nId - ID_VIEW_CHANNEL_BUTTON_FIRST);
    if (nId >= ID_VIEW_CHANNEL_ITEM_FIRST && nId < ID_VIEW_CHANNEL_ITEM_FIRST + kButtonCount)
        return static_cast<int>(nId - ID_VIEW_CHANNEL_ITEM_FIRST);
    return -1;
}

BOOL CViewGroupButtons::OnCommand(UINT nId)
{
    const int nNumber = ButtonNumber(nId);
    if (nNumber < 0)
        return FALSE;
    if (m_options.bUsingGroupButtons)
        m_groups.ConnectGroup(nNumber);
    else
        m_sites.SendCommand(m_view.GetSelectedPane(), SITE_COMMAND_CHANNEL, nNumber);
    return TRUE;
}

void CViewGroupButtons::Refresh()
{
    m_view.RefreshChannelButtons();
    if (!m_options.bUsingGroupButtons)
        return;

    for (int n = 0; n < kButtonCount; ++n)
        m_view.EnableButton(ID_VIEW_CHANNEL_BUTTON_FIRST + n, FALSE);

    // A negative count is treated as none and a large one is cut to the row: 20 groups show 16
    // buttons, while 5 fill buttons 0..4 and leave 5..15 to the clearing loop.
    const int nCount = std::max(0, m_groups.GetGroupCount());
    const int nShown = std::min(nCount, kButtonCount);
    for (int n = 0; n < nShown; ++n)
    {
        CString strName;
        // A number without a group is skipped and stays disabled from the first loop, so gaps in
        // the numbering are allowed.
        if (!m_groups.GetGroupName(n, strName))
            continue;
        const UINT nButton = ID_VIEW_CHANNEL_BUTTON_FIRST + n;
        m_view.EnableButton(nButton, TRUE);
        m_view.LatchButton(nButton, FALSE);
        m_view.SetButtonTip(nButton, strName);
    }
    for (int n = nShown; n < kButtonCount; ++n)
    {
        const UINT nButton = ID_VIEW_CHANNEL_BUTTON_FIRST + n;
        m_view.EnableButton(nButton, FALSE);
        m_view.LatchButton(nButton, FALSE);
        m_view.SetButtonTip(nButton, CString());
    }
    m_view.EnableButton(ID_VIEW_GROUP_PREVIOUS, TRUE);
    m_view.EnableButton(ID_VIEW_GROUP_NEXT, TRUE);
}
