#pragma once
// COpenFilePage: the Open sheet's second page, recorded stream files (".yrb") to play from
// the local disk. It shows the recent-file list (the store's m_FileList), adds typed or
// browsed paths to it, deletes entries, and on OK turns the picked files into up to 16
// local-file session records for the view.

#include "CListCtrl.h"
#include "CNamedArrays.h"
#include "CPropertyPage.h"
#include "SessionRecord.h"

class CSiteStore;
class IOpenSheetHost;

class COpenFilePage : public CPropertyPage
{
public:
    enum
    {
        MAX_SESSIONS = 16,
        MAX_FILES = 3000
    };

    explicit COpenFilePage(IOpenSheetHost* pHost = NULL);

    void SetHost(IOpenSheetHost* pHost) { m_pHost = pHost; }

    // Copies the non-empty entries of the recent-file list into m_arrFiles, closing up
    // holes; the number copied becomes the list's count and is returned.
    int LoadFileList();
    // Shows m_arrFiles[0..m_nFileCount-1] as the list's rows.
    void FillList();
    // m_nSelected = the number of picked rows; Delete follows it.
    int CountSelected();
    // What a row shows of its path in the column's width: the whole path when it fits, else
    // the drive and the start of the folders, "...", and the file name (the row's text stays
    // the whole path).
    CString ShownPath(int nRow);

    CListCtrl m_listFiles; // 1430
    CString m_strFileName; // 1411: one path, or several joined by ";"
    SessionRecord m_Sessions[MAX_SESSIONS];
    // While the page is up the number of picked rows; after OK the records filled.
    int m_nSelected;
    CStringArray m_arrFiles;
    int m_nFileCount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnAdd();
    afx_msg void OnBrowse();
    afx_msg void OnDelete();
    afx_msg void OnFileNameChange();
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    CSiteStore& Store() const;
    void EnableItem(int nId, BOOL bEnable);
    void FocusFirstRow();
    // The place of a row's text in the list's client area.
    CRect TextRect(int nRow) const;
    static CString ShortenPath(HDC hDC, const CString& strPath, int nWidth);
    void DrawRow(HDC hDC, int nRow);

    IOpenSheetHost* m_pHost;
};
