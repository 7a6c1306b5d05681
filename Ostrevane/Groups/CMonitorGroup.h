#pragma once
// CMonitorGroup: one monitoring group, a named set of up to sixteen recorder sessions, one
// per pane slot, that the operator connects in one step (group page, group button,
// touring). Owned by the list that holds it (CMonitorGroupList).
//
// A slot is in use when its address is not empty. Its flag is the site kind the group page
// took it from: 1 a LAN site (the constructed value), 0 a dial-up site, whose address text
// is the phone number. The seven texts are those of the site dialog: site name, address,
// user, password, channel number (decimal text), the switch route (the dialog's extra
// text, "a/b") and the site's description.

#include "CString.h"

// The seven texts and the flag of one slot, as a value.
struct GroupSlot
{
    int nFlag = 1;
    CString strSiteName = "empty";
    CString strAddress;
    CString strChannel;
    CString strUser;
    CString strPassword;
    CString strSwitchRoute;
    CString strExtra;
};

class CMonitorGroup
{
public:
    static const int kSlotCount = 16;
    // The site name of a slot nobody filled.
    static const char kEmptySiteName[];

    explicit CMonitorGroup(LPCTSTR pszName);

    CMonitorGroup(const CMonitorGroup&) = default;
    CMonitorGroup& operator=(const CMonitorGroup&) = default;

    void SetName(LPCTSTR pszName) { m_strName = pszName; }

    // Slot nSlot (0..15) as a value, and written from one.
    GroupSlot GetSlot(int nSlot) const;
    void SetSlot(int nSlot, const GroupSlot& slot);
    // Slot nSlot back to its constructed state (flag 1, "empty", other texts empty).
    void ClearSlot(int nSlot);
    BOOL IsSlotInUse(int nSlot) const { return !m_arrAddress[nSlot].IsEmpty(); }

    int m_nSlotFlag[kSlotCount];
    CString m_arrSiteName[kSlotCount];
    CString m_arrAddress[kSlotCount];
    CString m_arrUser[kSlotCount];
    CString m_arrPassword[kSlotCount];
    CString m_arrChannel[kSlotCount];
    CString m_arrSwitchRoute[kSlotCount];
    CString m_arrExtra[kSlotCount];
    CString m_strName;
    int m_nScheduleOrder = -1; // touring order; -1: not toured
    int m_nGroupNo = -1;       // the group button's number; -1: none
};
