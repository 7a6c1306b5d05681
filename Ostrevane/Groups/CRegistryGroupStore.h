#pragma once
// CRegistryGroupStore: the group store in the registry, a key under HKEY_CURRENT_USER
// (through CRegistry: every call opens and closes what it needs).

#include "CRegistry.h"
#include "IGroupValueStore.h"

class CRegistryGroupStore : public IGroupValueStore
{
public:
    // pszKeyPath is relative to HKEY_CURRENT_USER.
    explicit CRegistryGroupStore(LPCTSTR pszKeyPath);

    BOOL GetString(LPCTSTR pszSubKey, LPCTSTR pszName, CString& rValue) const override;
    BOOL GetDWORD(LPCTSTR pszSubKey, LPCTSTR pszName, DWORD& rValue) const override;
    BOOL SetString(LPCTSTR pszSubKey, LPCTSTR pszName, LPCTSTR pszValue) override;
    BOOL SetDWORD(LPCTSTR pszSubKey, LPCTSTR pszName, DWORD dwValue) override;
    BOOL DeleteSubKey(LPCTSTR pszSubKey) override;
    void Flush() override;

private:
    CString KeyOf(LPCTSTR pszSubKey) const;

    CRegistry m_registry;
    CString m_strKeyPath;
};
