#pragma once
// CFileListDlg: the remote-copy file list. The operator picks files of the recorder's list of
// one channel and day and the local folder they are copied to. The folder starts as the last
// one browsed to ("LastSaveFolder" of section "Options"); only Browse writes it, so a typed
// folder serves this copy alone. OK needs a folder and at least one file. The notice tells when
// the recorder's receive time-out ends the wait; it only informs (no timer). The site ends a
// running list from outside (EndList) when its session closes.
//
//     CFileListDlg list(NULL, strDescription, manager.GetNames(), manager.GetSizes(), strTimeFormat);
//     if (list.DoModal() == IDOK) ... list.GetFolder(), list.GetSelection()

#include "CDialog.h"
#include "CListCtrl.h"
#include "CNamedArrays.h"
#include "CString.h"

class COptionDialogs;

class CFileListDlg : public CDialog
{
public:
    // The columns of the list: heading, width in pixels, alignment.
    static constexpr int kTimeColumnWidth = 100;
    static constexpr int kSizeColumnWidth = 90;

    // arrNames and arrSizes (entry and size texts, one per remote file) must outlive the
    // dialog; strTimeFormat is the time format of the notice's deadline (empty: the system's).
    CFileListDlg(CWnd* pParent, const CString& strDescription, const CStringArray& arrNames,
                 const CStringArray& arrSizes, const CString& strTimeFormat);

    // Where Browse asks for a folder (null: the program's folder browser).
    void SetFolderChooser(COptionDialogs* pChooser) { m_pChooser = pChooser; }
    // Ends a running list as cancelled (the session closed).
    void EndList();

    // After IDOK: the target folder as shown, and the chosen rows in ascending order.
    const CString& GetFolder() const { return m_strFolder; }
    const CWordArray& GetSelection() const { return m_selection; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnBrowse();
    afx_msg void OnSelectAll();
    afx_msg void OnFolderChange();
    afx_msg void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    COptionDialogs& Chooser();
    CString FolderText() const;
    // The chosen rows of the list, ascending.
    void CollectSelection(CWordArray& selection) const;
    // The free space of the folder shown; emptied when it cannot be read.
    void ShowFreeSpace();
    // The selected size; OK follows the folder and the choice.
    void ShowSelectedSize();
    void UpdateOk();

    CString m_strDescription;
    const CStringArray& m_arrNames;
    const CStringArray& m_arrSizes;
    CString m_strTimeFormat;
    COptionDialogs* m_pChooser;
    CListCtrl m_list;
    CString m_strFolder;
    CWordArray m_selection;
};
