/*
 * Edits monitoring groups through three linked lists: the groups, the schedule and the slots of
 * the current group. Rows hold only text, so a group is found again by the name in column 1, and
 * names must therefore be unique. Selecting a group row sends a notification that makes the group
 * current and shows its slots; slot edits go straight into that group. Row order, however, lives
 * in the lists until TakeOrderFromLists copies it into the groups, which must happen before they
 * are saved or the schedule is refilled. The lists are filled and the controls enabled only for an
 * administrator.
 */
#include "COpenGroupPage.h"

#include "AfxGlobals.h"
#include "CBitmap.h"
#include "CGroupNameDlg.h"
#include "COpenLiveNew.h"
#include "CSiteDialogFactory.h"
#include "CWinApp.h"
#include "DDX.h"
#include "GroupChannelList.h"
#include "IOpenSheetHost.h"
#include "ResourceIds.h"

#include <algorithm>

namespace {
const char kOptionsSection[] = "Options";

// The twelve skinned buttons: control and images (normal, hover, disabled, pressed). The
// four arrows sit beside their list; the labelled buttons keep their place in the template
// and take the size of their face.
struct ButtonImages
{
    // One row of the table: the control's identifier, then its images in the order LoadBitmaps
    // takes them.
    int nControl;
    UINT nNormal, nHover, nDisabled, nPressed;
};
// The arrows have no hover image of their own and repeat the normal one; both pairs share the same
// bitmaps. SetUpButtons uses the same index here and in m_buttons, with a fixed count of 12, so a
// new row needs that count changed too.
const ButtonImages kButtons[12] = {
    {IDC_GROUP_NEW, IDB_GROUP_NEW_NORMAL, IDB_GROUP_NEW_HOVER, IDB_GROUP_NEW_DISABLED, IDB_GROUP_NEW_PRESSED},
    {IDC_GROUP_DELETE, IDB_GROUP_DELETE_NORMAL, IDB_GROUP_DELETE_HOVER, IDB_GROUP_DELETE_DISABLED,
     IDB_GROUP_DELETE_PRESSED},
    {IDC_GROUP_RENAME, IDB_GROUP_RENAME_NORMAL, IDB_GROUP_RENAME_HOVER, IDB_GROUP_RENAME_DISABLED,
     IDB_GROUP_RENAME_PRESSED},
    {IDC_GROUP_FILL_SLOTS, IDB_GROUP_FILL_SLOTS_NORMAL, IDB_GROUP_FILL_SLOTS_HOVER, IDB_GROUP_FILL_SLOTS_DISABLED,
     IDB_GROUP_FILL_SLOTS_PRESSED},
    {IDC_GROUP_CLEAR_SLOT, IDB_GROUP_CLEAR_SLOT_NORMAL, IDB_GROUP_CLEAR_SLOT_HOVER, IDB_GROUP_CLEAR_SLOT_DISABLED,
     IDB_GROUP_CLEAR_SLOT_PRESSED},
    {IDC_GROUP_EDIT_SLOTS, IDB_GROUP_EDIT_SLOTS_NORMAL, IDB_GROUP_EDIT_SLOTS_HOVER, IDB_GROUP_EDIT_SLOTS_DISABLED,
     IDB_GROUP_EDIT_SLOTS_PRESSED},
    {IDC_GROUP_SCHEDULE, IDB_GROUP_SCHEDULE_NORMAL, IDB_GROUP_SCHEDULE_HOVER, IDB_GROUP_SCHEDULE_DISABLED,
     IDB_GROUP_SCHEDULE_PRESSED},
    {IDC_GROUP_UNSCHEDULE, IDB_GROUP_UNSCHEDULE_NORMAL, IDB_GROUP_UNSCHEDULE_HOVER, IDB_GROUP_UNSCHEDULE_DISABLED,
     IDB_GROUP_UNSCHEDULE_PRESSED},
    {IDC_GROUP_DOWN, IDB_GROUP_DOWN, IDB_GROUP_DOWN, IDB_GROUP_DOWN_DISABLED, IDB_GROUP_DOWN_PRESSED},
    {IDC_GROUP_UP, IDB_GROUP_UP, IDB_GROUP_UP, IDB_GROUP_UP_DISABLED, IDB_GROUP_UP_PRESSED},
    {IDC_GROUP_SCHEDULE_DOWN, IDB_GROUP_DOWN, IDB_GROUP_DOWN, IDB_GROUP_DOWN_DISABLED, IDB_GROUP_DOWN_PRESSED},
    {IDC_GROUP_SCHEDULE_UP, IDB_GROUP_UP, IDB_GROUP_UP, IDB_GROUP_UP_DISABLED, IDB_GROUP_UP_PRESSED},
};

// The controls only an administrator uses.
const int kEditingControls[] = {
    IDC_GROUP_NEW,         IDC_GROUP_RENAME,        IDC_GROUP_DELETE,     IDC_GROUP_UP,       IDC_GROUP_DOWN,
    IDC_GROUP_FILL_SLOTS,  IDC_GROUP_EDIT_SLOTS,    IDC_GROUP_CLEAR_SLOT, IDC_GROUP_SCHEDULE, IDC_GROUP_UNSCHEDULE,
    IDC_GROUP_SCHEDULE_UP, IDC_GROUP_SCHEDULE_DOWN, IDC_GROUP_REAL_TIME,  IDC_GROUP_INTERVAL};

const int kArrowSize = 16;
const int kArrowGap = 4;
// Distance between the tops of the two arrows: the 16 pixels of the upper one and a gap of 2.
const int kArrowStep = 18;

CString LoadText(UINT nId)
{
    CString strText;
    strText.LoadString(nId);
    return strText;
}

CString Number(int n)
{
    CString strText;
    strText.Format("%d", n);
    return strText;
}
} // namespace

BEGIN_MESSAGE_MAP(COpenGroupPage, CPropertyPage)
    ON_BN_CLICKED(IDC_GROUP_NEW, &COpenGroupPage::OnNewGroup)
    ON_BN_CLICKED(IDC_GROUP_RENAME, &COpenGroupPage::OnRenameGroup)
    ON_BN_CLICKED(IDC_GROUP_DELETE, &COpenGroupPage::OnDeleteGroup)
    ON_BN_CLICKED(IDC_GROUP_FILL_SLOTS, &COpenGroupPage::OnFillSlots)
    ON_BN_CLICKED(IDC_GROUP_EDIT_SLOTS, &COpenGroupPage::OnEditSlots)
    ON_BN_CLICKED(IDC_GROUP_CLEAR_SLOT, &COpenGroupPage::OnClearSlot)
    ON_BN_CLICKED(IDC_GROUP_SCHEDULE, &COpenGroupPage::OnSchedule)
    ON_BN_CLICKED(IDC_GROUP_UNSCHEDULE, &COpenGroupPage::OnUnschedule)
    ON_BN_CLICKED(IDC_GROUP_SCHEDULE_UP, &COpenGroupPage::OnScheduleUp)
    ON_BN_CLICKED(IDC_GROUP_SCHEDULE_DOWN, &COpenGroupPage::OnScheduleDown)
    ON_BN_CLICKED(IDC_GROUP_UP, &COpenGroupPage::OnGroupUp)
    ON_BN_CLICKED(IDC_GROUP_DOWN, &COpenGroupPage::OnGroupDown)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_GROUP_LIST, &COpenGroupPage::OnGroupItemChanged)
END_MESSAGE_MAP()

COpenGroupPage::COpenGroupPage(IOpenSheetHost* pHost, CSiteDialogFactory* pDialogs)
    : CPropertyPage(IDD_OPEN_GROUP)
    , m_nGroupInterval(15)
    , m_bGroupRealTime(0)
    , m_nSelectedGroupNo(-1)
    , m_pHost(pHost)
    , m_pDialogs(pDialogs != NULL ? pDialogs : &CSiteDialogFactory::Modal())
{}

COpenGroupPage::~COpenGroupPage() = default;

void COpenGroupPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUP_SLOT_LIST, m_listSlots);
    DDX_Control(pDX, IDC_GROUP_SCHEDULE_LIST, m_listSchedule);
    DDX_Control(pDX, IDC_GROUP_LIST, m_listGroups);
    // Read before the interval, because a failed range check stops the exchange; the check box has
    // its new value by then.
    DDX_Check(pDX, IDC_GROUP_REAL_TIME, m_bGroupRealTime);
    DDX_Text(pDX, IDC_GROUP_INTERVAL, m_nGroupInterval);
    DDV_MinMaxUInt(pDX, m_nGroupInterval, kMinInterval, kMaxInterval);
}

BOOL COpenGroupPage::OnInitDialog()
{
    // Attaches the three lists to their controls through DoDataExchange, so it must come before
    // the buttons are placed beside them and the columns are made.
    CPropertyPage::OnInitDialog();
    SetUpButtons();

    if (m_pHost != NULL && m_pHost->HasRight(kGroupStoreRight))
        m_groups.LoadGroups();
    SetUpColumns();

    const BOOL bAdministrator = m_pHost != NULL && m_pHost->IsAdministrator();
    if (bAdministrator)
    {
        // FillGroupList numbers the groups in the order it meets them, so they must be sorted by
        // number first. FillScheduleList comes last since it sorts the same collection by schedule
        // order.
        m_groups.SortByGroupNo();
        FillGroupList();
        ShowGroup(TRUE);
        FillScheduleList();
        CWinApp* pApp = AfxGetApp();
        m_bGroupRealTime = static_cast<int>(pApp->GetProfileInt(kOptionsSection, "GroupRealTime", 0));
        m_nGroupInterval = pApp->GetProfileInt(kOptionsSection, "GroupInterval", 15);
        // A group dragged onto the schedule stays in the group list; the group list takes
        // no rows of its own.
        m_listGroups.SetAllowSelfDrop(FALSE);
        m_listGroups.SetDeleteOnMove(FALSE);
        m_listGroups.RegisterDropTarget();
        m_listSchedule.RegisterDropTarget();
    }
    EnableEditing(bAdministrator);
    // Runs after the stored options have been read, so that the controls show them. For anyone but
    // an administrator they show the constructor's values, 15 and unchecked.
    UpdateData(FALSE);
    return TRUE;
}

void COpenGroupPage::SetUpButtons()
{
    CRect rectGroups, rectSchedule;
    m_listGroups.GetWindowRect(&rectGroups);
    // MoveWindow takes positions in the page's client area, so the lists' screen rectangles are
    // converted first.
    ScreenToClient(&rectGroups);
    m_listSchedule.GetWindowRect(&rectSchedule);
    ScreenToClient(&rectSchedule);

    for (int i = 0; i < 12; ++i)
    {
        const ButtonImages& images = kButtons[i];
        CTrackLookButton& button = m_buttons[i];
        // A button that cannot be attached, for instance because the template lacks it, is passed
        // over and the others are still set up.
        if (!button.SubclassDlgItem(static_cast<UINT>(images.nControl), this))
            continue;
        button.m_nControlId = images.nControl;
        button.LoadBitmaps(images.nNormal, images.nHover, images.nDisabled, images.nPressed, 0);

        CRect rect;
        button.GetWindowRect(&rect);
        ScreenToClient(&rect);
        switch (images.nControl)
        {
            case IDC_GROUP_UP:
            case IDC_GROUP_DOWN:
            case IDC_GROUP_SCHEDULE_UP:
            case IDC_GROUP_SCHEDULE_DOWN: {
                const BOOL bGroups = images.nControl == IDC_GROUP_UP || images.nControl == IDC_GROUP_DOWN;
                const CRect& rectList = bGroups ? rectGroups : rectSchedule;
                const BOOL bDown = images.nControl == IDC_GROUP_DOWN || images.nControl == IDC_GROUP_SCHEDULE_DOWN;
                // With a list whose right edge is 200 and top is 30, the up arrow lands at (204,
                // 30) and the down arrow at (204, 48).
                button.MoveWindow(rectList.right + kArrowGap, rectList.top + (bDown ? kArrowStep : 0), kArrowSize,
                                  kArrowSize);
                break;
            }
            default: {
                CBitmap face;
                BITMAP info{};
                // The bitmap is loaded only to learn its size and is freed with the local object.
                // If it cannot be loaded, the button keeps the size it has in the template.
                if (face.LoadBitmap(images.nNormal) && face.GetBitmap(&info) != 0)
                    button.MoveWindow(rect.left, rect.top, info.bmWidth, info.bmHeight);
                else
                    button.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
                break;
            }
        }
    }
}

void COpenGroupPage::SetUpColumns()
{
    const DWORD dwStyle = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_UNDERLINEHOT;
    const CString strGroup = LoadText(IDS_GROUP_COLUMN_NAME);
    for (CListCtrl* pList : {static_cast<CListCtrl*>(&m_listGroups), static_cast<CListCtrl*>(&m_listSchedule)})
    {
        pList->InsertColumn(0, "No.", LVCFMT_RIGHT, 40);
        pList->InsertColumn(1, strGroup, LVCFMT_LEFT, 110);
        pList->SetExtendedStyle(dwStyle);
    }
    m_listSlots.InsertColumn(0, "No.", LVCFMT_RIGHT, 50);
    m_listSlots.InsertColumn(1, LoadText(IDS_SITE_COLUMN_NAME), LVCFMT_LEFT, 100);
    m_listSlots.InsertColumn(2, LoadText(IDS_SITE_COLUMN_CHANNELS), LVCFMT_LEFT, 50);
    m_listSlots.InsertColumn(3, LoadText(IDS_SITE_COLUMN_EXTRA), LVCFMT_LEFT, 120);
    m_listSlots.SetExtendedStyle(dwStyle);
}

void COpenGroupPage::EnableEditing(BOOL bEnable)
{
    for (int nId : kEditingControls)
    {
        if (CWnd* pControl = GetDlgItem(nId))
            pControl->EnableWindow(bEnable);
    }
}

// ---- the lists -----------------------------------------------------------------------------

int COpenGroupPage::SelectedRow(const CListCtrl& list)
{
    // Gives the first selected row, or -1 when there is none; callers test for the negative value
    // before using it.
    return list.GetNextItem(-1, LVNI_SELECTED);
}

void COpenGroupPage::SelectOnly(CListCtrl& list, int nRow)
{
    // Index -1 addresses every row, so the old selection and focus go first. With nRow at -1 the
    // list is left without a selection.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (nRow >= 0)
    {
        list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible(nRow, FALSE);
    }
}

int COpenGroupPage::FindRow(const CListCtrl& list, const CString& strName)
{
    // An exact comparison, so names that differ only in case count as different.
    for (int i = 0; i < list.GetItemCount(); ++i)
    {
        if (list.GetItemText(i, 1) == strName)
            return i;
    }
    return -1;
}

void COpenGroupPage::SwapRows(CListCtrl& list, int nFirst, int nSecond, BOOL bLabelsToo)
{
    // Column 0 is the number and column 1 the name. Without bLabelsToo only the names change
    // places, and the numbers go on counting the rows.
    for (int nColumn = bLabelsToo ? 0 : 1; nColumn < 2; ++nColumn)
    {
        const CString strFirst = list.GetItemText(nFirst, nColumn);
        list.SetItemText(nFirst, nColumn, list.GetItemText(nSecond, nColumn));
        list.SetItemText(nSecond, nColumn, strFirst);
    }
}

void COpenGroupPage::FillGroupList()
{
    m_listGroups.DeleteAllItems();
    int nRow = 0;
    for (POSITION pos = m_groups.GetHeadPosition(); pos != NULL; ++nRow)
    {
        CMonitorGroup* pGroup = m_groups.GetNext(pos);
        // Numbers are 0-based in the group and 1-based on screen: the first row stores 0 and shows
        // "1".
        pGroup->m_nGroupNo = nRow;
        m_listGroups.InsertItem(nRow, Number(nRow + 1));
        m_listGroups.SetItemText(nRow, 1, pGroup->m_strName);
    }
    // Selected only after the names are in place, because the notification this sends looks the
    // group up by its row's name.
    SelectOnly(m_listGroups, m_listGroups.GetItemCount() > 0 ? 0 : -1);
}

void COpenGroupPage::FillScheduleList()
{
    // This reorders the shared collection itself. Sort by group number again before calling
    // FillGroupList, or the groups would be renumbered in schedule order.
    m_groups.SortByScheduleOrder();
    m_listSchedule.DeleteAllItems();
    for (POSITION pos = m_groups.GetHeadPosition(); pos != NULL;)
    {
        CMonitorGroup* pGroup = m_groups.GetNext(pos);
        // An order of -1 marks a group that is not on the schedule.
        if (pGroup->m_nScheduleOrder == -1)
            continue;
        // The number shown is the group's place in the group list, not its place on the schedule.
        const int nRow = m_listSchedule.InsertItem(m_listSchedule.GetItemCount(), Number(pGroup->m_nGroupNo + 1));
        m_listSchedule.SetItemText(nRow, 1, pGroup->m_strName);
    }
}

void COpenGroupPage::WriteSlotRow(int nSlot, BOOL bInsert)
{
    CMonitorGroup* pGroup = m_groups.GetCurrentGroup();
    CString strLabel;
    // Slot 0 is shown as "[1]".
    strLabel.Format("[%d]", nSlot + 1);
    if (bInsert)
        m_listSlots.InsertItem(nSlot, strLabel);
    else
        m_listSlots.SetItemText(nSlot, 0, strLabel);
    m_listSlots.SetItemText(nSlot, 1, pGroup != NULL ? pGroup->m_arrSiteName[nSlot] : CString());
    m_listSlots.SetItemText(nSlot, 2, pGroup != NULL ? pGroup->m_arrChannel[nSlot] : CString());
    m_listSlots.SetItemText(nSlot, 3, pGroup != NULL ? pGroup->m_arrSwitchRoute[nSlot] : CString());
}

void COpenGroupPage::ShowGroup(BOOL bClear)
{
    const int nRow = SelectedRow(m_listGroups);
    // A missing selection and a name without a group are treated alike: the slot rows are removed,
    // which leaves the slot buttons nothing to work on.
    CMonitorGroup* pGroup = nRow >= 0 ? m_groups.FindGroup(m_listGroups.GetItemText(nRow, 1)) : NULL;
    if (pGroup == NULL)
    {
        m_listSlots.DeleteAllItems();
        return;
    }
    // Must come before the rows are written, since WriteSlotRow reads the current group.
    m_groups.SetCurrentGroup(pGroup);
    if (bClear)
        m_listSlots.DeleteAllItems();
    // A full set of rows is rewritten in place, which keeps the selected slot when another group
    // is shown. After a clear, or with any other count, the rows are made anew and the first is
    // selected.
    const BOOL bInsert = m_listSlots.GetItemCount() != CMonitorGroup::kSlotCount;
    if (bInsert)
        m_listSlots.DeleteAllItems();
    for (int nSlot = 0; nSlot < CMonitorGroup::kSlotCount; ++nSlot)
        WriteSlotRow(nSlot, bInsert);
    if (bInsert)
        SelectOnly(m_listSlots, 0);
}

void COpenGroupPage::TakeOrderFromLists()
{
    // Every group first leaves the schedule, so that one whose row was removed does not keep its
    // old place. Should a name stand on two rows, the later row's position wins.
    m_groups.ClearScheduleOrder();
    for (int i = 0; i < m_listSchedule.GetItemCount(); ++i)
    {
        if (CMonitorGroup* pGroup = m_groups.FindGroup(m_listSchedule.GetItemText(i, 1)))
            pGroup->m_nScheduleOrder = i;
    }
    for (int i = 0; i < m_listGroups.GetItemCount(); ++i)
    {
        if (CMonitorGroup* pGroup = m_groups.FindGroup(m_listGroups.GetItemText(i, 1)))
            pGroup->m_nGroupNo = i;
    }
}

void COpenGroupPage::RebuildSchedule()
{
    // The order must be taken from the rows before they are refilled; otherwise moves made since
    // the last time would be lost.
    TakeOrderFromLists();
    FillScheduleList();
}

void COpenGroupPage::SaveGroupSettings()
{
    UpdateData(TRUE); // a value out of range is reported; the rest is saved all the same
    // Copies the order on screen into the groups, so that SaveGroups works on what the user sees.
    TakeOrderFromLists();
    if (m_pHost != NULL && m_pHost->HasRight(kGroupStoreRight))
        m_groups.SaveGroups();
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileInt(kOptionsSection, "GroupRealTime", m_bGroupRealTime ? 1 : 0);
    // Checked again because the exchange stores the number before its range check fails, so the
    // member can hold a refused value. The stored option then stays as it was.
    if (m_nGroupInterval >= kMinInterval && m_nGroupInterval <= kMaxInterval)
        pApp->WriteProfileInt(kOptionsSection, "GroupInterval", static_cast<int>(m_nGroupInterval));
}

BOOL COpenGroupPage::Confirm(UINT nTextId)
{
    // Any answer other than Yes, closing the question included, counts as No.
    return m_pDialogs->AskQuestion(LoadText(nTextId), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// ---- the groups ----------------------------------------------------------------------------

void COpenGroupPage::OnNewGroup()
{
    CGroupNameDlg dialog(this);
    if (m_pDialogs->RunGroupNameDialog(dialog) != IDOK || dialog.m_strGroupName.IsEmpty())
        return;
    const CString strName = dialog.m_strGroupName;
    // Names are the key between the lists and the groups; a second group of the same name could
    // not be told from the first.
    if (FindRow(m_listGroups, strName) >= 0)
    {
        AfxMessageBox(IDS_GROUP_NAME_TAKEN, MB_ICONEXCLAMATION);
        return;
    }
    CMonitorGroup* pGroup = m_groups.AppendGroup(strName);
    const int nRow = m_listGroups.GetItemCount();
    // The new group takes the next free row: after three groups it is stored as number 2 + 1 = 3
    // and shown as "4".
    pGroup->m_nGroupNo = nRow;
    m_listGroups.InsertItem(nRow, Number(nRow + 1));
    m_listGroups.SetItemText(nRow, 1, strName);
    // The row needs its name before this, as selecting it makes ShowGroup search for that name.
    SelectOnly(m_listGroups, nRow);
    m_groups.SetCurrentGroup(pGroup);
    ShowGroup(TRUE);
}

void COpenGroupPage::OnRenameGroup()
{
    const int nRow = SelectedRow(m_listGroups);
    if (nRow < 0)
        return;
    const CString strOld = m_listGroups.GetItemText(nRow, 1);
    CGroupNameDlg dialog(this);
    dialog.m_strGroupName = strOld;
    if (m_pDialogs->RunGroupNameDialog(dialog) != IDOK || dialog.m_strGroupName.IsEmpty())
        return;
    const CString strNew = dialog.m_strGroupName;
    // The group's own row is searched too, so an unchanged name is refused as well. The schedule
    // loop below relies on this: with equal names it would find the same row for ever.
    if (FindRow(m_listGroups, strNew) >= 0)
    {
        AfxMessageBox(IDS_GROUP_NAME_TAKEN, MB_ICONEXCLAMATION);
        return;
    }
    if (CMonitorGroup* pGroup = m_groups.FindGroup(strOld))
        pGroup->SetName(strNew);
    // Group and row change together, before ShowGroup and RebuildSchedule look the group up by its
    // name.
    m_listGroups.SetItemText(nRow, 1, strNew);
    // The schedule keeps the group under its new name.
    for (int nScheduled = FindRow(m_listSchedule, strOld); nScheduled >= 0;
         nScheduled = FindRow(m_listSchedule, strOld))
        m_listSchedule.SetItemText(nScheduled, 1, strNew);
    ShowGroup(FALSE);
    RebuildSchedule();
}

void COpenGroupPage::OnDeleteGroup()
{
    const int nRow = SelectedRow(m_listGroups);
    if (nRow < 0 || !Confirm(IDS_GROUP_DELETE_QUESTION))
        return;
    const CString strName = m_listGroups.GetItemText(nRow, 1);
    m_listGroups.DeleteItem(nRow);
    // Searches again after each deletion, because the rows below move up; it ends when no row
    // bears the name.
    for (int nScheduled = FindRow(m_listSchedule, strName); nScheduled >= 0;
         nScheduled = FindRow(m_listSchedule, strName))
        m_listSchedule.DeleteItem(nScheduled);
    m_groups.RemoveGroup(strName);
    const int nCount = m_listGroups.GetItemCount();
    // The rows below the deleted one moved up, so the numbers are written again to run from 1
    // without a gap.
    for (int i = 0; i < nCount; ++i)
        m_listGroups.SetItemText(i, 0, Number(i + 1));
    // The next group takes the selection, or the new last one when the last was deleted. With no
    // group left this gives -1, and ShowGroup empties the slots.
    SelectOnly(m_listGroups, std::min(nRow, nCount - 1));
    ShowGroup(TRUE);
    // Saves at once, so a later Cancel does not bring the group back. It also updates the group
    // numbers, which FillScheduleList needs: with A, B and C, deleting A changes C on the schedule
    // from 3 to 2.
    SaveGroupSettings();
    FillScheduleList();
}

void COpenGroupPage::MoveGroup(int nStep)
{
    const int nRow = SelectedRow(m_listGroups);
    const int nOther = nRow + nStep;
    if (nRow < 0 || nOther < 0 || nOther >= m_listGroups.GetItemCount())
        return;
    // Moving B up in "1 A, 2 B" gives "1 B, 2 A": names trade places and numbers stay.
    // SaveGroupSettings then gives the groups their new numbers, and the schedule is refilled to
    // show them.
    SwapRows(m_listGroups, nRow, nOther, FALSE);
    SelectOnly(m_listGroups, nOther);
    SaveGroupSettings();
    FillScheduleList();
}

void COpenGroupPage::OnGroupUp()
{
    MoveGroup(-1);
}

void COpenGroupPage::OnGroupDown()
{
    MoveGroup(1);
}

void COpenGroupPage::OnGroupItemChanged(NMHDR* pNotifyStruct, LRESULT* pResult)
{
    const NMLISTVIEW* pChange = reinterpret_cast<const NMLISTVIEW*>(pNotifyStruct);
    // Acts only when a row goes from unselected to selected. Text changes, focus changes and lost
    // selections would otherwise rewrite the slots for nothing.
    if ((pChange->uChanged & LVIF_STATE) != 0 && (pChange->uNewState & LVIS_SELECTED) != 0 &&
        (pChange->uOldState & LVIS_SELECTED) == 0)
        ShowGroup(FALSE);
    *pResult = 0;
}

// ---- the schedule --------------------------------------------------------------------------

void COpenGroupPage::OnSchedule()
{
    const int nRow = SelectedRow(m_listGroups);
    if (nRow < 0)
        return;
    const CString strName = m_listGroups.GetItemText(nRow, 1);
    // A group already on the schedule is not added again by this button.
    if (FindRow(m_listSchedule, strName) >= 0)
        return;
    // Only the list changes here; the group learns its place when TakeOrderFromLists next runs.
    const int nScheduled = m_listSchedule.InsertItem(m_listSchedule.GetItemCount(), m_listGroups.GetItemText(nRow, 0));
    m_listSchedule.SetItemText(nScheduled, 1, strName);
}

void COpenGroupPage::OnUnschedule()
{
    const int nRow = SelectedRow(m_listSchedule);
    if (nRow >= 0)
        m_listSchedule.DeleteItem(nRow);
}

void COpenGroupPage::MoveScheduleRow(int nStep)
{
    const int nRow = SelectedRow(m_listSchedule);
    const int nOther = nRow + nStep;
    if (nRow < 0 || nOther < 0 || nOther >= m_listSchedule.GetItemCount())
        return;
    // The number moves with the name here, since it identifies the group rather than the row.
    SwapRows(m_listSchedule, nRow, nOther, TRUE);
    SelectOnly(m_listSchedule, nOther);
}

void COpenGroupPage::OnScheduleUp()
{
    MoveScheduleRow(-1);
}

void COpenGroupPage::OnScheduleDown()
{
    MoveScheduleRow(1);
}

// ---- the slots -----------------------------------------------------------------------------

void COpenGroupPage::FillSlots(BOOL bFromSlotAbove)
{
    const int nSlot = SelectedRow(m_listSlots);
    CMonitorGroup* pGroup = m_groups.GetCurrentGroup();
    if (nSlot < 0 || pGroup == NULL)
        return;
    COpenLiveNew dialog(this, m_pDialogs);
    dialog.m_bHideHotKey = TRUE;
    // Filling starts from the values of the slot above, editing from the slot's own. Filling slot
    // 0 gives -1, so the dialog then opens without preset values.
    const int nPreset = bFromSlotAbove ? nSlot - 1 : nSlot;
    if (nPreset >= 0)
    {
        // The slot's flag has the opposite sense to SetSite's first argument: 0 is passed as 1,
        // and anything else as 0.
        dialog.SetSite(pGroup->m_nSlotFlag[nPreset] == 0 ? 1 : 0, pGroup->m_arrSiteName[nPreset],
                       pGroup->m_arrAddress[nPreset], pGroup->m_arrUser[nPreset], pGroup->m_arrPassword[nPreset],
                       pGroup->m_arrChannel[nPreset], pGroup->m_arrSwitchRoute[nPreset], pGroup->m_arrExtra[nPreset],
                       NULL, 0);
    }
    if (m_pDialogs->RunSiteDialog(dialog) != IDOK)
        return;
    CByteArray channels;
    const int nChannels = ParseGroupChannels(channels, dialog.m_strChannels);
    // One slot per channel from the selected one on, stopping at the group's end. Channels 1, 2
    // and 5 entered at row "[3]" fill "[3]", "[4]" and "[5]"; with no channels nothing changes.
    const int nLast = std::min(nSlot + nChannels, static_cast<int>(CMonitorGroup::kSlotCount));
    for (int s = nSlot; s < nLast; ++s)
    {
        // The fields are written to the group in memory only; they are stored when
        // SaveGroupSettings next runs.
        pGroup->m_nSlotFlag[s] = dialog.m_bKind0 ? 1 : 0;
        pGroup->m_arrSiteName[s] = dialog.m_strName;
        pGroup->m_arrAddress[s] = dialog.m_strAddress;
        pGroup->m_arrUser[s] = dialog.m_strUser;
        pGroup->m_arrPassword[s] = dialog.m_strPassword;
        // The member names do not line up: the dialog's m_strExtra is the slot's switch route, and
        // its m_strDescription the slot's m_arrExtra.
        pGroup->m_arrSwitchRoute[s] = dialog.m_strExtra;
        pGroup->m_arrExtra[s] = dialog.m_strDescription;
        pGroup->m_arrChannel[s] = Number(channels[s - nSlot]);
        WriteSlotRow(s, FALSE);
    }
}

void COpenGroupPage::OnFillSlots()
{
    FillSlots(TRUE);
}

void COpenGroupPage::OnEditSlots()
{
    FillSlots(FALSE);
}

void COpenGroupPage::OnClearSlot()
{
    const int nSlot = SelectedRow(m_listSlots);
    CMonitorGroup* pGroup = m_groups.GetCurrentGroup();
    if (nSlot < 0 || pGroup == NULL || !Confirm(IDS_GROUP_CLEAR_SLOT_QUESTION))
        return;
    // The group is emptied first, because WriteSlotRow shows what the group holds.
    pGroup->ClearSlot(nSlot);
    WriteSlotRow(nSlot, FALSE);
}

// ---- closing -------------------------------------------------------------------------------

void COpenGroupPage::OnOK()
{
    // Stays -1 when OK is pressed without a selected group.
    m_nSelectedGroupNo = -1;
    const int nRow = SelectedRow(m_listGroups);
    if (nRow >= 0)
    {
        // Taken from the number column, so it is 1-based, unlike m_nGroupNo: the first row gives
        // 1.
        m_nSelectedGroupNo = atoi(m_listGroups.GetItemText(nRow, 0));
        SaveGroupSettings();
    }
    else
    {
        // Without a selection nothing is saved. This covers users who are not administrators:
        // their lists were not filled, and saving would take the order from empty lists.
        m_listSlots.DeleteAllItems();
    }
    CPropertyPage::OnOK();
}
