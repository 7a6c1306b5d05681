#pragma once
// COpenLivePage: the Open sheet's first page. It lists the sites of the connection list
// (filter by name, sort by name), lets an administrator keep that list (new site,
// properties, deletion, import and export of a site-list file), and chooses how the picked
// sites open: live, remote playback (with its start time and an optional timed saving) or
// remote copy, and for a single site the channel. Its OK turns the pick into up to 16
// session records (CLiveSessionBuilder) that the view reads after the sheet closed.
//
// List items carry their site's serial number, so an item finds its table row after other
// rows were removed. Table row i is stored entry i of the connection list. The page
// changes the table only under the store's m_csSites, on the user interface thread, and
// never holds the lock across a dialog; changes are saved to the profile at once, whether
// the sheet ends with OK or Cancel.

#include "CComboBox.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CLiveSessionBuilder.h"
#include "CPropertyPage.h"
#include "CSliderCtrl.h"
#include "CTime.h"
#include "CToolTipCtrl.h"

class COpenLiveNew;
class CSiteDialogFactory;
class CSiteStore;
class IOpenSheetHost;

class COpenLivePage : public CPropertyPage
{
    DECLARE_DYNCREATE(COpenLivePage)

public:
    // pDialogs runs the site dialogs (NULL: the real ones).
    explicit COpenLivePage(IOpenSheetHost* pHost = NULL, CSiteDialogFactory* pDialogs = NULL);
    ~COpenLivePage() override;

    COpenLivePage(const COpenLivePage&) = delete;
    COpenLivePage& operator=(const COpenLivePage&) = delete;

    void SetHost(IOpenSheetHost* pHost) { m_pHost = pHost; }

    // Refills the list with the first nCount table rows whose name holds the filter text
    // (edit 1345), sorted by name. Returns the number of rows listed.
    int FillList(int nCount);
    // Selection changed: the maintenance buttons and the channel combo follow it.
    void UpdateSelection();
    // Runs the site dialog for a new site and stores it; TRUE when one was added.
    BOOL AddSite();

    CSliderCtrl m_sliderMinutes; // 1294
    CComboBox m_comboChannel;    // 1199
    CListCtrl m_listSites;       // 1431
    CTime m_timeDate;            // 1200
    CTime m_timeTime;            // 1441
    int m_bRealTime;             // 1402
    int m_bSavePlayback;         // 1289
    CString m_strMinutes;        // 1296
    CString m_strFilter;         // 1345
    int m_bManage;               // 1347
    int m_bLive;                 // 1196
    int m_bPlayback;             // 1197
    int m_bCopy;                 // 1198
    SessionRecord m_Sessions[CLiveSessionBuilder::MAX_SESSIONS];
    int m_nSessions;
    int m_bDialUp;
    CString m_strPhoneNumber;
    int m_nMinutes;
    int m_nSiteCount;
    int m_bSortDescending;
    CString m_strSeparator;
    CImageList* m_pImageList;
    // Over the icon column's heading "T": what the icons tell.
    CToolTipCtrl m_tipKindColumn;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnAdd();
    afx_msg void OnSiteProperties();
    afx_msg void OnDelete();
    afx_msg void OnImport();
    afx_msg void OnExport();
    afx_msg void OnApplyFilter();
    afx_msg void OnManage();
    afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLive();
    afx_msg void OnPlayback();
    afx_msg void OnCopy();
    afx_msg void OnSaveCheck();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

    void SetLiveState();
    void SetPlaybackState();
    void SetCopyState();

    // The list-view sort callback: names of two serials, trailing blanks cut, in the
    // page's order (lParamSort is the page).
    static int CALLBACK CompareSiteNames(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    DECLARE_MESSAGE_MAP()

private:
    CSiteStore& Store() const;
    void EnableItem(int nId, BOOL bEnable);
    void SelectRow(int nRow);
    void SortRows();
    // Table index of the first selected row, or -1.
    int FirstSelectedSite() const;
    // Writes the site dialog's result into the table row i (or a new row when i is -1)
    // and returns the stored entry text.
    CString StoreSite(const COpenLiveNew& dialog, int i);
    void GiveSpareWidthToUserColumn();
    void AddKindColumnTip();
    CString LoadText(UINT nId) const;

    IOpenSheetHost* m_pHost;
    CSiteDialogFactory* m_pDialogs;
};
