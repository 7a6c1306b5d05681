/*
 * Builds the view's pop-up menu from the fixed table kItems and opens it against a button's screen
 * rectangle. Show calls Build itself, so callers need no separate set-up; Build does its work once
 * and later calls reuse the handle held in m_menu.
 */
#include "CViewPopupMenu.h"

#include "CWnd.h"
#include "PanelsIds.h"
#include "ViewCommandIds.h"

const CViewPopupMenu::Item CViewPopupMenu::kItems[7] = {
    {ID_VIEW_MENU_CONFIGURE, "Configure", IDB_MENU_CONFIGURE}, {0, nullptr, -1},
    {ID_VIEW_MENU_PRINT, "Print Image", IDB_MENU_PRINT},       {0, nullptr, -1},
    {ID_VIEW_MENU_SNAPSHOT, "Back-up Image", IDB_MENU_BACKUP}, {0, nullptr, -1},
    {ID_VIEW_MENU_EXIT, "Exit Application", IDB_MENU_EXIT},
};

CViewPopupMenu::CViewPopupMenu() = default;

CViewPopupMenu::~CViewPopupMenu() = default;

BOOL CViewPopupMenu::Build()
{
    // A handle means the items are already in; appending them again would double the menu.
    if (m_menu.m_hMenu != NULL)
        return TRUE;
    CImageMenu::SetDrawOption1(1);
    CImageMenu::SetDrawOption2(1);
    CImageMenu::SetDrawStyle(2);
    // The plain attach: the menu is a popup, not a bar.
    if (!m_menu.Attach(::CreatePopupMenu()))
        return FALSE;
    for (const Item& item : kItems)
    {
        if (item.pszText == nullptr)
            m_menu.AppendItem(MF_SEPARATOR, 0, NULL, -1);
        else
            m_menu.AppendItem(0, item.nId, item.pszText, -1);
    }
    // Images are assigned by item text, not by id, so this pass runs once the items are in and
    // skips the textless separators.
    for (const Item& item : kItems)
    {
        if (item.pszText != nullptr)
            m_menu.SetItemImage(NULL, item.pszText, item.nImageId);
    }
    // The view's fixed font record.
    LOGFONTA font{};
    // A positive height asks GDI for the cell height; a negative one would mean the character
    // height.
    font.lfHeight = 26;
    font.lfWidth = 13;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    m_menu.SetMenuFont(&font);
    return TRUE;
}

BOOL CViewPopupMenu::Show(HWND hOwner, const RECT& buttonScreenRect)
{
    if (!Build())
        return FALSE;
    return m_menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_LEFTBUTTON, buttonScreenRect.right,
                                 buttonScreenRect.top, CWnd::FromHandle(hOwner));
}
