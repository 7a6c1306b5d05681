// Owner-drawn menu items reach the menu object that owns the top menu when the menu that
// holds them has none: a tracked popup with a cascading submenu, and a frame whose bar is
// given an owner-drawing object by its own Create (reached from LoadFrame).

#include <gtest/gtest.h>

#include <vector>

#include "CFrameWnd.h"
#include "CMenu.h"
#include "CWnd.h"
#include "DocViewTestResources.h"

namespace {

enum : UINT
{
    ID_OD_FIRST = 5400,
    ID_OD_SECOND,
    ID_OD_INNER_A,
    ID_OD_INNER_B
};
constexpr UINT_PTR kOwnerDrawTimer = 5401;
constexpr int kMaxTicks = 60;

// Records every item it is asked to measure or draw.
class CRecordingMenu : public CMenu
{
public:
    struct Drawn
    {
        HMENU hHolder;
        UINT itemID;
    };
    std::vector<UINT> measured;
    std::vector<Drawn> drawn;

    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        measured.push_back(mis->itemID);
        mis->itemWidth = 80;
        mis->itemHeight = 18;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        drawn.push_back({reinterpret_cast<HMENU>(dis->hwndItem), dis->itemID});
        ::FillRect(dis->hDC, &dis->rcItem,
                   static_cast<HBRUSH>(::GetStockObject((dis->itemState & ODS_SELECTED) ? BLACK_BRUSH : WHITE_BRUSH)));
    }

    bool WasMeasured(UINT id) const
    {
        for (UINT m : measured)
            if (m == id)
                return true;
        return false;
    }
    bool WasDrawnIn(HMENU hHolder, UINT id) const
    {
        for (const Drawn& d : drawn)
            if (d.hHolder == hHolder && d.itemID == id)
                return true;
        return false;
    }
};

UINT LowBits(HMENU hMenu)
{
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(hMenu));
}

// Posts its keys into the open menu, one a tick, and ends the menu when done is true or after
// kMaxTicks ticks whatever happens.
class CKeyScript
{
public:
    std::vector<UINT> keys;
    int ticks = 0;
    bool (*done)(void*) = nullptr;
    void* context = nullptr;

    void Tick(HWND hTarget)
    {
        ++ticks;
        const size_t step = static_cast<size_t>(ticks - 1);
        if (step < keys.size())
            ::PostMessageA(hTarget, WM_KEYDOWN, keys[step], 1);
        else if (ticks >= kMaxTicks || (done != nullptr && done(context)))
            ::EndMenu();
    }
};

class CScriptedOwner : public CWnd
{
public:
    CKeyScript script;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent == kOwnerDrawTimer)
            script.Tick(m_hWnd);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedOwner, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

LPCTSTR ItemData(UINT_PTR value)
{
    return reinterpret_cast<LPCTSTR>(value);
}

} // namespace

TEST(OwnerDrawMenuTest, TrackedPopupAndItsCascadingSubmenuAreDrawnByTheTopObject)
{
    CScriptedOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, NULL, "owner-draw owner", WS_POPUP | WS_VISIBLE, 40, 40, 200, 150, NULL, NULL));

    CRecordingMenu top;
    ASSERT_TRUE(top.CreatePopupMenu());
    HMENU hInner = ::CreatePopupMenu(); // no object: the top's object draws its items
    ASSERT_NE(hInner, HMENU(NULL));
    ::AppendMenuA(hInner, MF_OWNERDRAW, ID_OD_INNER_A, ItemData(3));
    ::AppendMenuA(hInner, MF_OWNERDRAW, ID_OD_INNER_B, ItemData(4));
    top.AppendMenu(MF_OWNERDRAW, ID_OD_FIRST, ItemData(1));
    top.AppendMenu(MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(hInner), ItemData(2));
    ASSERT_EQ(CMenu::FromHandlePermanent(hInner), nullptr);

    // Down, Down: the popup item; Right opens the submenu, Down moves in it.
    owner.script.keys = {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN};
    owner.script.context = &top;
    owner.script.done = [](void* p) {
        auto* menu = static_cast<CRecordingMenu*>(p);
        return menu->drawn.size() >= 4;
    };
    owner.SetTimer(kOwnerDrawTimer, 30, NULL);
    top.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, 60, 60, &owner);
    owner.KillTimer(kOwnerDrawTimer);

    EXPECT_TRUE(top.WasMeasured(ID_OD_FIRST));
    EXPECT_TRUE(top.WasMeasured(LowBits(hInner))) << "a popup item is known by its submenu handle";
    EXPECT_TRUE(top.WasMeasured(ID_OD_INNER_A));
    EXPECT_TRUE(top.WasMeasured(ID_OD_INNER_B));
    EXPECT_TRUE(top.WasDrawnIn(top.m_hMenu, ID_OD_FIRST));
    EXPECT_TRUE(top.WasDrawnIn(top.m_hMenu, LowBits(hInner)));
    EXPECT_TRUE(top.WasDrawnIn(hInner, ID_OD_INNER_A)) << "the submenu has no object of its own";
    EXPECT_TRUE(top.WasDrawnIn(hInner, ID_OD_INNER_B));
    owner.DestroyWindow();
}

namespace {

// Builds its bar from a menu object it keeps, all of whose items are owner-drawn.
class COwnerDrawBarFrame : public CFrameWnd
{
public:
    CRecordingMenu m_bar;
    CKeyScript script;
    int createCalls = 0;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) override
    {
        ++createCalls;
        if (lpszMenuName != NULL && m_bar.LoadMenu(lpszMenuName))
            MakeOwnerDrawn(m_bar.m_hMenu);
        if (!CFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, NULL, dwExStyle, pContext))
            return FALSE;
        ::SetMenu(m_hWnd, m_bar.m_hMenu);
        return TRUE;
    }

    // The frame deletes itself; the bar is its object's, not the window's, to destroy.
    void PostNcDestroy() override
    {
        m_bar.Detach();
        CFrameWnd::PostNcDestroy();
    }

    static void MakeOwnerDrawn(HMENU hMenu)
    {
        const int count = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < count; ++i)
        {
            HMENU hSub = ::GetSubMenu(hMenu, i);
            const UINT_PTR id = hSub != NULL ? reinterpret_cast<UINT_PTR>(hSub) : ::GetMenuItemID(hMenu, i);
            const UINT flags = MF_BYPOSITION | MF_OWNERDRAW | (hSub != NULL ? MF_POPUP : 0);
            ::ModifyMenuA(hMenu, i, flags, id, ItemData(100 + i));
            if (hSub != NULL)
                MakeOwnerDrawn(hSub);
        }
    }

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent == kOwnerDrawTimer)
            script.Tick(m_hWnd);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDrawBarFrame, CFrameWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

} // namespace

TEST(OwnerDrawMenuTest, AFrameFromLoadFrameDrawsItsBarAndDroppedPopupThroughItsObject)
{
    auto* pFrame = new COwnerDrawBarFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_DV_FRAME, WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(pFrame->createCalls, 1) << "LoadFrame creates through the frame's own Create";
    HWND hFrame = pFrame->m_hWnd;
    CRecordingMenu& bar = pFrame->m_bar;
    ASSERT_EQ(::GetMenu(hFrame), bar.m_hMenu);
    HMENU hCommands = ::GetSubMenu(bar.m_hMenu, 0);
    ASSERT_NE(hCommands, HMENU(NULL));

    pFrame->SetWindowPos(NULL, 50, 50, 400, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    pFrame->UpdateWindow();
    ::DrawMenuBar(hFrame);
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    EXPECT_TRUE(bar.WasMeasured(LowBits(hCommands))) << "bar items are popups, known by their handles";
    EXPECT_TRUE(bar.WasDrawnIn(bar.m_hMenu, LowBits(hCommands)));

    // The keyboard opens the bar (its first item), Down drops the popup and moves in it.
    pFrame->script.keys = {VK_DOWN, VK_DOWN};
    pFrame->script.context = pFrame;
    pFrame->script.done = [](void* p) {
        auto* frame = static_cast<COwnerDrawBarFrame*>(p);
        return frame->m_bar.WasDrawnIn(::GetSubMenu(frame->m_bar.m_hMenu, 0), ID_DV_SHARED_COMMAND);
    };
    pFrame->SetTimer(kOwnerDrawTimer, 30, NULL);
    pFrame->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 0);
    pFrame->KillTimer(kOwnerDrawTimer);

    EXPECT_TRUE(bar.WasMeasured(ID_DV_DOC_COMMAND));
    EXPECT_TRUE(bar.WasDrawnIn(hCommands, ID_DV_DOC_COMMAND)) << "the popup has no object of its own";
    EXPECT_TRUE(bar.WasDrawnIn(hCommands, ID_DV_SHARED_COMMAND));
    pFrame->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hFrame));
}
