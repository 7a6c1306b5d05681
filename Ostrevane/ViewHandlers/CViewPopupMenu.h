#pragma once
// CViewPopupMenu: the view's pop-up menu of button 1350, a plain menu: "Configure" (33001),
// a separator, "Print Image" (33010), a separator, "Back-up Image" (33011), a separator and
// "Exit Application" (33007). It opens with its bottom right corner at the top right corner
// of the button, and the chosen command goes to the owner window as WM_COMMAND.
//
// Main thread only.

#include <windows.h>

class CViewPopupMenu
{
public:
    struct Item
    {
        UINT nId;              // 0 for a separator
        const char* pszText;   // null for a separator
    };
    static const Item kItems[7];

    // A new pop-up menu with the items; the caller destroys it.
    static HMENU Build();
    // Opens the menu for hOwner at the button's screen rectangle; returns when it closes.
    static BOOL Show(HWND hOwner, const RECT& buttonScreenRect);
};
