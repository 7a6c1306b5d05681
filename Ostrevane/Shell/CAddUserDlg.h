#pragma once
// CAddUserDlg: an administrator creates or edits one user account (template IDD_ADD_USER):
// ID, password typed twice, description, and the rights, moved between the list of
// available rights and the list of granted rights with Grant and Revoke. Both lists stay in
// right-number order.
//
// The caller fills the fields (rights -1 for an administrator, 0 for none), sets m_bNew for
// a new account, m_bIdLocked to keep the ID, and m_pUsers to the accounts an ID is checked
// against, runs DoModal, and after IDOK stores the account with CUserManager::SetUser,
// passing the stored hash instead of a password when m_bPasswordChanged is 0.
//
// On OK: an ID that already exists asks "\"<ID>\" is alreay exists. Overwrite ?" (so also
// when an account is edited under its own ID); different passwords say "Password is
// inconsistent. Retry"; either keeps the dialog open. The ID "Administrator" always gets
// rights -1, and so does an account opened with rights -1: editing an administrator's
// description never demotes it.

#include "CDialog.h"
#include "CListBox.h"
#include "CNamedArrays.h"
#include "ResourceIds.h"

class CUserManager;

class CAddUserDlg : public CDialog
{
public:
    static constexpr DWORD ADMINISTRATOR_RIGHTS = 0xFFFFFFFF;

    // Puts the right names into the language of the loaded resource library.
    explicit CAddUserDlg(CWnd* pParent = NULL);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CListBox m_lstAvailable;   // IDC_USER_AVAILABLE
    CListBox m_lstGranted;     // IDC_USER_GRANTED
    CString m_strId;           // IDC_USER_ID, at most 64 characters
    CString m_strPassword;     // IDC_USER_PASSWORD, at most 64
    CString m_strConfirm;      // IDC_USER_CONFIRM, at most 64
    CString m_strDescription;  // IDC_USER_DESCRIPTION, at most 256
    DWORD m_dwRights;          // set by the caller, rewritten by OK
    BOOL m_bChanged;           // OK: the ID, description or a password edit was modified
    BOOL m_bPasswordChanged;   // OK: a password edit was modified
    BOOL m_bIdLocked;          // the caller keeps the ID from being edited
    CString m_strCallerText;   // kept for the caller, unused here
    CUserManager* m_pUsers;    // the accounts whose IDs OK checks (none when NULL)
    CByteArray m_arrGranted;   // right number of each granted entry, in list order
    CByteArray m_arrAvailable; // the same for the available list
    BOOL m_bNew;               // a new account is being made

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnGrant();
    afx_msg void OnRevoke();
    afx_msg void OnSelChangeGranted();
    afx_msg void OnSelChangeAvailable();
    DECLARE_MESSAGE_MAP()

private:
    void EnableControl(int nId, BOOL bEnable);
    // Moves the selected entry of one list into the other, before the first entry with a
    // higher right number; then selects the first entry left in the source list.
    static void MoveSelected(CListBox& from, CByteArray& fromRights, CListBox& to, CByteArray& toRights);
    static void AddEntry(CListBox& list, CByteArray& rights, int nRight);
    BOOL IsModified(int nId) const;
    // Asks before an existing account is overwritten; FALSE keeps the dialog open.
    BOOL ConfirmOverwrite();
};
