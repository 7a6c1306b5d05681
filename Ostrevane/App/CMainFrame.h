#pragma once
// CMainFrame: the main program's one top-level window: a borderless 1024 x 768 popup at the
// top-left corner of the screen holding the view. Closing goes through the view: the
// system menu's Close (Alt+F4) becomes the view's exit command 1109, which hangs up dial-up
// links and then posts WM_CLOSE; WM_CLOSE stops everything the view runs before the frame
// goes. A right click over the selected video pane shows the pane's context menu
// (CPaneContextMenu), whose commands go to the view.
//
// The view is reached through IMainFrameView: the active view itself when it implements
// it, else a link the application makes for it (CPellisarApp::MakeViewLink).

#include "CFrameWnd.h"

#include <memory>

class CClientSite;
class IMainFrameView;

class CMainFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    enum
    {
        FRAME_WIDTH = 1024,
        FRAME_HEIGHT = 768,
        ID_VIEW_EXIT = 1109
    };

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The site of the active view's selected pane, or NULL.
    CClientSite* GetSelectedSite();

    // The active view as the frame uses it, or NULL.
    IMainFrameView* GetMainView();

protected:

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The link made for m_pLinkedView.
    std::unique_ptr<IMainFrameView> m_pViewLink;
    CView* m_pLinkedView = NULL;
};
