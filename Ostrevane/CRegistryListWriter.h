#pragma once
// CRegistryListWriter: replaces every value of one registry key (a profile section such as
// "MUser_Live") so that, whatever happens on the way, the key holds either the old values
// or the new ones, never a mixture or nothing:
//   1. the new values go into a sibling key "<section>.saving", each write checked, and are
//      read back and compared;
//   2. the section is renamed "<section>.previous", the new key renamed to the section;
//   3. "<section>.previous" is deleted.
// Recover, called before the section is read, undoes what a crash left: a missing section
// with a ".previous" key gets it back, and leftover ".saving" and ".previous" keys go.
// Where the system has no RegRenameKey (before Windows Vista), the section is rewritten in
// place instead, still checking every write.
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

    // hParent (not owned) holds the section as its subkey.
    CRegistryListWriter(HKEY hParent, const CString& strSection);

    void SetValueSetter(ValueSetter setter) { m_setValue = std::move(setter); }
    // The plain registry write.
    static LONG SetStringValue(HKEY hKey, LPCTSTR pszName, LPCTSTR pszText);

    // Makes the section hold exactly these values (string values). FALSE, the old values
    // kept and *pstrError (when given) saying why, when any step failed.
    BOOL Replace(const Values& values, CString* pstrError = NULL);
    // Puts back a section a crash left renamed and removes leftover keys.
    void Recover();

    CString SavingKeyName() const { return m_strSection + ".saving"; }
    CString PreviousKeyName() const { return m_strSection + ".previous"; }

private:
    BOOL FillAndCheck(HKEY hKey, const Values& values, CString* pstrError);
    BOOL ReplaceInPlace(const Values& values, CString* pstrError);
    BOOL KeyExists(const CString& strName) const;
    static BOOL CanRename();
    LONG Rename(const CString& strFrom, const CString& strTo) const;
    static BOOL Fail(CString* pstrError, LPCTSTR pszStep, LONG nResult);

    HKEY m_hParent;
    CString m_strSection;
    ValueSetter m_setValue;
};
