#pragma once
// CMDIChildWnd: a document frame inside a CMDIFrameWnd. The system makes the window when the
// frame's MDI client is asked to (WM_MDICREATE), and destroys it the same way (WM_MDIDESTROY);
// what the child does not handle goes to the system's child procedure (DefMDIChildProc).
// While a child is active the frame shows the child's shared menu (that of its document
// template, or one given with SetHandles); when no child is left the frame's own comes back.

#include "CFrameWnd.h"

class CMDIFrameWnd;

class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)

public:
    CMDIChildWnd();

    // Makes the child in pParentWnd's MDI client (NULL: the thread's main window, which must
    // be an MDI frame). On failure the object is deleted (PostNcDestroy) and FALSE returned.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    // LoadFrame's way in: the same, in pParentWnd; a child has no menu of its own, so the
    // menu name is not used.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) override;
    // Shows the child and makes it the active one.
    void ActivateFrame(int nCmdShow = -1) override;
    // Asks the MDI client to destroy the child.
    BOOL DestroyWindow() override;

    // The menu (and accelerators) the frame shows while this child is active; the caller
    // keeps them.
    void SetHandles(HMENU hMenu, HACCEL hAccel);
    HMENU m_hMenuShared;

    // The MDI frame the child lives in.
    CMDIFrameWnd* GetMDIFrame() const;

    // With FWS_ADDTOTITLE the caption is the active document's title alone (the MDI frame's
    // caption names the program).
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // The system's child procedure.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The view of the creation's context (which came wrapped in the MDI creation record), and
    // a shared menu from the context's multiple-document template.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Becoming active lends the frame the shared menu; the last child going gives the frame
    // its own back.
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void ShowFrameMenu(HMENU hMenu);
};
