/*
 * Reads the view's live state for the watchdog and delivers its commands synchronously as
 * WM_COMMAND messages.
 */
#include "CMonitorViewLink.h"

#include "CPellisarView.h"

BOOL CMonitorViewLink::IsFullScreen() const
{
    return m_view.IsFullScreen();
}

BOOL CMonitorViewLink::LeavesFullScreenOnAlarm() const
{
    return m_view.GetOptions().bRemoteFullSwitch != 0;
}

void CMonitorViewLink::SendCommand(UINT nId)
{
    m_view.SendMessage(WM_COMMAND, MAKEWPARAM(nId, 0), 0);
}
