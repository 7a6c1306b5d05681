#pragma once
// CCmdUI: one user-interface item (a menu item, or a control standing for a command) whose
// state the ON_UPDATE_COMMAND_UI handlers set.

#include "FrameworkBase.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI
{
public:
    CCmdUI();
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    // Tells the router to go on to the next command target after this handler.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget (and the targets it routes to) to update this item; with
    // bDisableIfNoHndler an item that no target handles as a command is disabled.
    void DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID;
    UINT m_nIndex;        // position of the menu item
    CMenu* m_pMenu;       // the menu of the item, or NULL
    CMenu* m_pSubMenu;    // the item's popup, when it opens one
    CWnd* m_pOther;       // a window standing for the command, or NULL
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
    UINT m_nIndexMax;     // number of items of m_pMenu
    CMenu* m_pParentMenu;
};

// Updates every command item of pPopup through pTarget's routing: the walk a frame makes when
// a popup menu is about to open.
void AfxUpdatePopupMenu(CCmdTarget* pTarget, CMenu* pPopup, BOOL bDisableIfNoHndler);
