#pragma once
// CGroupTouring: the monitoring groups with their touring position (CMonitorGroupList)
// and their store in the registry: HKEY_CURRENT_USER "Software\Brellvik\<program>\MUserGroup"
// (GroupStoreFormat), or a key of the caller's choice.
//
//     CGroupTouring groups;
//     groups.LoadGroups();            // appends: empty the list first to reload
//     groups.SortByScheduleOrder();
//     ...
//     groups.SaveGroups();
//
// Main thread only.

#include "CMonitorGroupList.h"

class CGroupTouring : public CMonitorGroupList
{
public:
    // The program's store.
    CGroupTouring();
    // The store at pszKeyPath under HKEY_CURRENT_USER.
    explicit CGroupTouring(LPCTSTR pszKeyPath);

    // Writes the whole list to the store (the groups themselves do not change); always TRUE.
    BOOL SaveGroups();
    // Appends the stored groups; FALSE when a slot text was malformed (that slot is left
    // empty, the rest is loaded).
    BOOL LoadGroups();

    const CString& GetStoreKey() const { return m_strStoreKey; }
    // The program's store key, from the program file's name.
    static CString ProgramStoreKey();

private:
    CString m_strStoreKey;
};
