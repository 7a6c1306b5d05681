#pragma once
// CRegistryListWriter: replaces every value of one registry key (a profile section such as
// "MUser_Live") so that, whatever happens on the way, the stored list is either the old one
// or the new one, never a mixture or nothing:
//   1. the new values go into a sibling key "<section>.saving", each write checked, and are
//      read back and compared;
//   2. that key is marked complete (its default value "complete", one write);
//   3. the section is rewritten from it and checked;
//   4. "<section>.saving" is deleted.
// Until step 2 the section still holds the old list; from step 2 on the new list is whole in
// "<section>.saving". Recover, called before the section is read, finishes a save a crash
// broke off after step 2 (steps 3 and 4) and drops an unmarked "<section>.saving".
// (Keys are not renamed: Wine's RegRenameKey loses sibling keys and can bring the Wine
// server down.)
//
//     CRegistryListWriter writer(hAppKey, "MUser_Live");
//     writer.Recover();
//     if (!writer.Replace(values, &strError)) AfxMessageBox(strError, MB_ICONHAND);

#include "FrameworkBase.h"

#include "CString.h"

#include <functional>
#include <utility>
#include <vector>

class CRegistryListWriter
{
public:
    using Values = std::vector<std::pair<CString, CString>>;
    // Writes one string value; the registry's result code. Tests make it fail.
    using ValueSetter = std::function<LONG(HKEY hKey, LPCTSTR pszName, LPCTSTR pszText)>;

    // The default value of "<section>.saving" once it holds the whole new list.
    static const char* const kCompleteMark;

    // hParent (not owned) holds the section as its subkey.
    CRegistryListWriter(HKEY hParent, const CString& strSection);

    void SetValueSetter(ValueSetter setter) { m_setValue = std::move(setter); }
    // The plain registry write.
    static LONG SetStringValue(HKEY hKey, LPCTSTR pszName, LPCTSTR pszText);

    // Makes the section hold exactly these values (string values). FALSE, with *pstrError
    // (when given) saying why, when a step failed: before the new list was complete the
    // old one stays; after it, the new list is finished by the next Recover.
    BOOL Replace(const Values& values, CString* pstrError = NULL);
    // Finishes a save that was marked complete; drops one that was not.
    void Recover();

    CString SavingKeyName() const { return m_strSection + ".saving"; }

private:
    // Writes the values into hKey (which holds no others) and reads them back.
    BOOL FillAndCheck(HKEY hKey, const Values& values, CString* pstrError);
    // Rewrites the section to hold exactly the values.
    BOOL RewriteSection(const Values& values, CString* pstrError);
    static BOOL Fail(CString* pstrError, LPCTSTR pszStep, LONG nResult);

    HKEY m_hParent;
    CString m_strSection;
    ValueSetter m_setValue;
};
