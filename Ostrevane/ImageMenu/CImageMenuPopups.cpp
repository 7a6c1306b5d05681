// CImageMenu: popups opening and closing, mnemonics and measuring for a window (the static
// operations of menu-aware windows).

#include <string>

#include "CImageMenu.h"
#include "CImageMenuItemData.h"

namespace {

// Gives a lower-case copy of the text; a null pointer counts as an empty string.
std::string Lower(const char* text)
{
    std::string lower(text != NULL ? text : "");
    if (!lower.empty())
        ::CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
    return lower;
}

// The menu under hMenu (depth first) holding an item of command nID and data dwData.
HMENU FindItemByIdAndData(HMENU hMenu, UINT nID, ULONG_PTR dwData)
{
    if (hMenu == NULL || !::IsMenu(hMenu))
        return NULL;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
        // An item that cannot be read is skipped, and the search goes on with the next one.
        if (!::GetMenuItemInfoA(hMenu, i, TRUE, &info))
            continue;
        // Both values must match. The data is the address of the item's record, so another item
        // that merely has the same command number is not taken for it.
        if (info.wID == nID && info.dwItemData == dwData)
            return hMenu;
        if (info.hSubMenu != NULL)
        {
            if (HMENU hFound = FindItemByIdAndData(info.hSubMenu, nID, dwData))
                return hFound;
        }
    }
    return NULL;
}

} // namespace

// ---- popups opening and closing ---------------------------------------------------------------------

void CImageMenu::OnInitPopup()
{
    m_bIsPopup = TRUE;
    SyncItemData();
    // On XP the three system commands are moved up by one while the popup is open, and
    // OnClosePopup moves them back. The low four bits of a system command are reserved for the
    // system, so 0xF061 masked with 0xFFF0 still reads as SC_CLOSE, 0xF060.
    if (CImageMenuLibrary::WinVersion() == kWinVersionXP)
    {
        ReplaceCommand(SC_RESTORE, SC_RESTORE + 1);
        ReplaceCommand(SC_CLOSE, SC_CLOSE + 1);
        ReplaceCommand(SC_MINIMIZE, SC_MINIMIZE + 1);
    }
}

void CImageMenu::RedrawBarItem(HWND hWnd)
{
    if (::IsRectEmpty(&m_rcBarItem))
        return;
    RECT rc = m_rcBarItem;
    rc.right += 10;
    rc.bottom += 10;
    POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ::ScreenToClient(hWnd, &corners[0]);
    ::ScreenToClient(hWnd, &corners[1]);
    // The menu bar lies above the client area, so these client coordinates can be negative.
    // RDW_FRAME is needed for the repaint to reach that non-client part.
    rc = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ::RedrawWindow(hWnd, &rc, NULL, RDW_INVALIDATE | RDW_FRAME);
}

// Undoes the command change of OnInitPopup, then updates the parent's count of open popups. With
// no parent found, the commands are still restored and the result is FALSE.
BOOL CImageMenu::OnClosePopup(HWND hWnd)
{
    if (CImageMenuLibrary::WinVersion() == kWinVersionXP)
    {
        ReplaceCommand(SC_RESTORE + 1, SC_RESTORE);
        ReplaceCommand(SC_CLOSE + 1, SC_CLOSE);
        ReplaceCommand(SC_MINIMIZE + 1, SC_MINIMIZE);
    }
    CImageMenu* pParent = FromMenuHandle(m_hParentMenu);
    if (pParent == NULL)
        return FALSE;
    // A menu bar with popups counted goes straight to 0 and is redrawn: a count of 2 becomes 0,
    // not 1. Other parents lose one per closed popup.
    if (pParent->m_nOpenPopups - 1 >= 0 && pParent->IsMenuBar())
    {
        pParent->m_nOpenPopups = 0;
        pParent->RedrawBarItem(hWnd);
        return TRUE;
    }
    --pParent->m_nOpenPopups;
    return FALSE;
}

void CImageMenu::OnInitMenuPopup(HWND hWnd, CMenu* pPopupMenu)
{
    if (pPopupMenu == NULL)
        return;
    // Stored before the lookup, so a popup that has no CImageMenu is recorded too.
    g_hInitPopupMenu = pPopupMenu->m_hMenu;
    CImageMenu* pPopup = FromMenuHandle(pPopupMenu->m_hMenu);
    if (pPopup == NULL)
        return;
    pPopup->OnInitPopup();
    if (CImageMenu* pParent = FromMenuHandle(pPopup->m_hParentMenu))
    {
        ++pParent->m_nOpenPopups;
        if (pParent->m_nOpenPopups >= 0 && pParent->IsMenuBar())
            pParent->RedrawBarItem(hWnd);
    }
}

// Finds the item whose text holds '&' followed by the typed character, ignoring case: 'F' finds
// "&File". The first match wins when several items share a mnemonic, and its position is returned
// with MNC_EXECUTE in the high word. A result of 0 means that no item matched.
LRESULT CImageMenu::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    CImageMenu* pImageMenu = pMenu != NULL ? FromMenuHandle(pMenu->m_hMenu) : NULL;
    if (pImageMenu == NULL)
        return 0;
    const char key[3] = {'&', static_cast<char>(nChar), '\0'};
    const std::string wanted = Lower(key);
    // The loop's index is returned as a menu position, so records that differ in number from the
    // menu's items are brought into line first.
    if (static_cast<size_t>(::GetMenuItemCount(pImageMenu->m_hMenu)) != pImageMenu->m_ItemDataArray.size())
        pImageMenu->SyncItemData();
    for (size_t i = 0; i < pImageMenu->m_ItemDataArray.size(); ++i)
    {
        if (Lower(pImageMenu->m_ItemDataArray[i]->m_szMenuText.GetString()).find(wanted) != std::string::npos)
            return MAKELRESULT(static_cast<WORD>(i), MNC_EXECUTE);
    }
    return 0;
}

BOOL CImageMenu::OnMeasureItem(const MSG* pMsg)
{
    if (pMsg == NULL || pMsg->message != WM_MEASUREITEM)
        return FALSE;
    auto* pInfo = reinterpret_cast<LPMEASUREITEMSTRUCT>(pMsg->lParam);
    if (pInfo == NULL || pInfo->CtlType != ODT_MENU)
        return FALSE;
    // An item that opens a popup may carry the popup's handle as its id, so the id is tried as a
    // menu handle before the menus are searched.
    const auto hItemMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(pInfo->itemID));
    if (::IsMenu(hItemMenu))
    {
        if (CImageMenu* pPopup = FromMenuHandle(hItemMenu))
        {
            pPopup->MeasureItem(pInfo);
            return TRUE;
        }
    }
    const HMENU tops[] = {AfxGetTrackingMenu(pMsg->hwnd), ::GetMenu(pMsg->hwnd), NULL};
    for (int i = 0; i < 3; ++i)
    {
        // The system menu's copy is only asked for (and so made) when the others miss.
        const HMENU hTop = i < 2 ? tops[i] : ::GetSystemMenu(pMsg->hwnd, FALSE);
        // The search stops at the first menu holding the item, in the order tracked popup, menu
        // bar, system menu. A missing menu gives NULL here and the loop moves on.
        HMENU hHolder = FindItemByIdAndData(hTop, pInfo->itemID, pInfo->itemData);
        if (CImageMenu* pHolder = FromMenuHandle(hHolder))
        {
            pHolder->MeasureItem(pInfo);
            return TRUE;
        }
    }
    return FALSE;
}
