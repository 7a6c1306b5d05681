/*
 * Keeps the user accounts as registry values below HKEY_LOCAL_MACHINE: the value's name is the
 * encoded ID, its text holds the hash, the rights and the encoded description. LoadUsers copies
 * them into four parallel arrays, which the password check and the export read. SetUser,
 * DeleteUser and ImportUsers change the registry first and then reload the arrays, so the registry
 * stays the master copy. Each of these operations opens m_hKey for itself and closes it again;
 * StoreValue relies on its caller for that. A successful log-on fills the logged-on members, whose
 * rights HasRight tests.
 */
#include "CUserManager.h"

#include "AfxGlobals.h"
#include "ExportFile.h"
#include "UserAccountRecord.h"

#include <vector>

namespace {

const char kUserFileName[] = "Ostrevane User Data File 1.0";
const char kRecentValue[] = "Recent";
// A value that still does not fit a buffer this large is skipped.
const DWORD kMaxValueBytes = 1024 * 1024;

// The running program's file name without folder and extension.
CString ProgramBaseName()
{
    char path[MAX_PATH] = "";
    const DWORD nLength = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    // A return of MAX_PATH means the path was cut off; the name is then empty instead of a wrong
    // part of the path.
    CString strName(path, nLength < MAX_PATH ? static_cast<int>(nLength) : 0);
    const int nSlash = strName.ReverseFind('\\') > strName.ReverseFind('/') ? strName.ReverseFind('\\')
                                                                            : strName.ReverseFind('/');
    // Without a separator both searches give -1, and Mid(0) keeps the whole text.
    strName = strName.Mid(nSlash + 1);
    const int nDot = strName.ReverseFind('.');
    // Only the last extension goes: "Tool.v2.exe" gives "Tool.v2". A dot at index 0 is kept, as
    // the name would be empty otherwise.
    if (nDot > 0)
        strName = strName.Left(nDot);
    return strName;
}

// A REG_SZ value's text: the data up to its first NUL.
CString TextOf(const std::vector<BYTE>& data, DWORD nBytes)
{
    const char* p = reinterpret_cast<const char*>(data.data());
    // The byte count bounds the scan because registry text need not end in a NUL. The bytes 'A',
    // 'B', 0, 'C' give "AB".
    DWORD n = 0;
    while (n < nBytes && p[n] != '\0')
        ++n;
    return CString(p, static_cast<int>(n));
}

// The + 1 counts the ending NUL, which belongs to REG_SZ data: "AB" is written as 3 bytes.
LONG SetText(HKEY hKey, LPCTSTR pszName, const CString& strText)
{
    return ::RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strText.GetString()),
                            static_cast<DWORD>(strText.GetLength() + 1));
}

} // namespace

CUserManager::CUserManager()
    : m_dwLoggedOnRights(0)
    , m_hKey(NULL)
    , m_dwUserFileMagic(0)
{
    // The - 1 keeps the literal's NUL out of the checksum. Export writes this number and import
    // expects it, so changing the text makes earlier files unreadable.
    m_dwUserFileMagic = m_encryption.CalcCrc32(kUserFileName, static_cast<int>(sizeof kUserFileName - 1));
}

CUserManager::~CUserManager()
{
    CloseUsersKey();
}

CString CUserManager::GetUsersKeyPath()
{
    CString strPath;
    // The path follows the program's file name, so a renamed executable uses another key.
    strPath.Format("SoftWare\\Brellvik\\%s\\Users", ProgramBaseName().GetString());
    return strPath;
}

CString CUserManager::GetRecentUserKeyPath()
{
    CString strPath;
    strPath.Format("SoftWare\\Brellvik\\%s\\Recent User", ProgramBaseName().GetString());
    return strPath;
}

// Closes a handle still held before m_hKey is overwritten. The result is the Win32 error code
// itself, since CheckLogOn must tell a missing key from one that cannot be opened.
LONG CUserManager::OpenUsersKey(REGSAM samDesired)
{
    CloseUsersKey();
    return ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, GetUsersKeyPath(), 0, samDesired, &m_hKey);
}

void CUserManager::CloseUsersKey()
{
    if (m_hKey != NULL) {
        ::RegCloseKey(m_hKey);
        m_hKey = NULL;
    }
}

BOOL CUserManager::UsersKeyExists() const
{
    // A local handle leaves m_hKey alone. Any failure to open counts as missing here, a denied
    // access included; CheckLogOn looks at the exact error before it creates a key.
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, GetUsersKeyPath(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    ::RegCloseKey(hKey);
    return TRUE;
}

CUserManager::LogOnPreset CUserManager::GetLogOnPreset() const
{
    LogOnPreset preset;
    if (UsersKeyExists()) {
        preset.strId = GetRecentUser();
        preset.bFirstRun = FALSE;
    } else {
        preset.strId = BuiltInId();
        preset.bFirstRun = TRUE;
    }
    return preset;
}

CString CUserManager::CalcPasswordHash(const CString& strPassword) const
{
    CString strHash;
    // Eight uppercase digits with leading zeros: a CRC of 0x1A2B becomes "00001A2B". The stored
    // text is compared with this one character by character, so the format must stay the same.
    strHash.Format("%8.8X", static_cast<unsigned>(m_encryption.CalcCrc32(strPassword.GetString(),
                                                                          strPassword.GetLength())));
    return strHash;
}

BOOL CUserManager::CheckLogOn(const CString& strId, const CString& strPassword, BOOL bFirstRun)
{
    const LONG nOpened = OpenUsersKey(KEY_READ);
    if (nOpened == ERROR_SUCCESS) {
        LoadUsers(m_hKey);
        CloseUsersKey();
    } else {
        // Only a first run makes the store; a store that is there but cannot be read must
        // not be replaced by a new administrator.
        if (nOpened != ERROR_FILE_NOT_FOUND || !bFirstRun)
            return FALSE;
        HKEY hKey = NULL;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, GetUsersKeyPath(), 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              NULL, &hKey, NULL) != ERROR_SUCCESS)
            return FALSE;
        ::RegCloseKey(hKey);
        // SetUser opens the new key itself and reloads the arrays, so CheckPassword below finds
        // the account just stored.
        if (!SetUser(ALL_RIGHTS, strId, strPassword, BuiltInDescription(), FALSE))
            return FALSE;
    }
    if (!CheckPassword(strId, strPassword))
        return FALSE;
    // Reached only after a match. A failed write is not reported and does not undo the log-on.
    SaveRecentUser(strId);
    return TRUE;
}

// ID and hash must match at the same index, both in exact case. Without a match the logged-on
// members keep their earlier values.
BOOL CUserManager::CheckPassword(const CString& strId, const CString& strPassword)
{
    const CString strHash = CalcPasswordHash(strPassword);
    for (INT_PTR i = 0; i < m_arrIds.GetSize(); ++i) {
        if (m_arrIds[i].Compare(strId) == 0 && m_arrHashes[i].Compare(strHash) == 0) {
            m_dwLoggedOnRights = m_arrRights[i];
            m_strLoggedOnId = m_arrIds[i];
            m_strLoggedOnHash = m_arrHashes[i];
            return TRUE;
        }
    }
    return FALSE;
}

void CUserManager::LoadUsers(HKEY hUsersKey)
{
    // Cleared before the key is looked at, so a NULL key leaves no accounts behind.
    m_arrIds.RemoveAll();
    m_arrHashes.RemoveAll();
    m_arrRights.RemoveAll();
    m_arrDescriptions.RemoveAll();
    if (hUsersKey == NULL)
        return;

    DWORD nMaxName = 0;
    DWORD nMaxData = 0;
    if (::RegQueryInfoKeyA(hUsersKey, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &nMaxName, &nMaxData, NULL, NULL) !=
        ERROR_SUCCESS) {
        nMaxName = MAX_PATH;
        nMaxData = MAX_PATH;
    }
    // nMaxName does not count the ending NUL: for a longest name of 10 the buffer has 12
    // characters, of which RegEnumValueA needs 11.
    std::vector<char> name(nMaxName + 2);
    std::vector<BYTE> data(nMaxData + 2);

    for (DWORD nIndex = 0; nIndex < MAX_ACCOUNTS; ++nIndex) {
        // RegEnumValueA overwrites both sizes with what it used, so they are set again before each
        // call.
        DWORD nNameLength = static_cast<DWORD>(name.size());
        DWORD nDataBytes = static_cast<DWORD>(data.size());
        DWORD dwType = REG_NONE;
        const LONG nResult =
            ::RegEnumValueA(hUsersKey, nIndex, name.data(), &nNameLength, NULL, &dwType, data.data(), &nDataBytes);
        if (nResult == ERROR_NO_MORE_ITEMS)
            break;
        if (nResult == ERROR_MORE_DATA) {
            // A value that grew since the sizes were asked for: larger buffers, same index.
            if (name.size() < kMaxValueBytes && data.size() < kMaxValueBytes) {
                name.resize(name.size() * 2);
                data.resize(data.size() * 2);
                // The loop's increment cancels this. At index 0 the unsigned value wraps to
                // 0xFFFFFFFF and then back to 0.
                --nIndex;
            }
            continue;
        }
        // Other types and the key's unnamed default value are passed over. They still use up an
        // index below MAX_ACCOUNTS, and StoreValue counts values in the same way.
        if (nResult != ERROR_SUCCESS || dwType != REG_SZ || nNameLength == 0)
            continue;

        UserAccountRecord record;
        record.ParseValueData(TextOf(data, nDataBytes));
        // Each account adds one element to all four arrays: index i must mean the same account in
        // each of them.
        m_arrIds.Add(m_encryption.Decode(CString(name.data(), static_cast<int>(nNameLength))));
        m_arrHashes.Add(record.strHash);
        m_arrRights.Add(record.dwRights);
        m_arrDescriptions.Add(m_encryption.Decode(record.strEncodedDescription));
    }
}

// Needs m_hKey open for reading and writing. Once MAX_ACCOUNTS values exist, an existing one can
// still be replaced but a new one is refused, because LoadUsers enumerates no further than that.
BOOL CUserManager::StoreValue(const CString& strEncodedId, const CString& strData)
{
    // An empty name would address the key's default value, which LoadUsers skips.
    if (strEncodedId.IsEmpty())
        return FALSE;
    const BOOL bExists = ::RegQueryValueExA(m_hKey, strEncodedId, NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
    if (!bExists) {
        DWORD nValues = 0;
        if (::RegQueryInfoKeyA(m_hKey, NULL, NULL, NULL, NULL, NULL, NULL, &nValues, NULL, NULL, NULL, NULL) !=
                ERROR_SUCCESS ||
            nValues >= MAX_ACCOUNTS)
            return FALSE;
    }
    return SetText(m_hKey, strEncodedId, strData) == ERROR_SUCCESS;
}

// Adds the account or replaces the one whose encoded ID names the same value. The arrays are
// reloaded even when storing fails, so they show what the registry holds.
BOOL CUserManager::SetUser(DWORD dwRights, const CString& strId, const CString& strPassword,
                           const CString& strDescription, BOOL bPasswordIsHash)
{
    if (OpenUsersKey(KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return FALSE;
    UserAccountRecord record;
    // With bPasswordIsHash, strPassword is taken as the finished hash and not hashed again, so an
    // account can be rewritten without its plain password.
    record.strHash = bPasswordIsHash ? strPassword.Left(UserAccountRecord::HASH_DIGITS) : CalcPasswordHash(strPassword);
    record.dwRights = dwRights;
    record.strEncodedDescription = m_encryption.Encode(strDescription);
    const BOOL bStored = StoreValue(m_encryption.Encode(strId), record.FormatValueData());
    LoadUsers(m_hKey);
    CloseUsersKey();
    return bStored;
}

void CUserManager::DeleteUser(const CString& strId)
{
    if (OpenUsersKey(KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return;
    const CString strName = m_encryption.Encode(strId);
    // With an empty name RegDeleteValueA would delete the key's default value.
    if (!strName.IsEmpty())
        ::RegDeleteValueA(m_hKey, strName);
    LoadUsers(m_hKey);
    CloseUsersKey();
}

CString CUserManager::GetRecentUser() const
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, GetRecentUserKeyPath(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return CString();
    CString strId;
    DWORD dwType = REG_NONE;
    DWORD nBytes = 0;
    // The first query asks only for type and size, so the limit is checked before anything is
    // allocated. If the value grows before the second query, that one fails and the ID stays
    // empty.
    if (::RegQueryValueExA(hKey, kRecentValue, NULL, &dwType, NULL, &nBytes) == ERROR_SUCCESS && dwType == REG_SZ &&
        nBytes <= kMaxValueBytes) {
        std::vector<BYTE> data(nBytes + 1);
        if (::RegQueryValueExA(hKey, kRecentValue, NULL, &dwType, data.data(), &nBytes) == ERROR_SUCCESS)
            strId = m_encryption.Decode(TextOf(data, nBytes));
    }
    ::RegCloseKey(hKey);
    return strId;
}

void CUserManager::SaveRecentUser(const CString& strId) const
{
    HKEY hKey = NULL;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, GetRecentUserKeyPath(), 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                          NULL, &hKey, NULL) != ERROR_SUCCESS)
        return;
    SetText(hKey, kRecentValue, m_encryption.Encode(strId));
    ::RegCloseKey(hKey);
}

// Returns the masked bit, not 1: with rights 0x0A, n = 3 gives 8 and n = 2 gives 0. Outside 0 to
// 31 the shift would be undefined, so the answer is 0.
DWORD CUserManager::HasRight(int n) const
{
    if (n < 0 || n > 31)
        return 0;
    return m_dwLoggedOnRights & (static_cast<DWORD>(1) << n);
}

// Both conditions count: an account with the built-in ID but fewer rights is treated as an
// ordinary one, which is exported and may be replaced by an import.
BOOL CUserManager::IsBuiltInAccount(const CString& strId, DWORD dwRights)
{
    return dwRights == ALL_RIGHTS && strId.Compare(BuiltInId()) == 0;
}

BOOL CUserManager::ExportUsers(const CString& strPath)
{
    CStringArray arrPayloads;
    for (INT_PTR i = 0; i < m_arrIds.GetSize(); ++i) {
        if (IsBuiltInAccount(m_arrIds[i], m_arrRights[i]))
            continue;
        UserAccountRecord record;
        // The arrays hold decoded text, so ID and description are encoded again for the file.
        record.strEncodedId = m_encryption.Encode(m_arrIds[i]);
        record.strHash = m_arrHashes[i];
        record.dwRights = m_arrRights[i];
        record.strEncodedDescription = m_encryption.Encode(m_arrDescriptions[i]);
        arrPayloads.Add(record.FormatFilePayload());
    }
    return ExportFile::Write(strPath, m_dwUserFileMagic, arrPayloads);
}

// Nothing is written until the whole file has been parsed and the question answered, so a No
// leaves the registry as it was. After that, one account that cannot be stored does not stop the
// others: FALSE may then mean that some were stored.
BOOL CUserManager::ImportUsers(const CString& strPath)
{
    std::vector<BYTE> bytes;
    if (!ExportFile::ReadAll(strPath, bytes))
        return FALSE;
    std::vector<UserAccountRecord> arrRecords;
    if (!UserAccountRecord::ReadFile(bytes.data(), bytes.size(), m_dwUserFileMagic, MAX_IMPORT_RECORDS, arrRecords)) {
        AfxMessageBox("This is not a valid XUR 1.0 file", MB_ICONHAND);
        return FALSE;
    }
    if (OpenUsersKey(KEY_READ | KEY_WRITE) != ERROR_SUCCESS) {
        AfxMessageBox("The user accounts cannot be changed: their registry key could not be opened for writing.",
                      MB_ICONHAND);
        return FALSE;
    }
    // The built-in account is never replaced by an import; replacing any other account
    // that exists is asked once, for all of them.
    std::vector<const UserAccountRecord*> arrToStore;
    CString strReplaced;
    for (const UserAccountRecord& record : arrRecords) {
        const CString strId = m_encryption.Decode(record.strEncodedId);
        BOOL bBuiltIn = FALSE;
        // Registry value names ignore case, so the encoded names are compared without case too;
        // otherwise a name differing only in case would overwrite the built-in account's value.
        for (INT_PTR i = 0; i < m_arrIds.GetSize() && !bBuiltIn; ++i)
            bBuiltIn = IsBuiltInAccount(m_arrIds[i], m_arrRights[i]) &&
                       m_encryption.Encode(m_arrIds[i]).CompareNoCase(record.strEncodedId) == 0;
        if (bBuiltIn)
            continue;
        if (::RegQueryValueExA(m_hKey, record.strEncodedId, NULL, NULL, NULL, NULL) == ERROR_SUCCESS)
            strReplaced += (strReplaced.IsEmpty() ? "" : ", ") + strId;
        // Points into arrRecords, which must not change until the storing loop is done.
        arrToStore.push_back(&record);
    }
    if (!strReplaced.IsEmpty()) {
        CString strQuestion;
        strQuestion.Format("These user accounts exist already: %s.\nReplace them with the accounts of the file?",
                           static_cast<LPCTSTR>(strReplaced));
        if (AfxMessageBox(strQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            CloseUsersKey();
            return FALSE;
        }
    }
    CString strFailed;
    for (const UserAccountRecord* pRecord : arrToStore) {
        if (!StoreValue(pRecord->strEncodedId, pRecord->FormatValueData()))
            strFailed += (strFailed.IsEmpty() ? "" : ", ") + m_encryption.Decode(pRecord->strEncodedId);
    }
    LoadUsers(m_hKey);
    CloseUsersKey();
    if (!strFailed.IsEmpty()) {
        CString strText;
        strText.Format("These user accounts could not be stored: %s.", static_cast<LPCTSTR>(strFailed));
        AfxMessageBox(strText, MB_ICONHAND);
        return FALSE;
    }
    return TRUE;
}
