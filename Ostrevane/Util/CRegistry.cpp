/*
 * Reads, writes, deletes and flushes registry values below one root key that is fixed at
 * construction. Every call opens the key it needs and closes it again before returning, so no
 * handle outlives a call. Both getters go through CRegistryValue, which fetches type and bytes
 * together so that the getter can check them before converting; both setters go through SetValue.
 * Failures come back as FALSE without the error code.
 */
#include "CRegistry.h"

#include <cstring>
#include <vector>

namespace
{
// A registry value as read: its type and its data bytes.
class CRegistryValue
{
public:
    // Reads the value: asks its size first, then reads type and data. FALSE when the key
    // cannot be opened for reading or the value cannot be read.
    BOOL Read(HKEY hRootKey, LPCTSTR pszKeyPath, LPCTSTR pszValueName)
    {
        HKEY hKey = NULL;
        if (::RegOpenKeyEx(hRootKey, pszKeyPath, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
            return FALSE;
        DWORD cbData = 0;
        LONG nResult = ::RegQueryValueEx(hKey, pszValueName, NULL, NULL, NULL, &cbData);
        if (nResult == ERROR_SUCCESS)
        {
            // The size from the first call is only a snapshot. If the value has outgrown this
            // buffer by the second call, that call fails and Read returns FALSE.
            m_data.assign(cbData, 0);
            DWORD dwType = REG_NONE;
            nResult = ::RegQueryValueEx(hKey, pszValueName, NULL, &dwType, m_data.empty() ? NULL : m_data.data(), &cbData);
            if (nResult == ERROR_SUCCESS)
            {
                m_dwType = dwType;
                // The second call sets cbData to the bytes actually delivered, so a value that
                // shrank in between leaves no zero padding at the end.
                m_data.resize(cbData);
            }
        }
        ::RegCloseKey(hKey);
        return nResult == ERROR_SUCCESS;
    }

    DWORD GetType() const { return m_dwType; }
    const std::vector<BYTE>& GetData() const { return m_data; }

private:
    std::vector<BYTE> m_data;
    DWORD m_dwType = REG_NONE;
};
} // namespace

CRegistry::CRegistry(HKEY hRootKey) : m_hRootKey(hRootKey)
{
}

BOOL CRegistry::GetString(LPCTSTR pszKeyPath, LPCTSTR pszValueName, CString& strValue) const
{
    CRegistryValue value;
    if (!value.Read(m_hRootKey, pszKeyPath, pszValueName))
        return FALSE;
    const DWORD dwType = value.GetType();
    // The type is checked before strValue is touched, so the caller's text survives each FALSE
    // return.
    if (dwType != REG_SZ && dwType != REG_EXPAND_SZ && dwType != REG_LINK)
        return FALSE;
    const std::vector<BYTE>& data = value.GetData();
    // The stored bytes need not end with a NUL: take them up to the first one, or all.
    size_t nLength = 0;
    while (nLength < data.size() && data[nLength] != 0)
        ++nLength;
    strValue = CString(reinterpret_cast<const char*>(data.data()), static_cast<int>(nLength));
    return TRUE;
}

BOOL CRegistry::GetDWORD(LPCTSTR pszKeyPath, LPCTSTR pszValueName, DWORD& dwValue) const
{
    CRegistryValue value;
    if (!value.Read(m_hRootKey, pszKeyPath, pszValueName))
        return FALSE;
    const DWORD dwType = value.GetType();
    if (dwType != REG_DWORD && dwType != REG_BINARY && dwType != REG_DWORD_BIG_ENDIAN)
        return FALSE;
    const std::vector<BYTE>& data = value.GetData();
    // Shorter data, possible with REG_BINARY, would make the copy below read past the buffer; of
    // longer data only the first 4 bytes count.
    if (data.size() < sizeof(DWORD))
        return FALSE;
    memcpy(&dwValue, data.data(), sizeof(DWORD));
    return TRUE;
}

BOOL CRegistry::SetValue(LPCTSTR pszKeyPath, LPCTSTR pszValueName, DWORD dwType, const void* pData, DWORD cbData) const
{
    HKEY hKey = NULL;
    // Creates the key, with any missing parents, when it is not there yet; an existing key is
    // simply opened.
    if (::RegCreateKeyEx(m_hRootKey, pszKeyPath, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return FALSE;
    const LONG nResult = ::RegSetValueEx(hKey, pszValueName, 0, dwType, static_cast<const BYTE*>(pData), cbData);
    ::RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}

BOOL CRegistry::SetString(LPCTSTR pszKeyPath, LPCTSTR pszValueName, LPCTSTR pszValue) const
{
    if (pszValue == NULL)
        pszValue = "";
    // The size of a REG_SZ value includes the closing NUL, so "ab" is stored as 3 bytes and an
    // empty or NULL text as 1.
    return SetValue(pszKeyPath, pszValueName, REG_SZ, pszValue, static_cast<DWORD>(strlen(pszValue) + 1));
}

BOOL CRegistry::SetDWORD(LPCTSTR pszKeyPath, LPCTSTR pszValueName, DWORD dwValue) const
{
    return SetValue(pszKeyPath, pszValueName, REG_DWORD, &dwValue, sizeof(dwValue));
}

// A NULL value name means the whole key with everything below it, so a caller must not pass NULL
// to mean the default value; an empty name does that.
BOOL CRegistry::DeleteEntry(LPCTSTR pszKeyPath, LPCTSTR pszValueName) const
{
    if (pszValueName != NULL)
    {
        HKEY hKey = NULL;
        if (::RegOpenKeyEx(m_hRootKey, pszKeyPath, 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
            return FALSE;
        const LONG nResult = ::RegDeleteValue(hKey, pszValueName);
        ::RegCloseKey(hKey);
        return nResult == ERROR_SUCCESS;
    }
    // An empty path would open the root key itself, and DeleteKeyTree would then delete the
    // subkeys of the whole root.
    if (pszKeyPath == NULL || pszKeyPath[0] == '\0')
        return FALSE;
    return DeleteKeyTree(m_hRootKey, pszKeyPath);
}

// RegDeleteKey refuses a key that still has subkeys, so the tree is removed from the bottom up. A
// failure part of the way leaves the branches already deleted gone.
BOOL CRegistry::DeleteKeyTree(HKEY hParent, LPCTSTR pszSubKey)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyEx(hParent, pszSubKey, 0, KEY_READ | KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return FALSE;
    for (;;)
    {
        DWORD nSubKeys = 0;
        DWORD cchLongestSubKey = 0;
        const LONG nResult = ::RegQueryInfoKey(hKey, NULL, NULL, NULL, &nSubKeys, &cchLongestSubKey, NULL, NULL, NULL,
                                               NULL, NULL, NULL);
        if (nResult != ERROR_SUCCESS)
        {
            ::RegCloseKey(hKey);
            return nResult == ERROR_BADKEY;
        }
        if (nSubKeys == 0)
            break;
        // The reported longest length leaves out the NUL, hence the + 1.
        std::vector<char> name(cchLongestSubKey + 1, '\0');
        DWORD cchName = static_cast<DWORD>(name.size());
        // Index 0 is asked for each time because every deletion moves the remaining subkeys up. A
        // subkey that cannot be deleted must end the loop, or it would be found at index 0
        // forever.
        if (::RegEnumKeyEx(hKey, 0, name.data(), &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS ||
            !DeleteKeyTree(hKey, name.data()))
        {
            ::RegCloseKey(hKey);
            return FALSE;
        }
    }
    ::RegCloseKey(hKey);
    return ::RegDeleteKey(hParent, pszSubKey) == ERROR_SUCCESS;
}

BOOL CRegistry::Flush() const
{
    BOOL bFlushed = TRUE;
    HKEY hSoftware = NULL;
    if (::RegOpenKeyEx(m_hRootKey, "Software", 0, KEY_READ, &hSoftware) == ERROR_SUCCESS)
    {
        bFlushed = ::RegFlushKey(hSoftware) == ERROR_SUCCESS;
        ::RegCloseKey(hSoftware);
    }
    else
    {
        bFlushed = FALSE;
    }
    // The root is flushed first in this expression, so it is still written when the Software key
    // failed; the result is TRUE only if both succeeded.
    return ::RegFlushKey(m_hRootKey) == ERROR_SUCCESS && bFlushed;
}
