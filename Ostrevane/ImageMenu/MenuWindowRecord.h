#pragma once
// MenuWindowRecord: what the menu library keeps about one subclassed menu window (class
// "#32768"): the styles it had, where it stands on the screen, the menu it shows and the
// screen under it, from which the style's shadow is computed.

#include <windows.h>

// Bits of MenuWindowRecord::dwFlags.
enum : DWORD
{
    kMenuWndSubclassedLate = 0x1, // subclassed on 0x1E2: the window existed already
    kMenuWndOwnBorder = 0x2,      // the style took the window's own border away
    kMenuWndPrinting = 0x8,       // a WM_PRINT is under way
    kMenuWndMenuConfirmed = 0x10, // the window itself named its menu (MN_GETHMENU)
    kMenuWndFrameInClient = 0x20, // the system frames the items inside the client area (Wine)
};

class MenuWindowRecord
{
public:
    MenuWindowRecord(DWORD dwStyle, DWORD dwExStyle, DWORD dwFlags, HMENU hMenu);
    // Deletes the captured background.
    ~MenuWindowRecord();

    // Forgets the captured background (the window moved).
    void DiscardBackground();

    DWORD dwSavedStyle;
    DWORD dwSavedExStyle;
    int x; // screen position from the first move seen (0, 0 until then)
    int y;
    DWORD dwFlags;
    BOOL bShown;         // FALSE until the first WM_ERASEBKGND
    HMENU hMenu;         // the menu shown in the window
    HBITMAP hBackground; // the screen under the window, 10 pixels wider and higher; NULL until captured

private:
    MenuWindowRecord(const MenuWindowRecord&) = delete;
    MenuWindowRecord& operator=(const MenuWindowRecord&) = delete;
};
