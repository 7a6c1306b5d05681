/*
 * Ties the group list to a registry key chosen at construction; saving and loading each open a
 * store on that key and leave the format to GroupStoreFormat.
 */
#include "CGroupTouring.h"

#include "CRegistryGroupStore.h"
#include "GroupStoreFormat.h"

#include <windows.h>

CGroupTouring::CGroupTouring()
    : m_strStoreKey(ProgramStoreKey())
{}

CGroupTouring::CGroupTouring(LPCTSTR pszKeyPath)
    : m_strStoreKey(pszKeyPath)
{}

CString CGroupTouring::ProgramStoreKey()
{
    char path[MAX_PATH] = "";
    const DWORD nLength = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, so an empty text is passed instead; a
    // failed call returns 0 and gives the same.
    return GroupStoreFormat::StoreKeyForProgram(CString(path, nLength < MAX_PATH ? static_cast<int>(nLength) : 0));
}

BOOL CGroupTouring::SaveGroups()
{
    CRegistryGroupStore store(m_strStoreKey);
    return GroupStoreFormat::SaveGroupList(*this, store);
}

BOOL CGroupTouring::LoadGroups()
{
    const CRegistryGroupStore store(m_strStoreKey);
    return GroupStoreFormat::LoadGroupList(*this, store);
}
