/*
 * Redraws single owner-drawn items of a window's menu bar so that the one under the mouse appears
 * lit. A hit test enters TrackHotBarItem, which compares the item under the point with the one lit
 * before, draws both through DrawBarItemState and starts a timer; the window's timer handler sends
 * further hit tests, which come back the same way until the mouse has left. The timer id and the
 * lit position belong to the caller and are changed by reference. A shared record pointer in
 * CImageMenu tells whether the lit item still stands as drawn.
 */
#include "MenuBarHotTracking.h"

#include "CImageMenu.h"
#include "CImageMenuItemData.h"
#include "CImageMenuLibrary.h"
#include "CImageMenuStyleManager.h"
#include "ImageMenuSystem.h"
#include "MenuGraphics.h"

namespace {

// NONCLIENTMETRICS as the menus ask for it: without the padded border of later systems.
constexpr UINT kNonClientMetricsSize = 340;
// The system call may write this many bytes into the structure, so it must be at least as large.
static_assert(sizeof(NONCLIENTMETRICSA) >= kNonClientMetricsSize);

constexpr UINT kHotTimerElapse = 100;

// The CImageMenu shown as hWnd's menu bar, or NULL (a child window's "menu" is its id).
CImageMenu* BarMenuOf(HWND hWnd)
{
    if (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD)
        return NULL;
    return CImageMenu::FromMenuHandle(::GetMenu(hWnd));
}

void StopHotTimer(HWND hWnd, UINT_PTR& nHotTimer)
{
    if (nHotTimer != 0)
    {
        KillFreeTimer(hWnd, nHotTimer);
        nHotTimer = 0;
    }
}

} // namespace

BOOL IsHotTrackingOn(int nWinVersion, BOOL bRemoteSession)
{
    return nWinVersion < kWinVersion2000 || bRemoteSession;
}

BOOL IsHotTrackingOn()
{
    const int nWinVersion = CImageMenuLibrary::WinVersion();
    const CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    // Without a style manager the session counts as local, and the version class alone decides.
    return IsHotTrackingOn(nWinVersion, pManager != nullptr && pManager->IsRemoteSession());
}

BOOL DrawBarItemState(HWND hWnd, HMENU hMenu, int nPos, UINT nState)
{
    // Position -1 means that no item is lit, so TrackHotBarItem can pass its old position without
    // testing it.
    if (nPos == -1)
        return FALSE;
    RECT rcItem{};
    if (!::GetMenuItemRect(hWnd, hMenu, static_cast<UINT>(nPos), &rcItem))
        return FALSE;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_TYPE | MIIM_DATA;
    if (!::GetMenuItemInfoA(hMenu, static_cast<UINT>(nPos), TRUE, &info) || !(info.fType & MFT_OWNERDRAW))
        return FALSE;

    // The menu bar lies outside the client area, so the DC has to cover the whole window.
    HDC hDC = ::GetWindowDC(hWnd);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    MenuSystem().systemParametersInfo(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0);
    HFONT hFont = ::CreateFontIndirectA(&metrics.lfMenuFont);
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);

    // GetMenuItemRect answers in screen coordinates, but the window DC starts at the window's
    // corner. An item at x = 120 in a window at x = 100 is drawn at x = 20.
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    ::OffsetRect(&rcItem, -rcWindow.left, -rcWindow.top);

    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = info.wID;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = nState;
    // For menus, WM_DRAWITEM carries the menu handle in hwndItem, and the drawing code casts it
    // back.
    draw.hwndItem = reinterpret_cast<HWND>(hMenu);
    draw.hDC = hDC;
    draw.rcItem = rcItem;
    draw.itemData = info.dwItemData;
    // Set for a normal redraw as well as a lit one. When the light moves, the old item is drawn
    // first and the new one second, so the record set last is that of the lit item.
    CImageMenu::g_pHotBarItemData = reinterpret_cast<CImageMenuItemData*>(info.dwItemData);
    ::SendMessageA(hWnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));

    ::SelectObject(hDC, hOldFont);
    ::DeleteObject(hFont);
    ::ReleaseDC(hWnd, hDC);
    return TRUE;
}

UINT BarItemState(HWND hWnd)
{
    // IsChild is false for the window itself, so focus on hWnd, or no focus at all, also gives
    // ODS_INACTIVE.
    return ::IsChild(hWnd, ::GetFocus()) ? 0 : ODS_INACTIVE;
}

LRESULT TrackHotBarItem(HWND hWnd, LRESULT nHit, POINT ptScreen, BOOL bInMenuLoop, UINT_PTR& nHotTimer, int& nHotItem)
{
    if (!IsHotTrackingOn())
        return nHit;
    const UINT nState = BarItemState(hWnd);
    CImageMenu* pMenu = BarMenuOf(hWnd);
    const HMENU hMenu = pMenu != NULL ? pMenu->m_hMenu : NULL;

    if (!bInMenuLoop && nHit == HTMENU && pMenu != NULL)
    {
        const int nItem = ::MenuItemFromPoint(hWnd, hMenu, ptScreen);
        // A point on the bar but on no item falls through to the code below, which puts the light
        // out as if the mouse had left.
        if (nItem != -1)
        {
            if (nItem != nHotItem)
            {
                DrawBarItemState(hWnd, hMenu, nHotItem, nState);
                if (!DrawBarItemState(hWnd, hMenu, nItem, nState | ODS_HOTLIGHT))
                {
                    // The old item has already been drawn normal, so no position may stay recorded
                    // as lit. A timer already running goes on, and the next hit test tries again.
                    nHotItem = -1;
                    return nHit;
                }
            }
            else
            {
                // Still lit unless something (the system's own bar painting) drew it normal.
                if (CImageMenu::g_pHotBarItemData != NULL)
                    return nHit;
                if (!DrawBarItemState(hWnd, hMenu, nItem, nState | ODS_HOTLIGHT))
                    return nHit;
            }
            // One timer serves the whole stay on the bar; moving from item to item does not start
            // another.
            if (nHotTimer == 0)
                nHotTimer = SetFreeTimer(hWnd, kHotTimerElapse);
            nHotItem = nItem;
            return nHit;
        }
    }

    if (nHotItem != -1)
    {
        DrawBarItemState(hWnd, hMenu, nHotItem, nState);
        nHotItem = -1;
    }
    StopHotTimer(hWnd, nHotTimer);
    return nHit;
}

void EndHotTracking(HWND hWnd, UINT_PTR& nHotTimer, int& nHotItem, UINT nState)
{
    // Both steps do nothing when no timer runs and no item is lit, so callers need not ask
    // IsHotTrackingOn first.
    StopHotTimer(hWnd, nHotTimer);
    if (nHotItem != -1)
    {
        if (CImageMenu* pMenu = BarMenuOf(hWnd))
            DrawBarItemState(hWnd, pMenu->m_hMenu, nHotItem, nState);
        nHotItem = -1;
    }
}

void ReleaseWindowMenus(HWND hWnd, CImageMenu& windowMenu, CImageMenu& systemMenu)
{
    if (windowMenu.m_hMenu != NULL)
    {
        // A menu still attached is destroyed by the system along with its window, so it is taken
        // off before DestroyMenu. For a child window GetMenu returns the control id, hence the
        // style test before the comparison.
        if (!(::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) && ::GetMenu(hWnd) == windowMenu.m_hMenu)
            ::SetMenu(hWnd, NULL);
        windowMenu.DestroyMenu();
    }
    systemMenu.DetachMenu();
}
