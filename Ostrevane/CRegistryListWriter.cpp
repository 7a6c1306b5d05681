/*
 * Swaps the string values of one registry key for a new set by way of sibling keys and renames.
 * Replace first calls Recover to clear the ground, then has FillAndCheck write and verify the new
 * key, and only then touches the old one. Each failing step ends in Fail, which builds the message
 * and hands back FALSE. Writes go through m_setValue, so a replacement setter sees each value on
 * both the rename path and the in-place path.
 */
#include "CRegistryListWriter.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using RenameKeyFn = LONG(WINAPI*)(HKEY, LPCWSTR, LPCWSTR);

// The function is looked up at run time, so the program still starts where advapi32.dll does not
// export it. NULL means renaming is not available.
RenameKeyFn FindRenameKey()
{
    const HMODULE hAdvapi = ::GetModuleHandleA("advapi32.dll");
    if (hAdvapi == NULL)
        return NULL;
    return reinterpret_cast<RenameKeyFn>(reinterpret_cast<void*>(::GetProcAddress(hAdvapi, "RegRenameKey")));
}

std::wstring Wide(const CString& strText)
{
    // A length of -1 makes the count include the terminator: "abc" needs 4 characters, and the
    // resize below cuts the string back to 3. A failed conversion gives an empty string.
    const int nChars = ::MultiByteToWideChar(CP_ACP, 0, strText, -1, NULL, 0);
    std::wstring wide(nChars > 0 ? static_cast<std::size_t>(nChars) : 1u, L'\0');
    if (nChars > 0)
        ::MultiByteToWideChar(CP_ACP, 0, strText, -1, &wide[0], nChars);
    wide.resize(std::wcslen(wide.c_str()));
    return wide;
}

// The string value's text; FALSE when it is missing or not a string.
BOOL ReadString(HKEY hKey, LPCTSTR pszName, CString& strText)
{
    DWORD dwType = 0;
    DWORD cbData = 0;
    if (::RegQueryValueExA(hKey, pszName, NULL, &dwType, NULL, &cbData) != ERROR_SUCCESS || dwType != REG_SZ)
        return FALSE;
    // One extra zero byte, because the registry may hold string data without a terminator; the
    // assignment below then still finds an end.
    std::vector<char> data(cbData + 1, '\0');
    if (::RegQueryValueExA(hKey, pszName, NULL, &dwType, reinterpret_cast<BYTE*>(data.data()), &cbData) != ERROR_SUCCESS)
        return FALSE;
    strText = data.data();
    return TRUE;
}

} // namespace

CRegistryListWriter::CRegistryListWriter(HKEY hParent, const CString& strSection)
    : m_hParent(hParent), m_strSection(strSection), m_setValue(&CRegistryListWriter::SetStringValue)
{
}

LONG CRegistryListWriter::SetStringValue(HKEY hKey, LPCTSTR pszName, LPCTSTR pszText)
{
    // The size of a REG_SZ value includes its terminator, hence the + 1.
    return ::RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText),
                            static_cast<DWORD>(std::strlen(pszText) + 1));
}

BOOL CRegistryListWriter::Fail(CString* pstrError, LPCTSTR pszStep, LONG nResult)
{
    if (pstrError != NULL) {
        // The buffer starts empty, so a code without a system text leaves only the number in the
        // message. TrimRight takes off the line break that Windows puts at the end of its texts.
        char szSystem[256] = "";
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, static_cast<DWORD>(nResult), 0,
                         szSystem, sizeof szSystem, NULL);
        CString strSystem(szSystem);
        strSystem.TrimRight();
        pstrError->Format("%s (error %ld%s%s)", pszStep, static_cast<long>(nResult), strSystem.IsEmpty() ? "" : ": ",
                          static_cast<LPCTSTR>(strSystem));
    }
    // The result is FALSE in each case, so that callers can report and leave in one statement.
    return FALSE;
}

BOOL CRegistryListWriter::KeyExists(const CString& strName) const
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(m_hParent, strName, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    ::RegCloseKey(hKey);
    return TRUE;
}

BOOL CRegistryListWriter::CanRename()
{
    return FindRenameKey() != NULL;
}

LONG CRegistryListWriter::Rename(const CString& strFrom, const CString& strTo) const
{
    const RenameKeyFn pfnRename = FindRenameKey();
    if (pfnRename == NULL)
        return ERROR_CALL_NOT_IMPLEMENTED;
    return pfnRename(m_hParent, Wide(strFrom).c_str(), Wide(strTo).c_str());
}

BOOL CRegistryListWriter::FillAndCheck(HKEY hKey, const Values& values, CString* pstrError)
{
    for (const auto& value : values) {
        const LONG nResult = m_setValue(hKey, value.first, value.second);
        if (nResult != ERROR_SUCCESS)
            return Fail(pstrError, "A value could not be written", nResult);
    }
    // Read back: exactly these values, each with its text.
    DWORD nStored = 0;
    const LONG nInfo = ::RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, &nStored, NULL, NULL, NULL, NULL);
    if (nInfo != ERROR_SUCCESS)
        return Fail(pstrError, "The written values could not be counted", nInfo);
    // A name given twice is caught here: two pairs with the same name leave one stored value, and
    // 1 differs from 2. Names that differ only in case are the same to the registry.
    if (nStored != values.size())
        return Fail(pstrError, "The written values could not be read back", ERROR_INVALID_DATA);
    for (const auto& value : values) {
        CString strStored;
        if (!ReadString(hKey, value.first, strStored) || strStored != value.second)
            return Fail(pstrError, "The written values could not be read back", ERROR_INVALID_DATA);
    }
    return TRUE;
}

BOOL CRegistryListWriter::Replace(const Values& values, CString* pstrError)
{
    if (m_hParent == NULL)
        return Fail(pstrError, "The program's registry key could not be opened", ERROR_INVALID_HANDLE);
    // Has to come before the key is created: RegCreateKeyEx would open a leftover ".saving" key
    // with its old values, and the count in FillAndCheck would not match.
    Recover();
    if (!CanRename())
        return ReplaceInPlace(values, pstrError);

    const CString strSaving = SavingKeyName();
    const CString strPrevious = PreviousKeyName();
    HKEY hSaving = NULL;
    DWORD dwDisposition = 0;
    LONG nResult = ::RegCreateKeyExA(m_hParent, strSaving, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                                     &hSaving, &dwDisposition);
    if (nResult != ERROR_SUCCESS)
        return Fail(pstrError, "A key for the new list could not be made", nResult);
    // Up to this point the section itself is unchanged, so a failure needs no more than the
    // removal of the new key.
    const BOOL bFilled = FillAndCheck(hSaving, values, pstrError);
    ::RegCloseKey(hSaving);
    if (!bFilled) {
        ::RegDeleteTreeA(m_hParent, strSaving);
        return FALSE;
    }

    // On a first save there may be no section yet; then nothing is set aside, put back or deleted.
    const BOOL bHadSection = KeyExists(m_strSection);
    if (bHadSection) {
        nResult = Rename(m_strSection, strPrevious);
        // The old list still has its own name here, so only the new key has to go.
        if (nResult != ERROR_SUCCESS) {
            ::RegDeleteTreeA(m_hParent, strSaving);
            return Fail(pstrError, "The old list could not be set aside", nResult);
        }
    }
    nResult = Rename(strSaving, m_strSection);
    if (nResult != ERROR_SUCCESS) {
        // Gives the old list its name back. Should that fail too, it stays under its ".previous"
        // name, where Recover looks for it.
        if (bHadSection)
            Rename(strPrevious, m_strSection);
        ::RegDeleteTreeA(m_hParent, strSaving);
        return Fail(pstrError, "The new list could not take the old one's place", nResult);
    }
    // Comes last, once the new list is in place. The result is not checked, as Recover clears away
    // what is left over.
    if (bHadSection)
        ::RegDeleteTreeA(m_hParent, strPrevious);
    return TRUE;
}

BOOL CRegistryListWriter::ReplaceInPlace(const Values& values, CString* pstrError)
{
    HKEY hSection = NULL;
    DWORD dwDisposition = 0;
    LONG nResult = ::RegCreateKeyExA(m_hParent, m_strSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                     NULL, &hSection, &dwDisposition);
    if (nResult != ERROR_SUCCESS)
        return Fail(pstrError, "The list's key could not be opened", nResult);
    // Values that the new list does not have go first; then every value is written.
    std::vector<CString> stale;
    // The names are only gathered in this loop and deleted afterwards, because deleting a value
    // during the enumeration would shift the indexes and skip some.
    for (DWORD i = 0;; ++i) {
        char szName[256];
        DWORD cchName = sizeof szName;
        if (::RegEnumValueA(hSection, i, szName, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        BOOL bKept = FALSE;
        // Compared without regard to case, as the registry does; otherwise "item" would be deleted
        // as stale although "Item" is in the new list.
        for (const auto& value : values)
            bKept = bKept || value.first.CompareNoCase(szName) == 0;
        if (!bKept)
            stale.push_back(szName);
    }
    for (const CString& strName : stale)
        ::RegDeleteValueA(hSection, strName);
    const BOOL bDone = FillAndCheck(hSection, values, pstrError);
    ::RegCloseKey(hSection);
    return bDone;
}

void CRegistryListWriter::Recover()
{
    if (m_hParent == NULL)
        return;
    // If the section and its ".previous" key both exist, the swap had got as far as the new list,
    // so the section is kept and the other key is a leftover.
    const CString strPrevious = PreviousKeyName();
    // The old list was set aside and the new one had not yet taken its place.
    if (!KeyExists(m_strSection) && KeyExists(strPrevious))
        Rename(strPrevious, m_strSection);
    ::RegDeleteTreeA(m_hParent, SavingKeyName());
    ::RegDeleteTreeA(m_hParent, strPrevious);
}
