// CMenu: menus from resources and templates, their items and states, the handle map, and
// popups tracked for a window (closed from a timer, or chosen from with the keyboard).
#include <gtest/gtest.h>

#include "AfxGlobals.h"
#include "CHandleMap.h"
#include "CMenu.h"
#include "CWnd.h"
#include "GdiTestResources.h"

namespace {

// nFlags decides whether nItem is a position or a command. An item that does not exist gives an
// empty string, which the tests rely on.
CString ItemText(const CMenu& menu, UINT nItem, UINT nFlags)
{
    CString text;
    menu.GetMenuString(nItem, text, nFlags);
    return text;
}

} // namespace

// ---- resources -------------------------------------------------------------------------------------

TEST(CMenuResourceTest, LoadMenuBuildsTheWholeTree)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_GDITEST_MENU));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(ItemText(menu, 0, MF_BYPOSITION), "&File");
    EXPECT_EQ(ItemText(menu, 1, MF_BYPOSITION), "&View");
    EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(-1)) << "a popup has no command";

    // The wrapper comes from CMenu's handle map and is not owned by the test, so it must not be
    // deleted here.
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 5);
    EXPECT_EQ(file->GetMenuItemID(0), static_cast<UINT>(ID_GDITEST_OPEN));
    EXPECT_EQ(file->GetMenuItemID(2), 0u) << "a separator";
    EXPECT_EQ(file->GetMenuItemID(4), static_cast<UINT>(ID_GDITEST_EXIT));
    // By command the text is found from the id, wherever the item stands; by position the index
    // counts separators too.
    EXPECT_EQ(ItemText(*file, ID_GDITEST_OPEN, MF_BYCOMMAND), "&Open...");
    EXPECT_TRUE(file->GetMenuState(ID_GDITEST_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(file->GetMenuState(ID_GDITEST_OPEN, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));
    EXPECT_TRUE(file->GetMenuState(2, MF_BYPOSITION) & MF_SEPARATOR);

    // A popup's state holds its item count in the high byte.
    const UINT recentState = file->GetMenuState(3, MF_BYPOSITION);
    EXPECT_TRUE(recentState & MF_POPUP);
    EXPECT_EQ(HIBYTE(recentState), 2);
    CMenu* recent = file->GetSubMenu(3);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->GetMenuState(ID_GDITEST_RECENT_SECOND, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(ItemText(*recent, 1, MF_BYPOSITION), "Second");
    // Commands are found through the popups too.
    EXPECT_TRUE(menu.GetMenuState(ID_GDITEST_RECENT_SECOND, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(menu.GetSubMenu(1)->GetMenuState(ID_GDITEST_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);

    EXPECT_EQ(file->GetSubMenu(0), nullptr) << "a command item has no popup";
    // A missing item must give -1, because 0 is a valid state: an enabled, unchecked command.
    EXPECT_EQ(file->GetMenuState(9999, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(ItemText(*file, 9999, MF_BYCOMMAND), "");
}

TEST(CMenuResourceTest, LoadMenuByNameAndFailures)
{
    CMenu byName;
    // The resource is named by a string here, and by a number in the test above.
    ASSERT_TRUE(byName.LoadMenu("GDITESTMENU"));
    EXPECT_EQ(byName.GetMenuItemCount(), 1);
    EXPECT_EQ(ItemText(*byName.GetSubMenu(0), 0, MF_BYPOSITION), "&One");

    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(5999));
    EXPECT_EQ(missing.m_hMenu, HMENU(NULL));
    // With no handle attached, destroying reports failure, and the failed load must have left
    // m_hMenu at NULL.
    EXPECT_FALSE(missing.DestroyMenu());
}

TEST(CMenuResourceTest, LoadMenuIndirectReadsATemplateInMemory)
{
    // Finds the module that holds the resource, so that the raw Win32 calls below read the same
    // template LoadMenu uses.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(IDR_GDITEST_MENU), RT_MENU);
    HRSRC hRsrc = ::FindResourceA(hInst, MAKEINTRESOURCEA(IDR_GDITEST_MENU), RT_MENU);
    ASSERT_NE(hRsrc, HRSRC(NULL));
    // LockResource only gives the address of the resource data in the loaded module, so there is
    // nothing to free afterwards.
    const void* pTemplate = ::LockResource(::LoadResource(hInst, hRsrc));
    ASSERT_NE(pTemplate, nullptr);

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuIndirect(pTemplate));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 5);
    // The command sits in a popup, yet a lookup by command from the top menu reaches it.
    EXPECT_EQ(ItemText(menu, ID_GDITEST_STATUSBAR, MF_BYCOMMAND), "&Status bar");
    EXPECT_TRUE(menu.GetMenuState(ID_GDITEST_SAVE, MF_BYCOMMAND) & MF_GRAYED);
}

// ---- the handle map -------------------------------------------------------------------------------

TEST(CMenuHandleTest, OwnersArePermanentAndOthersGetTemporaryWrappers)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_GDITEST_MENU));
    // LoadMenu enters the CMenu in the permanent map, so both lookups must return this very object
    // and not a new wrapper.
    EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
    EXPECT_EQ(CMenu::FromHandlePermanent(menu.m_hMenu), &menu);

    HMENU hFile = ::GetSubMenu(menu, 0);
    // The popup was created by the system as part of the tree and no CMenu owns it, so the
    // permanent map has no entry.
    EXPECT_EQ(CMenu::FromHandlePermanent(hFile), nullptr);
    CMenu* temporary = menu.GetSubMenu(0);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hMenu, hFile);
    EXPECT_EQ(CMenu::FromHandle(hFile), temporary) << "the same wrapper until the thread idles";
    // Does by hand what idle processing does. From here on the pointer in temporary must not be
    // used; the raw handle is what the test goes on with.
    AfxDeleteTempMaps();
    EXPECT_TRUE(::IsMenu(hFile)) << "a temporary wrapper never destroys the menu";

    // An owner of the popup replaces the temporary wrapper.
    CMenu file;
    ASSERT_TRUE(file.Attach(hFile));
    EXPECT_EQ(menu.GetSubMenu(0), &file);
    // Detaching before file goes out of scope matters: its destructor would destroy the popup,
    // which still belongs to menu.
    EXPECT_EQ(file.Detach(), hFile);
    EXPECT_EQ(CMenu::FromHandlePermanent(hFile), nullptr);
    EXPECT_EQ(CMenu::FromHandle(NULL), nullptr);
}

TEST(CMenuHandleTest, DestroyMenuAndTheDestructorDestroyButDetachKeeps)
{
    HMENU hMenu = NULL;
    {
        CMenu scoped;
        ASSERT_TRUE(scoped.CreatePopupMenu());
        // The raw handle is copied because the wrapper is gone, or has cleared its member, by the
        // time IsMenu is asked.
        hMenu = scoped.m_hMenu;
    }
    EXPECT_FALSE(::IsMenu(hMenu));

    CMenu menu;
    ASSERT_TRUE(menu.CreateMenu());
    hMenu = menu.m_hMenu;
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(menu.m_hMenu, HMENU(NULL));
    EXPECT_FALSE(::IsMenu(hMenu));
    // The map entry must go with the menu, since Windows may hand out the same handle value again
    // for another one.
    EXPECT_EQ(CMenu::FromHandlePermanent(hMenu), nullptr);

    {
        CMenu released;
        ASSERT_TRUE(released.CreatePopupMenu());
        // After Detach the destructor has nothing to destroy, so the menu lives on and the test
        // has to destroy it itself.
        hMenu = released.Detach();
    }
    EXPECT_TRUE(::IsMenu(hMenu));
    ::DestroyMenu(hMenu);
}

// ---- items ----------------------------------------------------------------------------------------

TEST(CMenuItemTest, ItemsAreAddedChangedAndRemoved)
{
    enum : UINT { ID_A = 5200, ID_B, ID_C, ID_D };
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, ID_A, "A"));
    ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, ID_C, "C"));
    // With MF_BYCOMMAND the first argument names the item to insert before: A, separator, C
    // becomes A, separator, B, C. The next insert puts D at position 0.
    ASSERT_TRUE(menu.InsertMenu(ID_C, MF_BYCOMMAND | MF_STRING, ID_B, "B")); // before C
    ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_D, "D"));   // first
    ASSERT_EQ(menu.GetMenuItemCount(), 5);
    // The separator was added without an id and reports 0.
    const UINT order[] = {ID_D, ID_A, 0, ID_B, ID_C};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(menu.GetMenuItemID(i), order[i]) << "position " << i;

    ASSERT_TRUE(menu.ModifyMenu(ID_B, MF_BYCOMMAND | MF_STRING, ID_B, "Bee"));
    EXPECT_EQ(ItemText(menu, ID_B, MF_BYCOMMAND), "Bee");

    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, ID_A + 10, "Inner");
    // The popup handle travels in the id argument. Detaching gives it a single owner: menu
    // destroys its popups along with itself, and sub's destructor must not do so again.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Sub"));
    // Five items stood before it, so the popup is at position 5.
    EXPECT_EQ(menu.GetSubMenu(5)->GetMenuItemID(0), ID_A + 10u);

    // RemoveMenu leaves a popup alive, DeleteMenu destroys it.
    HMENU hSub = ::GetSubMenu(menu, 5);
    ASSERT_TRUE(menu.RemoveMenu(5, MF_BYPOSITION));
    EXPECT_TRUE(::IsMenu(hSub));
    // Once removed, the popup belongs to no menu. Putting it back hands it over again, so that
    // DeleteMenu can destroy it.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), "Sub"));
    ASSERT_TRUE(menu.DeleteMenu(5, MF_BYPOSITION));
    EXPECT_FALSE(::IsMenu(hSub));
    ASSERT_TRUE(menu.DeleteMenu(ID_D, MF_BYCOMMAND));
    // The popup and D are gone, leaving A, the separator, B and C.
    EXPECT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_FALSE(menu.DeleteMenu(ID_D, MF_BYCOMMAND)) << "already gone";
}

TEST(CMenuItemTest, StateChangesReturnThePreviousState)
{
    enum : UINT { ID_A = 5210, ID_B, ID_C };
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_A, "A");
    menu.AppendMenu(MF_STRING, ID_B, "B");
    menu.AppendMenu(MF_STRING, ID_C, "C");

    // The return value is the state before the call, so the first check reports unchecked and the
    // next one reports checked. A missing item gives -1, which differs from MF_UNCHECKED.
    EXPECT_EQ(menu.CheckMenuItem(ID_A, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
    EXPECT_EQ(menu.CheckMenuItem(ID_A, MF_BYCOMMAND | MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(menu.CheckMenuItem(9999, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(-1));

    EXPECT_EQ(menu.EnableMenuItem(ID_B, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
    EXPECT_TRUE(menu.GetMenuState(ID_B, MF_BYCOMMAND) & MF_GRAYED);
    // Position 1 is ID_B, so this undoes the graying done by command just above and must report it
    // as the previous state.
    EXPECT_EQ(menu.EnableMenuItem(1, MF_BYPOSITION | MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    EXPECT_FALSE(menu.GetMenuState(ID_B, MF_BYCOMMAND) & MF_GRAYED);

    // The arguments are the first and last item of the group, then the one to mark.
    ASSERT_TRUE(menu.CheckMenuRadioItem(ID_A, ID_C, ID_B, MF_BYCOMMAND));
    EXPECT_TRUE(menu.GetMenuState(ID_B, MF_BYCOMMAND) & MF_CHECKED);
    // The same group by position: items 0 to 2 with 2 marked, so the mark moves from ID_B to ID_C.
    ASSERT_TRUE(menu.CheckMenuRadioItem(0, 2, 2, MF_BYPOSITION));
    EXPECT_FALSE(menu.GetMenuState(ID_B, MF_BYCOMMAND) & MF_CHECKED) << "one radio item at a time";
    EXPECT_TRUE(menu.GetMenuState(ID_C, MF_BYCOMMAND) & MF_CHECKED);

    // Both forms of GetMenuString give the whole text and its length.
    menu.ModifyMenu(ID_A, MF_BYCOMMAND | MF_STRING, ID_A, "Alphabet");
    char text[32] = {};
    // The size passed includes room for the terminating null, while the returned length of 8 does
    // not count it.
    EXPECT_EQ(menu.GetMenuString(ID_A, text, sizeof text, MF_BYCOMMAND), 8);
    EXPECT_STREQ(text, "Alphabet");
    // Starts with other text to show that the call replaces the contents and does not append.
    CString rString("old text");
    EXPECT_EQ(menu.GetMenuString(0, rString, MF_BYPOSITION), 8);
    EXPECT_EQ(rString, "Alphabet");
    // A failed lookup must also clear the string, so no text from the previous item stays behind.
    EXPECT_EQ(menu.GetMenuString(9999, rString, MF_BYCOMMAND), 0);
    EXPECT_TRUE(rString.IsEmpty());
}

TEST(CMenuItemTest, ItemInfoIsReadWrittenAndInserted)
{
    enum : UINT { ID_A = 5220, ID_B, ID_NEW };
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_A, "A");
    menu.AppendMenu(MF_STRING | MF_CHECKED, ID_B, "B");

    MENUITEMINFOA info{};
    // Windows uses cbSize to tell which version of the structure it was given, and fMask to choose
    // the members to read or write. Both must be set before the call.
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_DATA;
    // TRUE makes the first argument a position; without it, as further down, it is a command id.
    ASSERT_TRUE(menu.GetMenuItemInfo(1, &info, TRUE));
    EXPECT_EQ(info.wID, static_cast<UINT>(ID_B));
    EXPECT_TRUE(info.fState & MFS_CHECKED);

    // The structure is reused for writing. MIIM_ID is left out of the mask, so ID_A keeps its id
    // although wID still holds ID_B from the read.
    info.fMask = MIIM_STATE | MIIM_DATA | MIIM_STRING;
    info.fState = MFS_DISABLED;
    info.dwItemData = 0x1234;
    // dwTypeData points to non-const characters, so the text is a local array and not a literal.
    char newText[] = "Changed";
    info.dwTypeData = newText;
    ASSERT_TRUE(menu.SetMenuItemInfo(ID_A, &info));
    EXPECT_TRUE(menu.GetMenuState(ID_A, MF_BYCOMMAND) & MF_DISABLED);
    EXPECT_EQ(ItemText(menu, ID_A, MF_BYCOMMAND), "Changed");
    // A fresh, zeroed structure makes sure that the 0x1234 checked below comes from the menu and
    // not from the earlier write.
    MENUITEMINFOA readBack{};
    readBack.cbSize = sizeof readBack;
    readBack.fMask = MIIM_DATA;
    ASSERT_TRUE(menu.GetMenuItemInfo(ID_A, &readBack));
    EXPECT_EQ(readBack.dwItemData, static_cast<ULONG_PTR>(0x1234));

    MENUITEMINFOA inserted{};
    inserted.cbSize = sizeof inserted;
    inserted.fMask = MIIM_ID | MIIM_STRING;
    inserted.wID = ID_NEW;
    char insertedText[] = "Inserted";
    inserted.dwTypeData = insertedText;
    // Inserting at position 1 places the new item between A and B.
    ASSERT_TRUE(menu.InsertMenuItem(1, &inserted, TRUE));
    EXPECT_EQ(menu.GetMenuItemID(1), static_cast<UINT>(ID_NEW));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);

    EXPECT_FALSE(menu.GetMenuItemInfo(9999, &readBack));
}

TEST(CMenuItemTest, DefaultItemBitmapsAndHelpIds)
{
    enum : UINT { ID_A = 5230, ID_B, ID_PICTURE };
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_A, "A");
    menu.AppendMenu(MF_STRING, ID_B, "B");

    // No default item is reported as -1, the same value that SetDefaultItem takes to clear it
    // further down.
    EXPECT_EQ(menu.GetDefaultItem(0), static_cast<UINT>(-1)) << "none yet";
    ASSERT_TRUE(menu.SetDefaultItem(ID_B));
    EXPECT_EQ(menu.GetDefaultItem(0), static_cast<UINT>(ID_B));
    // With TRUE the answer is the position, 1 for ID_B, and not the command id.
    EXPECT_EQ(menu.GetDefaultItem(0, TRUE), 1u);
    EXPECT_TRUE(menu.GetMenuState(ID_B, MF_BYCOMMAND) & MF_DEFAULT);
    ASSERT_TRUE(menu.SetDefaultItem(0, TRUE));
    EXPECT_EQ(menu.GetDefaultItem(0), static_cast<UINT>(ID_A));
    ASSERT_TRUE(menu.SetDefaultItem(static_cast<UINT>(-1)));
    EXPECT_EQ(menu.GetDefaultItem(0), static_cast<UINT>(-1));

    CBitmap unchecked, checked;
    // Monochrome bitmaps with undefined pixels are enough, because only the handles are compared.
    ASSERT_TRUE(unchecked.CreateBitmap(13, 13, 1, 1, NULL));
    ASSERT_TRUE(checked.CreateBitmap(13, 13, 1, 1, NULL));
    // The menu stores the handles without owning the bitmaps, so the CBitmap objects must live as
    // long as the menu shows them. The unchecked picture comes before the checked one.
    ASSERT_TRUE(menu.SetMenuItemBitmaps(ID_A, MF_BYCOMMAND, &unchecked, &checked));
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    ASSERT_TRUE(menu.GetMenuItemInfo(ID_A, &info));
    EXPECT_EQ(info.hbmpUnchecked, static_cast<HBITMAP>(unchecked));
    EXPECT_EQ(info.hbmpChecked, static_cast<HBITMAP>(checked));

    CBitmap picture;
    ASSERT_TRUE(picture.LoadBitmap(IDB_GDITEST_COLORS));
    // The overload that takes a CBitmap must add a bitmap item even though the flags say
    // MF_STRING.
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, ID_PICTURE, &picture));
    EXPECT_TRUE(menu.GetMenuState(ID_PICTURE, MF_BYCOMMAND) & MF_BITMAP);
    // cbSize is still set from the earlier call; only the mask changes.
    info.fMask = MIIM_BITMAP;
    ASSERT_TRUE(menu.GetMenuItemInfo(ID_PICTURE, &info));
    EXPECT_EQ(info.hbmpItem, static_cast<HBITMAP>(picture));
    ASSERT_TRUE(menu.ModifyMenu(ID_A, MF_BYCOMMAND, ID_A, &picture));
    EXPECT_TRUE(menu.GetMenuState(ID_A, MF_BYCOMMAND) & MF_BITMAP);
    // ID_PICTURE + 1 is 5233, an id not yet used in this menu, so finding it at position 0 proves
    // where the item went.
    ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION, ID_PICTURE + 1, &picture));
    EXPECT_EQ(menu.GetMenuItemID(0), ID_PICTURE + 1u);

    EXPECT_EQ(menu.GetMenuContextHelpId(), 0u);
    ASSERT_TRUE(menu.SetMenuContextHelpId(77));
    EXPECT_EQ(menu.GetMenuContextHelpId(), 77u);

    MENUINFO menuInfo{};
    menuInfo.cbSize = sizeof menuInfo;
    // Only the members named in the mask are stored, and the read below has to ask for the same
    // ones.
    menuInfo.fMask = MIM_MAXHEIGHT | MIM_MENUDATA;
    menuInfo.cyMax = 300;
    menuInfo.dwMenuData = 42;
    ASSERT_TRUE(menu.SetMenuInfo(&menuInfo));
    MENUINFO readBack{};
    readBack.cbSize = sizeof readBack;
    readBack.fMask = MIM_MAXHEIGHT | MIM_MENUDATA;
    ASSERT_TRUE(menu.GetMenuInfo(&readBack));
    EXPECT_EQ(readBack.cyMax, 300u);
    EXPECT_EQ(readBack.dwMenuData, static_cast<ULONG_PTR>(42));
}

// ---- tracking ---------------------------------------------------------------------------------------

namespace {

// The ids follow one another from 5300. The timer id is a separate kind of number, so its equal
// value of 5301 does not clash with ID_TRACK_SECOND.
enum : UINT { ID_TRACK_FIRST = 5300, ID_TRACK_SECOND, ID_TRACK_THIRD, ID_TRACK_DRAWN };
constexpr UINT_PTR kTrackTimer = 5301;

// Counts how often it is asked for the size of an owner-drawn item and answers with a fixed 60 by
// 16, since Windows cannot work out a size for such an item.
class CMeasuredMenu : public CMenu
{
public:
    int measured = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        ++measured;
        mis->itemWidth = 60;
        mis->itemHeight = 16;
    }
};

// An invisible owner whose timer runs inside the menu's loop: it notes the tracking menu,
// optionally types keys into the menu, and ends it after a few ticks whatever happens.
class CTrackingOwner : public CWnd
{
public:
    // Counts on across menus. A test that tracks twice with the same owner must set it back to 0
    // in between.
    int ticks = 0;
    // Taken on the first tick, while the menu is open, and kept so that it can be compared after
    // the menu has closed.
    HMENU trackingDuringMenu = NULL;
    int keysDown = 0; // VK_DOWN presses before VK_RETURN; 0: no keys

    // Ticks every 30 milliseconds; the fourth tick, which ends the menu, comes after roughly 120.
    void StartTimer() { SetTimer(kTrackTimer, 30); }
    void StopTimer() { KillTimer(kTrackTimer); }

protected:
    // Runs from the menu's own message loop, as the tracking call does not return until the menu
    // closes. The keys are posted on the first tick alone and wait in the queue for that loop to
    // pick them up. EndMenu is repeated on the fourth and later ticks.
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent != kTrackTimer)
            return;
        ++ticks;
        if (ticks == 1) {
            trackingDuringMenu = AfxGetTrackingMenu(m_hWnd);
            for (int i = 0; i < keysDown; ++i)
                PostMessage(WM_KEYDOWN, VK_DOWN, 1);
            if (keysDown > 0)
                PostMessage(WM_KEYDOWN, VK_RETURN, 1);
        }
        if (ticks >= 4)
            ::EndMenu();
    }
    DECLARE_MESSAGE_MAP()
};

// Without this entry WM_TIMER would not reach OnTimer, and a tracked menu would stay open and
// block the test.
BEGIN_MESSAGE_MAP(CTrackingOwner, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CMenuTrackTest : public ::testing::Test
{
protected:
    // The owner window has no WS_VISIBLE and stays hidden. The popup gets First at 0, a separator
    // at 1, Second at 2 and Third at 3.
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, NULL, "menu owner", WS_POPUP, 40, 40, 200, 150, NULL, NULL));
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, ID_TRACK_FIRST, "First");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, ID_TRACK_SECOND, "Second");
        popup.AppendMenu(MF_STRING, ID_TRACK_THIRD, "Third");
    }
    void TearDown() override { owner.DestroyWindow(); }

    // Starts the timer first, because the tracking call blocks until the menu closes and the timer
    // is what ends it. With TPM_RETURNCMD the BOOL carries the chosen command id, or 0 if nothing
    // was chosen.
    BOOL Track(CMenu& menu, UINT flags, LPTPMPARAMS params = NULL)
    {
        owner.StartTimer();
        const BOOL result = menu.TrackPopupMenuEx(flags, 60, 60, &owner, params);
        owner.StopTimer();
        return result;
    }

    CTrackingOwner owner;
    CMeasuredMenu popup;
};

} // namespace

TEST_F(CMenuTrackTest, TheTrackedMenuIsKnownOnlyWhileItIsOpen)
{
    EXPECT_EQ(AfxGetTrackingMenu(owner.m_hWnd), HMENU(NULL));
    TPMPARAMS params{};
    params.cbSize = sizeof params;
    // The rectangle to keep clear contains the point 60, 60 at which the menu is asked to open, so
    // the menu has to be placed beside it.
    params.rcExclude = CRect(40, 40, 80, 80);
    EXPECT_EQ(Track(popup, TPM_LEFTALIGN | TPM_RETURNCMD, &params), 0) << "closed without a choice";
    // Reaching the fourth tick shows that EndMenu closed the menu and that tracking did not fail
    // at once.
    ASSERT_GE(owner.ticks, 4) << "the menu was never closed by its timer";
    EXPECT_EQ(owner.trackingDuringMenu, popup.m_hMenu);
    EXPECT_EQ(AfxGetTrackingMenu(owner.m_hWnd), HMENU(NULL));
    EXPECT_EQ(AfxGetTrackingMenu(NULL), HMENU(NULL));
}

TEST_F(CMenuTrackTest, KeysChooseAnItemAndReturnCmdGivesItsCommand)
{
    // Down twice: the first item, then (over the separator) the second.
    owner.keysDown = 2;
    // The casts bring the BOOL result and the enum value to one unsigned type. TPM_NONOTIFY keeps
    // notifications from the owner, so the choice arrives by the return value alone.
    EXPECT_EQ(static_cast<UINT>(Track(popup, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY)),
              static_cast<UINT>(ID_TRACK_SECOND));
}

TEST_F(CMenuTrackTest, OwnerDrawnItemsAreMeasuredByTheTrackedMenu)
{
    // For an owner-drawn item the text argument carries plain item data, here the number 1 cast to
    // a pointer type, and must not be read as a string.
    popup.AppendMenu(MF_OWNERDRAW, ID_TRACK_DRAWN, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(1)));
    Track(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, NULL);
    // A lower bound, because the test does not depend on how many times Windows asks.
    EXPECT_GE(popup.measured, 1);

    // The classic call measures the same way.
    CMeasuredMenu other;
    ASSERT_TRUE(other.CreatePopupMenu());
    other.AppendMenu(MF_OWNERDRAW, ID_TRACK_DRAWN, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(2)));
    // Needed because the first menu left the count at 4 or more. OnTimer would then not see a
    // first tick, and trackingDuringMenu would still hold the previous menu.
    owner.ticks = 0;
    owner.StartTimer();
    // Called directly because Track goes through TrackPopupMenuEx; the timer therefore has to be
    // started and stopped by hand.
    other.TrackPopupMenu(TPM_LEFTALIGN, 60, 60, &owner);
    owner.StopTimer();
    EXPECT_GE(other.measured, 1);
    EXPECT_EQ(owner.trackingDuringMenu, other.m_hMenu);
}
