#pragma once
// COpenGroupPage: the Open sheet's group page (index 2, template IDD_OPEN_GROUP). An
// administrator builds monitoring groups here: named sets of 16 pane slots, each one site
// and one channel; orders them (the arrows beside the group list, which also number them
// for the view's group buttons); picks the groups that tour and their order (the schedule
// list, filled from the group list by button or by dragging); and sets the touring mode
// ("GroupRealTime") and interval ("GroupInterval", 5..3600 seconds) of section "Options".
//
// The page edits a group list of its own, loaded from the registry store when the user has
// right 8. Deleting or moving a group saves at once; everything else waits for OK, which
// saves when a group is selected and leaves its label number in m_nSelectedGroupNo for the
// view to connect. Cancel keeps nothing. Other users see the controls disabled and the lists
// empty. The name and site dialogs and the questions go through the sheet's factory.

#include "CDDListCtrl.h"
#include "CGroupTouring.h"
#include "CListCtrl.h"
#include "CPropertyPage.h"
#include "CTrackLookButton.h"

class CSiteDialogFactory;
class IOpenSheetHost;

class COpenGroupPage : public CPropertyPage
{
public:
    explicit COpenGroupPage(IOpenSheetHost* pHost = NULL, CSiteDialogFactory* pDialogs = NULL);
    ~COpenGroupPage() override;

    // The right that lets the page load and save the stored groups.
    static const int kGroupStoreRight = 8;
    static const UINT kMinInterval = 5;
    static const UINT kMaxInterval = 3600;

    UINT m_nGroupInterval;      // edit 1319, seconds
    int m_bGroupRealTime;       // check 1333
    CListCtrl m_listSlots;      // 1431: the 16 slots of the group shown
    CDDListCtrl m_listSchedule; // 1329: the touring schedule, row index = schedule order
    CDDListCtrl m_listGroups;   // 1330: the groups, row index = group number
    // The label number of the group selected at OK, -1 when none.
    int m_nSelectedGroupNo;

    // The page's own groups.
    CGroupTouring& Groups() { return m_groups; }

    // Shows the selected group's slots (emptied first with bClear, else rewritten in place).
    void ShowGroup(BOOL bClear);
    void FillGroupList();
    // Sorts the groups by their schedule order and lists the scheduled ones.
    void FillScheduleList();
    // Takes the schedule and the numbering from the lists, saves the groups (right 8) and
    // the touring settings.
    void SaveGroupSettings();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnNewGroup();
    afx_msg void OnRenameGroup();
    afx_msg void OnDeleteGroup();
    afx_msg void OnFillSlots();
    afx_msg void OnEditSlots();
    afx_msg void OnClearSlot();
    afx_msg void OnSchedule();
    afx_msg void OnUnschedule();
    afx_msg void OnScheduleUp();
    afx_msg void OnScheduleDown();
    afx_msg void OnGroupUp();
    afx_msg void OnGroupDown();
    afx_msg void OnGroupItemChanged(NMHDR* pNotifyStruct, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    void SetUpButtons();
    void SetUpColumns();
    void EnableEditing(BOOL bEnable);

    static int SelectedRow(const CListCtrl& list);
    static void SelectOnly(CListCtrl& list, int nRow);
    static int FindRow(const CListCtrl& list, const CString& strName);
    static void SwapRows(CListCtrl& list, int nFirst, int nSecond, BOOL bLabelsToo);

    // The names of the group list as group numbers, and of the schedule list as orders.
    void TakeOrderFromLists();
    // After a change of the groups: their order from the lists, then the schedule rebuilt.
    void RebuildSchedule();
    void MoveGroup(int nStep);
    void MoveScheduleRow(int nStep);
    // Slot row nSlot written from the current group.
    void WriteSlotRow(int nSlot, BOOL bInsert);
    void FillSlots(BOOL bFromSlotAbove);
    // Asks the operator a question (string nTextId, Yes/No); TRUE on Yes.
    BOOL Confirm(UINT nTextId);

    IOpenSheetHost* m_pHost;
    CSiteDialogFactory* m_pDialogs;
    CGroupTouring m_groups;
    CTrackLookButton m_buttons[12];
};
