/*
 * Finds the monitoring groups through the view's session link at each call and keeps nothing
 * itself, so a link that appears or goes is noticed at once.
 */
#include "CViewGroupsLink.h"

#include "CGroupTouring.h"
#include "CPellisarView.h"
#include "CViewSessionLink.h"

int CViewGroupsLink::GetGroupCount() const
{
    CViewSessionLink* pLink = m_view.GetSessionLink();
    return pLink != nullptr ? pLink->Touring().Groups().GetCount() : 0;
}

BOOL CViewGroupsLink::GetGroupName(int nNumber, CString& rName) const
{
    CViewSessionLink* pLink = m_view.GetSessionLink();
    const CMonitorGroup* pGroup = pLink != nullptr ? pLink->Touring().Groups().FindGroupByNumber(nNumber) : nullptr;
    // rName is written only for a group that was found; otherwise the caller's text stays as it
    // was.
    if (pGroup == nullptr)
        return FALSE;
    rName = pGroup->m_strName;
    return TRUE;
}

BOOL CViewGroupsLink::ConnectGroup(int nNumber)
{
    CViewSessionLink* pLink = m_view.GetSessionLink();
    return pLink != nullptr && pLink->Touring().ConnectGroupByNumber(nNumber);
}
