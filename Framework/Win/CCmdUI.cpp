/*
 * Carries the state of a menu item or control to its command's update handler and applies what the
 * handler sets. AfxUpdatePopupMenu points one CCmdUI at each item in turn, and DoUpdate routes it
 * through the target's OnCmdMsg. The handler calls back into Enable, SetCheck, SetRadio or
 * SetText, which act on the menu item if m_pMenu is set and otherwise on the m_pOther window.
 */
#include "CCmdUI.h"

#include "CCmdTarget.h"
#include "CMenu.h"
#include "CWnd.h"

CCmdUI::CCmdUI()
    : m_nID(0)
    , m_nIndex(0)
    , m_pMenu(NULL)
    , m_pSubMenu(NULL)
    , m_pOther(NULL)
    , m_bEnableChanged(FALSE)
    , m_bContinueRouting(FALSE)
    , m_nIndexMax(0)
    , m_pParentMenu(NULL)
{
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return; // popups are not enabled by command
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != NULL) {
        // A control losing its enabled state must not keep the focus.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            // The focus moves to the next control while this one is still enabled, hence before
            // EnableWindow.
            HWND parent = ::GetParent(m_pOther->m_hWnd);
            if (parent)
                ::SendMessage(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    // Tells DoUpdate that the handler has decided the enabled state, whichever value it chose.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != NULL) {
        // Only buttons take a check state.
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;
        // The current type and state are read first, so that writing them back changes only the
        // radio and check bits. Other items of a radio group are not touched; each needs its own
        // update.
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        if (!::GetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info))
            return;
        if (bOn) {
            info.fType |= MFT_RADIOCHECK;
            info.fState |= MFS_CHECKED;
        } else {
            info.fState &= ~static_cast<UINT>(MFS_CHECKED);
        }
        ::SetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu != NULL) {
        if (m_pSubMenu != NULL)
            return;
        // Keep the item's state and id; replace only its text.
        const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    } else if (m_pOther != NULL) {
        m_pOther->SetWindowText(lpszText);
    }
}

void CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return; // separators and popups have no command
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, NULL);
    // A handler that asks for routing to go on can leave handled FALSE, so m_bEnableChanged is
    // what keeps its Enable call from being overridden.
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{};
        // Passing info makes this a search only: the command is not carried out, and the item is
        // enabled if a handler exists and greyed if not.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
}

void AfxUpdatePopupMenu(CCmdTarget* pTarget, CMenu* pPopup, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    state.m_pMenu = pPopup;
    state.m_nIndexMax = static_cast<UINT>(pPopup->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue; // separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // An item opening a submenu: its state follows its first item's command.
            CMenu* sub = pPopup->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (sub == NULL || sub->GetMenuItemCount() == 0)
                continue;
            state.m_nID = sub->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            // m_nIndex still gives the popup's position in the parent menu while m_nID is the
            // command of its first item. Setting m_pSubMenu makes the setters return early, so the
            // handler's changes do not land on the popup item itself.
            state.m_pSubMenu = sub;
            state.DoUpdate(pTarget, FALSE);
            state.m_pSubMenu = NULL;
        } else {
            state.m_pSubMenu = NULL;
            state.DoUpdate(pTarget, bDisableIfNoHndler);
        }
        // A handler may have added or removed items.
        state.m_nIndexMax = static_cast<UINT>(pPopup->GetMenuItemCount());
    }
}
