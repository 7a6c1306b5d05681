// A menu-aware frame on screen (Xvfb): LoadFrame takes its caption, owner-drawn menu bar,
// accelerators and, from the test, its toolbar's images; a frame without a menu resource is
// gone. Where the system leaves it to the window (Wine's version class 1, or a remote
// session), the bar item under the mouse lights on WM_NCHITTEST and goes out as the mouse
// moves on, leaves or a menu opens; WM_MENUCHAR finds mnemonics; Alt+F drops an owner-drawn
// popup. When the window goes, its menus go with it, once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CImageMenuFrameWnd.h"
#include "CImageMenuIcons.h"
#include "CImageMenuItemData.h"
#include "CImageMenuLibrary.h"
#include "GuiHandleCounts.h"
#include "ImageMenuWindowResources.h"
#include "MenuBarHotTracking.h"
#include "MenuGraphics.h"
#include "MenuWindowProc.h"
#include "MenuWindowRecord.h"
#include "MenuWindowTestSupport.h"
#include "Screenshot.h"

using namespace ImageMenuTesting;
using namespace MenuWindowTesting;

namespace {

constexpr UINT_PTR kLoopTimer = 7;
constexpr UINT kBarFile = 0;
constexpr UINT kBarEdit = 1;
constexpr UINT kBarView = 2;

// A frame that hears its commands, counts its loop ticks and says when it is deleted.
class CTestFrame : public CImageMenuFrameWnd
{
public:
    explicit CTestFrame(bool* pDeleted = nullptr)
        : m_pDeleted(pDeleted)
    {}
    ~CTestFrame() override
    {
        if (m_pDeleted != nullptr)
            *m_pDeleted = true;
    }

    std::vector<UINT> m_commands;
    std::function<bool(CTestFrame&)> m_onLoopTick; // true: done
    bool m_bLoopDone = false;
    int m_nTicks = 0;

    using CImageMenuFrameWnd::m_hAccelTable;

    // What the window still had when its last message came (written into the test's slots:
    // the object is gone by then).
    HMENU* m_phMenuAtNcDestroy = nullptr;
    BOOL* m_pbBarAliveAtNcDestroy = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == kLoopTimer)
        {
            ++m_nTicks;
            if (!m_bLoopDone && m_onLoopTick && (m_onLoopTick(*this) || m_nTicks >= 200))
            {
                m_bLoopDone = true;
                KillTimer(kLoopTimer);
                ::EndMenu();
            }
            return 0;
        }
        if (message == WM_NCDESTROY && m_phMenuAtNcDestroy != nullptr)
        {
            *m_phMenuAtNcDestroy = ::GetMenu(m_hWnd);
            *m_pbBarAliveAtNcDestroy = ::IsMenu(m_hMenuDefault);
        }
        return CImageMenuFrameWnd::WindowProc(message, wParam, lParam);
    }

    afx_msg void OnRefresh() { m_commands.push_back(ID_IMW_REFRESH); }

    DECLARE_MESSAGE_MAP()

private:
    bool* m_pDeleted;
};

BEGIN_MESSAGE_MAP(CTestFrame, CImageMenuFrameWnd)
    ON_COMMAND(ID_IMW_REFRESH, &CTestFrame::OnRefresh)
END_MESSAGE_MAP()

POINT Centre(const RECT& rc)
{
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

class ImageMenuFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseBarScheme(m_system);
        m_pFrame = new CTestFrame(&m_bDeleted);
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_IMW_FRAME, WS_OVERLAPPEDWINDOW));
        m_pFrame->SetWindowPos(NULL, 80, 80, 480, 300, SWP_NOZORDER);
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->UpdateWindow();
        // The focus in a child: the bar is drawn active, not ODS_INACTIVE.
        m_hChild = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, m_pFrame->m_hWnd, NULL,
                                     NULL, NULL);
        ::SetForegroundWindow(m_pFrame->m_hWnd);
        ::SetFocus(m_hChild);
        m_hBar = ::GetMenu(m_pFrame->m_hWnd);
    }

    void TearDown() override
    {
        if (!m_bDeleted && m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
    }

    RECT BarItem(UINT nPos) const
    {
        RECT rc{};
        ::GetMenuItemRect(m_pFrame->m_hWnd, m_hBar, nPos, &rc);
        return rc;
    }

    LRESULT HitTest(POINT pt) const
    {
        return ::SendMessageA(m_pFrame->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }

    int LitPixels(UINT nPos) const { return CountInWindow(m_pFrame->m_hWnd, BarItem(nPos), LitColour()); }

    // Well inside the client area, away from the bar.
    POINT ClientPoint() const
    {
        RECT rc{};
        ::GetWindowRect(m_pFrame->m_hWnd, &rc);
        return POINT{rc.left + 240, rc.bottom - 40};
    }

    ScopedMenuSystem m_system;
    CTestFrame* m_pFrame = nullptr;
    bool m_bDeleted = false;
    HWND m_hChild = NULL;
    HMENU m_hBar = NULL;
};

} // namespace

// ---- the frame and its resources -------------------------------------------------------------

TEST_F(ImageMenuFrameTest, LoadFrameTakesCaptionOwnerDrawnBarAndAccelerators)
{
    char caption[64] = {};
    ::GetWindowTextA(m_pFrame->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Menu Frame"); // the string's first line

    ASSERT_NE(m_hBar, HMENU(NULL));
    EXPECT_EQ(m_hBar, m_pFrame->m_DefaultImageMenu.m_hMenu);
    EXPECT_EQ(m_hBar, m_pFrame->m_hMenuDefault);
    EXPECT_TRUE(AllItemsOwnerDrawn(m_hBar));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AllItemsOwnerDrawn(::GetSubMenu(m_hBar, i))) << "popup " << i;
    EXPECT_EQ(m_pFrame->m_SystemImageMenu.m_hMenu, ::GetSystemMenu(m_pFrame->m_hWnd, FALSE));

    // The bar's items are painted by the style (only it paints the scheme's menu colour).
    ::RedrawWindow(m_pFrame->m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    for (UINT nPos : {kBarFile, kBarEdit, kBarView})
        EXPECT_GT(CountInWindow(m_pFrame->m_hWnd, BarItem(nPos), kBar), 0) << "bar item " << nPos;

    // F5 is the frame's accelerator for Refresh.
    ASSERT_NE(m_pFrame->m_hAccelTable, HACCEL(NULL));
    MSG msg{m_pFrame->m_hWnd, WM_KEYDOWN, VK_F5, 0x003F0001, 0, {}};
    EXPECT_TRUE(m_pFrame->PreTranslateMessage(&msg));
    EXPECT_EQ(m_pFrame->m_commands, std::vector<UINT>{ID_IMW_REFRESH});
    RECT rcShot{};
    ::GetWindowRect(m_pFrame->m_hWnd, &rcShot);
    TestSupport::SaveScreenArea(rcShot, TestSupport::ScreenshotPath("image-menu-frame"));
}

TEST_F(ImageMenuFrameTest, TheToolbarsImagesGoToTheCommandsItHas)
{
    CImageMenu& bar = m_pFrame->m_DefaultImageMenu;
    CImageMenuIcons* pImages = bar.GetToolBarHolder(IDR_IMW_FRAME, NULL);
    ASSERT_NE(pImages, nullptr);
    bar.ApplyImages(pImages);
    CImageMenu* pOwner = nullptr;
    int nPos = -1;
    const struct
    {
        UINT nID;
        int nImageIndex;
    } cases[] = {{ID_IMW_OPEN, 0}, {ID_IMW_SAVE, 3}, {ID_IMW_COPY, 6}, {ID_IMW_ZOOM, -1}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(bar.FindCommand(c.nID, pOwner, nPos)) << c.nID;
        EXPECT_EQ(pOwner->m_ItemDataArray[nPos]->m_nImageIndex, c.nImageIndex) << c.nID;
        EXPECT_EQ(pOwner->m_ItemDataArray[nPos]->m_pImages, c.nImageIndex >= 0 ? pImages : nullptr) << c.nID;
    }
}

TEST(ImageMenuFrameLoadTest, AFrameWithoutItsMenuIsGoneAndLoadFrameGivesFalse)
{
    ScopedMenuSystem system;
    bool bDeleted = false;
    auto* pFrame = new CTestFrame(&bDeleted);
    EXPECT_FALSE(pFrame->LoadFrame(IDR_IMW_NOMENU, WS_OVERLAPPEDWINDOW));
    EXPECT_TRUE(bDeleted);
}

TEST(ImageMenuFrameLoadTest, TheFrameIsCreatableAtRunTimeUnderItsOwnName)
{
    ScopedMenuSystem system;
    CRuntimeClass* pClass = RUNTIME_CLASS(CImageMenuFrameWnd);
    EXPECT_STREQ(pClass->m_lpszClassName, "CImageMenuFrameWnd");
    EXPECT_TRUE(pClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(pObject, nullptr);
    auto* pFrame = DYNAMIC_DOWNCAST(CImageMenuFrameWnd, pObject);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->m_nHotItem, -1);
    EXPECT_EQ(pFrame->m_nHotTimer, 0u);
    EXPECT_FALSE(pFrame->m_bInMenuLoop);
    EXPECT_EQ(pFrame->m_DefaultImageMenu.m_hMenu, HMENU(NULL));
    delete pObject;
}

// ---- hot tracking -----------------------------------------------------------------------------

TEST(ImageMenuHotTrackingRuleTest, TheWindowLightsItsBarWhereTheSystemDoesNot)
{
    const struct
    {
        int nVersion;
        BOOL bRemote;
        BOOL bOn;
    } cases[] = {
        {kWinVersionCurrent, FALSE, TRUE}, // Wine, and every system after XP
        {kWinVersion98, FALSE, TRUE},      {kWinVersionNT4, FALSE, TRUE}, {kWinVersion2000, FALSE, FALSE},
        {kWinVersionXP, FALSE, FALSE},     {kWinVersionXP, TRUE, TRUE},   {kWinVersion2000, TRUE, TRUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHotTrackingOn(c.nVersion, c.bRemote), c.bOn) << c.nVersion << " remote " << c.bRemote;
}

TEST_F(ImageMenuFrameTest, TheItemUnderTheMouseLightsAndGoesOutAsTheMouseMovesOn)
{
    ASSERT_TRUE(IsHotTrackingOn()) << "version class " << CImageMenuLibrary::WinVersion();
    ASSERT_EQ(LitPixels(kBarFile), 0);

    EXPECT_EQ(HitTest(Centre(BarItem(kBarFile))), HTMENU);
    EXPECT_EQ(m_pFrame->m_nHotItem, 0);
    EXPECT_GE(m_pFrame->m_nHotTimer, kFirstFreeTimer);
    EXPECT_LE(m_pFrame->m_nHotTimer, kLastFreeTimer);
    EXPECT_GT(LitPixels(kBarFile), 0);
    // For the picture: the mouse where the lit item is (the timer finds it there), and the
    // window's surface given a few turns of the loop to reach the screen.
    ::SetCursorPos(Centre(BarItem(kBarFile)).x, Centre(BarItem(kBarFile)).y);
    int nTurns = 0;
    PumpUntil([&] { return ++nTurns > 3; });
    RECT rcShot{};
    ::GetWindowRect(m_pFrame->m_hWnd, &rcShot);
    TestSupport::SaveScreenArea(rcShot, TestSupport::ScreenshotPath("image-menu-frame-hot-item"));
    ASSERT_EQ(m_pFrame->m_nHotItem, 0);
    const UINT_PTR nTimer = m_pFrame->m_nHotTimer;

    // On to Edit: Edit lights as File goes back to normal; the timer runs on.
    HitTest(Centre(BarItem(kBarEdit)));
    EXPECT_EQ(m_pFrame->m_nHotItem, 1);
    EXPECT_EQ(m_pFrame->m_nHotTimer, nTimer);
    EXPECT_EQ(LitPixels(kBarFile), 0);
    EXPECT_GT(LitPixels(kBarEdit), 0);

    // The timer finds the mouse gone from the bar: nothing lit, no timer.
    ::SetCursorPos(ClientPoint().x, ClientPoint().y);
    ::SendMessageA(m_pFrame->m_hWnd, WM_TIMER, nTimer, 0);
    EXPECT_EQ(m_pFrame->m_nHotItem, -1);
    EXPECT_EQ(m_pFrame->m_nHotTimer, 0u);
    EXPECT_EQ(LitPixels(kBarEdit), 0);
}

TEST_F(ImageMenuFrameTest, OpeningAMenuPutsTheLitItemOutAndNothingLightsWhileItIsOpen)
{
    HitTest(Centre(BarItem(kBarEdit)));
    ASSERT_EQ(m_pFrame->m_nHotItem, 1);

    ::SendMessageA(m_pFrame->m_hWnd, WM_ENTERMENULOOP, FALSE, 0);
    EXPECT_TRUE(m_pFrame->m_bInMenuLoop);
    EXPECT_EQ(m_pFrame->m_nHotItem, -1);
    EXPECT_EQ(m_pFrame->m_nHotTimer, 0u);
    EXPECT_EQ(LitPixels(kBarEdit), 0);

    HitTest(Centre(BarItem(kBarFile)));
    EXPECT_EQ(m_pFrame->m_nHotItem, -1);
    EXPECT_EQ(m_pFrame->m_nHotTimer, 0u);
    EXPECT_EQ(LitPixels(kBarFile), 0);

    ::SendMessageA(m_pFrame->m_hWnd, WM_EXITMENULOOP, FALSE, 0);
    EXPECT_FALSE(m_pFrame->m_bInMenuLoop);
    HitTest(Centre(BarItem(kBarFile)));
    EXPECT_EQ(m_pFrame->m_nHotItem, 0);
}

TEST_F(ImageMenuFrameTest, APlainBarItemNeverLights)
{
    // View becomes a plain string item (its popup kept).
    HMENU hView = ::GetSubMenu(m_hBar, kBarView);
    ASSERT_TRUE(::ModifyMenuA(m_hBar, kBarView, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(hView),
                              "&View"));
    ::DrawMenuBar(m_pFrame->m_hWnd);

    HitTest(Centre(BarItem(kBarFile)));
    ASSERT_EQ(m_pFrame->m_nHotItem, 0);
    // From a lit item onto the plain one: the lit one goes out, nothing else lights.
    EXPECT_EQ(HitTest(Centre(BarItem(kBarView))), HTMENU);
    EXPECT_EQ(m_pFrame->m_nHotItem, -1);
    EXPECT_EQ(LitPixels(kBarFile), 0);
    EXPECT_EQ(LitPixels(kBarView), 0);

    // Straight onto it with nothing lit: no hot item and no timer.
    ::SendMessageA(m_pFrame->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(ClientPoint().x, ClientPoint().y));
    ASSERT_EQ(m_pFrame->m_nHotTimer, 0u);
    HitTest(Centre(BarItem(kBarView)));
    EXPECT_EQ(m_pFrame->m_nHotItem, -1);
    EXPECT_EQ(m_pFrame->m_nHotTimer, 0u);
}

TEST_F(ImageMenuFrameTest, WithEveryTimerIdTakenTheItemLightsWithoutATimerAndALaterMoveTriesAgain)
{
    std::vector<UINT_PTR> taken;
    for (UINT_PTR nID; (nID = SetFreeTimer(m_pFrame->m_hWnd, 10000)) != 0;)
        taken.push_back(nID);
    ASSERT_EQ(taken.size(), kLastFreeTimer - kFirstFreeTimer + 1);

    HitTest(Centre(BarItem(kBarFile)));
    EXPECT_EQ(m_pFrame->m_nHotItem, 0);
    EXPECT_EQ(m_pFrame->m_nHotTimer, 0u);
    EXPECT_GT(LitPixels(kBarFile), 0);

    const UINT_PTR nFreed = taken[10];
    ASSERT_TRUE(KillFreeTimer(m_pFrame->m_hWnd, nFreed));
    HitTest(Centre(BarItem(kBarEdit)));
    EXPECT_EQ(m_pFrame->m_nHotItem, 1);
    EXPECT_EQ(m_pFrame->m_nHotTimer, nFreed);
    for (UINT_PTR nID : taken)
    {
        if (nID != nFreed)
            KillFreeTimer(m_pFrame->m_hWnd, nID);
    }
}

TEST_F(ImageMenuFrameTest, OnWindows2000AndXPOutsideARemoteSessionNothingLights)
{
    CImageMenuLibrary::SetWinVersion(kWinVersionXP);
    EXPECT_EQ(HitTest(Centre(BarItem(kBarFile))), HTMENU);
    EXPECT_EQ(m_pFrame->m_nHotItem, -1);
    EXPECT_EQ(m_pFrame->m_nHotTimer, 0u);
    EXPECT_EQ(LitPixels(kBarFile), 0);
}

// The remote-session flag comes from the menus' system table when the library starts.
TEST_F(ImageMenuFrameTest, InARemoteSessionXPLightsItsBarToo)
{
    static ImageMenuSystem remoteTable;
    remoteTable = FakeSystemTable();
    remoteTable.getSystemMetrics = [](int nIndex) {
        return nIndex == SM_REMOTESESSION ? 1 : FakeSystemTable().getSystemMetrics(nIndex);
    };
    FakeSystem().dwMajor = 5;
    FakeSystem().dwMinor = 1;
    FakeSystem().dwVersion = 0x0A280105;
    const ImageMenuSystem* pPrevious = SetMenuSystem(&remoteTable);
    m_system.Restart();
    EXPECT_EQ(CImageMenuLibrary::WinVersion(), kWinVersionXP);
    HitTest(Centre(BarItem(kBarFile)));
    EXPECT_EQ(m_pFrame->m_nHotItem, 0);
    EXPECT_NE(m_pFrame->m_nHotTimer, 0u);
    EXPECT_GT(LitPixels(kBarFile), 0);
    SetMenuSystem(pPrevious);
}

// ---- mnemonics and the popups ------------------------------------------------------------------

TEST_F(ImageMenuFrameTest, MenuCharExecutesTheItemWhoseMnemonicIsTyped)
{
    const struct
    {
        char ch;
        LRESULT nResult;
    } cases[] = {{'e', (2 << 16) | 1}, {'V', (2 << 16) | 2}, {'f', (2 << 16) | 0}, {'q', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(
            ::SendMessageA(m_pFrame->m_hWnd, WM_MENUCHAR, MAKEWPARAM(c.ch, MF_POPUP), reinterpret_cast<LPARAM>(m_hBar)),
            c.nResult)
            << c.ch;
}

TEST_F(ImageMenuFrameTest, AltFDropsTheFilePopupWithOwnerDrawnItems)
{
    const HMENU hFile = ::GetSubMenu(m_hBar, kBarFile);
    struct
    {
        bool bShown = false;
        bool bInLoop = false;
        int nIconColumn = 0;
        int nShownTicks = 0;
        RECT rcPressed{};
        HMENU hRecorded = NULL;
    } seen;
    m_pFrame->m_onLoopTick = [&](CTestFrame& frame) {
        HWND hMenuWnd = ShownMenuWindow();
        if (hMenuWnd == NULL)
            return false;
        seen.bShown = true;
        seen.bInLoop = frame.m_bInMenuLoop != FALSE;
        RECT rcItem{};
        ::GetMenuItemRect(frame.m_hWnd, hFile, 1, &rcItem); // Save: Open has the keyboard's selection
        RECT rcColumn = rcItem;
        rcColumn.right = rcColumn.left + 8;
        seen.nIconColumn = CountInWindow(hMenuWnd, rcColumn, IconColumnColour());
        // The window is shown before it is placed and painted: a few more ticks for that.
        if (seen.nIconColumn == 0 && ++seen.nShownTicks < 20)
            return false;
        seen.rcPressed = frame.m_DefaultImageMenu.GetBarItemRect();
        // The menu announced as it opened went to its window's record.
        if (const MenuWindowRecord* pRecord = FindMenuWindowRecord(hMenuWnd))
            seen.hRecorded = pRecord->hMenu;
        RECT rcShot{};
        ::GetWindowRect(frame.m_hWnd, &rcShot);
        TestSupport::SaveScreenArea(rcShot, TestSupport::ScreenshotPath("image-menu-frame-alt-f"));
        return true;
    };
    m_pFrame->SetTimer(kLoopTimer, 50);
    m_pFrame->PostMessage(WM_SYSCOMMAND, SC_KEYMENU, 'f');
    PumpUntil([&] { return m_pFrame->m_bLoopDone; });

    EXPECT_TRUE(seen.bShown);
    EXPECT_TRUE(seen.bInLoop);
    EXPECT_TRUE(AllItemsOwnerDrawn(hFile));
    EXPECT_EQ(seen.hRecorded, hFile); // announced as it opened, taken by its window's record
    EXPECT_GT(seen.nIconColumn, 0);
    // The style drew the pressed bar item (and kept its place for the popup's border).
    const RECT rcFile = BarItem(kBarFile);
    EXPECT_TRUE(::EqualRect(&seen.rcPressed, &rcFile));
    PumpUntil([&] { return ShownMenuWindow() == NULL; });
    EXPECT_FALSE(m_pFrame->m_bInMenuLoop);
}

TEST_F(ImageMenuFrameTest, NewSystemColoursReloadTheSharedImagesAtMostOnceInTwoSeconds)
{
    const struct
    {
        DWORD dwTicks;
        DWORD dwRefreshedAt;
    } cases[] = {{500000, 500000}, {502000, 500000}, {502001, 502001}};
    for (const auto& c : cases)
    {
        FakeSystem().dwTicks = c.dwTicks;
        ::SendMessageA(m_pFrame->m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
        EXPECT_EQ(CImageMenu::g_dwLastImageRefresh, c.dwRefreshedAt) << c.dwTicks;
    }
}

// ---- letting go of the menus -------------------------------------------------------------------

TEST_F(ImageMenuFrameTest, TheDestroyedFramesMenusAreDestroyedOnceAndForgotten)
{
    const HMENU hBar = m_hBar;
    const HMENU hFile = ::GetSubMenu(hBar, kBarFile);
    const HMENU hSystem = ::GetSystemMenu(m_pFrame->m_hWnd, FALSE);
    ASSERT_NE(CMenu::FromHandlePermanent(hSystem), nullptr);
    HMENU hMenuAtNcDestroy = hBar;
    BOOL bBarAliveAtNcDestroy = TRUE;
    m_pFrame->m_phMenuAtNcDestroy = &hMenuAtNcDestroy;
    m_pFrame->m_pbBarAliveAtNcDestroy = &bBarAliveAtNcDestroy;
    m_pFrame->DestroyWindow();
    ASSERT_TRUE(m_bDeleted);
    // The bar was taken off the window and destroyed before the window's end, so the system
    // had nothing of it left to destroy.
    EXPECT_EQ(hMenuAtNcDestroy, HMENU(NULL));
    EXPECT_FALSE(bBarAliveAtNcDestroy);
    EXPECT_FALSE(::IsMenu(hBar));
    EXPECT_FALSE(::IsMenu(hFile));
    // No object keeps a handle that could come to name another menu.
    EXPECT_EQ(CMenu::FromHandlePermanent(hBar), nullptr);
    EXPECT_EQ(CMenu::FromHandlePermanent(hFile), nullptr);
    EXPECT_EQ(CMenu::FromHandlePermanent(hSystem), nullptr);
}

TEST(ImageMenuFrameLeakTest, AFrameMadeAndDestroyedLeavesNoHandleBehind)
{
    ScopedMenuSystem system;
    auto cycle = [] {
        bool bDeleted = false;
        auto* pFrame = new CTestFrame(&bDeleted);
        ASSERT_TRUE(pFrame->LoadFrame(IDR_IMW_FRAME, WS_OVERLAPPEDWINDOW));
        pFrame->m_DefaultImageMenu.ApplyImages(pFrame->m_DefaultImageMenu.GetToolBarHolder(IDR_IMW_FRAME, NULL));
        pFrame->SetWindowPos(NULL, 80, 80, 480, 300, SWP_NOZORDER);
        pFrame->ShowWindow(SW_SHOW);
        pFrame->UpdateWindow();
        ::SendMessageA(pFrame->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(0, 0));
        pFrame->DestroyWindow();
        PumpUntil([] { return true; }, 1);
        ASSERT_TRUE(bDeleted);
    };
    cycle();
    const TestSupport::GuiHandleCounts before = TestSupport::CountGuiHandles();
    for (int i = 0; i < 3; ++i)
        cycle();
    const TestSupport::GuiHandleCounts after = TestSupport::CountGuiHandles();
    EXPECT_EQ(after.nGdiObjects, before.nGdiObjects);
    EXPECT_EQ(after.nWindows, before.nWindows);
    EXPECT_EQ(after.nMenus, before.nMenus);
}
