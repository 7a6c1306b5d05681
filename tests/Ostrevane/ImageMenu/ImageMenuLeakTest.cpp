// Drawing and building owner-drawn menus gives back every GDI object and menu it makes:
// 20,000 DrawItem calls over every look and item kind, and 500 build/destroy cycles of menus
// with popups and images, leave the counts where they were.

#include <gtest/gtest.h>

#include "CImageMenu.h"
#include "CImageMenuIcons.h"
#include "CImageMenuItemData.h"
#include "GuiHandleCounts.h"
#include "ImageMenuTestResources.h"
#include "ImageMenuTestSystem.h"
#include "MenuCanvas.h"

using namespace ImageMenuTesting;

namespace {

enum : UINT
{
    ID_A = 6201,
    ID_B,
    ID_C,
    ID_D,
    ID_E
};

// A bar with a popup of images, a nested popup, checks and a system command.
void BuildMenus(CImageMenu& bar)
{
    // A failed ASSERT returns only from this helper, not from the test that called it, so a caller
    // that must stop has to ask HasFatalFailure() itself.
    ASSERT_TRUE(bar.CreateMenu());
    CImageMenu* pPopup = bar.AppendPopup("&File");
    ASSERT_NE(pPopup, nullptr);
    pPopup->AppendItem(MF_STRING, ID_A, "Image\tCtrl+A");
    // Id 0 makes a separator, so the null text is never needed.
    pPopup->AppendItem(MF_STRING, 0, NULL);
    pPopup->AppendItem(MF_STRING, ID_B, "Small image");
    pPopup->AppendItem(MF_STRING, ID_C, "Checked");
    pPopup->AppendItem(MF_STRING, SC_CLOSE, "Close");
    // Images are assigned by exact item text, tab and accelerator included, so these calls must
    // come after the items are appended.
    pPopup->SetItemImage(NULL, "Image\tCtrl+A", IDB_IMT_COLOURS24);
    pPopup->SetItemImage(NULL, "Small image", IDB_IMT_GREY16);
    pPopup->SetCheckImages(IDB_IMT_CHECK0, IDB_IMT_CHECK1);
    CImageMenu* pNested = pPopup->AppendPopup("&Nested");
    ASSERT_NE(pNested, nullptr);
    pNested->AppendItem(MF_STRING, ID_D, "Blue");
    pNested->SetItemImage(NULL, "Blue", IDB_IMT_BLUE24);
    pNested->AppendItem(MF_STRING, ID_E, "Text");
    bar.AppendItem(MF_STRING, ID_E, "&Help");
    pPopup->SyncItemData();
    // Replaces the text of an existing item, so that the cycle also covers a record being modified
    // before the menu is destroyed.
    pPopup->ModifyItem("Renamed", ID_C);
}

} // namespace

TEST(ImageMenuLeakTest, BuildingAndDestroyingMenusLeavesNoHandleBehind)
{
    ScopedMenuSystem system;
    {
        // One build and destroy before counting, so that whatever is made once and kept for later
        // menus is already in the first count.
        CImageMenu warmUp;
        BuildMenus(warmUp);
    }
    const TestSupport::GuiHandleCounts before = TestSupport::CountGuiHandles();
    for (int i = 0; i < 500; ++i)
    {
        CImageMenu bar;
        BuildMenus(bar);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_TRUE(!CImageMenuIcons::HasHolderList() || CImageMenuIcons::Holders().empty())
        << "the holders went with their last item";
    const TestSupport::GuiHandleCounts after = TestSupport::CountGuiHandles();
    EXPECT_EQ(after.nGdiObjects, before.nGdiObjects);
    EXPECT_EQ(after.nMenus, before.nMenus);
}

TEST(ImageMenuLeakTest, DrawingItemsLeavesNoHandleBehind)
{
    ScopedMenuSystem system;
    CImageMenu bar;
    BuildMenus(bar);
    // Position 0 of the bar is "&File". The lookup yields the object that BuildMenus made, which
    // the bar still owns.
    CImageMenu* pPopup = CImageMenu::FromMenuHandle(::GetSubMenu(bar.m_hMenu, 0));
    ASSERT_NE(pPopup, nullptr);
    bar.m_bIsPopup = FALSE;
    MenuCanvas canvas(220, 40);
    const UINT states[] = {0,
                           ODS_SELECTED,
                           ODS_CHECKED,
                           ODS_CHECKED | ODS_SELECTED,
                           ODS_GRAYED | ODS_DISABLED,
                           ODS_GRAYED | ODS_SELECTED,
                           ODS_HOTLIGHT,
                           ODS_DEFAULT | ODS_INACTIVE};
    const int styles[] = {0, 2, 4, 6};
    // Draws each record of the popup and the bar in every style and state, and returns the number
    // of DrawItem calls so the caller can work out how many rounds it needs.
    auto drawAll = [&](int nRounds) {
        int nCalls = 0;
        for (int round = 0; round < nRounds; ++round)
        {
            for (int nStyle : styles)
            {
                CImageMenu::SetDrawStyle(nStyle);
                // The first option alternates 0, 1 and the second is 0 on every third round, so
                // rounds 0 to 3 give (0,0), (1,1), (0,1) and (1,0): four rounds cover each
                // pairing.
                CImageMenu::SetDrawOption1(round % 2);
                CImageMenu::SetDrawOption2(round % 3 == 0 ? 0 : 1);
                for (UINT nState : states)
                {
                    for (CImageMenu* pMenu : {pPopup, &bar})
                    {
                        for (CImageMenuItemData* pData : pMenu->m_ItemDataArray)
                        {
                            DRAWITEMSTRUCT dis{};
                            dis.CtlType = ODT_MENU;
                            // A popup item's id is its menu handle, which is pointer-sized. itemID
                            // holds only 32 bits, so the record in itemData is what identifies the
                            // item in full.
                            dis.itemID = static_cast<UINT>(pData->m_nID);
                            dis.itemState = nState;
                            // For a menu, Windows passes the HMENU in hwndItem, hence the cast.
                            dis.hwndItem = reinterpret_cast<HWND>(pMenu->m_hMenu);
                            dis.hDC = canvas.Dc();
                            dis.rcItem = RECT{0, 0, 220, 32};
                            dis.itemData = reinterpret_cast<ULONG_PTR>(pData);
                            pMenu->DrawItem(&dis);
                            ++nCalls;
                        }
                    }
                }
            }
        }
        return nCalls;
    };
    const int nPerRound = drawAll(1); // warm-up: fonts and icons made once by the system
    // Also guards the division below against zero.
    ASSERT_GT(nPerRound, 0);
    const TestSupport::GuiHandleCounts before = TestSupport::CountGuiHandles();
    // Rounds up so that the total reaches 20,000. With 8 records, one round is 4 styles * 8 states
    // * 8 = 256 calls, which gives 79 rounds and 20,224 calls.
    const int nRounds = (20000 + nPerRound - 1) / nPerRound;
    EXPECT_GE(drawAll(nRounds), 20000);
    const TestSupport::GuiHandleCounts after = TestSupport::CountGuiHandles();
    EXPECT_EQ(after.nGdiObjects, before.nGdiObjects);
    EXPECT_EQ(after.nMenus, before.nMenus);
}
