/*
 * Moves a numbered list of registry strings into a CMRUListEx and takes out of the old key what
 * arrived. Carry drives it all: ReadOldList collects the entries, Append puts them into the list
 * in memory, Save stores the joined list and StoredAsAppended compares the profile with it.
 * Deleting comes last, so a failure in an earlier step leaves the old key as it was.
 */
#include "CConnectionListCarrier.h"

#include "AfxGlobals.h"
#include "CWinApp.h"

#include <cstdio>

namespace {

CString ValueName(int nNumber)
{
    CString strName;
    strName.Format("%d", nNumber);
    return strName;
}

} // namespace

CConnectionListCarrier::CConnectionListCarrier(CMRUListEx& list, const CString& strOldListPath)
    : m_list(list), m_strOldListPath(strOldListPath)
{
}

std::vector<CString> CConnectionListCarrier::ReadOldList(HKEY hOldList)
{
    std::vector<CString> entries;
    for (int n = 1;; ++n) {
        const CString strName = ValueName(n);
        DWORD dwType = 0;
        DWORD cbData = 0;
        if (::RegQueryValueExA(hOldList, strName, NULL, &dwType, NULL, &cbData) != ERROR_SUCCESS || dwType != REG_SZ)
            break;
        // The extra zero byte ends the text even when the stored data has no NUL of its own.
        std::vector<char> data(cbData + 1, '\0');
        if (::RegQueryValueExA(hOldList, strName, NULL, &dwType, reinterpret_cast<BYTE*>(data.data()), &cbData) !=
            ERROR_SUCCESS)
            break;
        entries.emplace_back(data.data());
    }
    return entries;
}

// Stored names count from 1 and nFirst from 0: with 3 entries already present, the first appended
// text is looked up as "4". Without an application object Save returns TRUE having written
// nothing; the FALSE here then keeps the old list.
BOOL CConnectionListCarrier::StoredAsAppended(int nFirst, const std::vector<CString>& appended) const
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return FALSE;
    for (std::size_t i = 0; i < appended.size(); ++i) {
        const CString strStored = pApp->GetProfileString(m_list.m_strSectionName, ValueName(nFirst + static_cast<int>(i) + 1));
        if (strStored != appended[i])
            return FALSE;
    }
    return TRUE;
}

CConnectionListCarrier::Result CConnectionListCarrier::Carry(CString* pstrError)
{
    HKEY hOld = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, m_strOldListPath, 0, KEY_READ, &hOld) != ERROR_SUCCESS)
        return NothingToCarry;
    const std::vector<CString> old = ReadOldList(hOld);
    ::RegCloseKey(hOld);
    if (old.empty())
        return NothingToCarry;

    // Last read first, so that the old entry "1" ends the list; as far as the list has room.
    const int nFirst = m_list.m_nCount;
    std::vector<CString> appended;
    // Append runs in the loop condition, so the first refusal ends the loop. With old entries A,
    // B, C and room for two, C and B go in and A stays behind.
    for (auto it = old.rbegin(); it != old.rend() && m_list.Append(*it); ++it)
        appended.push_back(*it);
    if (!m_list.Save(pstrError) || !StoredAsAppended(nFirst, appended)) {
        if (pstrError != NULL && pstrError->IsEmpty())
            *pstrError = "The saved list could not be read back";
        return SaveFailed;
    }

    if (appended.size() == old.size()) {
        CString strParent = m_strOldListPath;
        const int nSlash = strParent.ReverseFind('\\');
        HKEY hParent = NULL;
        if (nSlash > 0 &&
            ::RegOpenKeyExA(HKEY_CURRENT_USER, strParent.Left(nSlash), 0, KEY_ALL_ACCESS, &hParent) == ERROR_SUCCESS) {
            ::RegDeleteTreeA(hParent, strParent.Mid(nSlash + 1));
            ::RegCloseKey(hParent);
        }
        return Carried;
    }
    // The carried entries are the highest-numbered old values.
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, m_strOldListPath, 0, KEY_SET_VALUE, &hOld) == ERROR_SUCCESS) {
        // With 5 old entries and 2 carried, nKept is 3 and the values "4" and "5" go.
        const int nKept = static_cast<int>(old.size() - appended.size());
        for (int n = nKept + 1; n <= static_cast<int>(old.size()); ++n)
            ::RegDeleteValueA(hOld, ValueName(n));
        ::RegCloseKey(hOld);
    }
    return PartlyCarried;
}
