#pragma once
// Tracked popups on screen (Xvfb) for the menu-window tests: a backdrop painted in one known
// colour under the menus (so the shadow's pixels can be computed), a host window that owns
// the popups, tracks them and runs a callback on a timer inside the menu loop, and a grab of
// the screen around the menu window.

#include <windows.h>

#include <functional>

#include "CImageMenu.h"
#include "CWnd.h"
#include "MenuCanvas.h"
#include "PanelsIds.h"

namespace ImageMenuTesting {

// The colour under every tracked menu.
constexpr COLORREF kUnderMenus = RGB(40, 160, 90);
// The backdrop covers this screen area; the menus are tracked inside it.
const RECT kBackdropArea = {300, 200, 1100, 900};
const POINT kTrackPoint = {800, 700};

class CMenuBackdrop : public CWnd
{
public:
    // Made, and on the screen (a fresh X server maps new windows a little later), within 10 s.
    BOOL Create()
    {
        if (!CreateEx(WS_EX_TOOLWINDOW, NULL, "menu backdrop", WS_POPUP | WS_VISIBLE, kBackdropArea.left,
                      kBackdropArea.top, kBackdropArea.right - kBackdropArea.left,
                      kBackdropArea.bottom - kBackdropArea.top, NULL, NULL))
            return FALSE;
        UpdateWindow();
        const DWORD dwStart = ::GetTickCount();
        while (!IsOnScreen())
        {
            if (::GetTickCount() - dwStart > 10000)
                return FALSE;
            // Wakes for any message or after 20 ms, whichever comes first.
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
            MSG msg;
            while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        return TRUE;
    }

    static bool IsOnScreen()
    {
        const POINT probes[] = {{kBackdropArea.left + 5, kBackdropArea.top + 5},
                                {kTrackPoint.x - 150, kTrackPoint.y - 100},
                                {kBackdropArea.right - 5, kBackdropArea.bottom - 5}};
        HDC hScreen = ::GetDC(NULL);
        bool bAll = true;
        for (const POINT& pt : probes)
            bAll = bAll && ::GetPixel(hScreen, pt.x, pt.y) == kUnderMenus;
        ::ReleaseDC(NULL, hScreen);
        return bAll;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND)
        {
            RECT rc{};
            ::GetClientRect(m_hWnd, &rc);
            HBRUSH hBrush = ::CreateSolidBrush(kUnderMenus);
            ::FillRect(reinterpret_cast<HDC>(wParam), &rc, hBrush);
            ::DeleteObject(hBrush);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Owns and tracks popups. The callback runs every tick inside the menu loop with the tick
// number; it returns true when it is done (and has ended the menu). After kMaxTicks the menu
// is ended whatever happens.
class CMenuHost : public CWnd
{
public:
    static constexpr UINT_PTR kLoopTimer = 7;
    static constexpr int kMaxTicks = 400; // 25 ms each

    using TickFn = std::function<bool(int nTick)>;

    BOOL Create()
    {
        return CreateEx(WS_EX_TOOLWINDOW, NULL, "menu host", WS_POPUP | WS_VISIBLE, 20, 20, 60, 40, NULL, NULL);
    }

    // WM_INITMENUPOPUP goes to CImageMenu::OnInitMenuPopup, as a menu-aware window sends it.
    bool m_bAnnouncePopups = false;
    int m_nTicks = 0;

    void Track(HMENU hMenu, UINT nFlags, POINT pt, TickFn onTick)
    {
        m_onTick = std::move(onTick);
        m_nTicks = 0;
        SetTimer(kLoopTimer, 25, NULL);
        // The class library's tracking, so that measuring and drawing find the menu.
        CMenu::FromHandle(hMenu)->TrackPopupMenu(nFlags, pt.x, pt.y, this);
        KillTimer(kLoopTimer);
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); ++i)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITMENUPOPUP && m_bAnnouncePopups)
            CImageMenu::OnInitMenuPopup(m_hWnd, CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
        if (message == WM_TIMER && wParam == kLoopTimer)
        {
            ++m_nTicks;
            const bool bDone = m_onTick && m_onTick(m_nTicks);
            if (bDone || m_nTicks >= kMaxTicks)
            {
                KillTimer(kLoopTimer);
                if (!bDone)
                    ::EndMenu();
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    TickFn m_onTick;
};

// Builds the view's popup as the view does: options 1 and 1, style 2, seven items, four
// images of the language library, the 26-pixel "MS Sans Serif".
inline void BuildViewPopup(CImageMenu& popup)
{
    CImageMenu::SetDrawOption1(1);
    CImageMenu::SetDrawOption2(1);
    CImageMenu::SetDrawStyle(2);
    popup.Attach(::CreatePopupMenu());
    popup.AppendItem(0, 33001, "Configure", -1);
    popup.AppendItem(0x800, 0, NULL, -1);
    popup.AppendItem(0, 33010, "Print Image", -1);
    popup.AppendItem(0x800, 0, NULL, -1);
    popup.AppendItem(0, 33011, "Back-up Image", -1);
    popup.AppendItem(0x800, 0, NULL, -1);
    popup.AppendItem(0, 33007, "Exit Application", -1);
    popup.SetItemImage(NULL, "Configure", IDB_MENU_CONFIGURE);
    popup.SetItemImage(NULL, "Print Image", IDB_MENU_PRINT);
    popup.SetItemImage(NULL, "Back-up Image", IDB_MENU_BACKUP);
    popup.SetItemImage(NULL, "Exit Application", IDB_MENU_EXIT);
    LOGFONTA font{};
    font.lfHeight = 26;
    font.lfWidth = 13;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    popup.SetMenuFont(&font);
}

// The menu window on screen, or NULL.
inline HWND ShownMenuWindow()
{
    HWND hMenuWnd = ::FindWindowA("#32768", NULL);
    return hMenuWnd != NULL && ::IsWindowVisible(hMenuWnd) ? hMenuWnd : NULL;
}

// What the screen shows of the window and 10 pixels right of and below it: pixel (x, y) is
// window coordinate (x, y).
class ScreenGrab
{
public:
    explicit ScreenGrab(HWND hWnd)
        : m_rcWindow(WindowRect(hWnd))
        , m_canvas(m_rcWindow.right - m_rcWindow.left + 10, m_rcWindow.bottom - m_rcWindow.top + 10)
    {
        HDC hScreen = ::GetDC(NULL);
        ::BitBlt(m_canvas.Dc(), 0, 0, Width() + 10, Height() + 10, hScreen, m_rcWindow.left, m_rcWindow.top, SRCCOPY);
        ::ReleaseDC(NULL, hScreen);
    }
    int Width() const { return m_rcWindow.right - m_rcWindow.left; }
    int Height() const { return m_rcWindow.bottom - m_rcWindow.top; }
    COLORREF Pixel(int x, int y) const { return m_canvas.Pixel(x, y); }
    const MenuCanvas& Canvas() const { return m_canvas; }

private:
    static RECT WindowRect(HWND hWnd)
    {
        RECT rc{};
        ::GetWindowRect(hWnd, &rc);
        return rc;
    }
    RECT m_rcWindow;
    MenuCanvas m_canvas;
};

} // namespace ImageMenuTesting
