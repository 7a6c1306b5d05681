// The menu-aware MDI set on screen (Xvfb): an MDI frame whose two children come from a
// multiple-document template with an owner-drawn shared menu (the toolbar's images on its
// commands), a mini frame and a mini dock frame over it. The frame shows the shared menu drawn
// by the style, the mini frame's system menu drops owner-drawn, everything goes with the frame
// and the template, and 50 such cycles leave the handle counts where they were.

#include <gtest/gtest.h>

#include "CDocument.h"
#include "CImageMenuDialog.h"
#include "CImageMenuItemData.h"
#include "CImageMenuMDIChildWnd.h"
#include "CImageMenuMDIFrameWnd.h"
#include "CImageMenuMiniDockFrameWnd.h"
#include "CImageMenuMiniFrameWnd.h"
#include "CImageMenuMultiDocTemplate.h"
#include "CView.h"
#include "CWinApp.h"
#include "GuiHandleCounts.h"
#include "ImageMenuWindowResources.h"
#include "MenuWindowTestSupport.h"
#include "Screenshot.h"

using namespace ImageMenuTesting;
using namespace MenuWindowTesting;

namespace {

class CSheetDoc : public CDocument
{
    DECLARE_DYNCREATE(CSheetDoc)
};
IMPLEMENT_DYNCREATE(CSheetDoc, CDocument)

class CSheetView : public CView
{
    DECLARE_DYNCREATE(CSheetView)

public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CSheetView, CView)

// One MDI set: the template, the frame with two documents, a mini frame and a mini dock frame.
struct MdiSet
{
    CWinApp app{"Menu MDI application"};
    CImageMenuMultiDocTemplate docTemplate{IDR_IMW_DOCUMENT, RUNTIME_CLASS(CSheetDoc),
                                           RUNTIME_CLASS(CImageMenuMDIChildWnd), RUNTIME_CLASS(CSheetView)};
    CImageMenuMDIFrameWnd* pFrame = nullptr;
    CImageMenuMDIChildWnd* pChildren[2] = {};
    CImageMenuMiniFrameWnd* pMini = nullptr;
    CImageMenuMiniDockFrameWnd* pDock = nullptr;

    void Make()
    {
        pFrame = new CImageMenuMDIFrameWnd;
        ASSERT_TRUE(pFrame->LoadFrame(IDR_IMW_MDIFRAME, WS_OVERLAPPEDWINDOW));
        pFrame->SetWindowPos(NULL, 60, 60, 560, 380, SWP_NOZORDER);
        pFrame->ShowWindow(SW_SHOW);
        app.m_pMainWnd = pFrame;
        for (auto*& pChild : pChildren)
        {
            CDocument* pDoc = docTemplate.OpenDocumentFile(NULL);
            ASSERT_NE(pDoc, nullptr);
            POSITION pos = pDoc->GetFirstViewPosition();
            pChild = DYNAMIC_DOWNCAST(CImageMenuMDIChildWnd, pDoc->GetNextView(pos)->GetParentFrame());
            ASSERT_NE(pChild, nullptr);
        }
        pMini = new CImageMenuMiniFrameWnd;
        const RECT rcMini = {640, 80, 800, 200};
        ASSERT_TRUE(pMini->Create(NULL, "Mini", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, rcMini, pFrame));
        pDock = new CImageMenuMiniDockFrameWnd;
        ASSERT_TRUE(pDock->Create(pFrame, 0));
        pDock->SetWindowPos(NULL, 640, 240, 160, 100, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ::RedrawWindow(pFrame->m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

    // The frame takes its children and the mini frames it owns along. It stops being the main
    // window first, or its end would post the thread a WM_QUIT.
    void DestroyWindows()
    {
        app.m_pMainWnd = NULL;
        if (pFrame != nullptr && ::IsWindow(pFrame->m_hWnd))
            pFrame->DestroyWindow();
    }

    ~MdiSet() { DestroyWindows(); }
};

// What a thread timer saw of the menu loop: the menu window and the owner-drawn icon column.
struct SystemMenuProbe
{
    static inline HWND s_hOwner = NULL;
    static inline int s_nIconColumn = 0;
    static inline int s_nTicks = 0;
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND hMenuWnd = ShownMenuWindow();
        if (hMenuWnd != NULL)
        {
            const HMENU hSystem = ::GetSystemMenu(s_hOwner, FALSE);
            RECT rcItem{};
            ::GetMenuItemRect(s_hOwner, hSystem, static_cast<UINT>(::GetMenuItemCount(hSystem) - 1), &rcItem);
            rcItem.right = rcItem.left + 8;
            s_nIconColumn = CountInWindow(hMenuWnd, rcItem, IconColumnColour());
            if (s_nIconColumn > 0)
            {
                RECT rcShot{};
                ::GetWindowRect(hMenuWnd, &rcShot);
                RECT rcOwner{};
                ::GetWindowRect(s_hOwner, &rcOwner);
                ::UnionRect(&rcShot, &rcShot, &rcOwner);
                TestSupport::SaveScreenArea(rcShot, TestSupport::ScreenshotPath("image-menu-mini-frame-system-menu"));
            }
        }
        if (s_nIconColumn > 0 || ++s_nTicks > 100)
            ::EndMenu();
    }
};

class ImageMenuMdiTest : public ::testing::Test
{
protected:
    void SetUp() override { UseBarScheme(m_system); }
    ScopedMenuSystem m_system;
};

} // namespace

TEST_F(ImageMenuMdiTest, TheFrameShowsTheTemplatesOwnerDrawnMenuAndTheMiniFramesSystemMenuIsOwnerDrawn)
{
    const HMENU hShared = [] {
        MdiSet set;
        set.Make();
        if (::testing::Test::HasFatalFailure())
            return HMENU(NULL);
        CImageMenuMDIFrameWnd* pFrame = set.pFrame;
        const HMENU hMenu = set.docTemplate.m_hMenuShared;

        // The active child lends the frame the template's menu, which its CImageMenu draws.
        EXPECT_EQ(set.docTemplate.m_ImageMenuShared.m_hMenu, hMenu);
        EXPECT_EQ(::GetMenu(pFrame->m_hWnd), hMenu);
        EXPECT_EQ(pFrame->MDIGetActive(), set.pChildren[1]);
        EXPECT_TRUE(AllItemsOwnerDrawn(hMenu));
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        {
            RECT rcItem{};
            ::GetMenuItemRect(pFrame->m_hWnd, hMenu, static_cast<UINT>(i), &rcItem);
            EXPECT_GT(CountInWindow(pFrame->m_hWnd, rcItem, kBar), 0) << "bar item " << i;
        }
        // The toolbar of the template's id gave its commands their images.
        CImageMenu* pOwner = nullptr;
        int nPos = -1;
        EXPECT_TRUE(set.docTemplate.m_ImageMenuShared.FindCommand(ID_IMW_SAVE, pOwner, nPos));
        if (pOwner != nullptr)
        {
            EXPECT_EQ(pOwner->m_ItemDataArray[nPos]->m_nImageIndex, 3);
            EXPECT_NE(pOwner->m_ItemDataArray[nPos]->m_pImages, nullptr);
        }

        // Each window holds its own system menu.
        CWnd* windows[] = {pFrame, set.pChildren[0], set.pChildren[1], set.pMini, set.pDock};
        EXPECT_EQ(pFrame->m_SystemImageMenu.m_hMenu, ::GetSystemMenu(pFrame->m_hWnd, FALSE));
        EXPECT_EQ(set.pChildren[0]->m_SystemImageMenu.m_hMenu, ::GetSystemMenu(set.pChildren[0]->m_hWnd, FALSE));
        EXPECT_EQ(set.pMini->m_SystemImageMenu.m_hMenu, ::GetSystemMenu(set.pMini->m_hWnd, FALSE));
        EXPECT_EQ(set.pDock->m_SystemImageMenu.m_hMenu, ::GetSystemMenu(set.pDock->m_hWnd, FALSE));

        // Alt+Space on the mini frame drops its system menu, owner-drawn.
        TestSupport::SaveScreenshot(NULL, "image-menu-mdi-frame");
        SystemMenuProbe::s_hOwner = set.pMini->m_hWnd;
        SystemMenuProbe::s_nIconColumn = 0;
        SystemMenuProbe::s_nTicks = 0;
        const UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, &SystemMenuProbe::OnTick);
        set.pMini->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, ' ');
        ::KillTimer(NULL, nTimer);
        EXPECT_GT(SystemMenuProbe::s_nIconColumn, 0);
        EXPECT_TRUE(AllItemsOwnerDrawn(::GetSystemMenu(set.pMini->m_hWnd, FALSE)));

        HWND handles[5] = {};
        for (int i = 0; i < 5; ++i)
            handles[i] = windows[i]->m_hWnd;
        const HMENU hFrameMenu = pFrame->m_DefaultImageMenu.m_hMenu;
        set.DestroyWindows();
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_FALSE(::IsWindow(handles[i])) << i;
            EXPECT_EQ(CWnd::FromHandlePermanent(handles[i]), nullptr) << i;
        }
        // The frame's own menu went with it; the template's stays the template's.
        EXPECT_FALSE(::IsMenu(hFrameMenu));
        EXPECT_TRUE(::IsMenu(hMenu));
        EXPECT_EQ(set.docTemplate.GetFirstDocPosition(), nullptr);
        return hMenu;
    }();
    ASSERT_NE(hShared, HMENU(NULL));
    EXPECT_FALSE(::IsMenu(hShared)); // destroyed once, with its template
    EXPECT_EQ(CMenu::FromHandlePermanent(hShared), nullptr);
}

TEST_F(ImageMenuMdiTest, FiftyCyclesLeaveNoHandleBehind)
{
    auto cycle = [] {
        MdiSet set;
        set.Make();
    };
    cycle();
    ASSERT_FALSE(HasFatalFailure());
    const TestSupport::GuiHandleCounts before = TestSupport::CountGuiHandles();
    for (int i = 0; i < 50 && !HasFatalFailure(); ++i)
        cycle();
    const TestSupport::GuiHandleCounts after = TestSupport::CountGuiHandles();
    EXPECT_EQ(after.nGdiObjects, before.nGdiObjects);
    EXPECT_EQ(after.nWindows, before.nWindows);
    EXPECT_EQ(after.nMenus, before.nMenus);
}

TEST(ImageMenuMdiClassTest, RunTimeRecordsCarryTheirOwnNames)
{
    ScopedMenuSystem system;
    const struct
    {
        CRuntimeClass* pClass;
        const char* pszName;
        CRuntimeClass* pBase;
        bool bCreatable;
    } cases[] = {
        {RUNTIME_CLASS(CImageMenuMDIFrameWnd), "CImageMenuMDIFrameWnd", RUNTIME_CLASS(CMDIFrameWnd), false},
        {RUNTIME_CLASS(CImageMenuMDIChildWnd), "CImageMenuMDIChildWnd", RUNTIME_CLASS(CMDIChildWnd), true},
        {RUNTIME_CLASS(CImageMenuMiniFrameWnd), "CImageMenuMiniFrameWnd", RUNTIME_CLASS(CMiniFrameWnd), true},
        {RUNTIME_CLASS(CImageMenuMiniDockFrameWnd), "CImageMenuMiniDockFrameWnd", RUNTIME_CLASS(CMiniDockFrameWnd),
         true},
        {RUNTIME_CLASS(CImageMenuDialog), "CImageMenuDialog", RUNTIME_CLASS(CDialog), false},
        {RUNTIME_CLASS(CImageMenuMultiDocTemplate), "CImageMenuMultiDocTemplate", RUNTIME_CLASS(CMultiDocTemplate),
         false},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.pClass->m_lpszClassName, c.pszName);
        EXPECT_EQ(c.pClass->m_pBaseClass, c.pBase) << c.pszName;
        EXPECT_EQ(c.pClass->m_pfnCreateObject != nullptr, c.bCreatable) << c.pszName;
        if (!c.bCreatable)
            continue;
        CObject* pObject = c.pClass->CreateObject();
        ASSERT_NE(pObject, nullptr) << c.pszName;
        EXPECT_TRUE(pObject->IsKindOf(c.pClass)) << c.pszName;
        delete pObject;
    }
}
