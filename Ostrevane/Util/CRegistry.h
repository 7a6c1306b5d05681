#pragma once
// CRegistry: typed reads and writes of registry values under one root key
// (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, ...). Every operation opens the key it needs, does
// one thing and closes it again; nothing is cached. Key paths are relative to the root.
// Results are TRUE on success and FALSE on any failure; nothing throws or shows a box.

#include "CString.h"

class CRegistry
{
public:
    explicit CRegistry(HKEY hRootKey);
    virtual ~CRegistry() = default;

    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    HKEY GetRootKey() const { return m_hRootKey; }

    // A REG_SZ, REG_EXPAND_SZ or REG_LINK value as a text (no expansion; the text ends at
    // the first NUL or the end of the data). Other types fail and leave strValue as it was.
    BOOL GetString(LPCTSTR pszKeyPath, LPCTSTR pszValueName, CString& strValue) const;
    // The first 4 bytes of a REG_DWORD, REG_BINARY or REG_DWORD_BIG_ENDIAN value, as they
    // lie. Other types and shorter data fail and leave dwValue as it was.
    BOOL GetDWORD(LPCTSTR pszKeyPath, LPCTSTR pszValueName, DWORD& dwValue) const;
    // Writes the text with its NUL as REG_SZ, creating the key path when it is missing.
    BOOL SetString(LPCTSTR pszKeyPath, LPCTSTR pszValueName, LPCTSTR pszValue) const;
    // Writes a 4-byte REG_DWORD, creating the key path when it is missing.
    BOOL SetDWORD(LPCTSTR pszKeyPath, LPCTSTR pszValueName, DWORD dwValue) const;
    // With a value name, deletes that value; with NULL, deletes the key and everything below
    // it. An empty key path is refused when deleting a key (the root itself is never
    // deleted).
    BOOL DeleteEntry(LPCTSTR pszKeyPath, LPCTSTR pszValueName) const;
    // Flushes the root's "Software" key and the root to disk.
    BOOL Flush() const;

private:
    // Deletes hParent\pszSubKey and everything below it.
    static BOOL DeleteKeyTree(HKEY hParent, LPCTSTR pszSubKey);
    // Writes one value, creating the key path when it is missing.
    BOOL SetValue(LPCTSTR pszKeyPath, LPCTSTR pszValueName, DWORD dwType, const void* pData, DWORD cbData) const;

    HKEY m_hRootKey;
};
