/*
 * Exercises a tree control wrapper on a real control inside a host window. Most tests first build
 * the same small tree of sites and keep the item handles in the fixture, then compare the
 * wrapper's answers with those handles, with the item texts or with the numbers stored in the
 * items. Handles are valid until their item is deleted, so a test that deletes items must not use
 * the old ones afterwards. Insertion, navigation, expansion, selection, hit testing and image
 * lists are covered.
 */
#include "CTreeCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsTestSupport.h"

using ControlsTest::Centre;
using ControlsTest::HostedControlTest;

namespace {

class TreeCtrlTest : public HostedControlTest
{
protected:
    void SetUp() override
    {
        HostedControlTest::SetUp();
        // The height of 400 leaves free space below the few rows, which the hit test at y = 390
        // needs.
        ASSERT_TRUE(m_tree.Create(TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER, CRect(0, 0, 300, 400),
                                  &m_host, 6540));
    }

    // Cameras
    //   Front door, Garage, Yard
    //                         Yard east
    // Recorders
    //   Basement
    void BuildSites()
    {
        // A parent has to be inserted before its children, because its handle is passed on to
        // them. The numbers mirror the position: 131 is the first child of 13, which is the third
        // child of 1. That makes a misplaced item show up in the walk.
        m_cameras = Add("Cameras", TVI_ROOT, 1);
        m_front = Add("Front door", m_cameras, 11);
        m_garage = Add("Garage", m_cameras, 12);
        m_yard = Add("Yard", m_cameras, 13);
        m_yardEast = Add("Yard east", m_yard, 131);
        m_recorders = Add("Recorders", TVI_ROOT, 2);
        m_basement = Add("Basement", m_recorders, 21);
    }

    // Uses EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that
    // returns a value. After a failed insertion the test therefore goes on with a NULL handle.
    HTREEITEM Add(const char* text, HTREEITEM hParent, DWORD_PTR data)
    {
        HTREEITEM hItem = m_tree.InsertItem(text, hParent);
        EXPECT_NE(hItem, static_cast<HTREEITEM>(NULL));
        EXPECT_TRUE(m_tree.SetItemData(hItem, data));
        return hItem;
    }

    // Depth-first walk through the navigation members: "depth text data" per item.
    void Walk(HTREEITEM hFirst, int depth, std::vector<std::string>& out) const
    {
        // Siblings are taken by the loop and children by the recursion, so an item is recorded
        // before its children and these before its next sibling. A leaf has a NULL first child,
        // which ends the recursion.
        for (HTREEITEM h = hFirst; h != NULL; h = m_tree.GetNextSiblingItem(h)) {
            out.push_back(std::to_string(depth) + " " + static_cast<LPCTSTR>(m_tree.GetItemText(h)) + " " +
                          std::to_string(m_tree.GetItemData(h)));
            Walk(m_tree.GetChildItem(h), depth + 1, out);
        }
    }

    // Lists direct children only, in display order: for Cameras it gives Yard but not Yard east.
    std::vector<std::string> Children(HTREEITEM hParent) const
    {
        std::vector<std::string> texts;
        for (HTREEITEM h = m_tree.GetChildItem(hParent); h != NULL; h = m_tree.GetNextSiblingItem(h))
            texts.push_back(static_cast<LPCTSTR>(m_tree.GetItemText(h)));
        return texts;
    }

    CTreeCtrl m_tree;
    HTREEITEM m_cameras = NULL, m_front = NULL, m_garage = NULL, m_yard = NULL, m_yardEast = NULL;
    HTREEITEM m_recorders = NULL, m_basement = NULL;
};

TEST_F(TreeCtrlTest, WalkVisitsEveryItemInOrder)
{
    BuildSites();
    EXPECT_EQ(m_tree.GetCount(), 7u);
    std::vector<std::string> walked;
    // The root item is just the first top-level item. The others, such as Recorders, are reached
    // as its siblings.
    Walk(m_tree.GetRootItem(), 0, walked);
    EXPECT_EQ(walked, (std::vector<std::string>{"0 Cameras 1", "1 Front door 11", "1 Garage 12", "1 Yard 13",
                                                "2 Yard east 131", "0 Recorders 2", "1 Basement 21"}));
}

TEST_F(TreeCtrlTest, NavigationLeadsToTheRelatedItem)
{
    BuildSites();
    struct Case
    {
        const char* name;
        HTREEITEM found;
        HTREEITEM expected;
    };
    // The lookups run while the array is filled. None of them changes the tree, so their order
    // does not matter.
    const Case cases[] = {
        {"root", m_tree.GetRootItem(), m_cameras},
        {"child of root", m_tree.GetChildItem(m_cameras), m_front},
        {"child of leaf", m_tree.GetChildItem(m_front), NULL},
        {"next sibling", m_tree.GetNextSiblingItem(m_garage), m_yard},
        {"next of last", m_tree.GetNextSiblingItem(m_yard), NULL},
        {"next top-level", m_tree.GetNextSiblingItem(m_cameras), m_recorders},
        {"previous sibling", m_tree.GetPrevSiblingItem(m_yard), m_garage},
        {"previous of first", m_tree.GetPrevSiblingItem(m_front), NULL},
        {"parent", m_tree.GetParentItem(m_yardEast), m_yard},
        {"grandparent", m_tree.GetParentItem(m_tree.GetParentItem(m_yardEast)), m_cameras},
        {"parent of top-level", m_tree.GetParentItem(m_recorders), NULL},
        {"GetNextItem child", m_tree.GetNextItem(m_recorders, TVGN_CHILD), m_basement},
        {"GetNextItem previous", m_tree.GetNextItem(m_recorders, TVGN_PREVIOUS), m_cameras},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.name;

    EXPECT_TRUE(m_tree.ItemHasChildren(m_cameras));
    EXPECT_TRUE(m_tree.ItemHasChildren(m_yard));
    EXPECT_FALSE(m_tree.ItemHasChildren(m_front));
    EXPECT_FALSE(m_tree.ItemHasChildren(m_yardEast));
}

TEST_F(TreeCtrlTest, InsertPositionsAndImages)
{
    HTREEITEM hParent = m_tree.InsertItem("Site");
    m_tree.InsertItem("Mike", hParent);
    // The children go from Mike to Alpha, Mike, then to Alpha, Golf, Mike by the sorted insertion.
    // Zulu takes the default position at the end. TVI_SORT needs the existing siblings to be in
    // order already, as they are here.
    m_tree.InsertItem("Alpha", hParent, TVI_FIRST);
    HTREEITEM hSorted = m_tree.InsertItem("Golf", hParent, TVI_SORT);
    HTREEITEM hImaged = m_tree.InsertItem("Zulu", 4, 5, hParent);
    EXPECT_EQ(Children(hParent), (std::vector<std::string>{"Alpha", "Golf", "Mike", "Zulu"}));
    EXPECT_EQ(m_tree.GetPrevSiblingItem(hSorted), m_tree.GetChildItem(hParent));

    int image = -1;
    int selectedImage = -1;
    ASSERT_TRUE(m_tree.GetItemImage(hImaged, image, selectedImage));
    EXPECT_EQ(image, 4);
    EXPECT_EQ(selectedImage, 5);
    EXPECT_TRUE(m_tree.SetItemImage(hImaged, 7, 8));
    ASSERT_TRUE(m_tree.GetItemImage(hImaged, image, selectedImage));
    EXPECT_EQ(image, 7);
    EXPECT_EQ(selectedImage, 8);

    // The mask decides which arguments count. It has no image flag, so the two zeros are not taken
    // as image indexes, while text, data and the bold state are.
    HTREEITEM hFull = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_STATE, "Bold", 0, 0, TVIS_BOLD, TVIS_BOLD, 99,
                                        TVI_ROOT, TVI_LAST);
    EXPECT_EQ(m_tree.GetItemData(hFull), static_cast<DWORD_PTR>(99));
    EXPECT_EQ(m_tree.GetItemState(hFull, TVIS_BOLD), static_cast<UINT>(TVIS_BOLD));
    EXPECT_EQ(m_tree.GetNextSiblingItem(hParent), hFull);
}

TEST_F(TreeCtrlTest, TextsAndDataAreReplaced)
{
    BuildSites();
    // Longer than MAX_PATH (260), so reading through a fixed buffer of that size would return a
    // shortened text.
    const std::string longText(600, 'n');
    EXPECT_TRUE(m_tree.SetItemText(m_garage, longText.c_str()));
    EXPECT_EQ(std::string(m_tree.GetItemText(m_garage)), longText);
    EXPECT_TRUE(m_tree.SetItemText(m_garage, "Carport"));
    EXPECT_STREQ(m_tree.GetItemText(m_garage), "Carport");
    EXPECT_STREQ(m_tree.GetItemText(NULL), "");

    // In a 64-bit build this is 0x2492492492492492, which would not survive a detour through a
    // 32-bit value.
    const DWORD_PTR big = static_cast<DWORD_PTR>(~static_cast<DWORD_PTR>(0) / 7);
    EXPECT_TRUE(m_tree.SetItemData(m_garage, big));
    EXPECT_EQ(m_tree.GetItemData(m_garage), big);
    EXPECT_EQ(m_tree.GetItemData(m_front), static_cast<DWORD_PTR>(11));
}

TEST_F(TreeCtrlTest, ExpandSelectAndDelete)
{
    BuildSites();
    EXPECT_EQ(m_tree.GetItemState(m_cameras, TVIS_EXPANDED), 0u);
    EXPECT_TRUE(m_tree.Expand(m_cameras, TVE_EXPAND));
    EXPECT_EQ(m_tree.GetItemState(m_cameras, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_TRUE(m_tree.Expand(m_cameras, TVE_COLLAPSE));
    EXPECT_EQ(m_tree.GetItemState(m_cameras, TVIS_EXPANDED), 0u);

    EXPECT_EQ(m_tree.GetSelectedItem(), static_cast<HTREEITEM>(NULL));
    EXPECT_TRUE(m_tree.SelectItem(m_garage));
    EXPECT_EQ(m_tree.GetSelectedItem(), m_garage);
    EXPECT_EQ(m_tree.GetItemState(m_garage, TVIS_SELECTED), static_cast<UINT>(TVIS_SELECTED));
    // The drop highlight is kept apart from the selection, so it may sit on another item than the
    // selected m_garage.
    EXPECT_TRUE(m_tree.SelectDropTarget(m_basement));
    EXPECT_EQ(m_tree.GetDropHilightItem(), m_basement);

    EXPECT_TRUE(m_tree.DeleteItem(m_yard)); // and its child
    // Yard and Yard east are gone: 7 - 2 = 5. Both handles are stale from here on.
    EXPECT_EQ(m_tree.GetCount(), 5u);
    EXPECT_EQ(Children(m_cameras), (std::vector<std::string>{"Front door", "Garage"}));
    EXPECT_TRUE(m_tree.DeleteAllItems());
    EXPECT_EQ(m_tree.GetCount(), 0u);
    EXPECT_EQ(m_tree.GetRootItem(), static_cast<HTREEITEM>(NULL));
}

TEST_F(TreeCtrlTest, HitTestFindsAVisibleItemsLabel)
{
    BuildSites();
    m_tree.EnsureVisible(m_yardEast); // expands the parents
    EXPECT_EQ(m_tree.GetItemState(m_cameras, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_EQ(m_tree.GetItemState(m_yard, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));

    // Two top-level items and one at depth 2, so that indented labels are tested too.
    for (HTREEITEM hItem : {m_cameras, m_yardEast, m_recorders}) {
        CRect label;
        ASSERT_TRUE(m_tree.GetItemRect(hItem, &label, TRUE));
        CRect row;
        // FALSE asks for the whole row, TRUE above for the label alone. The row may start further
        // left but shares the top edge.
        ASSERT_TRUE(m_tree.GetItemRect(hItem, &row, FALSE));
        EXPECT_LE(row.left, label.left);
        EXPECT_EQ(row.top, label.top);
        UINT flags = 0;
        EXPECT_EQ(m_tree.HitTest(Centre(label), &flags), hItem) << static_cast<LPCTSTR>(m_tree.GetItemText(hItem));
        EXPECT_NE(flags & TVHT_ONITEMLABEL, 0u);
        TVHITTESTINFO info{};
        info.pt = Centre(label);
        EXPECT_EQ(m_tree.HitTest(&info), hItem);
    }
    // The basement is under a collapsed parent: no rectangle.
    CRect hidden;
    EXPECT_FALSE(m_tree.GetItemRect(m_basement, &hidden, TRUE));
    UINT flags = 0;
    // Six rows are showing, since the basement is hidden, and they end well above y = 390. The
    // point hits no item.
    EXPECT_EQ(m_tree.HitTest(CPoint(5, 390), &flags), static_cast<HTREEITEM>(NULL));
    EXPECT_NE(flags & TVHT_NOWHERE, 0u);
}

TEST_F(TreeCtrlTest, ImageListsAreSetPerKind)
{
    CImageList normal;
    ASSERT_TRUE(normal.Create(16, 16, ILC_COLOR24, 0, 4));
    EXPECT_EQ(m_tree.SetImageList(&normal, TVSIL_NORMAL), static_cast<CImageList*>(NULL));
    EXPECT_EQ(m_tree.GetImageList(TVSIL_NORMAL), &normal);
    EXPECT_EQ(m_tree.GetImageList(TVSIL_STATE), static_cast<CImageList*>(NULL));
    // Setting NULL hands back the previous list. It also detaches the local list before it is
    // destroyed at the end of the test, while the control lives on until the teardown.
    EXPECT_EQ(m_tree.SetImageList(NULL, TVSIL_NORMAL), &normal);
}

} // namespace
