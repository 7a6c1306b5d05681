/*
 * Shows the stored sites as a filtered, sorted list, lets an administrator maintain them, and on
 * OK turns the selected rows into sessions. Each row carries its site's serial, not a table index,
 * since filter and sort break any tie between the two; FindSiteBySerial leads back to the table.
 * Item i of the table and item i of the stored live list are the same site, so adding, editing and
 * deleting change both, save the list and refill the rows. OnInitDialog must have attached the
 * controls before any other handler can work.
 */
#include "COpenLivePage.h"

#include "AfxGlobals.h"
#include "CFileDialog.h"
#include "CScrollBar.h"
#include "COpenLiveDetail.h"
#include "COpenLiveNew.h"
#include "CSingleLock.h"
#include "CSiteDialogFactory.h"
#include "CSiteEntryWriter.h"
#include "CSiteStore.h"
#include "DDX.h"
#include "IOpenSheetHost.h"
#include "ResourceIds.h"

#include <mbstring.h>

#include <algorithm>
#include <vector>

namespace {

// These numbers are what the host's HasRight is asked with, so they must not be renumbered to
// close the gap at 4.
enum Right
{
    RIGHT_LIVE = 0,
    RIGHT_PLAYBACK = 1,
    RIGHT_PTZ = 2,
    RIGHT_COPY = 3,
    RIGHT_DETAIL = 5
};

const int kSliderMax = 60;
const int kSliderStep = 10;
// Passed when a new site copies the selected one: it equals no key from 1 to 24, so the copied
// site's own key counts as used and is not offered again.
const DWORD kNoHotKeyTemplate = 0xFFFF;
const int kColumnCount = 5; // icon, name, channels, user, extra text
const int kUserColumn = 3;
const UINT_PTR kKindTipId = 1; // the icon column's heading, in the tip of the list's header

// The date picker's range: 31 December 1970 to 31 December 2037, 23:59:59 local time.
const CTime kFirstDate(1970, 12, 31, 23, 59, 59);
const CTime kLastDate(2037, 12, 31, 23, 59, 59);

// Slider position to label: 0 gives "EOF", 20 gives "20 min.". The constructor starts m_strMinutes
// at "EOF" to agree with a slider at 0.
CString MinutesText(int nPosition)
{
    CString strText = "EOF";
    if (nPosition != 0)
        strText.Format("%d min.", nPosition);
    return strText;
}

} // namespace

IMPLEMENT_DYNCREATE(COpenLivePage, CPropertyPage)

BEGIN_MESSAGE_MAP(COpenLivePage, CPropertyPage)
    ON_BN_CLICKED(IDC_OPEN_ADD_SITE, &COpenLivePage::OnAdd)
    ON_BN_CLICKED(IDC_OPEN_SITE_PROPERTIES, &COpenLivePage::OnSiteProperties)
    ON_BN_CLICKED(IDC_OPEN_DELETE_SITE, &COpenLivePage::OnDelete)
    ON_BN_CLICKED(IDC_OPEN_IMPORT, &COpenLivePage::OnImport)
    ON_BN_CLICKED(IDC_OPEN_EXPORT, &COpenLivePage::OnExport)
    ON_BN_CLICKED(IDC_OPEN_APPLY_FILTER, &COpenLivePage::OnApplyFilter)
    ON_BN_CLICKED(IDC_OPEN_MANAGE, &COpenLivePage::OnManage)
    ON_NOTIFY(NM_DBLCLK, IDC_OPEN_SITE_LIST, &COpenLivePage::OnListDblClk)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_OPEN_SITE_LIST, &COpenLivePage::OnItemChanged)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_OPEN_SITE_LIST, &COpenLivePage::OnColumnClick)
    ON_BN_CLICKED(IDC_OPEN_LIVE, &COpenLivePage::OnLive)
    ON_BN_CLICKED(IDC_OPEN_PLAYBACK, &COpenLivePage::OnPlayback)
    ON_BN_CLICKED(IDC_OPEN_COPY, &COpenLivePage::OnCopy)
    ON_BN_CLICKED(IDC_OPEN_SAVE_PLAYBACK, &COpenLivePage::OnSaveCheck)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

COpenLivePage::COpenLivePage(IOpenSheetHost* pHost, CSiteDialogFactory* pDialogs)
    : CPropertyPage(IDD_OPEN_LIVE)
    , m_timeDate(0)
    , m_timeTime(0)
    , m_bRealTime(0)
    , m_bSavePlayback(0)
    , m_strMinutes("EOF")
    , m_bManage(0)
    , m_bLive(1)
    , m_bPlayback(0)
    , m_bCopy(0)
    , m_nSessions(0)
    , m_bDialUp(0)
    , m_nMinutes(0)
    , m_nSiteCount(0)
    , m_bSortDescending(0)
    , m_strSeparator("*+*")
    , m_pImageList(new CImageList)
    , m_pHost(pHost)
    , m_pDialogs(pDialogs != NULL ? pDialogs : &CSiteDialogFactory::Modal())
{}

COpenLivePage::~COpenLivePage()
{
    delete m_pImageList;
}

CSiteStore& COpenLivePage::Store() const
{
    // The host must be set before anything reaches the store; the assertion checks this in debug
    // builds only.
    ASSERT(m_pHost != NULL);
    return m_pHost->GetSiteStore();
}

CString COpenLivePage::LoadText(UINT nId) const
{
    CString strText;
    strText.LoadString(nId);
    return strText;
}

void COpenLivePage::EnableItem(int nId, BOOL bEnable)
{
    if (CWnd* pItem = GetDlgItem(nId))
        pItem->EnableWindow(bEnable);
}

void COpenLivePage::DoDataExchange(CDataExchange* pDX)
{
    // UpdateData(TRUE) overwrites each member listed below from its control, so a value set in
    // code must be pushed with UpdateData(FALSE) before the next read or it is lost.
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPEN_MINUTES_SLIDER, m_sliderMinutes);
    DDX_Control(pDX, IDC_OPEN_CHANNEL, m_comboChannel);
    DDX_Control(pDX, IDC_OPEN_SITE_LIST, m_listSites);
    DDX_DateTimeCtrl(pDX, IDC_OPEN_DATE, m_timeDate);
    DDX_DateTimeCtrl(pDX, IDC_OPEN_TIME, m_timeTime);
    DDX_Check(pDX, IDC_OPEN_REAL_TIME, m_bRealTime);
    DDX_Check(pDX, IDC_OPEN_SAVE_PLAYBACK, m_bSavePlayback);
    DDX_Text(pDX, IDC_OPEN_MINUTES_TEXT, m_strMinutes);
    DDX_Text(pDX, IDC_OPEN_FILTER, m_strFilter);
    DDX_Check(pDX, IDC_OPEN_MANAGE, m_bManage);
    DDX_Check(pDX, IDC_OPEN_LIVE, m_bLive);
    DDX_Check(pDX, IDC_OPEN_PLAYBACK, m_bPlayback);
    DDX_Check(pDX, IDC_OPEN_COPY, m_bCopy);
}

// The columns' widths are their least; what the list has beyond them (room kept for the
// scroll bar) goes to the user names, which the narrow column would cut.
void COpenLivePage::GiveSpareWidthToUserColumn()
{
    CRect rcList;
    m_listSites.GetClientRect(&rcList);
    // The list is still empty and shows no scroll bar, so its width is set aside here. With a
    // client width of 420 and a bar of 17, the columns take 20 + 100 + 60 + 50 + 140 = 370, the
    // spare is 33 and the user column grows from 50 to 83. A spare of zero or less changes
    // nothing.
    int nSpare = rcList.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
    for (int nColumn = 0; nColumn < kColumnCount; ++nColumn)
        nSpare -= m_listSites.GetColumnWidth(nColumn);
    if (nSpare > 0)
        m_listSites.SetColumnWidth(kUserColumn, m_listSites.GetColumnWidth(kUserColumn) + nSpare);
}

void COpenLivePage::AddKindColumnTip()
{
    // The heading's rectangle exists only once column 0 has been inserted. If the header, the
    // rectangle or the tip window cannot be had, the page simply goes without the tip.
    HWND hHeader = ListView_GetHeader(m_listSites.GetSafeHwnd());
    RECT rcKind;
    if (hHeader == NULL || !Header_GetItemRect(hHeader, 0, &rcKind) || !m_tipKindColumn.Create(this))
        return;
    const CString strTip = LoadText(IDS_SITE_COLUMN_KIND_TIP);
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_SUBCLASS; // the tip watches the heading's mouse messages itself
    // The tool is a rectangle within the header, not a window of its own, so uId is a plain number
    // and the rectangle is in the header's client coordinates.
    info.hwnd = hHeader;
    info.uId = kKindTipId;
    info.rect = rcKind;
    info.lpszText = const_cast<LPSTR>(strTip.GetString());
    m_tipKindColumn.SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL COpenLivePage::OnInitDialog()
{
    // Attaches the list, combo and slider members; none of the calls on them below would work
    // before this.
    CPropertyPage::OnInitDialog();
    CSiteTable& sites = Store().m_Sites;

    // The start time.
    SYSTEMTIME range[2] = {};
    kFirstDate.GetAsSystemTime(range[0]);
    kLastDate.GetAsSystemTime(range[1]);
    SendDlgItemMessage(IDC_OPEN_DATE, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
    // Both pickers start from one reading of the clock, so that date and time belong to the same
    // moment; OnOK passes both to StartTimeFor.
    m_timeDate = m_timeTime = CTime::GetCurrentTime();
    UpdateData(FALSE);

    // The site list.
    m_listSites.InsertColumn(0, "T", LVCFMT_LEFT, 20);
    m_listSites.InsertColumn(1, LoadText(IDS_SITE_COLUMN_NAME), LVCFMT_LEFT, 100);
    m_listSites.InsertColumn(2, LoadText(IDS_SITE_COLUMN_CHANNELS), LVCFMT_LEFT, 60);
    m_listSites.InsertColumn(3, LoadText(IDS_SITE_COLUMN_USER), LVCFMT_LEFT, 50);
    m_listSites.InsertColumn(4, LoadText(IDS_SITE_COLUMN_EXTRA), LVCFMT_LEFT, 140);
    // Needs all five columns in place, since it sums their widths.
    GiveSpareWidthToUserColumn();
    AddKindColumnTip();
    m_nSiteCount = sites.m_nCount;
    m_listSites.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_UNDERLINEHOT);
    m_pImageList->Create(16, 16, ILC_MASK, 2, 0);
    // The order is fixed by the table: FillList uses the kind as image index, so network must be
    // image 0 and dial-up image 1.
    for (UINT nIcon : {IDI_SITE_LAN, IDI_SITE_DIALUP})
    {
        const LPCTSTR lpszName = MAKEINTRESOURCEA(nIcon);
        HICON hIcon = static_cast<HICON>(
            ::LoadImageA(AfxFindResourceHandle(lpszName, RT_GROUP_ICON), lpszName, IMAGE_ICON, 16, 16, 0));
        m_pImageList->Add(hIcon);
        // The image list keeps its own copy of the picture, so the loaded icon is released here.
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
    }
    m_listSites.SetImageList(m_pImageList, LVSIL_SMALL);

    // The copy right is not among these four, so a user who has only that one gets an empty list.
    const BOOL bMayList = m_pHost->HasRight(RIGHT_PLAYBACK) || m_pHost->HasRight(RIGHT_LIVE) ||
                          m_pHost->HasRight(RIGHT_PTZ) || m_pHost->HasRight(RIGHT_DETAIL);
    if (bMayList)
        FillList(m_nSiteCount);
    if (!bMayList || (!m_pHost->HasRight(RIGHT_LIVE) && !m_pHost->HasRight(RIGHT_PLAYBACK)))
    {
        m_bPlayback = m_bLive = 0;
        for (int nId : {IDC_OPEN_SAVE_PLAYBACK, IDC_OPEN_REAL_TIME, IDC_OPEN_MINUTES_SLIDER, IDC_OPEN_CHANNEL})
            EnableItem(nId, FALSE);
    }

    // Maintenance starts off; the first row is picked.
    for (int nId :
         {IDC_OPEN_ADD_SITE, IDC_OPEN_IMPORT, IDC_OPEN_EXPORT, IDC_OPEN_SITE_PROPERTIES, IDC_OPEN_DELETE_SITE})
        EnableItem(nId, FALSE);
    if (m_listSites.GetItemCount() > 0)
    {
        m_listSites.SetFocus();
        // Selecting the row raises LVN_ITEMCHANGED, and through it UpdateSelection fills the
        // channel combo for the first site.
        SelectRow(0);
    }
    UpdateData(FALSE);

    // The view types the user may choose; the last state applied wins.
    EnableItem(IDC_OPEN_COPY, m_pHost->HasRight(RIGHT_COPY));
    if (m_pHost->HasRight(RIGHT_COPY))
        SetCopyState();
    else
        m_bCopy = 0;
    EnableItem(IDC_OPEN_PLAYBACK, m_pHost->HasRight(RIGHT_PLAYBACK));
    if (m_pHost->HasRight(RIGHT_PLAYBACK))
        SetPlaybackState();
    else
        m_bPlayback = 0;
    EnableItem(IDC_OPEN_LIVE, m_pHost->HasRight(RIGHT_LIVE));
    if (m_pHost->HasRight(RIGHT_LIVE))
        SetLiveState();
    else
        m_bLive = 0;
    UpdateData(FALSE);
    // Only playback and copy use a start date, so without both rights the pickers are of no use.
    if (!m_pHost->HasRight(RIGHT_PLAYBACK) && !m_pHost->HasRight(RIGHT_COPY))
    {
        EnableItem(IDC_OPEN_DATE, FALSE);
        EnableItem(IDC_OPEN_TIME, FALSE);
    }

    m_sliderMinutes.SetRange(0, kSliderMax);
    m_sliderMinutes.SetTicFreq(kSliderStep);
    m_sliderMinutes.SetPageSize(kSliderStep);
    // FALSE keeps the dialog manager from moving the focus away from the site list.
    return FALSE;
}

// ---- the site list ---------------------------------------------------------------------------

int COpenLivePage::FillList(int nCount)
{
    // Empties the list and with it the selection, so callers that want a row picked must select
    // one afterwards. The return value counts the rows shown, which a filter can make smaller than
    // nCount.
    m_listSites.DeleteAllItems();
    CString strFilter;
    // Read straight from the edit, so the filter applies even if m_strFilter has not been
    // refreshed.
    GetDlgItemText(IDC_OPEN_FILTER, strFilter);
    const CSiteTable& sites = Store().m_Sites;
    int nRow = 0;
    // The count is capped by the table, so a stale nCount cannot run past it: 5 asked of a table
    // of 3 visits 2, 1, 0. The order of insertion is provisional, as SortRows rearranges the rows.
    for (int i = std::min(nCount, sites.m_nCount) - 1; i >= 0; --i)
    {
        // The filter matches anywhere in the name and is case-sensitive; an empty one lets every
        // site through.
        if (sites.m_arrName[i].Find(strFilter) < 0)
            continue;
        // Column 0 shows the kind's icon only.
        const int nItem = m_listSites.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, nRow, "", 0, 0,
                                                 sites.m_arrKind[i], static_cast<LPARAM>(sites.m_arrSerial[i]));
        m_listSites.SetItemText(nItem, 1, sites.m_arrName[i]);
        m_listSites.SetItemText(nItem, 2, sites.m_arrChannels[i]);
        m_listSites.SetItemText(nItem, 3, sites.m_arrUser[i]);
        m_listSites.SetItemText(nItem, 4, sites.m_arrExtra[i]);
        ++nRow;
    }
    SortRows();
    return nRow;
}

void COpenLivePage::SortRows()
{
    // The list hands the comparison each row's item data, the serial, and passes this page along
    // so that it can reach the table and the direction.
    m_listSites.SortItems(&COpenLivePage::CompareSiteNames, reinterpret_cast<DWORD_PTR>(this));
}

int CALLBACK COpenLivePage::CompareSiteNames(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const COpenLivePage* pPage = reinterpret_cast<const COpenLivePage*>(lParamSort);
    const CSiteTable& sites = pPage->Store().m_Sites;
    // A serial no longer in the table compares as an empty name instead of indexing with -1.
    const int i1 = sites.FindSiteBySerial(static_cast<DWORD>(lParam1));
    const int i2 = sites.FindSiteBySerial(static_cast<DWORD>(lParam2));
    CString strName1 = i1 >= 0 ? sites.m_arrName[i1] : CString();
    CString strName2 = i2 >= 0 ? sites.m_arrName[i2] : CString();
    strName1.TrimRight();
    strName2.TrimRight();
    const unsigned char* p1 = reinterpret_cast<const unsigned char*>(strName1.GetString());
    const unsigned char* p2 = reinterpret_cast<const unsigned char*>(strName2.GetString());
    // Descending order swaps the operands. The comparison goes by character code after trailing
    // blanks are cut, so "Zeta" comes before "alpha" in ascending order.
    return pPage->m_bSortDescending == 0 ? _mbscmp(p1, p2) : _mbscmp(p2, p1);
}

void COpenLivePage::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* pView = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Only the name column sorts. Each click reverses the direction, and the member keeps it for
    // later refills.
    if (pView->iSubItem == 1)
    {
        m_bSortDescending = m_bSortDescending == 0 ? 1 : 0;
        SortRows();
    }
    *pResult = 0;
}

void COpenLivePage::SelectRow(int nRow)
{
    // Adds to the selection without clearing other rows, which is enough right after FillList.
    // With no such row nothing happens, but nRow must not be -1, which the list view takes as all
    // rows.
    m_listSites.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Gives a table index, or -1 both when nothing is selected and when the row's site has left the
// table.
int COpenLivePage::FirstSelectedSite() const
{
    const int nRow = m_listSites.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0)
        return -1;
    return Store().m_Sites.FindSiteBySerial(static_cast<DWORD>(m_listSites.GetItemData(nRow)));
}

void COpenLivePage::OnApplyFilter()
{
    m_nSiteCount = Store().m_Sites.m_nCount;
    FillList(m_nSiteCount);
    m_listSites.SetFocus();
    SelectRow(0);
    // Called outright because a filter that leaves no rows selects nothing and so raises no
    // selection message; the buttons and the channel combo would keep their old state.
    UpdateSelection();
}

void COpenLivePage::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    // One click can raise several of these, for the row losing the selection and the one gaining
    // it, so UpdateSelection must cope with a moment in which nothing is selected.
    UpdateSelection();
    *pResult = 0;
}

void COpenLivePage::UpdateSelection()
{
    // Brings m_bManage up to date with its check box before it is tested below.
    UpdateData(TRUE);
    if (m_listSites.GetNextItem(-1, LVNI_SELECTED) < 0)
    {
        EnableItem(IDC_OPEN_DELETE_SITE, FALSE);
        EnableItem(IDC_OPEN_SITE_PROPERTIES, FALSE);
        m_comboChannel.ResetContent();
        return;
    }
    if (m_pHost->IsAdministrator() && m_bManage)
    {
        EnableItem(IDC_OPEN_DELETE_SITE, TRUE);
        EnableItem(IDC_OPEN_SITE_PROPERTIES, TRUE);
    }

    m_comboChannel.ResetContent();
    // Channels are offered for a single site only. With several selected the combo stays empty,
    // and OnOK then passes NULL to the builder instead of one channel.
    if (m_listSites.GetSelectedCount() != 1)
        return;
    const int i = FirstSelectedSite();
    if (i < 0)
        return;
    const CString& strChannels = Store().m_Sites.m_arrChannels[i];
    m_comboChannel.AddString(strChannels);
    const int nSingle = CLiveSessionBuilder::GetSingleChannel(strChannels);
    for (int nChannel = 1; nChannel <= 16; ++nChannel)
    {
        // The site's own text is already the first item, so its single channel is not listed
        // twice: when GetSingleChannel gives 3, the combo holds that text and then 1, 2 and 4 to
        // 16.
        if (nChannel == nSingle)
            continue;
        CString strItem;
        strItem.Format(" %d", nChannel);
        m_comboChannel.AddString(strItem);
    }
    m_comboChannel.SetCurSel(0);
}

void COpenLivePage::OnManage()
{
    m_bManage = m_bManage ? 0 : 1;
    // The check box has the last word: this read replaces the member before it is tested.
    UpdateData(TRUE);
    if (m_bManage)
    {
        if (!m_pHost->IsAdministrator())
            return;
        for (int nId : {IDC_OPEN_ADD_SITE, IDC_OPEN_IMPORT, IDC_OPEN_EXPORT})
            EnableItem(nId, TRUE);
        // Same rule as in UpdateSelection: deleting and properties need a selected row, while
        // adding, import and export do not.
        const BOOL bSelected = m_listSites.GetNextItem(-1, LVNI_SELECTED) >= 0;
        EnableItem(IDC_OPEN_DELETE_SITE, bSelected);
        EnableItem(IDC_OPEN_SITE_PROPERTIES, bSelected);
        return;
    }
    for (int nId :
         {IDC_OPEN_ADD_SITE, IDC_OPEN_IMPORT, IDC_OPEN_EXPORT, IDC_OPEN_SITE_PROPERTIES, IDC_OPEN_DELETE_SITE})
        EnableItem(nId, FALSE);
}

void COpenLivePage::OnListDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_pHost->HasRight(RIGHT_DETAIL))
        return;
    // Shows the first selected site, which with several rows selected need not be the one clicked.
    const int i = FirstSelectedSite();
    if (i < 0)
        return;
    const CSiteTable& sites = Store().m_Sites;
    COpenLiveDetail detail;
    detail.m_strName = sites.m_arrName[i];
    detail.m_strDescription = sites.m_arrDescription[i];
    if (detail.m_strDescription.IsEmpty())
        detail.m_strDescription = LoadText(IDS_SITE_DEFAULT_DESCRIPTION);
    detail.m_bReadOnly = TRUE;
    m_pDialogs->RunDetailDialog(detail);
}

// ---- site maintenance --------------------------------------------------------------------------

CString COpenLivePage::StoreSite(const COpenLiveNew& dialog, int i)
{
    const int nKind = dialog.m_bKind0 ? 0 : 1;
    // The escaped texts go both into the table and into the returned entry, so the two agree.
    // FormatEscaped expects fields in this form, while Format, used by AddSite, is given them as
    // typed.
    const CString strName = CSiteEntryWriter::EscapeField(dialog.m_strName);
    const CString strAddress = CSiteEntryWriter::EscapeField(dialog.m_strAddress);
    const CString strChannels = CSiteEntryWriter::EscapeField(dialog.m_strChannels);
    const CString strUser = CSiteEntryWriter::EscapeField(dialog.m_strUser);
    const CString strPassword = CSiteEntryWriter::EscapeField(dialog.m_strPassword);
    const CString strExtra = CSiteEntryWriter::EscapeField(dialog.m_strExtra);
    const CString strDescription = CSiteEntryWriter::EscapeField(dialog.m_strDescription);
    const CString strEntry = CSiteEntryWriter::FormatEscaped(nKind, strName, strAddress, strChannels, strUser,
                                                             strPassword, dialog.m_nHotKey, strExtra, strDescription);
    CSiteStore& store = Store();
    CSiteTable& sites = store.m_Sites;
    // Guards the table while its parallel arrays are out of step. The escaping and formatting are
    // done before it to keep the locked stretch short, and the lock ends when the method returns.
    CSingleLock lock(&store.m_csSites, TRUE);
    if (i < 0)
    {
        sites.m_arrKind.Add(static_cast<BYTE>(nKind));
        m_nSiteCount = sites.m_nCount;
        // The counter is raised before use and not lowered when a site is deleted, so a serial
        // that a row still carries cannot come to mean another site.
        sites.m_arrSerial.Add(static_cast<DWORD>(++sites.m_nLastSerial));
        sites.m_arrName.Add(strName);
        sites.m_arrAddress.Add(strAddress);
        sites.m_arrChannels.Add(strChannels);
        sites.m_arrUser.Add(strUser);
        sites.m_arrPassword.Add(strPassword);
        sites.m_arrHotKey.Add(dialog.m_nHotKey);
        sites.m_arrExtra.Add(strExtra);
        sites.m_arrDescription.Add(strDescription);
        // Raised last, once each array has its new element; a row is complete only when all of
        // them have grown by one.
        ++sites.m_nCount;
    }
    else
    {
        // An edited site keeps its serial, so rows that refer to it stay valid.
        sites.m_arrKind[i] = static_cast<BYTE>(nKind);
        sites.m_arrName[i] = strName;
        sites.m_arrAddress[i] = strAddress;
        sites.m_arrChannels[i] = strChannels;
        sites.m_arrUser[i] = strUser;
        sites.m_arrPassword[i] = strPassword;
        sites.m_arrHotKey[i] = dialog.m_nHotKey;
        sites.m_arrExtra[i] = strExtra;
        sites.m_arrDescription[i] = strDescription;
    }
    return strEntry;
}

BOOL COpenLivePage::AddSite()
{
    CSiteStore& store = Store();
    const CSiteTable& sites = store.m_Sites;
    COpenLiveNew dialog(NULL, m_pDialogs);
    dialog.SetNew(sites.m_arrName);
    // The selected site serves as a template: its fields, including the description, are preset
    // and only the hot key is not. Without a selection the dialog starts blank as a network site.
    const int i = FirstSelectedSite();
    if (i >= 0)
        dialog.SetSite(sites.m_arrKind[i], sites.m_arrName[i], sites.m_arrAddress[i], sites.m_arrUser[i],
                       sites.m_arrPassword[i], sites.m_arrChannels[i], sites.m_arrExtra[i], sites.m_arrDescription[i],
                       &sites.m_arrHotKey, kNoHotKeyTemplate);
    else
        dialog.SetSite(0, "", "", "", "", "", "", "", &sites.m_arrHotKey, CSiteTable::NO_HOT_KEY);
    if (m_pDialogs->RunSiteDialog(dialog) != IDOK)
        return FALSE;

    // The stored list first, then the table row: row i stays the list's item i.
    const CString strEntry = CSiteEntryWriter::Format(dialog.GetKind(), dialog.m_strName, dialog.m_strAddress,
                                                      dialog.m_strChannels, dialog.m_strUser, dialog.m_strPassword,
                                                      dialog.m_nHotKey, dialog.m_strExtra, dialog.m_strDescription);
    // If the stored list refuses the entry the table is left alone, since a row added only there
    // would have no counterpart at its index.
    if (!store.AppendRecent(CSiteStore::LIST_LIVE, strEntry))
        return FALSE;
    store.SaveRecentList(CSiteStore::LIST_LIVE);
    // The returned entry is not needed here, because the stored list already has it.
    StoreSite(dialog, -1);
    return TRUE;
}

void COpenLivePage::OnAdd()
{
    UpdateData(TRUE);
    // Checked before the dialog opens, so nobody fills in a site that cannot be stored.
    if (m_nSiteCount >= CSiteTable::MAX_ENTRIES)
    {
        AfxMessageBox("List Box is full", MB_ICONHAND);
        return;
    }
    if (!AddSite())
        return;
    m_nSiteCount = Store().m_Sites.m_nCount;
    FillList(m_nSiteCount);
    m_listSites.SetFocus();
    // Picks the top of the sorted list, which need not be the site just added.
    SelectRow(0);
    UpdateSelection();
}

void COpenLivePage::OnSiteProperties()
{
    if (!m_pHost->IsAdministrator())
    {
        AfxMessageBox("Only Administrator can view site properties", MB_ICONHAND);
        return;
    }
    const int nRow = m_listSites.GetNextItem(-1, LVNI_SELECTED);
    const int i = FirstSelectedSite();
    if (nRow < 0 || i < 0)
        return;
    CSiteStore& store = Store();
    const CSiteTable& sites = store.m_Sites;

    // The table holds no hot key for the entries that were there before an import; the
    // stored entry still has the site's own key, and that is the one to offer and keep.
    CSiteTable stored;
    // A throwaway table parses the one stored entry. If that does not yield exactly one site, the
    // key in the page's table is used instead.
    stored.AddEntry(store.GetRecentEntry(CSiteStore::LIST_LIVE, i), FALSE);
    const DWORD dwHotKey = stored.m_nCount == 1 ? stored.m_arrHotKey[0] : sites.m_arrHotKey[i];

    COpenLiveNew dialog(NULL, m_pDialogs);
    dialog.SetSite(sites.m_arrKind[i], sites.m_arrName[i], sites.m_arrAddress[i], sites.m_arrUser[i],
                   sites.m_arrPassword[i], sites.m_arrChannels[i], sites.m_arrExtra[i], sites.m_arrDescription[i],
                   &sites.m_arrHotKey, dwHotKey);
    // OK without a change counts as Cancel, so nothing is rewritten or saved.
    if (m_pDialogs->RunSiteDialog(dialog) != IDOK || !dialog.m_bModified)
        return;

    const CString strEntry = StoreSite(dialog, i);
    // The table may hold more rows than the stored list, so the index is checked before the entry
    // is replaced.
    if (i < store.m_LiveList.GetSize())
        store.m_LiveList.m_arrNames[i] = strEntry;
    store.SaveRecentList(CSiteStore::LIST_LIVE);
    m_nSiteCount = sites.m_nCount;
    FillList(m_nSiteCount);
    m_listSites.SetFocus();
    SelectRow(nRow);
    UpdateSelection();
}

void COpenLivePage::OnDelete()
{
    if (m_listSites.GetNextItem(-1, LVNI_SELECTED) < 0)
        return;
    if (AfxMessageBox(LoadText(IDS_SITE_DELETE_QUESTION), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    CSiteStore& store = Store();
    // Indexes are gathered before anything is removed, so the walk over the selection is not
    // disturbed.
    std::vector<int> rows;
    for (int nRow = m_listSites.GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
         nRow = m_listSites.GetNextItem(nRow, LVNI_SELECTED))
    {
        const int i = store.m_Sites.FindSiteBySerial(static_cast<DWORD>(m_listSites.GetItemData(nRow)));
        if (i >= 0)
            rows.push_back(i);
    }
    // Highest first, so that the indexes still to go keep their places; the stored list
    // loses exactly the same items and every other entry stays as it was stored.
    std::sort(rows.begin(), rows.end(), [](int a, int b) { return a > b; });
    // A repeated index would remove the neighbour that moved into its place. Unique drops only
    // adjacent repeats, so it depends on the sort above.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // For indexes 1, 4 and 2 the order is 4, 2, 1; taking 1 first would have moved site 4 to index
    // 3. The lock covers the table removal only, and the list is saved once after the loop.
    for (int i : rows)
    {
        {
            CSingleLock lock(&store.m_csSites, TRUE);
            store.m_Sites.RemoveAt(i);
        }
        store.m_LiveList.Remove(i);
    }
    store.SaveRecentList(CSiteStore::LIST_LIVE);

    m_nSiteCount = store.m_Sites.m_nCount;
    FillList(m_nSiteCount);
    m_listSites.SetFocus();
    SelectRow(0);
    UpdateSelection();
}

void COpenLivePage::OnImport()
{
    const CString strFilter = "XLP " + LoadText(IDS_FILE_TYPE_LABEL) + "(*.xlp)|*.xlp|";
    CFileDialog dialog(TRUE, "xlp", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, NULL);
    if (dialog.DoModal() == IDOK)
        Store().ImportSiteList(dialog.GetPathName());
    // Runs after Cancel as well, where it just shows the same sites again. No row is selected
    // afterwards.
    m_nSiteCount = Store().m_Sites.m_nCount;
    FillList(m_nSiteCount);
}

void COpenLivePage::OnExport()
{
    const CString strFilter = "XLP " + LoadText(IDS_FILE_TYPE_LABEL) + "(*.xlp)|*.xlp|";
    CFileDialog dialog(FALSE, "xlp", "Pellisar.xlp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, NULL);
    if (dialog.DoModal() == IDOK)
        Store().ExportSiteList(dialog.GetPathName());
}

// ---- view type, start time and records -------------------------------------------------------

void COpenLivePage::SetLiveState()
{
    EnableItem(IDC_OPEN_DATE, FALSE);
    EnableItem(IDC_OPEN_TIME, FALSE);
    EnableItem(IDC_OPEN_REAL_TIME, TRUE);
    EnableItem(IDC_OPEN_SAVE_PLAYBACK, FALSE);
    EnableItem(IDC_OPEN_MINUTES_SLIDER, FALSE);
    // Picks up the view type buttons as the click left them, so that m_bLive, m_bPlayback and
    // m_bCopy agree with the screen.
    UpdateData(TRUE);
}

void COpenLivePage::SetPlaybackState()
{
    EnableItem(IDC_OPEN_DATE, TRUE);
    EnableItem(IDC_OPEN_TIME, TRUE);
    EnableItem(IDC_OPEN_REAL_TIME, TRUE);
    EnableItem(IDC_OPEN_SAVE_PLAYBACK, TRUE);
    // The length matters only to a recorded playback, so the slider follows the save check box as
    // well as the view type.
    EnableItem(IDC_OPEN_MINUTES_SLIDER, m_bSavePlayback != 0);
    UpdateData(TRUE);
}

void COpenLivePage::SetCopyState()
{
    EnableItem(IDC_OPEN_DATE, TRUE);
    // A copy takes a date but no time of day from the user.
    EnableItem(IDC_OPEN_TIME, FALSE);
    EnableItem(IDC_OPEN_REAL_TIME, FALSE);
    EnableItem(IDC_OPEN_SAVE_PLAYBACK, FALSE);
    EnableItem(IDC_OPEN_MINUTES_SLIDER, FALSE);
    UpdateData(TRUE);
}

void COpenLivePage::OnLive()
{
    SetLiveState();
}

void COpenLivePage::OnPlayback()
{
    SetPlaybackState();
}

void COpenLivePage::OnCopy()
{
    SetCopyState();
}

void COpenLivePage::OnSaveCheck()
{
    // Kept in step with the check box by hand, as no exchange runs here.
    m_bSavePlayback = m_bSavePlayback ? 0 : 1;
    EnableItem(IDC_OPEN_MINUTES_SLIDER, m_bSavePlayback != 0);
}

void COpenLivePage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != NULL && pScrollBar->GetDlgCtrlID() == IDC_OPEN_MINUTES_SLIDER)
    {
        // Asks the slider itself, since nPos carries a position only for the thumb codes and not
        // for arrow keys or page steps.
        m_strMinutes = MinutesText(m_sliderMinutes.GetPos());
        SetDlgItemText(IDC_OPEN_MINUTES_TEXT, m_strMinutes);
    }
    CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
}

void COpenLivePage::OnOK()
{
    // Cleared first, so that a user without the needed right leaves the page with no sessions
    // instead of those of an earlier OK.
    m_nSessions = 0;
    UpdateData(TRUE);
    // Remote copy is what remains when neither Live nor Playback is checked; Live is tested first
    // and wins over Playback.
    DWORD dwMode = SESSION_REMOTE_COPY;
    int nRight = RIGHT_COPY;
    if (m_bLive)
    {
        dwMode = SESSION_LIVE;
        nRight = RIGHT_LIVE;
    }
    else if (m_bPlayback)
    {
        dwMode = SESSION_PLAYBACK;
        nRight = RIGHT_PLAYBACK;
        if (m_bSavePlayback)
        {
            dwMode = SESSION_PLAYBACK_RECORD;
            // Set for a recorded playback only; 0 is the position labelled "EOF".
            m_nMinutes = m_sliderMinutes.GetPos();
        }
    }
    // The right is asked again for the mode worked out above, whatever the buttons allowed.
    if (m_pHost->HasRight(nRight))
    {
        const CSiteTable& sites = Store().m_Sites;
        CArray<int> arrRows;
        // Turns rows into table indexes in the order shown on screen. A site that has left the
        // table goes in as -1.
        for (int nRow = m_listSites.GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
             nRow = m_listSites.GetNextItem(nRow, LVNI_SELECTED))
            arrRows.Add(sites.FindSiteBySerial(static_cast<DWORD>(m_listSites.GetItemData(nRow))));
        CString strChosen;
        // An empty combo gives NULL, while a filled one without a selection gives an empty text;
        // the builder can tell the two apart.
        const BOOL bChosen = m_comboChannel.GetCount() > 0;
        if (bChosen && m_comboChannel.GetCurSel() >= 0)
            m_comboChannel.GetLBText(m_comboChannel.GetCurSel(), strChosen);

        CLiveSessionBuilder builder(sites);
        builder.Build(arrRows, dwMode, bChosen ? strChosen.GetString() : NULL,
                      CLiveSessionBuilder::StartTimeFor(dwMode, m_timeDate, m_timeTime));
        // The builder is local, so its results are copied into the page, where they outlast this
        // call.
        for (int n = 0; n < CLiveSessionBuilder::MAX_SESSIONS; ++n)
            m_Sessions[n] = builder.m_Sessions[n];
        m_nSessions = builder.m_nSessions;
        m_bDialUp = builder.m_bDialUp;
        m_strPhoneNumber = builder.m_strPhoneNumber;
    }
    CPropertyPage::OnOK();
}
