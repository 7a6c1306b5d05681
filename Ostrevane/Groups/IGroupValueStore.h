#pragma once
// IGroupValueStore: the values of the group store as its format reads and writes them: a
// key of its own with numbered subkeys. Subkey paths are relative to the store's key ("" is
// the key itself). Results are TRUE on success; a missing value or key fails. The program's
// store is CRegistryGroupStore (the registry); tests may keep the values in memory.

#include "CString.h"

class IGroupValueStore
{
public:
    virtual ~IGroupValueStore() = default;

    virtual BOOL GetString(LPCTSTR pszSubKey, LPCTSTR pszName, CString& rValue) const = 0;
    virtual BOOL GetDWORD(LPCTSTR pszSubKey, LPCTSTR pszName, DWORD& rValue) const = 0;
    virtual BOOL SetString(LPCTSTR pszSubKey, LPCTSTR pszName, LPCTSTR pszValue) = 0;
    virtual BOOL SetDWORD(LPCTSTR pszSubKey, LPCTSTR pszName, DWORD dwValue) = 0;
    // Deletes the subkey with everything below it; FALSE when there is none.
    virtual BOOL DeleteSubKey(LPCTSTR pszSubKey) = 0;
    // Makes what was written last.
    virtual void Flush() = 0;
};
