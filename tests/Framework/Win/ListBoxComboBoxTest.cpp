/*
 * Checks the list box and combo box wrappers on controls created as children of m_host. The item
 * behaviour the two have in common is written once as typed tests: a Kind struct supplies the
 * error value, the sort style and the differently named text calls, and ItemListTest holds the
 * control of that kind. The tests on ListBoxTest then cover what only one of them has, such as
 * multiple selection, item geometry and the combo's edit field. A control has no window until
 * Create succeeds, so the tests assert on Create before sending it anything.
 */
#include "CComboBox.h"
#include "CListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDialog.h"
#include "ControlsTestResources.h"
#include "ControlsTestSupport.h"
#include "DDX.h"

using ControlsTest::HostedControlTest;

namespace {

// What differs between a list box and a combo box for the shared item members.
struct ListBoxKind
{
    using Control = CListBox;
    static constexpr int kErr = LB_ERR;
    static BOOL Create(CListBox& list, CWnd* pParent, DWORD dwStyle)
    {
        return list.Create(dwStyle | WS_VSCROLL, CRect(10, 10, 160, 200), pParent, 6510);
    }
    static DWORD Sorted() { return LBS_SORT; }
    // Goes through the CString form of the read. For an index out of range the string stays empty,
    // which the range test relies on.
    static std::string Text(const CListBox& list, int nIndex)
    {
        CString text;
        list.GetText(nIndex, text);
        return static_cast<LPCTSTR>(text);
    }
    static int TextIntoBuffer(const CListBox& list, int nIndex, LPTSTR buffer) { return list.GetText(nIndex, buffer); }
    static int TextLen(const CListBox& list, int nIndex) { return list.GetTextLen(nIndex); }
};

struct ComboBoxKind
{
    using Control = CComboBox;
    static constexpr int kErr = CB_ERR;
    static BOOL Create(CComboBox& combo, CWnd* pParent, DWORD dwStyle)
    {
        // The height of 200 takes in the dropped list, not just the closed field.
        return combo.Create(dwStyle | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, CRect(10, 10, 160, 200), pParent, 6511);
    }
    static DWORD Sorted() { return CBS_SORT; }
    static std::string Text(const CComboBox& combo, int nIndex)
    {
        CString text;
        combo.GetLBText(nIndex, text);
        return static_cast<LPCTSTR>(text);
    }
    static int TextIntoBuffer(const CComboBox& combo, int nIndex, LPTSTR buffer) { return combo.GetLBText(nIndex, buffer); }
    static int TextLen(const CComboBox& combo, int nIndex) { return combo.GetLBTextLen(nIndex); }
};

// Runs the same test bodies for both kinds. The base class depends on Kind, so the tests must
// reach m_control, m_host and the helpers through this->.
template <class Kind>
class ItemListTest : public HostedControlTest
{
protected:
    using Control = typename Kind::Control;

    void Fill(const std::vector<const char*>& texts)
    {
        for (const char* text : texts)
            m_control.AddString(text);
    }

    // Reads the items back through the control in index order, so one comparison checks count,
    // order and text together.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < m_control.GetCount(); ++i)
            items.push_back(Kind::Text(m_control, i));
        return items;
    }

    Control m_control;
};

using Kinds = ::testing::Types<ListBoxKind, ComboBoxKind>;
TYPED_TEST_SUITE(ItemListTest, Kinds);

TYPED_TEST(ItemListTest, AddInsertAndDeleteKeepTheItemsInOrder)
{
    ASSERT_TRUE(TypeParam::Create(this->m_control, &this->m_host, 0));
    auto& control = this->m_control;
    EXPECT_EQ(control.GetCount(), 0);
    EXPECT_EQ(control.AddString("Garage"), 0);
    EXPECT_EQ(control.AddString("Attic"), 1);
    EXPECT_EQ(control.InsertString(0, "Porch"), 0);
    // Index -1 appends: three items are there already, so the new one lands at 3. An index past
    // the end, such as 99 with four items, is refused instead of appended.
    EXPECT_EQ(control.InsertString(-1, "Yard"), 3);
    EXPECT_EQ(control.InsertString(99, "Nowhere"), TypeParam::kErr);
    EXPECT_EQ(this->Items(), (std::vector<std::string>{"Porch", "Garage", "Attic", "Yard"}));

    EXPECT_EQ(control.DeleteString(1), 3); // the number left
    // Three items are left with indexes 0 to 2, so 3 is the first index out of range.
    EXPECT_EQ(control.DeleteString(3), TypeParam::kErr);
    EXPECT_EQ(this->Items(), (std::vector<std::string>{"Porch", "Attic", "Yard"}));

    control.ResetContent();
    EXPECT_EQ(control.GetCount(), 0);
    EXPECT_EQ(control.DeleteString(0), TypeParam::kErr);
}

TYPED_TEST(ItemListTest, SortedListPlacesItemsInOrder)
{
    ASSERT_TRUE(TypeParam::Create(this->m_control, &this->m_host, TypeParam::Sorted()));
    auto& control = this->m_control;
    EXPECT_EQ(control.AddString("Mike"), 0);
    EXPECT_EQ(control.AddString("Alpha"), 0);
    EXPECT_EQ(control.AddString("Zulu"), 2);
    // By plain character codes "golf" would come after "Zulu" and return 3; ignoring case puts it
    // between "Alpha" and "Mike", at 1.
    EXPECT_EQ(control.AddString("golf"), 1); // letter case is ignored
    EXPECT_EQ(this->Items(), (std::vector<std::string>{"Alpha", "golf", "Mike", "Zulu"}));
}

TYPED_TEST(ItemListTest, TextIsReadInBothFormsAndRefusedOutOfRange)
{
    ASSERT_TRUE(TypeParam::Create(this->m_control, &this->m_host, 0));
    auto& control = this->m_control;
    // The temporary 300-character string lives until the end of this statement, so its pointer is
    // good only while Fill runs. The control must hold its own copy for the later reads.
    this->Fill({"", "Camera 1", std::string(300, 'x').c_str()});

    const std::vector<std::string> expected = {"", "Camera 1", std::string(300, 'x')};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TypeParam::TextLen(control, i), static_cast<int>(expected[i].size()));
        EXPECT_EQ(TypeParam::Text(control, i), expected[i]);
        // One extra element holds the terminator, which the length does not count. The '#' filling
        // means a missing terminator would show; for the empty text the single element must turn
        // into NUL.
        std::vector<TCHAR> buffer(expected[i].size() + 1, '#');
        EXPECT_EQ(TypeParam::TextIntoBuffer(control, i, buffer.data()), static_cast<int>(expected[i].size()));
        EXPECT_EQ(std::string(buffer.data()), expected[i]);
    }
    // Just below the range, just past the last of three items, and far outside.
    for (int bad : {-1, 3, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(TypeParam::TextLen(control, bad), TypeParam::kErr);
        EXPECT_EQ(TypeParam::Text(control, bad), "");
        TCHAR buffer[8] = "keep";
        EXPECT_EQ(TypeParam::TextIntoBuffer(control, bad, buffer), TypeParam::kErr);
    }
}

TYPED_TEST(ItemListTest, FindAndSelectByText)
{
    ASSERT_TRUE(TypeParam::Create(this->m_control, &this->m_host, 0));
    auto& control = this->m_control;
    this->Fill({"Front door", "Front yard", "Garage", "front"});

    struct Case
    {
        // The search begins at the item after this one, so -1 begins at item 0.
        int startAfter;
        const char* text;
        int prefixMatch;
        int exactMatch;
    };
    // With "Front door", "Front yard", "Garage" and "front" in the list, the second case begins at
    // item 1: "Front yard" has the prefix, but only item 3 is the whole text. The third begins at
    // item 2, finds nothing to the end and comes back to item 0.
    const Case cases[] = {
        {-1, "Front", 0, 3},       // the exact search ignores letter case
        {0, "front", 1, 3},        // starts after item 0
        {1, "FRONT DOOR", 0, 0},   // wraps round to the top
        {-1, "Gar", 2, TypeParam::kErr},
        {-1, "Cellar", TypeParam::kErr, TypeParam::kErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(control.FindString(c.startAfter, c.text), c.prefixMatch);
        EXPECT_EQ(control.FindStringExact(c.startAfter, c.text), c.exactMatch);
    }

    EXPECT_EQ(control.GetCurSel(), TypeParam::kErr);
    // SelectString matches by prefix like FindString, and also makes the match current. A failed
    // search must leave the current selection alone.
    EXPECT_EQ(control.SelectString(-1, "gar"), 2);
    EXPECT_EQ(control.GetCurSel(), 2);
    EXPECT_EQ(control.SelectString(-1, "Cellar"), TypeParam::kErr);
    EXPECT_EQ(control.GetCurSel(), 2); // unchanged
    EXPECT_EQ(control.SetCurSel(1), 1);
    EXPECT_EQ(control.GetCurSel(), 1);
    EXPECT_EQ(control.SetCurSel(10), TypeParam::kErr);
    // Clearing the selection returns the error value even when it works, so the result is not
    // checked here; GetCurSel shows the effect.
    control.SetCurSel(-1);
    EXPECT_EQ(control.GetCurSel(), TypeParam::kErr);
}

TYPED_TEST(ItemListTest, ItemDataFollowsItsItem)
{
    ASSERT_TRUE(TypeParam::Create(this->m_control, &this->m_host, 0));
    auto& control = this->m_control;
    this->Fill({"one", "two", "three"});

    // A full pointer-sized word survives (on 64-bit builds its high half is not zero).
    const DWORD_PTR big = static_cast<DWORD_PTR>(~static_cast<DWORD_PTR>(0) / 3);
    int values[3] = {};
    // Success is tested as "not the error value", because the messages do not promise one
    // particular success value for both controls.
    EXPECT_NE(control.SetItemData(0, big), TypeParam::kErr);
    EXPECT_NE(control.SetItemDataPtr(1, &values[1]), TypeParam::kErr);
    EXPECT_NE(control.SetItemData(2, 42), TypeParam::kErr);
    EXPECT_EQ(control.SetItemData(3, 1), TypeParam::kErr);

    EXPECT_EQ(control.GetItemData(0), big);
    EXPECT_EQ(control.GetItemDataPtr(1), static_cast<void*>(&values[1]));
    EXPECT_EQ(control.GetItemData(2), static_cast<DWORD_PTR>(42));
    // The negative error code is widened with its sign before the cast to unsigned, which gives
    // all bits set at full pointer width. Stored data of -1 would look the same as this failure.
    EXPECT_EQ(control.GetItemData(7), static_cast<DWORD_PTR>(static_cast<LONG_PTR>(TypeParam::kErr)));

    // Inserting and deleting move the data with the items.
    control.InsertString(0, "zero");
    // After the insertion the order is zero, one, two, three, so index 2 removes "two". That
    // leaves no data on 0, big on 1 and 42 on 2.
    control.DeleteString(2);
    EXPECT_EQ(control.GetItemData(0), static_cast<DWORD_PTR>(0));
    EXPECT_EQ(control.GetItemData(1), big);
    EXPECT_EQ(control.GetItemData(2), static_cast<DWORD_PTR>(42));
}

// ---- list box only -------------------------------------------------------------------------

class ListBoxTest : public HostedControlTest
{
protected:
    // Returns the selected indexes in ascending order. A negative count, the answer of a list box
    // without multiple selection, becomes an empty vector.
    std::vector<int> SelectedItems() const
    {
        // The spare element keeps the buffer non-empty even for an empty list; the resize
        // afterwards trims it to what was filled in.
        std::vector<int> items(static_cast<std::size_t>(m_list.GetCount()) + 1);
        const int count = m_list.GetSelItems(static_cast<int>(items.size()), items.data());
        items.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
        return items;
    }

    CListBox m_list;
};

TEST_F(ListBoxTest, MultipleSelectionSelectsItemsAndRanges)
{
    ASSERT_TRUE(m_list.Create(LBS_EXTENDEDSEL | WS_VSCROLL, CRect(10, 10, 160, 200), &m_host, 6512));
    for (const char* text : {"a", "b", "c", "d", "e", "f"})
        m_list.AddString(text);
    EXPECT_EQ(m_list.GetSelCount(), 0);

    EXPECT_NE(m_list.SetSel(1), LB_ERR);
    EXPECT_NE(m_list.SetSel(4), LB_ERR);
    EXPECT_EQ(m_list.SetSel(9), LB_ERR);
    EXPECT_GT(m_list.GetSel(1), 0);
    EXPECT_EQ(m_list.GetSel(2), 0);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 4}));

    // The range includes both ends and adds to what is selected: 1 and 4 become 1, 2, 3, 4. Taking
    // away 1 to 2 then leaves 3 and 4.
    EXPECT_NE(m_list.SelItemRange(TRUE, 2, 3), LB_ERR);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_NE(m_list.SelItemRange(FALSE, 1, 2), LB_ERR);
    EXPECT_EQ(SelectedItems(), (std::vector<int>{3, 4}));

    m_list.SetSel(-1, TRUE); // all
    EXPECT_EQ(m_list.GetSelCount(), 6);
    m_list.SetSel(-1, FALSE); // none
    EXPECT_EQ(m_list.GetSelCount(), 0);
}

TEST_F(ListBoxTest, ItemGeometryAndTopIndex)
{
    // Without LBS_NOINTEGRALHEIGHT the list box would shrink to a whole number of rows. Forty
    // items are more than fit, so there is room to scroll to item 10.
    ASSERT_TRUE(m_list.Create(WS_VSCROLL | LBS_NOINTEGRALHEIGHT, CRect(10, 10, 160, 110), &m_host, 6512));
    for (int i = 0; i < 40; ++i)
        m_list.AddString(("item " + std::to_string(i)).c_str());
    const int height = m_list.GetItemHeight(0);
    ASSERT_GT(height, 0);

    CRect rc;
    EXPECT_NE(m_list.GetItemRect(2, &rc), LB_ERR);
    // Item rectangles are relative to the visible top, so this holds only while item 0 is the top
    // item.
    EXPECT_EQ(rc.top, 2 * height);
    EXPECT_EQ(m_list.GetItemRect(40, &rc), LB_ERR);

    BOOL outside = TRUE;
    // Three and a half rows down is the middle of item 3. The flag starts as TRUE so that the call
    // has to clear it.
    EXPECT_EQ(m_list.ItemFromPoint(CPoint(5, 3 * height + height / 2), outside), 3u);
    EXPECT_FALSE(outside);

    EXPECT_EQ(m_list.GetTopIndex(), 0);
    EXPECT_NE(m_list.SetTopIndex(10), LB_ERR);
    EXPECT_EQ(m_list.GetTopIndex(), 10);
}

// ---- combo box only ------------------------------------------------------------------------

TEST_F(ListBoxTest, ComboEditFieldSelectionAndLimit)
{
    // Only m_host is used from the fixture here; m_list stays without a window.
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(10, 10, 160, 200), &m_host, 6513));
    combo.AddString("Channel 12");
    EXPECT_EQ(combo.SetCurSel(0), 0);
    CString text;
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "Channel 12");

    EXPECT_TRUE(combo.SetEditSel(2, 7));
    // The start is in the low word and the end in the high word, so 2 and 7 read back as
    // 0x00070002.
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(MAKELONG(2, 7)));

    // The limit applies to text entered later; the ten characters already there stay. Selecting
    // them all and replacing them with eight then lets only four in.
    combo.LimitText(4);
    combo.SetEditSel(0, -1);
    ::SendMessageA(::GetWindow(combo.m_hWnd, GW_CHILD), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("abcdefgh"));
    combo.GetWindowText(text);
    EXPECT_STREQ(text, "abcd");
}

TEST_F(ListBoxTest, DropDownListHasNoEditSelection)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST, CRect(10, 10, 160, 200), &m_host, 6513));
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(CB_ERR));
    EXPECT_FALSE(combo.GetDroppedState());
    // Index -1 means the closed selection field, not an item in the list.
    const int fieldHeight = combo.GetItemHeight(-1);
    ASSERT_GT(fieldHeight, 0);
    EXPECT_NE(combo.SetItemHeight(-1, fieldHeight + 10), CB_ERR);
    EXPECT_GT(combo.GetItemHeight(-1), fieldHeight);
}

} // namespace
