// Command-UI updates on a real popup menu, and owner-drawn menu items reaching their CMenu.
#include <gtest/gtest.h>

#include "CCmdUI.h"
#include "CWnd.h"

namespace {

// The ids run on from 4010 to 4016 and serve both as menu item ids and as message map keys.
// ID_NO_HANDLER and ID_OWNER_DRAWN appear in no map entry, and ID_COMMAND_ONLY has a command
// handler but no update handler.
enum : UINT { ID_DISABLED = 4010, ID_CHECKED, ID_RADIO, ID_RENAMED, ID_NO_HANDLER, ID_COMMAND_ONLY, ID_OWNER_DRAWN };
constexpr UINT_PTR kCloseMenuTimer = 4001;

class COwnerDrawnMenu : public CMenu
{
public:
    int measured = 0;
    int drawn = 0;
    // Windows asks for the size of an owner-drawn item before it draws it, so both fields must be
    // filled in here.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        ++measured;
        mis->itemWidth = 80;
        mis->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++drawn; }
};

class CMenuOwner : public CWnd
{
public:
    int timerTicks = 0;
    CMenu* popup = nullptr;

    // The popup pointer must be set before this call. TrackPopupMenu does not return until the
    // menu closes, so the timer has to be running first, and it is killed once the menu is gone.
    void TrackAndCloseSoon()
    {
        SetTimer(kCloseMenuTimer, 50);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 100, this);
        KillTimer(kCloseMenuTimer);
    }

protected:
    // WM_INITMENUPOPUP arrives before the popup is displayed. The states set here stay in the menu
    // after it closes, which lets the test read them afterwards. The window's system menu is left
    // alone.
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
    {
        if (!bSysMenu)
            AfxUpdatePopupMenu(this, pPopupMenu, TRUE);
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        // Timers run inside the menu's own loop; after a few ticks (the menu has been shown
        // and drawn) the menu is ended.
        if (nIDEvent == kCloseMenuTimer && ++timerTicks >= 3)
            ::EndMenu();
    }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnUpdateRadio(CCmdUI* pCmdUI) { pCmdUI->SetRadio(TRUE); }
    afx_msg void OnUpdateRenamed(CCmdUI* pCmdUI) { pCmdUI->SetText("Renamed"); }
    afx_msg void OnCommandOnly() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
    ON_WM_INITMENUPOPUP()
    ON_WM_TIMER()
    ON_UPDATE_COMMAND_UI(ID_DISABLED, &CMenuOwner::OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_CHECKED, &CMenuOwner::OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(ID_RADIO, &CMenuOwner::OnUpdateRadio)
    ON_UPDATE_COMMAND_UI(ID_RENAMED, &CMenuOwner::OnUpdateRenamed)
    ON_COMMAND(ID_COMMAND_ONLY, &CMenuOwner::OnCommandOnly)
END_MESSAGE_MAP()

class CmdUIPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, NULL, "menu owner", WS_POPUP, 50, 50, 200, 150, NULL, NULL));
    }
    void TearDown() override { owner.DestroyWindow(); }
    CMenuOwner owner;
};

} // namespace

TEST_F(CmdUIPopupTest, UpdateHandlersSetTheStateOfEachItemWhenThePopupOpens)
{
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_DISABLED, "Disabled");
    popup.AppendMenu(MF_STRING, ID_CHECKED, "Checked");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, ID_RADIO, "Radio");
    popup.AppendMenu(MF_STRING, ID_RENAMED, "Old name");
    popup.AppendMenu(MF_STRING, ID_NO_HANDLER, "No handler");
    popup.AppendMenu(MF_STRING, ID_COMMAND_ONLY, "Command only");
    owner.popup = &popup;

    owner.TrackAndCloseSoon();
    // With a 50 ms timer the third tick comes after about 150 ms, and EndMenu is first called
    // there. A lower count means that the menu ended for some other reason, or never opened.
    ASSERT_GE(owner.timerTicks, 3) << "the menu was never closed by its timer";

    EXPECT_TRUE(popup.GetMenuState(ID_DISABLED, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(popup.GetMenuState(ID_CHECKED, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(popup.GetMenuState(ID_RADIO, MF_BYCOMMAND) & MF_CHECKED);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // GetMenuState reports MF_CHECKED for a check mark and a radio bullet alike, so telling them
    // apart needs the item's type flags.
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(::GetMenuItemInfoA(popup.m_hMenu, ID_RADIO, FALSE, &info));
    EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
    char text[32] = {};
    popup.GetMenuString(ID_RENAMED, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Renamed");
    EXPECT_TRUE(popup.GetMenuState(ID_NO_HANDLER, MF_BYCOMMAND) & MF_GRAYED) << "an item nobody handles is disabled";
    // An ON_COMMAND entry alone is enough to keep an item enabled, unlike the item above, which
    // has no entry at all.
    EXPECT_FALSE(popup.GetMenuState(ID_COMMAND_ONLY, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(CmdUIPopupTest, DisabledMenuCommandsAreNotRun)
{
    // A WM_COMMAND for a command its update handler disables is swallowed; the window
    // answers it as handled without calling any handler (there is none for ID_DISABLED).
    EXPECT_EQ(owner.SendMessage(WM_COMMAND, MAKEWPARAM(ID_DISABLED, 0), 0), 1);
}

TEST_F(CmdUIPopupTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuObject)
{
    COwnerDrawnMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    // For an MF_OWNERDRAW item the last argument is item data and not text, so the number 1 is
    // passed through the string parameter.
    popup.AppendMenu(MF_OWNERDRAW, ID_OWNER_DRAWN, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(1)));
    popup.AppendMenu(MF_STRING, ID_COMMAND_ONLY, "Plain");
    owner.popup = &popup;

    owner.TrackAndCloseSoon();
    // Windows decides how often it measures and repaints an item, so only a lower bound can be
    // checked.
    EXPECT_GE(popup.measured, 1);
    EXPECT_GE(popup.drawn, 1);
}
