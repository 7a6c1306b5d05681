#pragma once
// COptionUser: the Option sheet's user page: the local accounts in store order (ID and
// description), and, for an administrator, adding, editing, deleting, importing and
// exporting them. Delete and Properties follow every change of the list's selection
// (mouse or keyboard); the built-in "Administrator" and the logged-on account are never
// deleted here, whatever command arrives.

#include "CListCtrl.h"
#include "CPropertyPage.h"

class IOptionSheetHost;
class COptionDialogs;
class CUserManager;

class COptionUser : public CPropertyPage
{
public:
    COptionUser(IOptionSheetHost* pHost, COptionDialogs* pDialogs);

    CListCtrl m_listUsers;    // 1180: ID, description
    CString m_strCurrentUser; // 1195: the logged-on ID

    // Shows the store's accounts, item i for account i.
    void FillUserList();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnProperties();
    afx_msg void OnImport();
    afx_msg void OnExport();
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    CUserManager& Users() const;
    // The selected item, or -1.
    int SelectedItem() const;
    // TRUE when the account may be deleted from here: not the built-in one, not the
    // logged-on user's own.
    BOOL IsDeletable(const CString& strId) const;
    // Delete and Properties for the current selection.
    void UpdateButtons();
    void EnableItem(int nId, BOOL bEnable);
    CString FileFilter() const;

    IOptionSheetHost* m_pHost;
    COptionDialogs* m_pDialogs;
};
