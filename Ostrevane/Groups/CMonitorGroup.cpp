/*
 * Keeps a group's slots as parallel arrays, one for each field, with GetSlot gathering one index
 * into a GroupSlot and SetSlot spreading it back. A new slot field has to be added in both.
 */
#include "CMonitorGroup.h"

const char CMonitorGroup::kEmptySiteName[] = "empty";

CMonitorGroup::CMonitorGroup(LPCTSTR pszName)
    : m_strName(pszName)
{
    for (int nSlot = 0; nSlot < kSlotCount; ++nSlot)
        ClearSlot(nSlot);
}

// Returns a copy, so changes reach the group only through SetSlot. nSlot must lie between 0 and
// kSlotCount - 1.
GroupSlot CMonitorGroup::GetSlot(int nSlot) const
{
    GroupSlot slot;
    slot.nFlag = m_nSlotFlag[nSlot];
    slot.strSiteName = m_arrSiteName[nSlot];
    slot.strAddress = m_arrAddress[nSlot];
    slot.strChannel = m_arrChannel[nSlot];
    slot.strUser = m_arrUser[nSlot];
    slot.strPassword = m_arrPassword[nSlot];
    slot.strSwitchRoute = m_arrSwitchRoute[nSlot];
    slot.strExtra = m_arrExtra[nSlot];
    return slot;
}

void CMonitorGroup::SetSlot(int nSlot, const GroupSlot& slot)
{
    m_nSlotFlag[nSlot] = slot.nFlag;
    m_arrSiteName[nSlot] = slot.strSiteName;
    m_arrAddress[nSlot] = slot.strAddress;
    m_arrChannel[nSlot] = slot.strChannel;
    m_arrUser[nSlot] = slot.strUser;
    m_arrPassword[nSlot] = slot.strPassword;
    m_arrSwitchRoute[nSlot] = slot.strSwitchRoute;
    m_arrExtra[nSlot] = slot.strExtra;
}

void CMonitorGroup::ClearSlot(int nSlot)
{
    // What a cleared slot holds is decided by GroupSlot's default values.
    SetSlot(nSlot, GroupSlot());
}
