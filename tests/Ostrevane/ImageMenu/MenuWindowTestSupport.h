#pragma once
// What the menu-aware window tests share: the scheme they run on (the menu tests' fake system
// with a bar colour no system draws), pixels read from a window's own surface, a bounded
// message pump and the menu window on screen.

#include <windows.h>

#include <functional>

#include "ImageMenuTestSystem.h"
#include "MenuColors.h"

namespace MenuWindowTesting {

// COLOR_MENU of the tests' scheme: only the owner-drawn items paint it.
constexpr COLORREF kBar = RGB(200, 230, 170);
// What the flat look paints: a lit bar item (selection S), the icon column of popups (K).
inline COLORREF LitColour()
{
    return MixColor70(ImageMenuTesting::kHighlight, ImageMenuTesting::kWindow);
}
inline COLORREF IconColumnColour()
{
    return MixColor86(kBar, ImageMenuTesting::kWindow);
}

// The fake system with kBar as the menu colour, the library restarted on it.
inline void UseBarScheme(ImageMenuTesting::ScopedMenuSystem& system)
{
    ImageMenuTesting::FakeSystem().colours[COLOR_MENU] = kBar;
    system.Restart();
}

// How many pixels of rcScreen (screen coordinates) show cr, read from hWnd's window surface.
inline int CountInWindow(HWND hWnd, const RECT& rcScreen, COLORREF cr)
{
    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    HDC hDC = ::GetWindowDC(hWnd);
    int n = 0;
    for (int y = rcScreen.top; y < rcScreen.bottom; ++y)
        for (int x = rcScreen.left; x < rcScreen.right; ++x)
            n += ::GetPixel(hDC, x - rcWindow.left, y - rcWindow.top) == cr ? 1 : 0;
    ::ReleaseDC(hWnd, hDC);
    return n;
}

// Dispatches this thread's messages until done() says so, waiting at most 50 ms at a time
// and giving up after nMaxWaits waits. The last answer of done().
inline bool PumpUntil(const std::function<bool()>& done, int nMaxWaits = 200)
{
    for (int i = 0; i < nMaxWaits; ++i)
    {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (done())
            return true;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
    }
    return done();
}

// The menu window on screen, or NULL.
inline HWND ShownMenuWindow()
{
    HWND hMenuWnd = ::FindWindowA("#32768", NULL);
    return hMenuWnd != NULL && ::IsWindowVisible(hMenuWnd) ? hMenuWnd : NULL;
}

// TRUE when every item of hMenu is owner-drawn.
inline bool AllItemsOwnerDrawn(HMENU hMenu)
{
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        if (!::GetMenuItemInfoA(hMenu, static_cast<UINT>(i), TRUE, &info) || !(info.fType & MFT_OWNERDRAW))
            return false;
    }
    return nCount > 0;
}

} // namespace MenuWindowTesting
