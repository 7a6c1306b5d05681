#pragma once
// CUserManager: the local user accounts of the main program, kept in the machine-wide
// registry, the log-on check, the last user who logged on, and the rights questions of the
// view and the pages.
//
//   HKLM\SoftWare\Brellvik\<program>\Users         one REG_SZ value per account: name =
//                                                   encoded ID, data = password hash (8 hex
//                                                   digits), rights ("%8.8X"), encoded
//                                                   description
//   HKLM\SoftWare\Brellvik\<program>\Recent User   "Recent" = encoded ID of the last log-on
//
// <program> is the running program's base name, so each program keeps accounts of its own.
// IDs are compared with their letter case. The built-in administrator has the rights
// 0xFFFFFFFF (every right, also any added later). At most 1001 accounts are loaded, so no
// new account is stored beyond that number: it could never log on.
//
// Main thread only. The registry key is held only inside one operation (m_hKey).

#include "CEncryption.h"
#include "CNamedArrays.h"
#include "CString.h"

class CUserManager
{
public:
    enum
    {
        MAX_ACCOUNTS = 1001, // values loaded from the Users key
        MAX_IMPORT_RECORDS = 999
    };
    static const DWORD ALL_RIGHTS = 0xFFFFFFFF;

    CUserManager();
    virtual ~CUserManager();

    CUserManager(const CUserManager&) = delete;
    CUserManager& operator=(const CUserManager&) = delete;

    // TRUE when the Users key is there (FALSE on a first run).
    BOOL UsersKeyExists() const;

    // What the start-up log-on offers: the last user's ID, or on a first run (no Users key
    // yet) the built-in ID, which the log-on dialog then fixes and whose new password it has
    // typed twice.
    struct LogOnPreset
    {
        CString strId;
        BOOL bFirstRun;
    };
    LogOnPreset GetLogOnPreset() const;

    // The start-up log-on check. With bFirstRun (the log-on dialog asked for the first
    // password) and no Users key yet, the key and the built-in account (strId with
    // strPassword) are made first. A Users key that cannot be read otherwise refuses the
    // log-on. On success the account is the logged-on user and the recent user.
    BOOL CheckLogOn(const CString& strId, const CString& strPassword, BOOL bFirstRun);
    // Makes the first account with this ID (same letter case) and password hash the
    // logged-on user; FALSE leaves the logged-on user as it was.
    BOOL CheckPassword(const CString& strId, const CString& strPassword);

    // Rebuilds the four arrays from the values of the open Users key. A value that cannot
    // be read is skipped.
    void LoadUsers(HKEY hUsersKey);
    // Adds or replaces the account strId, then reloads. With bPasswordIsHash the first 8
    // characters of strPassword are stored as the hash. FALSE when the key cannot be opened
    // for writing, strId is empty, or strId is new and MAX_ACCOUNTS accounts exist.
    BOOL SetUser(DWORD dwRights, const CString& strId, const CString& strPassword, const CString& strDescription,
                 BOOL bPasswordIsHash);
    // Deletes the account strId, then reloads (nothing when the key does not open).
    void DeleteUser(const CString& strId);

    CString GetRecentUser() const;
    void SaveRecentUser(const CString& strId) const;

    BOOL IsAdministrator() const { return m_dwLoggedOnRights == ALL_RIGHTS; }
    // The logged-on user's right n (non-zero when granted); 0 for n outside 0..31.
    DWORD HasRight(int n) const;

    // Writes every account but the built-in one to a user data file. FALSE after a reported
    // failure.
    BOOL ExportUsers(const CString& strPath);
    // Adds or replaces the accounts of a user data file, then reloads. FALSE after a
    // reported failure (the accounts read before a damaged record are kept).
    BOOL ImportUsers(const CString& strPath);

    // "%8.8X" of the CRC-32 of the password's bytes ("00000000" for an empty password).
    CString CalcPasswordHash(const CString& strPassword) const;
    // The account that export leaves out: the built-in administrator.
    static BOOL IsBuiltInAccount(const CString& strId, DWORD dwRights);

    static CString GetUsersKeyPath();
    static CString GetRecentUserKeyPath();
    static LPCTSTR BuiltInId() { return "Administrator"; }
    static LPCTSTR BuiltInDescription() { return "Built-in account for administering the Program"; }

    int GetCount() const { return static_cast<int>(m_arrIds.GetSize()); }

    CStringArray m_arrIds;          // in clear
    CStringArray m_arrHashes;       // 8 upper-case hex digits
    CDWordArray m_arrRights;
    CStringArray m_arrDescriptions; // in clear
    DWORD m_dwLoggedOnRights;
    CString m_strLoggedOnId;
    CString m_strLoggedOnHash;
    HKEY m_hKey;                    // the Users key while an operation runs, else NULL
    CEncryption m_encryption;
    DWORD m_dwUserFileMagic;        // signature of the user data file

private:
    // Opens the Users key into m_hKey with samDesired; the error code on failure.
    LONG OpenUsersKey(REGSAM samDesired);
    void CloseUsersKey();
    // Writes one account value into the open m_hKey, unless it is new and the store is
    // full. TRUE when written.
    BOOL StoreValue(const CString& strEncodedId, const CString& strData);
};
