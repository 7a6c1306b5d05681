#pragma once
// CFrameWnd: a top-level window holding a view (the pane with id AFX_IDW_PANE_FIRST), its
// menu bar, icon, caption and accelerators. Frames are heap objects that delete themselves
// when their window is destroyed.
//
// Commands (menu items, accelerators, buttons of the frame) go to the active view (which
// passes them on to its document and the document's template), then to the frame itself,
// then to the thread's CWinThread (the application on the main thread).
// Popup menus of the frame get their items' states from the ON_UPDATE_COMMAND_UI handlers
// along the same route; with m_bAutoMenuEnable an item no one handles is disabled.

#include "CWnd.h"

class CDocument;
class CView;

// The id of a frame's main pane (its view) and the range of further panes.
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF

// Frame styles: the caption shows the active document's title ("Doc - App" with
// FWS_PREFIXTITLE, "App - Doc" without).
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L

// The style of views a frame creates.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // "Let the system place it": CW_USEDEFAULT position and size.
    static const CRect rectDefault;

    // Creates the frame window. lpszMenuName names a menu of the resource module; pContext
    // says which view OnCreate makes. On failure the object is deleted (PostNcDestroy) and
    // FALSE is returned. LoadFrame creates through this, so a frame that builds its menu bar
    // its own way (an owner-drawn bar from a menu object it keeps) overrides it.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                DWORD dwExStyle = 0, CCreateContext* pContext = NULL);

    // Creates the frame from the resources named nIDResource in the resource module: its
    // menu, icon and accelerators if there are such, and the caption from the string of that
    // id (the text before the first '\n'). On failure the object is deleted and FALSE is
    // returned. Without a context the views get their initial update at once.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);

    // The default class (arrow cursor, window background, the icon LoadFrame found) and the
    // overlapped-window style when none is given.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // ---- views and documents -----------------------------------------------------------------
    CView* GetActiveView() const { return m_pViewActive; }
    // With bNotify the views are told (OnActivateView) and the new one takes the focus.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // The active view's document.
    virtual CDocument* GetActiveDocument();
    // Makes a view of pContext->m_pNewViewClass as child nID. NULL on failure (the view
    // object is then deleted).
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Once the frame and its views exist: the first view becomes the active one, every view
    // (and every other child with a CWnd) gets WM_INITIALUPDATE, and with bMakeVisible the
    // frame is shown and activated.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Shows the frame (nCmdShow -1: restored if minimized, else shown normally) and brings it
    // to the top.
    virtual void ActivateFrame(int nCmdShow = -1);

    // ---- layout and caption ------------------------------------------------------------------
    // Sizes the main pane to the client area.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Sets the caption: the frame's title, with the active document's title when the frame
    // has FWS_ADDTOTITLE and bAddToTitle.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }

    // ---- commands ------------------------------------------------------------------------------
    // The active view (and through it its document), the frame's own map, then the thread.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The frame's accelerators.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // TRUE: menu items without any handler are disabled when their popup opens.
    BOOL m_bAutoMenuEnable;
    // The menu the frame was made with (LoadFrame), which it shows when no other menu is
    // lent to it.
    HMENU m_hMenuDefault;

protected:
    // Makes the view of pContext (if it names a view class).
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Deletes the frame. The main window of its thread ends the thread's message loop
    // (WM_QUIT) and stops being the main window.
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Asks the active document whether it may close (saving changes); the application's main
    // window closes all documents, the last frame of a document closes the document, and
    // the frame goes.
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

    CView* m_pViewActive;
    CString m_strTitle;
    UINT m_nIDHelp;          // the resource id LoadFrame used
    HACCEL m_hAccelTable;
    HICON m_hIconLoaded;     // the icon of LoadFrame's resources, for PreCreateWindow
    BOOL m_bInRecalcLayout;

    DECLARE_MESSAGE_MAP()
};
