// A popup dropped from an owner-drawn menu bar joins the pressed bar item: a test window
// whose bar is a CImageMenu (it routes WM_MEASUREITEM, WM_DRAWITEM and WM_INITMENUPOPUP to
// the menus, as the library expects of a menu-aware window) drops "&File" with Alt+F; the
// popup's top edge under the item is the menu colour, 1 pixel short at each end, and the rest
// of the edge is the frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CImageMenu.h"
#include "CWnd.h"
#include "ImageMenuTestResources.h"
#include "ImageMenuTestSystem.h"
#include "MenuColors.h"
#include "MenuWindowHarness.h"
#include "MenuWindowProc.h"
#include "MenuWindowRecord.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"

using namespace ImageMenuTesting;

namespace {

// The same shade that the flat look's pressed bar item has as its frame in ImageMenuDrawTest.
const COLORREF kFrame = ScaleColor(128, kMenu);

// The system's menu loop is modal but still dispatches timers, so m_onTick can look at the popup
// while it is open.
class CBarWindow : public CWnd
{
public:
    static constexpr UINT_PTR kLoopTimer = 9;
    // At the 25 ms the test sets, 400 ticks give the popup about ten seconds.
    static constexpr int kMaxTicks = 400;

    CImageMenu m_bar;
    std::function<bool(int)> m_onTick;
    int m_nTicks = 0;

    BOOL Create()
    {
        if (!m_bar.LoadMenu(IDR_IMT_MENU))
            return FALSE;
        if (!CreateEx(0, NULL, "bar window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 360, 260, 420, 300, NULL, NULL))
            return FALSE;
        ::SetMenu(m_hWnd, m_bar.m_hMenu);
        ::DrawMenuBar(m_hWnd);
        return TRUE;
    }

protected:
    // A measure message the menus do not claim falls through to CWnd, as does WM_INITMENUPOPUP
    // after the menu has handled it. Only the loop timer is fully consumed.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
            case WM_MEASUREITEM: {
                const MSG msg = {m_hWnd, message, wParam, lParam, 0, {}};
                if (CImageMenu::OnMeasureItem(&msg))
                    return TRUE;
                break;
            }
            case WM_INITMENUPOPUP:
                CImageMenu::OnInitMenuPopup(m_hWnd, CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
                break;
            case WM_TIMER:
                if (wParam == kLoopTimer)
                {
                    ++m_nTicks;
                    // An empty m_onTick counts as not done, so the ticks run on to the limit.
                    const bool bDone = m_onTick && m_onTick(m_nTicks);
                    if (bDone || m_nTicks >= kMaxTicks)
                    {
                        KillTimer(kLoopTimer);
                        // On a timeout the menu has to be closed here, or its modal loop would
                        // keep DispatchMessageA from returning to PumpUntil. A callback that
                        // reports done has closed it already.
                        if (!bDone)
                            ::EndMenu();
                    }
                    return 0;
                }
                break;
            default:
                break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// GetMessageA blocks on an empty queue, so done() is looked at again only after another message;
// the running timer supplies them. WM_QUIT ends the loop too.
void PumpUntil(const std::function<bool()>& done, int nMaxMessages = 100000)
{
    MSG msg;
    for (int i = 0; i < nMaxMessages && !done(); ++i)
    {
        if (!::GetMessageA(&msg, NULL, 0, 0))
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace

TEST(ImageMenuBarJoinTest, APopupDroppedFromTheBarJoinsThePressedItem)
{
    TestSupport::ScriptedMessageBoxes boxes;
    ScopedMenuSystem system;
    CMenuBackdrop backdrop;
    ASSERT_TRUE(backdrop.Create());
    CBarWindow window;
    ASSERT_TRUE(window.Create());
    ::SetForegroundWindow(window.m_hWnd);
    window.UpdateWindow();

    // Filled during the tick and checked after the loop, because the popup window is gone by then.
    struct
    {
        bool bSeen = false;
        RECT rcBarItem = {};
        RECT rcPopup = {};
        HMENU hRecordMenu = NULL;
        std::unique_ptr<ScreenGrab> pGrab;
    } seen;
    CImageMenu* pFile = CImageMenu::FromMenuHandle(::GetSubMenu(window.m_bar.m_hMenu, 0));
    ASSERT_NE(pFile, nullptr);
    bool bLoopEnded = false;
    int nShownAt = 0;
    window.m_onTick = [&](int nTick) {
        HWND hMenuWnd = ShownMenuWindow();
        if (hMenuWnd == NULL)
            return false;
        // Ticks count from 1, so 0 can mean that no popup has been seen yet.
        if (nShownAt == 0)
            nShownAt = nTick;
        MenuWindowRecord* pRecord = FindMenuWindowRecord(hMenuWnd);
        // Waits four more ticks, about 100 ms, for the popup to be placed and painted: first seen
        // at tick 3, it is grabbed at tick 7 at the earliest.
        if (nTick < nShownAt + 4 || pRecord == nullptr || !pRecord->bShown)
            return false;
        seen.bSeen = true;
        seen.rcBarItem = window.m_bar.m_rcBarItem;
        ::GetWindowRect(hMenuWnd, &seen.rcPopup);
        seen.hRecordMenu = pRecord->hMenu;
        seen.pGrab = std::make_unique<ScreenGrab>(hMenuWnd);
        RECT rcShot = seen.rcPopup;
        ::UnionRect(&rcShot, &rcShot, &seen.rcBarItem);
        ::InflateRect(&rcShot, 20, 20);
        TestSupport::SaveScreenArea(rcShot, TestSupport::ScreenshotPath("image-menu-bar-join"));
        ::EndMenu();
        return true;
    };
    window.SetTimer(CBarWindow::kLoopTimer, 25, NULL);
    // Posted, not sent, so that the menu loop starts inside PumpUntil with the timer already set.
    window.PostMessage(WM_SYSCOMMAND, SC_KEYMENU, 'f'); // Alt+F
    PumpUntil([&] { return seen.bSeen || window.m_nTicks >= CBarWindow::kMaxTicks; });
    bLoopEnded = true;
    window.KillTimer(CBarWindow::kLoopTimer);

    // Must stop the test here, since pGrab is null if the popup never showed.
    ASSERT_TRUE(seen.bSeen) << "the popup never showed";
    EXPECT_EQ(seen.hRecordMenu, pFile->m_hMenu);
    ASSERT_FALSE(::IsRectEmpty(&seen.rcBarItem)) << "the pressed bar item was drawn";
    const ScreenGrab& grab = *seen.pGrab;
    // The join, in the popup's coordinates, along its top edge.
    const int nLeft = std::max(seen.rcBarItem.left, seen.rcPopup.left) - seen.rcPopup.left;
    // Both ends are clipped to the popup. An item from 100 to 150 over a popup from 98 to 300
    // gives 2 and 52: columns 3 to 50 must be the menu colour, 2 and 51 the frame.
    const int nRight = std::min(seen.rcBarItem.right, seen.rcPopup.right) - seen.rcPopup.left;
    // Guarantees at least three columns for the loop below, which would otherwise pass without
    // looking at a pixel.
    ASSERT_GT(nRight - nLeft, 4);
    EXPECT_LT(seen.rcPopup.top, seen.rcBarItem.bottom) << "the popup overlaps the item's last row";
    int nWrong = 0;
    for (int x = nLeft + 1; x < nRight - 1; ++x)
        nWrong += grab.Pixel(x, 0) == kMenu ? 0 : 1;
    EXPECT_EQ(nWrong, 0) << "the edge under the item is the menu colour";
    EXPECT_EQ(grab.Pixel(nLeft, 0), kFrame) << "1 pixel short at the left";
    EXPECT_EQ(grab.Pixel(nRight - 1, 0), kFrame) << "1 pixel short at the right";
    EXPECT_EQ(grab.Pixel(nRight + 2, 0), kFrame) << "the frame beyond the item";
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(bLoopEnded);
    window.DestroyWindow();
    backdrop.DestroyWindow();
}
