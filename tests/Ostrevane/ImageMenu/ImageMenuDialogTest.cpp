// A menu-aware dialog on screen (Xvfb): Alt+Space drops its system menu with owner-drawn
// items; one dialog object run twice lets go of each run's system menu when its window goes,
// so the second run destroys no menu of anyone else and the counts stay where they were.

#include <gtest/gtest.h>

#include <vector>

#include "CImageMenuDialog.h"
#include "GuiHandleCounts.h"
#include "ImageMenuWindowResources.h"
#include "MenuWindowTestSupport.h"
#include "Screenshot.h"

using namespace ImageMenuTesting;
using namespace MenuWindowTesting;

namespace {

constexpr UINT_PTR kLoopTimer = 7;

// A dialog that runs a script on a timer inside its modal loop and then ends.
class CTestDialog : public CImageMenuDialog
{
public:
    CTestDialog()
        : CImageMenuDialog(IDD_IMW_DIALOG)
    {}

    std::function<bool(CTestDialog&)> m_onTick; // true: done
    HMENU m_hSystemMenuSeen = NULL;
    int m_nTicks = 0;

    BOOL OnInitDialog() override
    {
        const BOOL bResult = CImageMenuDialog::OnInitDialog();
        m_hSystemMenuSeen = m_SystemImageMenu.m_hMenu;
        m_nTicks = 0;
        SetTimer(kLoopTimer, 50);
        return bResult;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == kLoopTimer)
        {
            ++m_nTicks;
            if (!m_onTick || m_onTick(*this) || m_nTicks >= 200)
            {
                KillTimer(kLoopTimer);
                if (ShownMenuWindow() != NULL)
                    ::EndMenu();
                PostMessage(WM_COMMAND, IDOK);
            }
            return 0;
        }
        return CImageMenuDialog::WindowProc(message, wParam, lParam);
    }
};

class ImageMenuDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { UseBarScheme(m_system); }
    ScopedMenuSystem m_system;
};

} // namespace

TEST_F(ImageMenuDialogTest, AltSpaceShowsTheSystemMenuOwnerDrawn)
{
    CTestDialog dialog;
    struct
    {
        bool bShown = false;
        bool bOwnerDrawn = false;
        int nIconColumn = 0;
        int nShownTicks = 0;
    } seen;
    int step = 0;
    dialog.m_onTick = [&](CTestDialog& dlg) {
        if (step == 0)
        {
            ++step;
            dlg.PostMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
            return false;
        }
        HWND hMenuWnd = ShownMenuWindow();
        if (hMenuWnd == NULL)
            return false;
        const HMENU hSystem = ::GetSystemMenu(dlg.m_hWnd, FALSE);
        seen.bShown = true;
        seen.bOwnerDrawn = AllItemsOwnerDrawn(hSystem);
        RECT rcItem{};
        ::GetMenuItemRect(dlg.m_hWnd, hSystem, 1, &rcItem); // Move: Restore has the keyboard's selection
        RECT rcColumn = rcItem;
        rcColumn.right = rcColumn.left + 8;
        seen.nIconColumn = CountInWindow(hMenuWnd, rcColumn, IconColumnColour());
        // The window is shown before it is placed and painted: a few more ticks for that.
        if (seen.nIconColumn == 0 && ++seen.nShownTicks < 20)
            return false;
        RECT rcShot{};
        ::GetWindowRect(hMenuWnd, &rcShot);
        RECT rcDialog{};
        ::GetWindowRect(dlg.m_hWnd, &rcDialog);
        ::UnionRect(&rcShot, &rcShot, &rcDialog);
        TestSupport::SaveScreenArea(rcShot, TestSupport::ScreenshotPath("image-menu-dialog-system-menu"));
        return true;
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(seen.bShown);
    EXPECT_TRUE(seen.bOwnerDrawn);
    EXPECT_GT(seen.nIconColumn, 0);
}

TEST_F(ImageMenuDialogTest, OneDialogRunTwiceLetsGoOfEachRunsMenusAndLeavesNoHandleBehind)
{
    {
        CTestDialog warmUp;
        ASSERT_EQ(warmUp.DoModal(), IDOK);
    }
    const TestSupport::GuiHandleCounts before = TestSupport::CountGuiHandles();

    CTestDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const HMENU hFirstSystem = dialog.m_hSystemMenuSeen;
    ASSERT_NE(hFirstSystem, HMENU(NULL));
    EXPECT_EQ(dialog.m_SystemImageMenu.m_hMenu, HMENU(NULL));
    EXPECT_EQ(dialog.m_DefaultImageMenu.m_hMenu, HMENU(NULL));
    EXPECT_EQ(CMenu::FromHandlePermanent(hFirstSystem), nullptr);

    // Menus made between the runs may take the first run's handle values; none may go.
    std::vector<HMENU> others;
    for (int i = 0; i < 20; ++i)
        others.push_back(::CreatePopupMenu());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NE(dialog.m_hSystemMenuSeen, HMENU(NULL));
    EXPECT_EQ(dialog.m_SystemImageMenu.m_hMenu, HMENU(NULL));
    for (HMENU hOther : others)
    {
        EXPECT_TRUE(::IsMenu(hOther));
        ::DestroyMenu(hOther);
    }

    const TestSupport::GuiHandleCounts after = TestSupport::CountGuiHandles();
    EXPECT_EQ(after.nGdiObjects, before.nGdiObjects);
    EXPECT_EQ(after.nWindows, before.nWindows);
    EXPECT_EQ(after.nMenus, before.nMenus);
}

TEST(ImageMenuDialogClassTest, ConstructorsKeepTheTemplateAndHelpIdAsTheClassLibraryDoes)
{
    ScopedMenuSystem system;
    CImageMenuDialog byId(IDD_IMW_DIALOG);
    EXPECT_EQ(byId.m_lpszTemplateName, MAKEINTRESOURCEA(IDD_IMW_DIALOG));
    EXPECT_EQ(byId.m_nIDHelp, static_cast<UINT>(IDD_IMW_DIALOG));
    CImageMenuDialog byName("NAMED");
    EXPECT_STREQ(byName.m_lpszTemplateName, "NAMED");
    EXPECT_EQ(byName.m_nIDHelp, 0u);
    EXPECT_EQ(byName.m_nHotItem, -1);
    EXPECT_STREQ(byName.GetRuntimeClass()->m_lpszClassName, "CImageMenuDialog");
    EXPECT_TRUE(byName.IsKindOf(RUNTIME_CLASS(CDialog)));
}
