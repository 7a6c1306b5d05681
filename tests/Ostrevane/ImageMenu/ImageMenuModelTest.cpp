// CImageMenu's model: items and their records, lookups, synchronisation with the real menu,
// mnemonics, attaching, measuring for a window, the version classes and renumbering.

#include <gtest/gtest.h>

#include <string>

#include "CImageMenu.h"
#include "CImageMenuIcons.h"
#include "CImageMenuItemData.h"
#include "CWnd.h"
#include "ImageMenuTestResources.h"
#include "ImageMenuTestSystem.h"
#include "ScriptedMessageBoxes.h"

using namespace ImageMenuTesting;

namespace {

enum : UINT
{
    ID_ONE = 6001,
    ID_TWO,
    ID_THREE,
    ID_FOUR
};

// What the real menu holds for one item, for comparison with the model's record.
struct ItemInfo
{
    UINT fType = 0;
    UINT wID = 0;
    ULONG_PTR dwItemData = 0;
    HMENU hSubMenu = NULL;
};

// Reads by position rather than by command, because separators share id 0 and popups have no
// ordinary command id.
ItemInfo InfoAt(HMENU hMenu, int nPos)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
    ::GetMenuItemInfoA(hMenu, nPos, TRUE, &info);
    return ItemInfo{info.fType, info.wID, info.dwItemData, info.hSubMenu};
}

// The value the real item should carry as its data. at() throws on a position outside the array,
// so a missing record fails the test instead of reading past the end.
ULONG_PTR RecordAddress(const CImageMenu& menu, size_t nPos)
{
    return reinterpret_cast<ULONG_PTR>(menu.m_ItemDataArray.at(nPos));
}

// The fixture's member outlives the locals of each test body, so the menus made in a test are
// destroyed while the menu system is still in place.
class ImageMenuModelTest : public ::testing::Test
{
protected:
    ScopedMenuSystem m_system;
};

} // namespace

TEST_F(ImageMenuModelTest, AppendAndInsertMakeOwnerDrawnItemsWhoseDataIsTheRecord)
{
    CImageMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    struct Case
    {
        const char* name;
        bool bInsert;
        UINT nFlags;
        UINT_PTR nID;
        const char* text;
        // The flags the record should end up with, which differ from those passed in: MF_OWNERDRAW
        // is added, and id 0 adds MF_SEPARATOR.
        UINT nRecordFlags;
    };
    // The cases build on one menu in this order. 0x900 is MF_OWNERDRAW (0x100) with MF_SEPARATOR
    // (0x800), and 0xD00 adds MF_BYPOSITION (0x400), which is kept in the record when the caller
    // passed it.
    const Case cases[] = {
        {"a command", false, MF_STRING, ID_ONE, "One", MF_OWNERDRAW},
        {"id 0 is a separator", false, MF_STRING, 0, "ignored", 0x900},
        {"id 0 by position", false, MF_BYPOSITION, 0, NULL, 0xD00},
        {"the separator flag", false, MF_SEPARATOR, 0, NULL, 0x900},
        {"inserted by position", true, MF_BYPOSITION, ID_TWO, "Two", MF_BYPOSITION | MF_OWNERDRAW},
        {"inserted separator", true, MF_BYPOSITION | MF_STRING, 0, NULL, 0xD00},
    };
    size_t nExpected = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Appending passes image index 5 on purpose. No image holder is given with it, so the
        // record must still say -1.
        const BOOL bDone =
            c.bInsert ? menu.InsertItem(0, c.nFlags, c.nID, c.text) : menu.AppendItem(c.nFlags, c.nID, c.text, 5);
        ASSERT_TRUE(bDone);
        ++nExpected;
        ASSERT_EQ(menu.m_ItemDataArray.size(), nExpected);
        // Inserted items go to position 0 and appended ones to the end, so the new record's place
        // follows from the kind of call.
        const size_t nPos = c.bInsert ? 0 : nExpected - 1;
        const CImageMenuItemData* pData = menu.m_ItemDataArray[nPos];
        EXPECT_EQ(pData->m_nFlags, c.nRecordFlags);
        EXPECT_EQ(pData->m_nID, c.nID);
        EXPECT_STREQ(pData->m_szMenuText.GetString(), c.text != NULL ? c.text : "");
        EXPECT_EQ(pData->m_nImageIndex, -1) << "an index takes effect only with a holder";
        const ItemInfo info = InfoAt(menu.m_hMenu, static_cast<int>(nPos));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        // The item's data must be the record's own address, since drawing and measuring get back
        // to the record through it.
        EXPECT_EQ(info.dwItemData, RecordAddress(menu, nPos));
        EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, c.nID == 0);
    }
    EXPECT_EQ(static_cast<size_t>(menu.GetMenuItemCount()), nExpected);
    // The last two cases were both inserted at 0: "Two" first, then a separator that pushed it to
    // position 1. The separator dumps with empty text.
    EXPECT_STREQ(menu.m_ItemDataArray[0]->DumpText().GetString(), "MenuItem: \n");
    EXPECT_STREQ(menu.m_ItemDataArray[1]->DumpText().GetString(), "MenuItem: Two\n");
}

// Calls made on the bar with a command id must reach down into the popup that holds the command
// and change that popup's records, not the bar's.
TEST_F(ImageMenuModelTest, InsertAndModifyByCommandFindTheItemInPopups)
{
    CImageMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CImageMenu* pPopup = bar.AppendPopup("&Popup");
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPopup->GetParentMenu(), bar.m_hMenu);
    ASSERT_TRUE(pPopup->AppendItem(MF_STRING, ID_ONE, "One"));
    ASSERT_TRUE(pPopup->AppendItem(MF_STRING, ID_TWO, "Two"));

    // Inserted before command ID_TWO, in the popup that holds it.
    ASSERT_TRUE(bar.InsertItem(ID_TWO, MF_BYCOMMAND, ID_THREE, "Three"));
    // The order is now One, Three, Two: the new record sits where the item does, ahead of ID_TWO.
    ASSERT_EQ(pPopup->m_ItemDataArray.size(), 3u);
    EXPECT_EQ(pPopup->m_ItemDataArray[1]->m_nID, static_cast<UINT_PTR>(ID_THREE));
    EXPECT_EQ(pPopup->GetMenuItemID(1), static_cast<UINT>(ID_THREE));
    EXPECT_FALSE(bar.InsertItem(ID_FOUR, MF_BYCOMMAND, ID_FOUR, "none")) << "no item has the command";

    ASSERT_TRUE(bar.ModifyItem("Renamed", ID_ONE));
    CString text;
    ASSERT_TRUE(bar.GetItemText(ID_ONE, text, MF_BYCOMMAND));
    EXPECT_STREQ(text.GetString(), "Renamed");
    // MF_BYCOMMAND is 0, so a change made by command shows only as the absence of MF_BYPOSITION.
    EXPECT_EQ(pPopup->m_ItemDataArray[0]->m_nFlags & MF_BYPOSITION, 0u);
    EXPECT_TRUE(pPopup->m_ItemDataArray[0]->m_nFlags & MF_OWNERDRAW);
    EXPECT_EQ(bar.FindPopup("&Popup"), pPopup);
    // "One" is the text of a command inside the popup, not of a popup, so the search by popup text
    // must not return it.
    EXPECT_EQ(bar.FindPopup("One"), nullptr);
}

// A failed ModifyItem still leaves a record behind, so until the next SyncItemData the array can
// be longer than the real menu.
TEST_F(ImageMenuModelTest, ModifyingAMissingCommandFailsAndItsRecordGoesAtTheNextSync)
{
    CImageMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_STRING, ID_ONE, "One"));
    EXPECT_FALSE(menu.ModifyItem("Ghost", ID_FOUR));
    ASSERT_EQ(menu.m_ItemDataArray.size(), 2u) << "the record waits in this menu";
    EXPECT_STREQ(menu.m_ItemDataArray[1]->m_szMenuText.GetString(), "Ghost");
    // No real item points to the "Ghost" record, so bringing the array in line with the menu drops
    // it and keeps "One".
    menu.SyncItemData();
    ASSERT_EQ(menu.m_ItemDataArray.size(), 1u);
    EXPECT_STREQ(menu.m_ItemDataArray[0]->m_szMenuText.GetString(), "One");
}

TEST_F(ImageMenuModelTest, SetItemImageFindsTheTextOrChangesNothing)
{
    CImageMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_STRING, ID_ONE, "Print Image"));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, ID_TWO, "Print Image")); // the same text again

    // The text is looked up before any image is loaded: a miss returns FALSE and leaves no holder
    // behind, even though the bitmap itself exists.
    EXPECT_FALSE(menu.SetItemImage(NULL, "No such item", IDB_IMT_COLOURS24));
    EXPECT_FALSE(CImageMenuIcons::HasHolderList() && !CImageMenuIcons::Holders().empty()) << "no holder made";

    // A null first argument keeps the text, and the second is the text to search for. Only the
    // first of the two equal items gets the image, and the menu's image size grows to the bitmap's
    // 24 by 24.
    ASSERT_TRUE(menu.SetItemImage(NULL, "Print Image", IDB_IMT_COLOURS24));
    CImageMenuItemData* pFirst = menu.m_ItemDataArray[0];
    EXPECT_EQ(pFirst->m_nImageIndex, 0) << "the first item in position order";
    EXPECT_NE(pFirst->m_pImages, nullptr);
    EXPECT_EQ(menu.m_ItemDataArray[1]->m_nImageIndex, -1);
    EXPECT_EQ(menu.m_sizeImage.cx, 24);
    EXPECT_EQ(menu.m_sizeImage.cy, 24);
    EXPECT_STREQ(pFirst->m_szMenuText.GetString(), "Print Image") << "a null new text keeps the text";

    ASSERT_TRUE(menu.SetItemImage("", "Print Image", -1));
    EXPECT_EQ(pFirst->m_nImageIndex, -1) << "-1 clears the index";
    EXPECT_STREQ(pFirst->m_szMenuText.GetString(), "Print Image") << "an empty new text keeps the text";
    EXPECT_EQ(menu.m_sizeImage.cx, 24) << "the image size never shrinks";

    // The call succeeds because the item was found. The text changes even though the bitmap cannot
    // be loaded, and the image fields stay empty.
    ASSERT_TRUE(menu.SetItemImage("Printed", "Print Image", IDB_IMT_MISSING));
    EXPECT_STREQ(pFirst->m_szMenuText.GetString(), "Printed");
    EXPECT_EQ(pFirst->m_nImageIndex, -1) << "no holder could be made";
    EXPECT_EQ(pFirst->m_pImages, nullptr);
}

// The search order decides which item wins when texts repeat, and callers also get the menu that
// owns the match.
TEST_F(ImageMenuModelTest, FindTextSearchesThisMenuBeforeThePopupsDepthFirst)
{
    CImageMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CImageMenu* pFirst = bar.AppendPopup("First");
    CImageMenu* pSecond = bar.AppendPopup("Second");
    ASSERT_TRUE(pFirst && pSecond);
    CImageMenu* pNested = pFirst->AppendPopup("Nested");
    ASSERT_NE(pNested, nullptr);
    pNested->AppendItem(MF_STRING, ID_ONE, "Deep");
    pSecond->AppendItem(MF_STRING, ID_TWO, "Deep");
    // This repeats the text of the bar's own second popup item, so the lookup below has two
    // candidates at different depths.
    pSecond->AppendItem(MF_STRING, ID_THREE, "Second");

    CImageMenu* pOwner = nullptr;
    // Both popups hold a "Deep". The one nested under the first popup wins over the one directly
    // inside the second, although it lies a level deeper.
    EXPECT_EQ(bar.FindText("Deep", &pOwner), pNested->m_ItemDataArray[0]) << "depth first through the first popup";
    EXPECT_EQ(pOwner, pNested);
    EXPECT_EQ(bar.FindText("Second", &pOwner), bar.m_ItemDataArray[1]) << "this menu's own items first";
    EXPECT_EQ(pOwner, &bar);
    EXPECT_EQ(bar.FindText("deep"), nullptr) << "an exact comparison";
}

TEST_F(ImageMenuModelTest, SyncItemDataFollowsChangesMadeOutsideTheModel)
{
    CImageMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_STRING, ID_ONE, "One"));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, ID_TWO, "Two"));
    // Remembered so the test can tell a kept record from a new one with the same contents.
    CImageMenuItemData* pOne = menu.m_ItemDataArray[0];

    // Outside the model: a plain item appended, a separator inserted, "Two" removed.
    ::AppendMenuA(menu.m_hMenu, MF_STRING, ID_THREE, "Three");
    ::InsertMenuA(menu.m_hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
    ::DeleteMenu(menu.m_hMenu, ID_TWO, MF_BYCOMMAND);
    // Once appended, this popup belongs to the menu and is destroyed along with it, so the test
    // never destroys it itself.
    HMENU hPopup = ::CreatePopupMenu();
    ::AppendMenuA(menu.m_hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), "Sub");
    // The real menu went from One, Two to separator, One, Three, Sub. The sync has to add three
    // records, drop one and move "One" from position 0 to 1.
    menu.SyncItemData();

    ASSERT_EQ(menu.m_ItemDataArray.size(), 4u);
    EXPECT_EQ(menu.m_ItemDataArray[0]->m_nID, 0u);
    EXPECT_TRUE(menu.m_ItemDataArray[0]->m_nFlags & MF_SEPARATOR);
    EXPECT_EQ(menu.m_ItemDataArray[1], pOne) << "the record of a known command is kept";
    EXPECT_EQ(menu.m_ItemDataArray[2]->m_nID, static_cast<UINT_PTR>(ID_THREE));
    EXPECT_STREQ(menu.m_ItemDataArray[2]->m_szMenuText.GetString(), "Three");
    // A popup item's id is its menu handle, so the record must hold a full pointer and not just 32
    // bits.
    EXPECT_EQ(menu.m_ItemDataArray[3]->m_nID, reinterpret_cast<UINT_PTR>(hPopup)) << "pointer-sized: all bits kept";
    EXPECT_STREQ(menu.m_ItemDataArray[3]->m_szMenuText.GetString(), "Sub");
    for (int i = 0; i < 4; ++i)
    {
        const ItemInfo info = InfoAt(menu.m_hMenu, i);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << "position " << i;
        EXPECT_EQ(info.dwItemData, RecordAddress(menu, static_cast<size_t>(i))) << "position " << i;
    }
    // Turning the item owner-drawn must change its type only. If the submenu handle were lost, the
    // item would no longer open anything.
    EXPECT_EQ(InfoAt(menu.m_hMenu, 3).hSubMenu, hPopup) << "the popup stays a popup";
}

// Windows does not match mnemonics for owner-drawn items by itself. It asks through WM_MENUCHAR,
// and OnMenuChar must answer from the record texts.
TEST_F(ImageMenuModelTest, OnMenuCharFindsTheMnemonicInAnyCase)
{
    CImageMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, ID_ONE, "&Configure");
    menu.AppendItem(MF_STRING, 0, NULL);
    menu.AppendItem(MF_STRING, ID_TWO, "&Print Image");
    menu.AppendItem(MF_STRING, ID_THREE, "Back-up Image");

    struct Case
    {
        const char* name;
        UINT nChar;
        LRESULT expected;
    };
    // The low word of the answer is the item's position and the high word tells Windows to execute
    // it. The separator at position 1 counts, so "&Print Image" is 2 and the result is 0x20002.
    // "Back-up Image" has no ampersand, so 'b' finds nothing and yields 0.
    const Case cases[] = {
        {"capital P", 'P', MAKELRESULT(2, MNC_EXECUTE)},
        {"small p", 'p', MAKELRESULT(2, MNC_EXECUTE)},
        {"the first item", 'c', MAKELRESULT(0, MNC_EXECUTE)},
        {"no mnemonic", 'b', 0},
        {"no item", 'z', 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CImageMenu::OnMenuChar(c.nChar, MF_POPUP, &menu), c.expected);
    }

    // A stale record count is synchronised first: the outside item is found.
    ::InsertMenuA(menu.m_hMenu, 0, MF_BYPOSITION | MF_STRING, ID_FOUR, "&Zoom");
    // The menu has 5 items but the model 4 records. That difference in count is what sets off the
    // sync, after which "&Zoom" is found at position 0.
    EXPECT_EQ(CImageMenu::OnMenuChar('z', MF_POPUP, &menu), MAKELRESULT(0, MNC_EXECUTE));
    EXPECT_EQ(menu.m_ItemDataArray.size(), 5u);

    // A plain CMenu has no records to search, so the answer is 0 although its text has a matching
    // mnemonic.
    CMenu plain;
    ASSERT_TRUE(plain.CreatePopupMenu());
    plain.AppendMenu(MF_STRING, ID_ONE, "&Plain");
    EXPECT_EQ(CImageMenu::OnMenuChar('p', MF_POPUP, &plain), 0) << "only for an image menu";
}

// Loading a menu from a resource builds the whole tree of objects, each knowing its parent's
// handle, and turns the items owner-drawn.
TEST_F(ImageMenuModelTest, AttachMenuMakesObjectsForNestedPopups)
{
    CImageMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_IMT_MENU));
    EXPECT_FALSE(bar.m_bIsPopup);
    ASSERT_EQ(bar.m_SubMenuArray.size(), 2u);
    CImageMenu* pFile = CImageMenu::FromMenuHandle(::GetSubMenu(bar.m_hMenu, 0));
    ASSERT_NE(pFile, nullptr);
    EXPECT_TRUE(pFile->m_bIsPopup);
    EXPECT_EQ(pFile->GetParentMenu(), bar.m_hMenu);
    ASSERT_EQ(pFile->m_ItemDataArray.size(), 4u);
    EXPECT_STREQ(pFile->m_ItemDataArray[0]->m_szMenuText.GetString(), "&Open\tCtrl+O");
    // Found through the real menu's submenu handle, which shows that the nested object is
    // registered under that handle and not merely listed in its parent.
    CImageMenu* pNested = CImageMenu::FromMenuHandle(::GetSubMenu(pFile->m_hMenu, 2));
    ASSERT_NE(pNested, nullptr) << "popups inside popups get objects too";
    EXPECT_EQ(pNested->GetParentMenu(), pFile->m_hMenu);
    EXPECT_STREQ(pNested->m_ItemDataArray[1]->m_szMenuText.GetString(), "Nested &B");
    EXPECT_STREQ(bar.m_ItemDataArray[1]->m_szMenuText.GetString(), "&Help");
    EXPECT_TRUE(InfoAt(bar.m_hMenu, 0).fType & MFT_OWNERDRAW);
    // A bar item is identified by its popup's handle as id, and the menu asked must not itself lie
    // inside a popup.
    EXPECT_TRUE(bar.IsMenuBarItem(reinterpret_cast<UINT_PTR>(pFile->m_hMenu)));
    EXPECT_FALSE(pNested->IsMenuBarItem(reinterpret_cast<UINT_PTR>(pNested->m_hMenu))) << "its parent is a popup";
    EXPECT_FALSE(bar.IsMenuBarItem(ID_IMT_OPEN)) << "a command is no bar item";

    CString text;
    ASSERT_TRUE(bar.GetItemText(ID_IMT_NESTED_A, text, MF_BYCOMMAND));
    EXPECT_STREQ(text.GetString(), "Nested &A");
    // Set through the bar by command and read back from the nested popup by position, so both ways
    // must reach the same record.
    ASSERT_TRUE(bar.SetItemText(ID_IMT_NESTED_A, "Changed", MF_BYCOMMAND));
    ASSERT_TRUE(pNested->GetItemText(0, text, MF_BYPOSITION));
    EXPECT_STREQ(text.GetString(), "Changed");
    EXPECT_FALSE(pNested->GetItemText(2, text, MF_BYPOSITION));

    CImageMenu notMenu;
    // An arbitrary number is not a menu handle, and attaching must refuse it rather than build
    // records for it.
    EXPECT_FALSE(notMenu.AttachMenu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0x1234))));
}

namespace {

// A window whose menus the static measuring searches.
class CMeasureHost : public CWnd
{
public:
    // Not owned. It must be set, with at least one item in the menu, before the timer starts,
    // because OnTimer reads its first record.
    CImageMenu* pTracked = nullptr;
    UINT nTrackedCommand = 0;
    MEASUREITEMSTRUCT measuredInLoop{};
    BOOL bHandledInLoop = FALSE;

    // Builds the WM_MEASUREITEM that Windows would send and hands it straight to the static
    // handler. The handler gets only the window and this structure, so it has to find the menu by
    // itself. The structure is cleared on each call so that no size from an earlier call remains.
    BOOL Measure(UINT nID, ULONG_PTR dwData, MEASUREITEMSTRUCT& mis)
    {
        mis = MEASUREITEMSTRUCT{};
        mis.CtlType = ODT_MENU;
        mis.itemID = nID;
        mis.itemData = dwData;
        MSG msg{};
        msg.hwnd = m_hWnd;
        msg.message = WM_MEASUREITEM;
        msg.lParam = reinterpret_cast<LPARAM>(&mis);
        return CImageMenu::OnMeasureItem(&msg);
    }

protected:
    // Runs inside the modal loop of TrackPopupMenu, the only time the popup counts as tracked. The
    // results are stored in members, since the test can check them only after the loop ends.
    afx_msg void OnTimer(UINT_PTR)
    {
        // Stopped first, so that the measuring happens once.
        KillTimer(1);
        const CImageMenuItemData* pData = pTracked->m_ItemDataArray[0];
        bHandledInLoop = Measure(nTrackedCommand, reinterpret_cast<ULONG_PTR>(pData), measuredInLoop);
        ::EndMenu();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMeasureHost, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

} // namespace

TEST_F(ImageMenuModelTest, OnMeasureItemFindsTheItemInTheTrackedPopupTheBarAndTheSystemMenu)
{
    CMeasureHost host;
    ASSERT_TRUE(host.CreateEx(0, NULL, "measure host", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, NULL, NULL));

    // The tracked popup, measured while it is open.
    CImageMenu tracked;
    ASSERT_TRUE(tracked.CreatePopupMenu());
    ASSERT_TRUE(tracked.AppendItem(MF_STRING, ID_ONE, "Tracked"));
    host.pTracked = &tracked;
    host.nTrackedCommand = ID_ONE;
    // Must be started before TrackPopupMenu, which does not return until the menu closes. The
    // timer's handler is what closes it.
    host.SetTimer(1, 20, NULL);
    tracked.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 30, 30, &host);
    EXPECT_TRUE(host.bHandledInLoop);
    EXPECT_GT(host.measuredInLoop.itemHeight, 0u);
    EXPECT_GT(host.measuredInLoop.itemWidth, 0u);

    // The bar: an item of a popup, found by command and data.
    CImageMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_IMT_MENU));
    ::SetMenu(host.m_hWnd, bar.m_hMenu);
    CImageMenu* pFile = CImageMenu::FromMenuHandle(::GetSubMenu(bar.m_hMenu, 0));
    ASSERT_NE(pFile, nullptr);
    MEASUREITEMSTRUCT mis{};
    // Position 3 of the File popup is the save command. The command id and the record's address
    // both have to match.
    EXPECT_TRUE(host.Measure(ID_IMT_SAVE, RecordAddress(*pFile, 3), mis));
    EXPECT_GT(mis.itemHeight, 0u);
    EXPECT_FALSE(host.Measure(ID_IMT_SAVE, 0x5555, mis)) << "the data must match too";
    // A popup item is measured through the popup's own object.
    EXPECT_TRUE(
        host.Measure(static_cast<UINT>(reinterpret_cast<UINT_PTR>(pFile->m_hMenu)), RecordAddress(bar, 0), mis));
    ::SetMenu(host.m_hWnd, NULL);

    // The system menu, made owner-drawn by an object attached to it.
    CImageMenu system;
    // The second argument FALSE asks for the window's own copy of the system menu, so the changes
    // do not touch that of other windows.
    ASSERT_TRUE(system.AttachMenu(::GetSystemMenu(host.m_hWnd, FALSE)));
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing. The result is -1 if the menu has no close item.
    const int nClose = [&] {
        for (size_t i = 0; i < system.m_ItemDataArray.size(); ++i)
            if ((system.m_ItemDataArray[i]->m_nID & 0xFFF0) == SC_CLOSE)
                return static_cast<int>(i);
        return -1;
    }();
    ASSERT_GE(nClose, 0);
    EXPECT_TRUE(host.Measure(SC_CLOSE, RecordAddress(system, static_cast<size_t>(nClose)), mis));
    EXPECT_EQ(mis.itemHeight, static_cast<UINT>(::GetSystemMetrics(SM_CYMENU))) << "a system command's row";
    // Without this, the object's destructor would destroy a menu that belongs to the window.
    system.Detach(); // the window's to destroy

    MSG other{};
    other.message = WM_DRAWITEM;
    // Any other message must be turned down before its lParam is used; here it is zero.
    EXPECT_FALSE(CImageMenu::OnMeasureItem(&other));
    host.DestroyWindow();
}

// Checks the class worked out from two faked answers: the packed number of GetVersion and the
// major and minor numbers of GetVersionEx.
TEST_F(ImageMenuModelTest, VersionClassesFromTheSystemsAnswers)
{
    struct Case
    {
        const char* name;
        // In the packed form the low byte is the major version and the next byte the minor one.
        // The top bit is set on Win32s and the 9x line and clear on NT.
        DWORD dwVersion;
        DWORD dwMajor;
        DWORD dwMinor;
        int expected;
    };
    // As an example, 0xC0000A04 has the top bit set, major 4 and minor 0x0A = 10, which is Windows
    // 98. 0x0A280105 has the top bit clear, major 5 and minor 1, which is Windows XP. Versions
    // above XP share one class.
    const Case cases[] = {
        {"Win32s", 0x80000003, 3, 10, kWinVersionWin32s},
        {"Windows 95", 0xC0000004, 4, 0, kWinVersion95},
        {"Windows 98", 0xC0000A04, 4, 10, kWinVersion98},
        {"Windows Me", 0xC0005A04, 4, 90, kWinVersionMe},
        {"9x line, major 5", 0xC0000005, 5, 0, kWinVersion95},
        {"NT 4", 0x05650004, 4, 0, kWinVersionNT4},
        {"Windows 2000", 0x08930005, 5, 0, kWinVersion2000},
        {"Windows XP", 0x0A280105, 5, 1, kWinVersionXP},
        {"Server 2003", 0x0ECE0205, 5, 2, kWinVersionCurrent},
        {"Windows 7 (Wine)", 0x1DB10106, 6, 1, kWinVersionCurrent},
        {"Windows 10", 0x4A61000A, 10, 0, kWinVersionCurrent},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSystem().dwVersion = c.dwVersion;
        FakeSystem().dwMajor = c.dwMajor;
        FakeSystem().dwMinor = c.dwMinor;
        EXPECT_EQ(GetWinVersionClass(), c.expected);
    }

    // A failing GetVersionEx shows the error and reads as 0.0.
    TestSupport::ScriptedMessageBoxes boxes;
    // The top bit is clear, so this is the NT line. With GetVersionEx failing, the version reads
    // as 0.0, which matches none of the named NT versions and ends in the current class.
    FakeSystem().dwVersion = 0x1DB10106;
    FakeSystem().bVersionExFails = TRUE;
    EXPECT_EQ(GetWinVersionClass(), kWinVersionCurrent);
    const auto raised = boxes.Boxes();
    // Exactly one box: the failure is reported once, and the successful calls above raised none
    // because the boxes are recorded only from here on.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].caption, "Error");
    EXPECT_EQ(raised[0].type, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(raised[0].text.empty());
}

// Opening a popup adds 1 to its system command ids on one version class, and closing it must put
// them back, in both the real menu and the records.
TEST_F(ImageMenuModelTest, OnVersionClass7SystemCommandsAreRenumberedOnlyWhileOpen)
{
    CImageMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CImageMenu* pPopup = bar.AppendPopup("Window");
    ASSERT_NE(pPopup, nullptr);
    pPopup->AppendItem(MF_STRING, SC_RESTORE, "Restore");
    pPopup->AppendItem(MF_STRING, SC_MINIMIZE, "Minimize");
    pPopup->AppendItem(MF_STRING, SC_CLOSE, "Close");
    const UINT original[] = {SC_RESTORE, SC_MINIMIZE, SC_CLOSE};
    // SC_CLOSE is 0xF060 and becomes 0xF061. The change stays within the low four bits, so masking
    // with 0xFFF0 still gives the original command.
    const UINT open[] = {SC_RESTORE + 1, SC_MINIMIZE + 1, SC_CLOSE + 1};
    bar.m_bIsPopup = FALSE;
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, NULL, "renumbering", WS_POPUP, 0, 0, 50, 50, NULL, NULL));

    // Both versions run on the same popup, so the second pass relies on the first having left the
    // ids and the open count as they were.
    for (int nVersion : {kWinVersionCurrent, kWinVersionXP})
    {
        SCOPED_TRACE(nVersion);
        CImageMenuLibrary::SetWinVersion(nVersion);
        const bool bRenumbers = nVersion == kWinVersionXP;
        CImageMenu::OnInitMenuPopup(window.m_hWnd, pPopup);
        EXPECT_EQ(CImageMenu::g_hInitPopupMenu, pPopup->m_hMenu);
        // The count is kept on the bar, not on the popup, so that closing can tell when the last
        // open popup has gone.
        EXPECT_EQ(bar.m_nOpenPopups, 1);
        for (int i = 0; i < 3; ++i)
        {
            const UINT expected = bRenumbers ? open[i] : original[i];
            // The real item and its record must change together, or a later lookup by command
            // would find one and miss the other.
            EXPECT_EQ(pPopup->GetMenuItemID(i), expected);
            EXPECT_EQ(pPopup->m_ItemDataArray[static_cast<size_t>(i)]->m_nID, expected);
        }
        EXPECT_TRUE(pPopup->OnClosePopup(window.m_hWnd)) << "the bar's last open popup";
        EXPECT_EQ(bar.m_nOpenPopups, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pPopup->GetMenuItemID(i), original[i]);
    }
    window.DestroyWindow();
}
