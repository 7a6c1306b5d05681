/*
 * Maps the group store's relative subkey names to full registry paths and hands each call on to
 * CRegistry. The base path is fixed at construction, and reads, writes and deletions all pass
 * through KeyOf.
 */
#include "CRegistryGroupStore.h"

CRegistryGroupStore::CRegistryGroupStore(LPCTSTR pszKeyPath)
    : m_registry(HKEY_CURRENT_USER)
    , m_strKeyPath(pszKeyPath)
{}

CString CRegistryGroupStore::KeyOf(LPCTSTR pszSubKey) const
{
    // An empty or null subkey means the store's own key; "3" gives the base path followed by "\3".
    if (pszSubKey == nullptr || *pszSubKey == '\0')
        return m_strKeyPath;
    return m_strKeyPath + "\\" + pszSubKey;
}

BOOL CRegistryGroupStore::GetString(LPCTSTR pszSubKey, LPCTSTR pszName, CString& rValue) const
{
    return m_registry.GetString(KeyOf(pszSubKey), pszName, rValue);
}

BOOL CRegistryGroupStore::GetDWORD(LPCTSTR pszSubKey, LPCTSTR pszName, DWORD& rValue) const
{
    return m_registry.GetDWORD(KeyOf(pszSubKey), pszName, rValue);
}

BOOL CRegistryGroupStore::SetString(LPCTSTR pszSubKey, LPCTSTR pszName, LPCTSTR pszValue)
{
    return m_registry.SetString(KeyOf(pszSubKey), pszName, pszValue);
}

BOOL CRegistryGroupStore::SetDWORD(LPCTSTR pszSubKey, LPCTSTR pszName, DWORD dwValue)
{
    return m_registry.SetDWORD(KeyOf(pszSubKey), pszName, dwValue);
}

BOOL CRegistryGroupStore::DeleteSubKey(LPCTSTR pszSubKey)
{
    // The store's own key is never deleted through here.
    if (pszSubKey == nullptr || *pszSubKey == '\0')
        return FALSE;
    return m_registry.DeleteEntry(KeyOf(pszSubKey), nullptr);
}

void CRegistryGroupStore::Flush()
{
    m_registry.Flush();
}
