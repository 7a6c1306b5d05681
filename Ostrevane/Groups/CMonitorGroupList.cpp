/*
 * Keeps the monitoring groups as owned pointers in a linked list, together with two pieces of
 * touring state: the current group and the list entry at which the next search starts. Lookups
 * walk from the head, so the first match wins where names or numbers repeat. Sorting exchanges the
 * pointers stored in the entries and leaves the entries themselves in place. Whatever deletes a
 * group must first bring both touring members up to date, since they point into the list without
 * owning anything.
 */
#include "CMonitorGroupList.h"

#include <cstring>

namespace {
// Entries are allocated in blocks of ten; this is a growth step, not a limit on the number of
// groups.
const INT_PTR kBlockSize = 10;
}

CMonitorGroupList::CMonitorGroupList()
    : m_groups(kBlockSize)
{}

CMonitorGroupList::~CMonitorGroupList()
{
    RemoveAllGroups();
}

CMonitorGroup* CMonitorGroupList::GetGroupAt(int nIndex) const
{
    // FindIndex walks the entries, so a lookup costs more the further the index lies from the
    // head.
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_groups.GetAt(m_groups.FindIndex(nIndex));
}

int CMonitorGroupList::IndexOf(const CMonitorGroup* pGroup) const
{
    int nIndex = 0;
    for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr; ++nIndex)
    {
        // Only addresses are compared, so pGroup is never dereferenced.
        if (m_groups.GetNext(pos) == pGroup)
            return nIndex;
    }
    return -1;
}

CMonitorGroup* CMonitorGroupList::AddGroup(LPCTSTR pszName)
{
    CMonitorGroup* pGroup = FindGroup(pszName);
    return pGroup != nullptr ? pGroup : AppendGroup(pszName);
}

CMonitorGroup* CMonitorGroupList::AppendGroup(LPCTSTR pszName)
{
    // The list owns the new group from here on; the returned pointer is valid until the group is
    // removed.
    CMonitorGroup* pGroup = new CMonitorGroup(pszName);
    m_groups.AddTail(pGroup);
    return pGroup;
}

CMonitorGroup* CMonitorGroupList::FindGroup(LPCTSTR pszName) const
{
    for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;)
    {
        CMonitorGroup* pGroup = m_groups.GetNext(pos);
        if (std::strcmp(pGroup->m_strName, pszName) == 0)
            return pGroup;
    }
    return nullptr;
}

CMonitorGroup* CMonitorGroupList::FindGroupByNumber(int nNumber) const
{
    for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;)
    {
        CMonitorGroup* pGroup = m_groups.GetNext(pos);
        // Groups without a button hold -1, so asking for -1 returns the first of those.
        if (pGroup->m_nGroupNo == nNumber)
            return pGroup;
    }
    return nullptr;
}

void CMonitorGroupList::RemoveGroup(LPCTSTR pszName)
{
    // The name may be a removed group's own text: compare against a copy.
    const CString strName(pszName);
    for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;)
    {
        // GetNext moves pos on before the entry is removed, because RemoveAt frees the entry and
        // pos could not be advanced from it afterwards.
        const POSITION current = pos;
        CMonitorGroup* pGroup = m_groups.GetNext(pos);
        if (pGroup->m_strName != strName)
            continue;
        // If the next group has the same name, it is removed in a later pass and the touring
        // position moves on again. With A, B, B, C and the position at the first B, it ends at C.
        if (m_posTour == current)
            m_posTour = pos;
        if (m_pCurrentGroup == pGroup)
            m_pCurrentGroup = nullptr;
        m_groups.RemoveAt(current);
        delete pGroup;
    }
}

void CMonitorGroupList::RemoveAllGroups()
{
    while (!m_groups.IsEmpty())
        delete m_groups.RemoveHead();
    m_pCurrentGroup = nullptr;
    m_posTour = nullptr;
}

void CMonitorGroupList::ClearScheduleOrder()
{
    // The touring position and the current group stay; GetNextScheduledGroup returns null until
    // some group gets an order again.
    for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;)
        m_groups.GetNext(pos)->m_nScheduleOrder = -1;
}

void CMonitorGroupList::SwapGroups(int nFirst, int nSecond)
{
    const int nCount = GetCount();
    if (nFirst < 0 || nSecond < 0 || nFirst >= nCount || nSecond >= nCount)
        return;
    const POSITION first = m_groups.FindIndex(nFirst);
    const POSITION second = m_groups.FindIndex(nSecond);
    // Only the pointers change places. m_posTour therefore keeps its place in the list and may now
    // stand at the other group, while m_pCurrentGroup still names the same group.
    CMonitorGroup* pFirst = m_groups.GetAt(first);
    m_groups.SetAt(first, m_groups.GetAt(second));
    m_groups.SetAt(second, pFirst);
}

template<typename TKey> void CMonitorGroupList::SortBy(TKey key)
{
    const int nCount = GetCount();
    for (int i = 0; i < nCount - 1; ++i)
    {
        for (int j = i + 1; j < nCount; ++j)
        {
            // The cast turns -1 into 0xFFFFFFFF, so orders 2, -1, 0 sort to 0, 2, -1. Equal keys
            // are not exchanged with each other, but exchanges around them can still change their
            // relative order.
            if (static_cast<DWORD>(key(*GetGroupAt(i))) > static_cast<DWORD>(key(*GetGroupAt(j))))
                SwapGroups(i, j);
        }
    }
}

void CMonitorGroupList::SortByScheduleOrder()
{
    SortBy([](const CMonitorGroup& group) { return group.m_nScheduleOrder; });
}

void CMonitorGroupList::SortByGroupNo()
{
    SortBy([](const CMonitorGroup& group) { return group.m_nGroupNo; });
}

void CMonitorGroupList::SetCurrentGroup(CMonitorGroup* pGroup)
{
    // The pointer is looked up before use, so a group that has left the list cannot become
    // current.
    const POSITION pos = pGroup != nullptr ? static_cast<const CPtrList&>(m_groups).Find(pGroup) : nullptr;
    if (pos == nullptr)
    {
        m_pCurrentGroup = nullptr;
        m_posTour = nullptr;
        return;
    }
    m_pCurrentGroup = pGroup;
    m_posTour = NextPosition(pos);
}

CMonitorGroup* CMonitorGroupList::GetTourPositionGroup() const
{
    return m_posTour != nullptr ? m_groups.GetAt(m_posTour) : nullptr;
}

POSITION CMonitorGroupList::NextPosition(POSITION pos) const
{
    m_groups.GetNext(pos);
    return pos;
}

CMonitorGroup* CMonitorGroupList::GetNextScheduledGroup(BOOL bAdvance)
{
    if (m_groups.IsEmpty())
        return nullptr;
    // The start is fixed before the loop. The search visits each entry at most once, wraps from
    // the tail to the head and stops on coming back here, so a list without scheduled groups ends
    // with null.
    const POSITION start = m_posTour != nullptr ? m_posTour : m_groups.GetHeadPosition();
    POSITION pos = start;
    do
    {
        const POSITION current = pos;
        CMonitorGroup* pGroup = m_groups.GetAt(current);
        pos = NextPosition(current);
        if (pos == nullptr)
            pos = m_groups.GetHeadPosition();
        if (pGroup->m_nScheduleOrder != -1)
        {
            if (bAdvance)
            {
                m_pCurrentGroup = pGroup;
                // This steps from the found entry, not from pos, which may already have wrapped.
                // After the tail the position becomes null, which the next search reads as the
                // head.
                m_posTour = NextPosition(current);
            }
            return pGroup;
        }
    } while (pos != start);
    return nullptr;
}
