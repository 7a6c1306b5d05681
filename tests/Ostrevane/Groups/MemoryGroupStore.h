/*
 * Keeps strings and numbers in two maps keyed by the pair of subkey and value name, so a getter
 * finds only what the setter of the same type stored. No subkey has a record of its own: it exists
 * as long as a value carries its path. Deletes and flushes are also counted, and the maps and
 * counters are public, so a test can read or alter them directly.
 */
#pragma once
// MemoryGroupStore: the group store's values in memory, for the format's tests. Keys are
// the subkey paths ("" for the store's own key); a DWORD and a string of one name are
// distinct, as a reader of the wrong type fails in the registry too.

#include "IGroupValueStore.h"

#include <map>
#include <string>
#include <utility>

class MemoryGroupStore : public IGroupValueStore
{
public:
    using Name = std::pair<std::string, std::string>;

    // On a miss rValue is left untouched, so a default the caller put there survives. The pointers
    // must not be null, since std::string is built from them.
    BOOL GetString(LPCTSTR pszSubKey, LPCTSTR pszName, CString& rValue) const override
    {
        const auto it = m_strings.find(Name(pszSubKey, pszName));
        if (it == m_strings.end())
            return FALSE;
        rValue = it->second.c_str();
        return TRUE;
    }
    BOOL GetDWORD(LPCTSTR pszSubKey, LPCTSTR pszName, DWORD& rValue) const override
    {
        const auto it = m_numbers.find(Name(pszSubKey, pszName));
        if (it == m_numbers.end())
            return FALSE;
        rValue = it->second;
        return TRUE;
    }
    BOOL SetString(LPCTSTR pszSubKey, LPCTSTR pszName, LPCTSTR pszValue) override
    {
        m_strings[Name(pszSubKey, pszName)] = pszValue;
        return TRUE;
    }
    BOOL SetDWORD(LPCTSTR pszSubKey, LPCTSTR pszName, DWORD dwValue) override
    {
        m_numbers[Name(pszSubKey, pszName)] = dwValue;
        return TRUE;
    }
    // Matches the exact path: deleting "A" leaves values under "A\B". The call is counted even if
    // it finds nothing and returns FALSE.
    BOOL DeleteSubKey(LPCTSTR pszSubKey) override
    {
        ++m_nDeleteCalls;
        const std::string strKey(pszSubKey);
        // Both results are taken before the ||; joined in one expression, a hit among the strings
        // would skip the numbers.
        const bool bStrings = EraseKey(m_strings, strKey);
        const bool bNumbers = EraseKey(m_numbers, strKey);
        return bStrings || bNumbers;
    }
    void Flush() override { ++m_nFlushes; }

    bool HasSubKey(const std::string& strKey) const
    {
        for (const auto& entry : m_strings)
            if (entry.first.first == strKey)
                return true;
        for (const auto& entry : m_numbers)
            if (entry.first.first == strKey)
                return true;
        return false;
    }
    void RemoveValue(const std::string& strKey, const std::string& strName)
    {
        m_strings.erase(Name(strKey, strName));
        m_numbers.erase(Name(strKey, strName));
    }

    std::map<Name, std::string> m_strings;
    std::map<Name, DWORD> m_numbers;
    int m_nDeleteCalls = 0;
    int m_nFlushes = 0;

private:
    template<typename TMap> static bool EraseKey(TMap& values, const std::string& strKey)
    {
        bool bFound = false;
        for (auto it = values.begin(); it != values.end();)
        {
            if (it->first.first == strKey)
            {
                // erase returns the next entry; the erased iterator could not be advanced.
                it = values.erase(it);
                bFound = true;
            }
            else
                ++it;
        }
        return bFound;
    }
};
