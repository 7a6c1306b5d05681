#pragma once
// CViewPopupMenu: the view's pop-up menu of button 1350, an owner-drawn CImageMenu in the
// flat look (drawing options 1 and 1, style 2): "Configure" (33001), a separator,
// "Print Image" (33010), a separator, "Back-up Image" (33011), a separator and
// "Exit Application" (33007), with the images 821, 827, 828 and 825 of the language library
// and the 26-pixel "MS Sans Serif". It opens with its bottom right corner at the top right
// corner of the button; its owner window measures and draws it (the class library finds the
// menu in the permanent handle map) and gets the chosen command as WM_COMMAND.
//
// Main thread only.

#include <windows.h>

#include "CImageMenu.h"

class CViewPopupMenu
{
public:
    struct Item
    {
        UINT nId;            // 0 for a separator
        const char* pszText; // null for a separator
        int nImageId;        // the bitmap of the language library, -1 for a separator
    };
    static const Item kItems[7];

    CViewPopupMenu();
    ~CViewPopupMenu();

    // Builds the menu (once); FALSE when no menu could be made.
    BOOL Build();
    // Opens the menu for hOwner at the button's screen rectangle; returns when it closes.
    BOOL Show(HWND hOwner, const RECT& buttonScreenRect);

    CImageMenu& Menu() { return m_menu; }

private:
    CImageMenu m_menu;

    CViewPopupMenu(const CViewPopupMenu&) = delete;
    CViewPopupMenu& operator=(const CViewPopupMenu&) = delete;
};
