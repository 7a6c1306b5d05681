#pragma once
// CMDIFrameWnd: the frame of a multiple-document interface. Its client area is the system's
// MDI client window ("MDICLIENT", child id AFX_IDW_PANE_FIRST, so the frame's layout sizes it),
// which holds the document frames (CMDIChildWnd). Everything the frame does not handle goes
// to the system's frame procedure (DefFrameProc), which keeps the client in step: sizing,
// the Window menu's list of children and its commands, the MDI keys, and the menu a child
// lends the frame (WM_MDISETMENU).

#include "CFrameWnd.h"

class CMDIChildWnd;

// The Window menu's commands; the popup that holds one of them lists the children.
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_WINDOW_SPLIT 0xE135
// The command of the first child in the Window menu (the next ones follow).
#define AFX_IDM_FIRST_MDICHILD 0xFF00

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNAMIC(CMDIFrameWnd)

public:
    CMDIFrameWnd();

    // The MDI client, made when the frame is created.
    HWND m_hWndMDIClient;

    // Makes the MDI client over the client area; the children are listed in pWindowMenu (may
    // be NULL). FALSE when the system would not make it.
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    // The popup of hMenuBar holding a Window command (ID_WINDOW_NEW .. ID_WINDOW_SPLIT), else
    // NULL.
    static HMENU FindWindowMenuPopup(HMENU hMenuBar);

    // The active child (and whether it is maximized), or NULL.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDICascade();
    void MDINext();
    // Shows hMenuFrame as the frame's menu with hMenuWindow as its Window menu (either NULL:
    // unchanged); the menu shown before, which the caller still owns.
    HMENU MDISetMenu(HMENU hMenuFrame, HMENU hMenuWindow);

    // The system's frame procedure.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The MDI keys (Ctrl+F4, Ctrl+F6 ...) for the active child, then the frame's.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The active child first (its view and document), then the frame's route.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // The MDI client, listing the children in the default menu's Window popup.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    // Mnemonics the menus do not know go to the system's frame procedure.
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    // A menu lent by a child goes back to it: the frame leaves with its default menu, which
    // the system destroys with it.
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
