#include "CViewPopupMenu.h"

#include "ViewCommandIds.h"

const CViewPopupMenu::Item CViewPopupMenu::kItems[7] = {
    {ID_VIEW_MENU_CONFIGURE, "Configure"}, {0, nullptr},
    {ID_VIEW_MENU_PRINT, "Print Image"},   {0, nullptr},
    {ID_VIEW_MENU_SNAPSHOT, "Back-up Image"}, {0, nullptr},
    {ID_VIEW_MENU_EXIT, "Exit Application"},
};

HMENU CViewPopupMenu::Build()
{
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == NULL)
        return NULL;
    for (const Item& item : kItems)
    {
        if (item.pszText == nullptr)
            ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
        else
            ::AppendMenuA(hMenu, MF_STRING, item.nId, item.pszText);
    }
    return hMenu;
}

BOOL CViewPopupMenu::Show(HWND hOwner, const RECT& buttonScreenRect)
{
    HMENU hMenu = Build();
    if (hMenu == NULL)
        return FALSE;
    const BOOL bShown = ::TrackPopupMenu(hMenu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_LEFTBUTTON,
                                         buttonScreenRect.right, buttonScreenRect.top, 0, hOwner, nullptr);
    ::DestroyMenu(hMenu);
    return bShown;
}
