#pragma once
// CMonitorGroupList: the list of monitoring groups with its touring position, without the
// store (CGroupTouring adds the registry). The list owns its groups: removing or clearing
// deletes them, and so does the destructor. A group is held at most once.
//
// Touring walks the list in its order, which SortByScheduleOrder makes ascending schedule
// order with the unscheduled groups (-1) last, skipping those and wrapping from the tail
// to the head:
//
//     list.SortByScheduleOrder();
//     CMonitorGroup* pNext = list.GetNextScheduledGroup(FALSE);   // look ahead
//     CMonitorGroup* pGroup = list.GetNextScheduledGroup(TRUE);   // take the step
//
// The touring position is the entry at which the next search starts; null starts at the
// head. Removing the group at the position moves the position to the entry after it (null
// after the last). Main thread only.

#include "CMonitorGroup.h"
#include "CNamedLists.h"
#include "CTypedPtrList.h"

class CMonitorGroupList
{
public:
    CMonitorGroupList();
    ~CMonitorGroupList();

    CMonitorGroupList(const CMonitorGroupList&) = delete;
    CMonitorGroupList& operator=(const CMonitorGroupList&) = delete;

    int GetCount() const { return static_cast<int>(m_groups.GetCount()); }
    BOOL IsEmpty() const { return m_groups.IsEmpty(); }
    // The group at list index nIndex, null outside 0..count - 1.
    CMonitorGroup* GetGroupAt(int nIndex) const;
    // List index of the group, -1 when the list does not hold it.
    int IndexOf(const CMonitorGroup* pGroup) const;
    POSITION GetHeadPosition() const { return m_groups.GetHeadPosition(); }
    CMonitorGroup* GetNext(POSITION& rPosition) const { return m_groups.GetNext(rPosition); }

    // The listed group of that name, or a new one appended at the tail.
    CMonitorGroup* AddGroup(LPCTSTR pszName);
    // A new group of that name at the tail, even when the name is listed already.
    CMonitorGroup* AppendGroup(LPCTSTR pszName);
    // The first group of that name (exact, case-sensitive), or null.
    CMonitorGroup* FindGroup(LPCTSTR pszName) const;
    // The first group whose group number is nNumber, or null.
    CMonitorGroup* FindGroupByNumber(int nNumber) const;
    // Removes and deletes every group of that name.
    void RemoveGroup(LPCTSTR pszName);
    // Deletes every group; no current group, touring from the head.
    void RemoveAllGroups();
    // Every group's schedule order becomes -1.
    void ClearScheduleOrder();
    // Exchanges the groups at two list indexes; nothing when either is out of range.
    void SwapGroups(int nFirst, int nSecond);
    // Ascending schedule order (group number), compared unsigned, so -1 goes last.
    void SortByScheduleOrder();
    void SortByGroupNo();

    // The group becomes current and touring goes on after it (from the head after the
    // last). A group the list does not hold (or null) clears both.
    void SetCurrentGroup(CMonitorGroup* pGroup);
    CMonitorGroup* GetCurrentGroup() const { return m_pCurrentGroup; }
    // The group at the touring position (where the next search starts), or null when the
    // position is at the head.
    CMonitorGroup* GetTourPositionGroup() const;
    // The next group, from the touring position on, whose schedule order is not -1; null
    // when the list holds none. With bAdvance it becomes current and the position moves
    // past it; without, nothing changes (a look-ahead).
    CMonitorGroup* GetNextScheduledGroup(BOOL bAdvance);

private:
    // Sorts by the key, compared as unsigned numbers, with an exchange sort.
    template<typename TKey> void SortBy(TKey key);
    // The entry after pos, null after the tail.
    POSITION NextPosition(POSITION pos) const;

    CTypedPtrList<CPtrList, CMonitorGroup*> m_groups;
    CMonitorGroup* m_pCurrentGroup = nullptr;
    POSITION m_posTour = nullptr;
};
