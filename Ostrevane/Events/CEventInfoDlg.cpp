/*
 * Moves log days and live events into a tree and a list through a single queue. Queue adds an
 * Update under m_csList and posts at most one message; ApplyQueuedUpdates, on the dialog's thread,
 * swaps the queue out and applies the updates in order. ReloadLog and LoadSelectedDay read the log
 * under the log lock and queue the result before letting go, so a row logged later lands behind
 * the day it belongs after. File faults are shown only once that lock is released.
 */
#include "CEventInfoDlg.h"

#include "AfxGlobals.h"
#include "CSingleLock.h"
#include "CTime.h"
#include "DDX.h"
#include "IViewApplication.h"
#include "OptionSettings.h"
#include "ResourceIds.h"

#include <algorithm>

namespace {
const char kRootText[] = "Date";
// Indexes into m_pTreeImages; they must match the icon order given to LoadIcons in OnInitDialog,
// where the selected day comes first (0) and the plain day second (1).
const int kDayImage = 1;
const int kDaySelectedImage = 0;
const int kIconSize = 16;

struct Column
{
    const char* pszHeading; // null: the string resource
    UINT nHeadingId;
    int nWidth;
};
} // namespace

BEGIN_MESSAGE_MAP(CEventInfoDlg, CDialog)
    ON_MESSAGE(CEventInfoDlg::WM_EVENT_LIST_UPDATE, &CEventInfoDlg::OnListUpdate)
    ON_MESSAGE(CEventInfoDlg::WM_EVENT_LIST_SHOW, &CEventInfoDlg::OnListShow)
    ON_NOTIFY(TVN_SELCHANGED, IDC_EVENT_TREE, &CEventInfoDlg::OnTreeSelChanged)
    ON_NOTIFY(LVN_KEYDOWN, IDC_EVENT_ROWS, &CEventInfoDlg::OnListKeyDown)
END_MESSAGE_MAP()

CEventInfoDlg::CEventInfoDlg(CWnd* /*pParent*/)
    : CDialog(IDD, NULL)
    , m_pListImages(std::make_unique<CImageList>())
    , m_pTreeImages(std::make_unique<CImageList>())
    , m_nLanguageId(3)
{}

CEventInfoDlg::~CEventInfoDlg() = default;

// OnInitDialog runs inside this call and reads the language number for the column widths, so a
// language set afterwards no longer changes them.
BOOL CEventInfoDlg::Create(CWnd* pParent)
{
    return CDialog::Create(IDD, pParent);
}

void CEventInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EVENT_ROWS, m_List);
    DDX_Control(pDX, IDC_EVENT_TREE, m_Tree);
}

BOOL CEventInfoDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_List and m_Tree to their controls;
    // everything below needs those windows.
    CDialog::OnInitDialog();
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);

    // The order here fixes the subitem numbers AppendRow writes to: 0 holds only the icon, 1 the
    // site names, up to 5 for the channels.
    const Column columns[] = {
        {"T", 0, 20},
        {nullptr, IDS_SITE_COLUMN_NAME, m_nLanguageId == 4 ? 160 : 100},
        {"IP", 0, 100},
        {nullptr, IDS_EVENT_COLUMN_EVENT, 170},
        {nullptr, IDS_EVENT_COLUMN_TIME, 80},
        {"Ch.", 0, 60},
    };
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i)
    {
        CString strHeading = columns[i].pszHeading != nullptr ? CString(columns[i].pszHeading) : CString();
        if (columns[i].pszHeading == nullptr)
            strHeading.LoadString(columns[i].nHeadingId);
        m_List.InsertColumn(i, strHeading, LVCFMT_LEFT, columns[i].nWidth);
    }

    // Row images by kind: sensor, normal, warning; tree images: selected day, day.
    LoadIcons(*m_pListImages, ILC_COLOR24 | ILC_MASK, {IDI_EVENT_SENSOR, IDI_EVENT_NORMAL, IDI_EVENT_WARNING});
    LoadIcons(*m_pTreeImages, ILC_COLOR4 | ILC_MASK, {IDI_EVENT_DAY_SELECTED, IDI_EVENT_DAY});
    m_List.SetImageList(m_pListImages.get(), LVSIL_SMALL);
    m_Tree.SetImageList(m_pTreeImages.get(), TVSIL_NORMAL);

    // The two controls meet without a gap: the tree starts at 1 and is 120 wide, so the list
    // begins at 121. Changing one width means moving the other.
    m_Tree.MoveWindow(kTreeLeft, kTreeTop, kTreeWidth, kTreeHeight);
    m_List.MoveWindow(kListLeft, kListTop, kListWidth, kListHeight);

    // Whatever was queued before the window existed; the tree comes with the first reload.
    ApplyQueuedUpdates();
    return TRUE;
}

// An icon's image index is its place in ids. FALSE means the list could not be created or an icon
// failed; after a failed icon the loop still tries the rest.
BOOL CEventInfoDlg::LoadIcons(CImageList& images, UINT nFlags, std::initializer_list<UINT> ids)
{
    if (!images.Create(kIconSize, kIconSize, nFlags, static_cast<int>(ids.size()), 0))
        return FALSE;
    BOOL bAll = TRUE;
    for (UINT nId : ids)
    {
        HICON hIcon = static_cast<HICON>(
            ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId), IMAGE_ICON, kIconSize, kIconSize, 0));
        if (hIcon == NULL || images.Add(hIcon) < 0)
            bAll = FALSE;
        // The image list keeps its own copy of the picture, so the loaded handle is released here
        // whether or not Add succeeded.
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
    }
    return bAll;
}

// ---- any thread ---------------------------------------------------------------------------------

void CEventInfoDlg::Queue(Update&& update)
{
    BOOL bPost = FALSE;
    {
        // Push and flag change under one lock, so only the first update since the last swap posts:
        // three rows queued before the dialog wakes cost one message.
        CSingleLock lock(&m_csList, TRUE);
        m_queue.push_back(std::move(update));
        bPost = !m_bUpdatePosted;
        m_bUpdatePosted = TRUE;
    }
    // A window not made yet takes the queue in OnInitDialog; one gone takes nothing.
    const HWND hWnd = GetSafeHwnd();
    if (bPost && (hWnd == NULL || !::PostMessageA(hWnd, WM_EVENT_LIST_UPDATE, 0, 0)))
    {
        // Without a posted message the flag must drop again, or no later Queue would ever post.
        // The update itself stays queued.
        CSingleLock lock(&m_csList, TRUE);
        m_bUpdatePosted = FALSE;
    }
}

void CEventInfoDlg::AddRow(DWORD dwKind, const CString& strSiteNames, const CString& strAddress,
                           const CString& strEventText, const CString& strTimeText, const CString& strChannels)
{
    // The update is filled before Queue takes m_csList, so that lock is held only for the push.
    Update update;
    update.kind = Update::ROW;
    update.row.dwKind = dwKind;
    update.row.strSiteNames = strSiteNames;
    update.row.strAddress = strAddress;
    update.row.strEventText = strEventText;
    update.row.strTimeText = strTimeText;
    update.row.strChannels = strChannels;
    Queue(std::move(update));
}

void CEventInfoDlg::ReloadLog()
{
    if (m_pApp == nullptr)
        return;
    // Read before the log lock is taken. A missing entry counts as 3, so the writer is reopened;
    // only a stored 0 leaves it closed.
    const int nInterval = static_cast<int>(m_pApp->GetProfileInt(OptionSettings::kSection, "SaveLogFileInterval", 3));
    CString strWriterFault;
    CString strDayFault;
    {
        CSingleLock lock(&m_pApp->GetLogLock(), TRUE);
        CEventLogReader reader(m_pApp->GetLogFile());
        strWriterFault = reader.ReopenWriter(Today(), nInterval);
        Update update;
        update.kind = Update::TREE;
        update.days = reader.ReadDays();
        // With no days, update.day stays empty and the list is simply cleared; back() must not be
        // called on an empty vector. The days come oldest first, so back() is the newest.
        if (!update.days.empty())
            update.day = reader.ReadDay(update.days.back());
        // Copied now because the update is moved into the queue next.
        strDayFault = update.day.strError;
        // Queued under the log lock: rows logged after this read are queued after it.
        Queue(std::move(update));
    }
    // The boxes wait for the user; under the log lock they would hold up every thread that needs
    // the log.
    ReportFault(strWriterFault);
    ReportFault(strDayFault);
}

void CEventInfoDlg::PostShowList(int nCmdShow)
{
    // Without a window the request is dropped, not kept for later. The command travels in wParam
    // and OnListShow casts it back.
    if (const HWND hWnd = GetSafeHwnd())
        ::PostMessageA(hWnd, WM_EVENT_LIST_SHOW, static_cast<WPARAM>(nCmdShow), 0);
}

void CEventInfoDlg::ReportFault(const CString& strText) const
{
    if (strText.IsEmpty())
        return;
    AfxMessageBoxOwned(NULL, strText, m_pApp != nullptr ? m_pApp->GetTitle() : CString(), MB_OK | MB_ICONSTOP);
}

CString CEventInfoDlg::Today() const
{
    // Calling an empty std::function would throw, so the local date stands in when no clock was
    // set.
    if (m_dayClock)
        return m_dayClock();
    return CTime::GetCurrentTime().Format("%Y%m%d");
}

// ---- the dialog's thread ------------------------------------------------------------------------

LRESULT CEventInfoDlg::OnListUpdate(WPARAM, LPARAM)
{
    // The queue may already be empty here, since LoadSelectedDay also drains it directly; the call
    // then returns at once.
    ApplyQueuedUpdates();
    return 0;
}

LRESULT CEventInfoDlg::OnListShow(WPARAM wParam, LPARAM)
{
    ShowList(static_cast<int>(wParam));
    return 0;
}

void CEventInfoDlg::ApplyQueuedUpdates()
{
    std::deque<Update> updates;
    {
        // Swapping keeps the lock short while the controls are filled. The flag is cleared in the
        // same step, so an update queued from now on posts its own message.
        CSingleLock lock(&m_csList, TRUE);
        updates.swap(m_queue);
        m_bUpdatePosted = FALSE;
    }
    if (updates.empty() || m_List.GetSafeHwnd() == NULL)
    {
        if (!updates.empty())
        {
            // No list yet: keep them, in front of anything queued meanwhile.
            CSingleLock lock(&m_csList, TRUE);
            // Keeps the order: if A and B were taken and C was queued meanwhile, the queue becomes
            // A, B, C.
            updates.insert(updates.end(), std::make_move_iterator(m_queue.begin()),
                           std::make_move_iterator(m_queue.end()));
            m_queue.swap(updates);
        }
        return;
    }
    m_List.SetRedraw(FALSE);
    for (const Update& update : updates)
    {
        switch (update.kind)
        {
            case Update::ROW:
                AppendRow(update.row);
                // The counter goes on rising after the list is full, since rows dropped from the
                // top are not subtracted; it stops at kMaxCounter.
                if (m_nNewEvents < kMaxCounter)
                    ::InterlockedIncrement(&m_nNewEvents);
                break;
            case Update::TREE:
                // The tree's newest day and the rows of update.day come from the same locked read,
                // so the selection and the list agree.
                FillTree(update.days);
                ShowDay(update.day);
                break;
            case Update::DAY:
                ShowDay(update.day);
                break;
        }
    }
    m_List.SetRedraw(TRUE);
    const int nCount = m_List.GetItemCount();
    if (nCount > 0)
        m_List.EnsureVisible(nCount - 1, FALSE);
    // Painting was off while the rows changed, so the whole list is redrawn once here.
    m_List.Invalidate();
    ShowCounter();
}

void CEventInfoDlg::AppendRow(const EventRecord& row)
{
    // The oldest row goes once the list is full.
    while (m_List.GetItemCount() >= kMaxRows)
        m_List.DeleteItem(0);
    // The kind doubles as the image index: 0 sensor, 1 normal, 2 warning. The trim above leaves at
    // most 10000 rows, so this one makes at most 10001.
    const int nItem = m_List.InsertItem(m_List.GetItemCount(), "", static_cast<int>(row.dwKind));
    if (nItem < 0)
        return;
    m_List.SetItemText(nItem, 1, row.strSiteNames);
    m_List.SetItemText(nItem, 2, row.strAddress);
    m_List.SetItemText(nItem, 3, row.strEventText);
    m_List.SetItemText(nItem, 4, row.strTimeText);
    m_List.SetItemText(nItem, 5, row.strChannels);
}

void CEventInfoDlg::ShowDay(const EventDayRows& day)
{
    m_List.DeleteAllItems();
    m_nSkipped = day.nSkipped;
    // Only the newest rows fit.
    const size_t nFirst = day.rows.size() > static_cast<size_t>(kMaxRows) ? day.rows.size() - kMaxRows : 0;
    // For 10005 rows nFirst is 4, so rows 4 to 10004 are inserted and AppendRow has nothing to
    // trim.
    for (size_t i = nFirst; i < day.rows.size(); ++i)
        AppendRow(day.rows[i]);
    // Counts the whole day, also the rows that did not fit: 10005 in that case, with 10001 in the
    // list.
    m_nNewEvents = static_cast<LONG>(std::min<size_t>(day.rows.size(), static_cast<size_t>(kMaxCounter)));
}

void CEventInfoDlg::FillTree(const std::vector<CString>& days)
{
    // Clearing and selecting below send TVN_SELCHANGED at once; without this flag OnTreeSelChanged
    // would read the log again and re-enter ApplyQueuedUpdates in the middle of an update.
    m_bFillingTree = TRUE;
    m_Tree.DeleteAllItems();
    TVINSERTSTRUCTA insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPSTR>(kRootText);
    insert.item.iImage = kDayImage;
    insert.item.iSelectedImage = kDaySelectedImage;
    insert.item.cChildren = 1;
    m_hRoot = m_Tree.InsertItem(&insert);
    HTREEITEM hNewest = NULL;
    for (const CString& strDay : days)
        hNewest = m_Tree.InsertItem(strDay, kDayImage, kDaySelectedImage, m_hRoot, TVI_LAST);
    // Expanding works only once the root has children, so it follows the loop.
    m_Tree.Expand(m_hRoot, TVE_EXPAND);
    if (hNewest != NULL)
    {
        m_Tree.SelectItem(hNewest);
        m_Tree.EnsureVisible(hNewest);
    }
    m_bFillingTree = FALSE;
}

void CEventInfoDlg::ShowCounter()
{
    if (CWnd* pCounter = GetDlgItem(IDC_EVENT_COUNTER))
    {
        CString strCount;
        strCount.Format("%ld", static_cast<long>(m_nNewEvents));
        pCounter->SetWindowText(strCount);
    }
}

void CEventInfoDlg::OnTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bFillingTree)
        LoadSelectedDay();
}

void CEventInfoDlg::LoadSelectedDay()
{
    HTREEITEM hItem = m_Tree.GetSelectedItem();
    Update update;
    update.kind = Update::DAY;
    // The root's text is not a day name, so choosing it must not reach the log reader.
    if (hItem != NULL && hItem != m_hRoot && m_pApp != nullptr)
    {
        const CString strDay = m_Tree.GetItemText(hItem);
        {
            CSingleLock lock(&m_pApp->GetLogLock(), TRUE);
            update.day = CEventLogReader(m_pApp->GetLogFile()).ReadDay(strDay);
            // A copy is queued because the fault text is still needed below. Queued after the
            // lock, this update could wipe a row logged in between that the read had not seen.
            Queue(Update(update));
        }
        ReportFault(update.day.strError);
    }
    else
    {
        // The root (or nothing): an empty list.
        Queue(std::move(update));
    }
    // Shows the day now instead of waiting for the message Queue posted.
    ApplyQueuedUpdates();
}

void CEventInfoDlg::ShowList(int nCmdShow)
{
    if (GetSafeHwnd() == NULL)
        return;
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_SHOW)
        return;
    const int nCount = m_List.GetItemCount();
    // With no rows, nCount - 1 would be -1, which SetItemState takes to mean all items.
    if (nCount == 0)
        return;
    m_List.SetFocus();
    // Index -1 clears the old selection and focus from all rows, so that only the last row ends up
    // marked.
    m_List.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_List.SetItemState(nCount - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_List.EnsureVisible(nCount - 1, FALSE);
}

void CEventInfoDlg::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMLVKEYDOWN* pKey = reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR);
    // Ctrl hands the keyboard back to the view.
    if (pKey->wVKey == VK_CONTROL)
        if (CWnd* pParent = GetParent())
            pParent->SetFocus();
}
