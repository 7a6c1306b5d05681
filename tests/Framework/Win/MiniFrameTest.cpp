// Mini frames on screen (Xvfb): a tool window with a small caption owned by the window it
// floats over, its MFS_ styles kept; the dock frame's styles follow its bars'.

#include <gtest/gtest.h>

#include "CMiniDockFrameWnd.h"
#include "CMiniFrameWnd.h"

namespace {

// Supplies a visible captioned window that owns the mini frames and gives their caption heights
// something to be compared with.
class MiniFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, NULL, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, NULL, NULL));
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    CWnd m_owner;
};

// Distance from the window's top edge to the top of its client area, so it counts the border as
// well as the caption. It would count a menu bar too, but the windows measured here have none.
int CaptionHeight(HWND hWnd)
{
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    POINT ptClient{0, 0};
    ::ClientToScreen(hWnd, &ptClient);
    return ptClient.y - rcWindow.top;
}

} // namespace

TEST_F(MiniFrameTest, AMiniFrameIsAToolWindowOwnedByItsParent)
{
    // Must come from the heap: the frame deletes itself when its window is destroyed, so an
    // automatic object would be destroyed twice.
    auto* pMini = new CMiniFrameWnd;
    const RECT rc = {100, 100, 260, 220};
    ASSERT_TRUE(
        pMini->Create(NULL, "Mini", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | MFS_SYNCACTIVE, rc, &m_owner));
    // Saved because pMini is dangling once DestroyWindow returns, while the last check still needs
    // the handle.
    const HWND hMini = pMini->m_hWnd;
    EXPECT_NE(pMini->GetExStyle() & WS_EX_TOOLWINDOW, 0u);
    EXPECT_NE(pMini->GetStyle() & MFS_SYNCACTIVE, 0u);
    EXPECT_EQ(::GetWindow(hMini, GW_OWNER), m_owner.m_hWnd);
    RECT rcWindow{};
    ::GetWindowRect(hMini, &rcWindow);
    EXPECT_EQ(rcWindow.left, 100);
    // The rectangle runs from 100 to 260, hence 160.
    EXPECT_EQ(rcWindow.right - rcWindow.left, 160);
    // The small caption of tool windows, lower than the owner's.
    EXPECT_LT(CaptionHeight(hMini), CaptionHeight(m_owner.m_hWnd));
    char title[16] = {};
    ::GetWindowTextA(hMini, title, sizeof title);
    EXPECT_STREQ(title, "Mini");
    // A frame: it deletes itself with its window.
    pMini->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hMini));
}

TEST_F(MiniFrameTest, TheDockFramesMoveFrameStyleFollowsItsBars)
{
    // Pairs a bar style with whether MFS_MOVEFRAME is expected: it is set for a bar without
    // CBRS_SIZE_DYNAMIC and left out for one that has it.
    const struct
    {
        DWORD dwBarStyle;
        bool bMoveFrame;
    } cases[] = {{0, true}, {CBRS_SIZE_DYNAMIC, false}};
    for (const auto& c : cases)
    {
        auto* pDock = new CMiniDockFrameWnd;
        ASSERT_TRUE(pDock->Create(&m_owner, c.dwBarStyle));
        const DWORD dwStyle = pDock->GetStyle();
        EXPECT_EQ((dwStyle & MFS_MOVEFRAME) != 0, c.bMoveFrame) << c.dwBarStyle;
        // Styles expected whichever bar style is passed; the comparison below needs every one of
        // these bits, not just some.
        const DWORD dwAlways =
            WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_4THICKFRAME | MFS_SYNCACTIVE | MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
        EXPECT_EQ(dwStyle & dwAlways, dwAlways) << c.dwBarStyle;
        EXPECT_NE(pDock->GetExStyle() & WS_EX_TOOLWINDOW, 0u);
        EXPECT_EQ(::GetWindow(pDock->m_hWnd, GW_OWNER), m_owner.m_hWnd);
        // Also frees pDock, so each round needs a new frame.
        pDock->DestroyWindow();
    }
}

TEST(MiniFrameClassTest, BothAreCreatableAtRunTime)
{
    for (CRuntimeClass* pClass : {RUNTIME_CLASS(CMiniFrameWnd), RUNTIME_CLASS(CMiniDockFrameWnd)})
    {
        // CreateObject only constructs the object and makes no window. No window destruction will
        // free it, so it is deleted by hand below.
        CObject* pObject = pClass->CreateObject();
        ASSERT_NE(pObject, nullptr) << pClass->m_lpszClassName;
        EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)));
        delete pObject;
    }
    EXPECT_STREQ(RUNTIME_CLASS(CMiniDockFrameWnd)->m_pBaseClass->m_lpszClassName, "CMiniFrameWnd");
}
