// Controls of a dialog template adopted through DDX_Control, each used through its class.
#include <gtest/gtest.h>

#include "AfxCommonControls.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CDateTimeCtrl.h"
#include "CDialog.h"
#include "CEdit.h"
#include "CHandleMap.h"
#include "CListBox.h"
#include "CListCtrl.h"
#include "CProgressCtrl.h"
#include "CScrollBar.h"
#include "CSliderCtrl.h"
#include "CStatic.h"
#include "CTreeCtrl.h"
#include "ControlsTestResources.h"
#include "DDX.h"

namespace {

// Each member starts without a window and gets one only when DoDataExchange runs. No test calls
// UpdateData itself, so Create has to have run an exchange by the time it returns.
class GalleryDialog : public CDialog
{
public:
    GalleryDialog() : CDialog(IDD_CTL_GALLERY) {}

    CButton m_check;
    CStatic m_static;
    CListBox m_list;
    CComboBox m_combo;
    CEdit m_edit;
    CListCtrl m_listView;
    CTreeCtrl m_tree;
    CSliderCtrl m_slider;
    CProgressCtrl m_progress;
    CDateTimeCtrl m_date;
    CScrollBar m_scrollBar;

protected:
    // The direction of the exchange is not looked at: binding a control to its member is the same
    // step for a load and a save.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_CTL_CHECK, m_check);
        DDX_Control(pDX, IDC_CTL_STATIC, m_static);
        DDX_Control(pDX, IDC_CTL_LIST, m_list);
        DDX_Control(pDX, IDC_CTL_COMBO, m_combo);
        DDX_Control(pDX, IDC_CTL_EDIT, m_edit);
        DDX_Control(pDX, IDC_CTL_LISTVIEW, m_listView);
        DDX_Control(pDX, IDC_CTL_TREE, m_tree);
        DDX_Control(pDX, IDC_CTL_SLIDER, m_slider);
        DDX_Control(pDX, IDC_CTL_PROGRESS, m_progress);
        DDX_Control(pDX, IDC_CTL_DATE, m_date);
        DDX_Control(pDX, IDC_CTL_SCROLLBAR, m_scrollBar);
    }
};

class ControlsDialogTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test works on controls that were
    // never created. TearDown still runs.
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(IDD_CTL_GALLERY)); }
    // The window goes first, while m_dialog and its control members still exist; they are
    // destroyed with the fixture, after TearDown.
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        AfxDeleteTempMaps();
    }

    GalleryDialog m_dialog;
};

TEST_F(ControlsDialogTest, EveryControlIsOwnedByItsMember)
{
    // Pairs each control id with the member meant to own it and the class that member must report.
    // A control added to GalleryDialog needs a row here to be covered.
    const struct
    {
        int id;
        CWnd* member;
        const CRuntimeClass* runtimeClass;
    } controls[] = {
        {IDC_CTL_CHECK, &m_dialog.m_check, RUNTIME_CLASS(CButton)},
        {IDC_CTL_STATIC, &m_dialog.m_static, RUNTIME_CLASS(CStatic)},
        {IDC_CTL_LIST, &m_dialog.m_list, RUNTIME_CLASS(CListBox)},
        {IDC_CTL_COMBO, &m_dialog.m_combo, RUNTIME_CLASS(CComboBox)},
        {IDC_CTL_EDIT, &m_dialog.m_edit, RUNTIME_CLASS(CEdit)},
        {IDC_CTL_LISTVIEW, &m_dialog.m_listView, RUNTIME_CLASS(CListCtrl)},
        {IDC_CTL_TREE, &m_dialog.m_tree, RUNTIME_CLASS(CTreeCtrl)},
        {IDC_CTL_SLIDER, &m_dialog.m_slider, RUNTIME_CLASS(CSliderCtrl)},
        {IDC_CTL_PROGRESS, &m_dialog.m_progress, RUNTIME_CLASS(CProgressCtrl)},
        {IDC_CTL_DATE, &m_dialog.m_date, RUNTIME_CLASS(CDateTimeCtrl)},
        {IDC_CTL_SCROLLBAR, &m_dialog.m_scrollBar, RUNTIME_CLASS(CScrollBar)},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.id);
        HWND hItem = ::GetDlgItem(m_dialog.m_hWnd, control.id);
        // This has to stop the test: with a null handle, a member that was never attached would
        // also hold NULL and the next comparison would pass.
        ASSERT_NE(hItem, static_cast<HWND>(NULL));
        EXPECT_EQ(control.member->m_hWnd, hItem);
        // Looking the handle up must give back the member itself, not some other wrapper around
        // the same window.
        EXPECT_EQ(CWnd::FromHandlePermanent(hItem), control.member);
        // IsKindOf also accepts base classes, so the first check ties the member to its own class
        // and the second shows that the chain reaches CWnd.
        EXPECT_TRUE(control.member->IsKindOf(control.runtimeClass));
        EXPECT_TRUE(control.member->IsKindOf(RUNTIME_CLASS(CWnd)));
    }
}

TEST_F(ControlsDialogTest, AdoptedControlsAnswerThroughTheirClasses)
{
    // Set through the member but read through the dialog by id, so both paths must reach the same
    // window.
    m_dialog.m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_CTL_CHECK), static_cast<UINT>(BST_CHECKED));

    // Index 0 means the new string is the first item, so both boxes must start without items.
    EXPECT_EQ(m_dialog.m_list.AddString("Porch"), 0);
    EXPECT_EQ(m_dialog.m_combo.AddString("North"), 0);
    m_dialog.m_edit.SetWindowText("abc");
    m_dialog.m_edit.SetSel(1, 2);
    // GetSel packs the start into the low word and the end into the high word: selecting the "b"
    // of "abc" gives 1 and 2, or 0x00020001.
    EXPECT_EQ(m_dialog.m_edit.GetSel(), static_cast<DWORD>(MAKELONG(1, 2)));

    EXPECT_EQ(m_dialog.m_listView.InsertColumn(0, "Name", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(m_dialog.m_listView.InsertItem(0, "Cam"), 0);
    EXPECT_STREQ(m_dialog.m_listView.GetItemText(0, 0), "Cam");

    HTREEITEM hRoot = m_dialog.m_tree.InsertItem("Root");
    EXPECT_EQ(m_dialog.m_tree.GetRootItem(), hRoot);

    // The range is set before the position because a trackbar keeps its position inside its range.
    // The progress bar below needs no such call: 30 lies within its default range of 0 to 100.
    m_dialog.m_slider.SetRange(0, 10);
    m_dialog.m_slider.SetPos(7);
    EXPECT_EQ(m_dialog.m_slider.GetPos(), 7);
    m_dialog.m_progress.SetPos(30);
    EXPECT_EQ(m_dialog.m_progress.GetPos(), 30);

    // The comparison covers date and time of day down to the second, whatever part of it the
    // picker displays.
    const CTime when(2022, 2, 2, 10, 20, 30);
    EXPECT_TRUE(m_dialog.m_date.SetTime(when));
    CTime read;
    EXPECT_EQ(m_dialog.m_date.GetTime(read), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(read, when);

    // Range first again: a scroll bar pulls a position outside its range back to the nearest end.
    m_dialog.m_scrollBar.SetScrollRange(0, 20);
    m_dialog.m_scrollBar.SetScrollPos(12);
    EXPECT_EQ(m_dialog.m_scrollBar.GetScrollPos(), 12);
}

TEST(CommonControlsTest, ClassesAreRegisteredOnDemand)
{
    const struct
    {
        DWORD flag;
        const char* className;
    } classes[] = {
        {ICC_LISTVIEW_CLASSES, WC_LISTVIEWA},
        {ICC_TREEVIEW_CLASSES, WC_TREEVIEWA},
        {ICC_BAR_CLASSES, TRACKBAR_CLASSA},
        {ICC_DATE_CLASSES, DATETIMEPICK_CLASSA},
        {ICC_WIN95_CLASSES, TOOLTIPS_CLASSA},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.className);
        EXPECT_TRUE(AfxEnsureCommonControls(c.flag));
        EXPECT_TRUE(AfxEnsureCommonControls(c.flag)); // again: already done
        WNDCLASSA wc{};
        // The return value alone is not taken as proof; Windows itself is asked whether it knows
        // the class name.
        EXPECT_TRUE(::GetClassInfoA(NULL, c.className, &wc));
    }
}

} // namespace
