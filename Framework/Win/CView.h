#pragma once
// CView: a child window showing a document (CDocument) inside a frame (CFrameWnd). Views
// are heap objects that delete themselves when their window is destroyed. Commands reach
// the view first, then its document.
//
// A view joins its document when created with a CCreateContext naming it
// (m_pCurrentDoc), which is what frames do in OnCreate. It gets OnInitialUpdate once the
// frame is complete (the frame sends WM_INITIALUPDATE), and OnUpdate whenever the document
// calls UpdateAllViews.

#include "CWnd.h"

class CDocument;
class CFrameWnd;

// Sent by frames to their views (through their CWnd objects) once everything is created.
#ifndef WM_INITIALUPDATE
#define WM_INITIALUPDATE 0x0364
#endif

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)

public:
    CDocument* GetDocument() const { return m_pDocument; }

    // The view's own map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // After the view is attached to its document, before it is first shown. By default
    // refreshes the view as if the whole document had changed (OnUpdate(NULL, 0, NULL)).
    virtual void OnInitialUpdate();

    // The view becomes (bActivate) or stops being its frame's active view. An activated view
    // in the active window takes the focus.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    // A view's window class, and a border becomes a sunken client edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    CView();
    // Leaves the document.
    ~CView() override;

    // Draws the view (paint, and any other device the caller prepared).
    virtual void OnDraw(CDC* pDC) = 0;
    // Sets up the device context before OnDraw (mapping mode, origin).
    virtual void OnPrepareDC(CDC* pDC);
    // The document changed (pSender is the view that changed it, lHint and pHint say how).
    // By default repaints the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

    // Deletes the view.
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

    CDocument* m_pDocument;

    friend class CDocument;

    DECLARE_MESSAGE_MAP()
};
