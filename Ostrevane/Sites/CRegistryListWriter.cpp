/*
 * Stores a list of named strings in a registry section by way of a sibling key that holds a full
 * copy while the section is rewritten. Replace fills that copy, marks it and calls RewriteSection;
 * Recover looks for a marked copy left behind and calls RewriteSection with its values.
 * FillAndCheck serves both keys, and Fail words the errors. Recover has to run before the section
 * is read, because an interrupted save can leave the section absent or incomplete.
 */
#include "CRegistryListWriter.h"

#include <cstring>
#include <vector>

const char* const CRegistryListWriter::kCompleteMark = "complete";

namespace {

// The string value's text; FALSE when it is missing or not a string.
BOOL ReadString(HKEY hKey, LPCTSTR pszName, CString& strText)
{
    DWORD dwType = 0;
    DWORD cbData = 0;
    if (::RegQueryValueExA(hKey, pszName, NULL, &dwType, NULL, &cbData) != ERROR_SUCCESS || dwType != REG_SZ)
        return FALSE;
    std::vector<char> data(cbData + 1, '\0');
    if (::RegQueryValueExA(hKey, pszName, NULL, &dwType, reinterpret_cast<BYTE*>(data.data()), &cbData) != ERROR_SUCCESS)
        return FALSE;
    strText = data.data();
    return TRUE;
}

// Every named string value of the key (the default value left out).
CRegistryListWriter::Values ReadValues(HKEY hKey)
{
    CRegistryListWriter::Values values;
    for (DWORD i = 0;; ++i) {
        char szName[256];
        // RegEnumValue replaces this size with the length of the name it found, so it is set
        // afresh for each value.
        DWORD cchName = sizeof szName;
        if (::RegEnumValueA(hKey, i, szName, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        CString strText;
        // In the sibling key the default value holds the completion mark, which must not come back
        // as a list entry.
        if (szName[0] != '\0' && ReadString(hKey, szName, strText))
            values.emplace_back(CString(szName), strText);
    }
    return values;
}

} // namespace

CRegistryListWriter::CRegistryListWriter(HKEY hParent, const CString& strSection)
    : m_hParent(hParent), m_strSection(strSection), m_setValue(&CRegistryListWriter::SetStringValue)
{
}

LONG CRegistryListWriter::SetStringValue(HKEY hKey, LPCTSTR pszName, LPCTSTR pszText)
{
    // The size stored for a REG_SZ value includes the NUL: "abc" takes 4 bytes.
    return ::RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText),
                            static_cast<DWORD>(std::strlen(pszText) + 1));
}

// The result is FALSE in every case, so callers can word the error and fail in one statement.
// System messages end in a line break, which TrimRight removes; code 5 gives a text like "A value
// could not be written (error 5: Access is denied.)".
BOOL CRegistryListWriter::Fail(CString* pstrError, LPCTSTR pszStep, LONG nResult)
{
    if (pstrError != NULL) {
        char szSystem[256] = "";
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, static_cast<DWORD>(nResult), 0,
                         szSystem, sizeof szSystem, NULL);
        CString strSystem(szSystem);
        strSystem.TrimRight();
        pstrError->Format("%s (error %ld%s%s)", pszStep, static_cast<long>(nResult), strSystem.IsEmpty() ? "" : ": ",
                          static_cast<LPCTSTR>(strSystem));
    }
    return FALSE;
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
    // The count catches leftover values and repeated names: two pairs with the same name store one
    // value, 1 against 2, and the check fails.
    if (nStored != values.size())
        return Fail(pstrError, "The written values could not be read back", ERROR_INVALID_DATA);
    for (const auto& value : values) {
        CString strStored;
        if (!ReadString(hKey, value.first, strStored) || strStored != value.second)
            return Fail(pstrError, "The written values could not be read back", ERROR_INVALID_DATA);
    }
    return TRUE;
}

// From the deletion until FillAndCheck succeeds the section does not hold the whole list, so both
// callers come here only with a marked copy in the sibling key.
BOOL CRegistryListWriter::RewriteSection(const Values& values, CString* pstrError)
{
    LONG nResult = ::RegDeleteTreeA(m_hParent, m_strSection);
    // A section that does not exist yet, as on a first save, is no error.
    if (nResult != ERROR_SUCCESS && nResult != ERROR_FILE_NOT_FOUND)
        return Fail(pstrError, "The old list could not be removed", nResult);
    HKEY hSection = NULL;
    DWORD dwDisposition = 0;
    nResult = ::RegCreateKeyExA(m_hParent, m_strSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                                &hSection, &dwDisposition);
    if (nResult != ERROR_SUCCESS)
        return Fail(pstrError, "The list's key could not be made", nResult);
    const BOOL bDone = FillAndCheck(hSection, values, pstrError);
    ::RegCloseKey(hSection);
    return bDone;
}

BOOL CRegistryListWriter::Replace(const Values& values, CString* pstrError)
{
    if (m_hParent == NULL)
        return Fail(pstrError, "The program's registry key could not be opened", ERROR_INVALID_HANDLE);
    Recover();

    const CString strSaving = SavingKeyName();
    ::RegDeleteTreeA(m_hParent, strSaving);
    HKEY hSaving = NULL;
    DWORD dwDisposition = 0;
    // RegCreateKeyEx opens an existing key together with its values, which would upset the count
    // in FillAndCheck; hence the deletion before it.
    LONG nResult = ::RegCreateKeyExA(m_hParent, strSaving, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                                     &hSaving, &dwDisposition);
    if (nResult != ERROR_SUCCESS)
        return Fail(pstrError, "A key for the new list could not be made", nResult);
    BOOL bComplete = FillAndCheck(hSaving, values, pstrError);
    if (bComplete) {
        // The mark goes in after the check: it is one more value, which the count would not
        // expect, and its presence vouches for all the others.
        nResult = m_setValue(hSaving, "", kCompleteMark);
        if (nResult != ERROR_SUCCESS)
            bComplete = Fail(pstrError, "The new list could not be marked complete", nResult);
    }
    ::RegCloseKey(hSaving);
    if (!bComplete) {
        // The old list was never touched.
        ::RegDeleteTreeA(m_hParent, strSaving);
        return FALSE;
    }
    // From here on the new list is the stored one: a failure is finished by Recover.
    if (!RewriteSection(values, pstrError))
        return FALSE;
    ::RegDeleteTreeA(m_hParent, strSaving);
    return TRUE;
}

void CRegistryListWriter::Recover()
{
    if (m_hParent == NULL)
        return;
    const CString strSaving = SavingKeyName();
    HKEY hSaving = NULL;
    if (::RegOpenKeyExA(m_hParent, strSaving, 0, KEY_READ, &hSaving) != ERROR_SUCCESS)
        return;
    CString strMark;
    // Without the mark the copy may have been cut off while it was being filled, so its values are
    // not read and the key is deleted.
    const BOOL bComplete = ReadString(hSaving, "", strMark) && strMark == kCompleteMark;
    const Values values = bComplete ? ReadValues(hSaving) : Values();
    ::RegCloseKey(hSaving);
    if (bComplete && !RewriteSection(values, NULL))
        return; // kept for the next attempt
    ::RegDeleteTreeA(m_hParent, strSaving);
}
