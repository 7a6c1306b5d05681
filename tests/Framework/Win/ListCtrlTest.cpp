/*
 * Drives a list control in report view through its wrapper and reads the results back from the
 * control. The tests start with CreateList, which gives the list two columns, and most then fill
 * it with AddItems, which pairs a column 0 text with a data word. Texts, Data and ItemsWith
 * collect the state in index order, so a test can compare the whole list after a change. Sorting
 * is the one path where control comes back into this code: the list calls CompareByData with data
 * words, not with indexes or texts.
 */
#include "CListCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"

using ControlsTest::Centre;
using ControlsTest::HostedControlTest;

namespace {

class ListCtrlTest : public HostedControlTest
{
protected:
    // Returns void because the fatal assertions can only be used in such a function.
    // LVS_SHAREIMAGELISTS leaves image lists with their owner when the control is destroyed.
    void CreateList(DWORD dwStyle = LVS_REPORT | LVS_SHAREIMAGELISTS)
    {
        ASSERT_TRUE(m_list.Create(dwStyle | WS_BORDER, CRect(0, 0, 300, 200), &m_host, 6530));
        ASSERT_EQ(m_list.InsertColumn(0, "Camera", LVCFMT_LEFT, 120), 0);
        ASSERT_EQ(m_list.InsertColumn(1, "Channel", LVCFMT_RIGHT, 60), 1);
    }

    // Items with their texts in column 0 and their data words.
    void AddItems(const std::vector<std::pair<const char*, DWORD_PTR>>& items)
    {
        for (const auto& item : items) {
            // Inserting at the current count appends. The returned index is used for the data word
            // because the control decides where the item lands.
            const int index = m_list.InsertItem(m_list.GetItemCount(), item.first);
            ASSERT_GE(index, 0);
            ASSERT_TRUE(m_list.SetItemData(index, item.second));
        }
    }

    std::vector<std::string> Texts(int nSubItem = 0) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            texts.push_back(static_cast<LPCTSTR>(m_list.GetItemText(i, nSubItem)));
        return texts;
    }

    std::vector<DWORD_PTR> Data() const
    {
        std::vector<DWORD_PTR> data;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            data.push_back(m_list.GetItemData(i));
        return data;
    }

    // The search starts after the given index, so -1 begins at item 0 and passing the last hit
    // back moves it on. The indexes therefore rise, and the loop ends at the first -1.
    std::vector<int> ItemsWith(int nFlags) const
    {
        std::vector<int> items;
        for (int i = m_list.GetNextItem(-1, nFlags); i != -1; i = m_list.GetNextItem(i, nFlags))
            items.push_back(i);
        return items;
    }

    CListCtrl m_list;
};

TEST_F(ListCtrlTest, ColumnsAreInsertedSizedAndDeleted)
{
    CreateList();
    EXPECT_EQ(m_list.GetColumnWidth(0), 120);
    EXPECT_EQ(m_list.GetColumnWidth(1), 60);
    EXPECT_EQ(m_list.InsertColumn(1, "Address"), 1); // default width, inserted before "Channel"

    LVCOLUMN column{};
    char heading[32] = "";
    // The mask chooses which members are read. The text goes into the caller's buffer, so pszText
    // and cchTextMax must be set before the call.
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = heading;
    column.cchTextMax = sizeof heading;
    // "Channel" was column 1 and moved to 2 when "Address" was put before it.
    ASSERT_TRUE(m_list.GetColumn(2, &column));
    EXPECT_STREQ(heading, "Channel");
    // The format word can carry other bits, so only the justification part is compared.
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);

    EXPECT_TRUE(m_list.SetColumnWidth(2, 85));
    EXPECT_EQ(m_list.GetColumnWidth(2), 85);

    EXPECT_TRUE(m_list.DeleteColumn(1));
    ASSERT_TRUE(m_list.GetColumn(1, &column));
    EXPECT_STREQ(heading, "Channel");
    // With "Address" gone two columns are left, 0 and 1.
    EXPECT_FALSE(m_list.GetColumn(2, &column));
}

TEST_F(ListCtrlTest, EachInsertItemFormSetsWhatItNames)
{
    CreateList();
    EXPECT_EQ(m_list.InsertItem(0, "Porch"), 0);
    EXPECT_EQ(m_list.InsertItem(0, "Garage", 3), 0); // before "Porch"
    // The mask names text, data and state, so the image argument of 0 is not applied. Unlike the
    // list box, which refuses an index past the end, this control appends the item.
    EXPECT_EQ(m_list.InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_STATE, 99, "Yard", LVIS_SELECTED, LVIS_SELECTED, 0, 77),
              2); // past the end: appended
    EXPECT_EQ(m_list.GetItemCount(), 3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Garage", "Porch", "Yard"}));

    LVITEM item{};
    // GetItem fills in only what the mask asks for; here that is the image given with "Garage",
    // now item 0.
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    ASSERT_TRUE(m_list.GetItem(&item));
    EXPECT_EQ(item.iImage, 3);
    EXPECT_EQ(m_list.GetItemData(2), static_cast<DWORD_PTR>(77));
    EXPECT_EQ(m_list.GetItemState(2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(m_list.GetItemState(1, LVIS_SELECTED), 0u);
}

TEST_F(ListCtrlTest, SubItemTextsRoundTripInBothForms)
{
    CreateList();
    AddItems({{"Front", 1}, {"Back", 2}});
    const std::string longText(700, 'k'); // longer than the first buffer the CString form tries
    EXPECT_TRUE(m_list.SetItemText(0, 1, "12"));
    EXPECT_TRUE(m_list.SetItemText(1, 1, longText.c_str()));
    EXPECT_TRUE(m_list.SetItemText(1, 0, "Rear"));

    EXPECT_EQ(Texts(0), (std::vector<std::string>{"Front", "Rear"}));
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"12", longText}));

    char buffer[4];
    // Four bytes hold three characters and the terminator, so "Front" becomes "Fro" and the
    // returned length is 3.
    EXPECT_EQ(m_list.GetItemText(0, 0, buffer, sizeof buffer), 3); // cut to fit with its NUL
    EXPECT_STREQ(buffer, "Fro");
    EXPECT_EQ(m_list.GetItemText(0, 1, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "12");
    EXPECT_STREQ(m_list.GetItemText(5, 0), ""); // no such item
}

TEST_F(ListCtrlTest, DataWordsArePointerSized)
{
    CreateList();
    // A fifth of the largest value gives 0x33 in each byte, so losing the high half on a 64-bit
    // build would change it.
    const DWORD_PTR big = static_cast<DWORD_PTR>(~static_cast<DWORD_PTR>(0) / 5);
    AddItems({{"a", big}, {"b", 0}});
    EXPECT_EQ(Data(), (std::vector<DWORD_PTR>{big, 0}));
    EXPECT_FALSE(m_list.SetItemData(7, 1));
    // A missing item reads as 0, the same as the stored 0 of "b", so the value alone does not tell
    // whether the item exists.
    EXPECT_EQ(m_list.GetItemData(7), static_cast<DWORD_PTR>(0));
}

TEST_F(ListCtrlTest, DropHighlightIsSetReadAndFound)
{
    CreateList();
    AddItems({{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_TRUE(m_list.SetItemState(1, LVIS_DROPHILITED, LVIS_DROPHILITED));
    EXPECT_EQ(m_list.GetItemState(1, LVIS_DROPHILITED), static_cast<UINT>(LVIS_DROPHILITED));
    EXPECT_EQ(m_list.GetItemState(1, LVIS_SELECTED), 0u); // only the asked bits
    EXPECT_EQ(m_list.GetItemState(0, LVIS_DROPHILITED), 0u);
    EXPECT_EQ(ItemsWith(LVNI_DROPHILITED), std::vector<int>{1});

    // The mask limits what changes: selecting leaves the highlight alone.
    EXPECT_TRUE(m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(m_list.GetItemState(1, LVIS_DROPHILITED | LVIS_SELECTED), static_cast<UINT>(LVIS_DROPHILITED | LVIS_SELECTED));
    // A state of 0 under this mask clears the highlight only; the selection is outside the mask
    // and stays.
    EXPECT_TRUE(m_list.SetItemState(1, 0, LVIS_DROPHILITED));
    EXPECT_EQ(m_list.GetItemState(1, LVIS_DROPHILITED | LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_TRUE(ItemsWith(LVNI_DROPHILITED).empty());
}

TEST_F(ListCtrlTest, SelectedItemsAreFoundInOrder)
{
    CreateList();
    AddItems({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}});
    EXPECT_EQ(m_list.GetSelectedCount(), 0u);
    EXPECT_EQ(m_list.GetFirstSelectedItemPosition(), static_cast<POSITION>(NULL));
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), -1);

    // Item 3 is selected before item 1 to show that the results come in index order, not in the
    // order of selection.
    m_list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(m_list.GetSelectedCount(), 2u);
    EXPECT_EQ(ItemsWith(LVNI_SELECTED), (std::vector<int>{1, 3}));
    EXPECT_EQ(m_list.GetNextItem(3, LVNI_SELECTED), -1);

    std::vector<int> iterated;
    // The loop has no step of its own because GetNextSelectedItem moves pos on, setting it to NULL
    // after the last selected item.
    for (POSITION pos = m_list.GetFirstSelectedItemPosition(); pos != NULL;)
        iterated.push_back(m_list.GetNextSelectedItem(pos));
    EXPECT_EQ(iterated, (std::vector<int>{1, 3}));

    EXPECT_TRUE(m_list.SetItemState(-1, 0, LVIS_SELECTED)); // every item
    EXPECT_EQ(m_list.GetSelectedCount(), 0u);
}

// The comparison callback gets the items' data words and the caller's word.
int CALLBACK CompareByData(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    // The caller's word points to a vector whose first element is the direction. The arguments are
    // added behind it, so front() still gives the direction, and the test can look at them after
    // the sort.
    auto* calls = reinterpret_cast<std::vector<LPARAM>*>(lParamSort);
    calls->push_back(lParam1);
    calls->push_back(lParam2);
    const bool descending = calls->front() == 1;
    // Compares instead of subtracting, because the difference of two pointer-sized values may not
    // fit in the int result.
    const int order = lParam1 < lParam2 ? -1 : (lParam1 > lParam2 ? 1 : 0);
    return descending ? -order : order;
}

TEST_F(ListCtrlTest, SortItemsOrdersByTheCallbackOnDataWords)
{
    CreateList();
    AddItems({{"delta", 40}, {"alpha", 10}, {"charlie", 30}, {"bravo", 20}});
    // Only "delta" and "charlie" get a channel, so the blanks and numbers show that sub-item texts
    // move with their items.
    m_list.SetItemText(0, 1, "4");
    m_list.SetItemText(2, 1, "3");

    struct Case
    {
        // 1 sorts descending; any other value sorts ascending.
        LPARAM direction;
        std::vector<DWORD_PTR> data;
        std::vector<std::string> texts;
        std::vector<std::string> channels;
    };
    // The second case starts from the order the first one left, so it has to turn the whole list
    // round.
    const Case cases[] = {
        {0, {10, 20, 30, 40}, {"alpha", "bravo", "charlie", "delta"}, {"", "", "3", "4"}},
        {1, {40, 30, 20, 10}, {"delta", "charlie", "bravo", "alpha"}, {"4", "3", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // The braces make a vector of one element holding the direction, not a vector of that
        // length.
        std::vector<LPARAM> calls{c.direction};
        ASSERT_TRUE(m_list.SortItems(&CompareByData, reinterpret_cast<DWORD_PTR>(&calls)));
        EXPECT_EQ(Data(), c.data);
        EXPECT_EQ(Texts(0), c.texts);
        EXPECT_EQ(Texts(1), c.channels);
        // Every argument the callback saw was one of the data words.
        ASSERT_GT(calls.size(), 1u);
        // Starts at 1 to pass over the direction. An index such as 0 or 3 handed to the callback
        // would fail here.
        for (std::size_t i = 1; i < calls.size(); ++i)
            EXPECT_TRUE(calls[i] == 10 || calls[i] == 20 || calls[i] == 30 || calls[i] == 40) << calls[i];
    }
}

TEST_F(ListCtrlTest, HitTestFindsTheItemUnderItsRectangle)
{
    CreateList();
    AddItems({{"a", 1}, {"b", 2}, {"c", 3}});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The bounds take in the whole row and the label only the text part, so the label must lie
        // within them from left to right.
        CRect bounds;
        ASSERT_TRUE(m_list.GetItemRect(i, &bounds, LVIR_BOUNDS));
        CRect label;
        ASSERT_TRUE(m_list.GetItemRect(i, &label, LVIR_LABEL));
        EXPECT_FALSE(bounds.IsRectEmpty());
        EXPECT_LE(bounds.left, label.left);
        EXPECT_GE(bounds.right, label.right);

        UINT flags = 0;
        // LVHT_ONITEM combines several bits for the parts of an item, so any one of them counts as
        // a hit.
        EXPECT_EQ(m_list.HitTest(Centre(label), &flags), i);
        EXPECT_NE(flags & LVHT_ONITEM, 0u);

        LVHITTESTINFO info{};
        info.pt = Centre(label);
        // This form gives the index twice, as the result and in the structure.
        EXPECT_EQ(m_list.HitTest(&info), i);
        EXPECT_EQ(info.iItem, i);
    }
    CRect last;
    m_list.GetItemRect(2, &last, LVIR_BOUNDS);
    UINT flags = 0;
    // Thirty pixels below the last row there is no item, so the index is -1 and no item bit is
    // set.
    EXPECT_EQ(m_list.HitTest(CPoint(last.left + 5, last.bottom + 30), &flags), -1);
    EXPECT_EQ(flags & LVHT_ONITEM, 0u);
    CRect none;
    EXPECT_FALSE(m_list.GetItemRect(3, &none, LVIR_BOUNDS));
}

TEST_F(ListCtrlTest, ScrollingMovesTheTopIndex)
{
    CreateList();
    for (int i = 0; i < 60; ++i)
        m_list.InsertItem(i, ("item " + std::to_string(i)).c_str());
    const int perPage = m_list.GetCountPerPage();
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 60);
    EXPECT_EQ(m_list.GetTopIndex(), 0);

    EXPECT_TRUE(m_list.EnsureVisible(45, FALSE));
    const int top = m_list.GetTopIndex();
    // The exact top depends on the row height, so only its limits are checked: item 45 must lie on
    // the page. With nine rows to a page, a top of 37 shows items 37 to 45.
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 45);
    EXPECT_GT(top + perPage, 45);

    CRect rc;
    // Item 0 is scrolled out of view here, but its rectangle still gives the row height.
    m_list.GetItemRect(0, &rc, LVIR_BOUNDS);
    // Far more than the distance to the top, so the scroll stops at item 0. That gives the next
    // step a known start.
    EXPECT_TRUE(m_list.Scroll(CSize(0, -100000)));
    EXPECT_EQ(m_list.GetTopIndex(), 0);
    // The amount is in pixels, so five row heights move the top from item 0 to item 5.
    EXPECT_TRUE(m_list.Scroll(CSize(0, 5 * rc.Height())));
    EXPECT_EQ(m_list.GetTopIndex(), 5);
    EXPECT_TRUE(m_list.RedrawItems(5, 10));
}

TEST_F(ListCtrlTest, DeletingItemsShiftsTheRest)
{
    CreateList();
    AddItems({{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_TRUE(m_list.DeleteItem(1));
    // "c" has moved down to index 1, so index 2 no longer exists.
    EXPECT_FALSE(m_list.DeleteItem(2));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Data(), (std::vector<DWORD_PTR>{1, 3}));
    EXPECT_TRUE(m_list.DeleteAllItems());
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(ListCtrlTest, ExtendedStylesColoursAndCheckBoxes)
{
    CreateList();
    const DWORD before = m_list.GetExtendedStyle();
    EXPECT_EQ(m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES), before);
    // LVS_EX_GRIDLINES is in the mask though it was not set, to show that no unasked style comes
    // on. Other bits are left out of the comparison.
    EXPECT_EQ(m_list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES),
              static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));

    // The items are added after the check box style is on, and they start unchecked.
    AddItems({{"a", 1}, {"b", 2}});
    EXPECT_FALSE(m_list.GetCheck(0));
    EXPECT_TRUE(m_list.SetCheck(1));
    EXPECT_TRUE(m_list.GetCheck(1));
    EXPECT_FALSE(m_list.GetCheck(0));
    EXPECT_TRUE(m_list.SetCheck(1, FALSE));
    EXPECT_FALSE(m_list.GetCheck(1));

    EXPECT_TRUE(m_list.SetBkColor(RGB(1, 2, 3)));
    EXPECT_EQ(m_list.GetBkColor(), RGB(1, 2, 3));
    EXPECT_TRUE(m_list.SetTextColor(RGB(4, 5, 6)));
    EXPECT_EQ(m_list.GetTextColor(), RGB(4, 5, 6));
    EXPECT_TRUE(m_list.SetTextBkColor(RGB(7, 8, 9)));
    EXPECT_EQ(m_list.GetTextBkColor(), RGB(7, 8, 9));
}

TEST_F(ListCtrlTest, ImageListsAreSetPerKind)
{
    CreateList();
    CImageList small;
    CImageList other;
    ASSERT_TRUE(small.Create(16, 16, ILC_COLOR24, 0, 4));
    ASSERT_TRUE(other.Create(16, 16, ILC_COLOR24, 0, 4));

    // The call returns the list it replaces, which is NULL the first time and &small when other
    // takes its place.
    EXPECT_EQ(m_list.SetImageList(&small, LVSIL_SMALL), static_cast<CImageList*>(NULL));
    EXPECT_EQ(m_list.GetImageList(LVSIL_SMALL), &small);
    EXPECT_EQ(m_list.GetImageList(LVSIL_NORMAL), static_cast<CImageList*>(NULL));
    EXPECT_EQ(m_list.SetImageList(&other, LVSIL_SMALL), &small);
    EXPECT_EQ(m_list.GetImageList(LVSIL_SMALL), &other);
    m_list.DestroyWindow(); // LVS_SHAREIMAGELISTS: the lists stay ours
    int cx = 0;
    int cy = 0;
    // Reading the size after the window is gone shows that the image lists were not destroyed with
    // it.
    EXPECT_TRUE(small.GetIconSize(&cx, &cy));
    EXPECT_TRUE(other.GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 16);
}

} // namespace
