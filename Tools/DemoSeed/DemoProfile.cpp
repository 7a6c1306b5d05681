/*
 * Writes demonstration settings into the registry under keys built from the program's name.
 * SeedAccount goes to the machine-wide tree, SeedSite and SetOption to the current user's; all
 * three end in WriteValue, which creates the key when needed and turns any registry error into
 * FALSE. The account's hash and encoding come from CUserManager and the site's entry text from
 * CSiteEntryWriter, so a change of format there reaches the seeded data too.
 */
#include "DemoProfile.h"

#include "CEncryption.h"
#include "CSiteEntryWriter.h"
#include "CSiteDialogRules.h"
#include "CUserManager.h"
#include "UserAccountRecord.h"

namespace
{
CString MachineKey(const CString& strProgram)
{
    // Registry key names ignore case, so this spelling and the one in ProfileKey name the same
    // path below their different roots.
    return "SoftWare\\Brellvik\\" + strProgram;
}

CString ProfileKey(const CString& strProgram)
{
    return "Software\\Brellvik\\" + strProgram;
}

BOOL WriteValue(HKEY hRoot, const CString& strPath, const CString& strName, DWORD dwType, const void* pData,
                DWORD nBytes)
{
    HKEY hKey = NULL;
    // Opens the key, or creates it with any missing parents. Writing below HKEY_LOCAL_MACHINE
    // usually needs administrator rights, without which this fails.
    if (::RegCreateKeyExA(hRoot, strPath, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return FALSE;
    const LONG result = ::RegSetValueExA(hKey, strName, 0, dwType, static_cast<const BYTE*>(pData), nBytes);
    ::RegCloseKey(hKey);
    return result == ERROR_SUCCESS;
}

BOOL WriteText(HKEY hRoot, const CString& strPath, const CString& strName, const CString& strText)
{
    // The size of a REG_SZ value includes the terminating zero: "demo" is stored as 5 bytes.
    return WriteValue(hRoot, strPath, strName, REG_SZ, strText.GetString(),
                      static_cast<DWORD>(strText.GetLength() + 1));
}
} // namespace

namespace DemoProfile
{
BOOL SeedAccount(const CString& strProgram, const CString& strId, const CString& strPassword)
{
    if (strId.IsEmpty())
        return FALSE;
    const CUserManager users; // the hash and the encoding as the program's own store makes them
    UserAccountRecord record;
    record.strHash = users.CalcPasswordHash(strPassword);
    record.dwRights = CUserManager::ALL_RIGHTS;
    const CString strDescription = strId == CUserManager::BuiltInId() ? CString(CUserManager::BuiltInDescription())
                                                                      : CString("Demonstration account");
    record.strEncodedDescription = users.m_encryption.Encode(strDescription);
    // The value's name is the encoded ID; its data holds the hash, the rights and the encoded
    // description.
    return WriteText(HKEY_LOCAL_MACHINE, MachineKey(strProgram) + "\\Users", users.m_encryption.Encode(strId),
                     record.FormatValueData());
}

BOOL SeedSite(const CString& strProgram, int nEntry, const CString& strName, const CString& strAddress,
              const CString& strChannels, const CString& strUser, const CString& strPassword)
{
    if (nEntry < 0)
        return FALSE;
    const CString strEntry = CSiteEntryWriter::Format(0, strName, strAddress, strChannels, strUser, strPassword,
                                                      CSiteDialogRules::NO_HOT_KEY, "", ""); // "<none>"
    CString strValue;
    // nEntry 0 is stored under the value name "1", which is why negative entries are refused
    // above.
    strValue.Format("%d", nEntry + 1); // the list's entries are numbered from 1
    return WriteText(HKEY_CURRENT_USER, ProfileKey(strProgram) + "\\MUser_Live", strValue, strEntry);
}

BOOL SetOption(const CString& strProgram, const CString& strName, DWORD dwValue)
{
    return WriteValue(HKEY_CURRENT_USER, ProfileKey(strProgram) + "\\Options", strName, REG_DWORD, &dwValue,
                      sizeof dwValue);
}

// Each call deletes the key with everything below it. The results are not checked, so a tree that
// does not exist is no error.
void Remove(const CString& strProgram)
{
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, MachineKey(strProgram));
    ::RegDeleteTreeA(HKEY_CURRENT_USER, ProfileKey(strProgram));
}
} // namespace DemoProfile
