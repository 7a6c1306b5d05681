/*
 * Gives the document/view tests a small application whose objects write down what happens to them.
 * A test gets its document from the fixture, which has the sketch template open a new one together
 * with a frame and a view. Events, counts of living objects and the last hint meet in one shared
 * record, and tests read the order and number of events back from it. Setup clears that record
 * before each test, and teardown closes what is left, handles the pending messages and only then
 * expects the living counts to be zero.
 */
#pragma once
// The document, views, frame and template of the document/view tests, what they record, and
// the fixture that makes them. Included by DocViewTest.cpp only.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AfxGlobals.h"
#include "CArchive.h"
#include "CCmdUI.h"
#include "CDataExchange.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFormView.h"
#include "CFrameWnd.h"
#include "CHandleMap.h"
#include "CView.h"
#include "CWinApp.h"
#include "DocViewTestResources.h"
#include "ScriptedMessageBoxes.h"

// Asks the test frame to track its context menu.
#define WM_DV_TRACK_CONTEXT (WM_APP + 1)

namespace DocViewTesting {

// What happened to the objects of one test, in order, and how many are alive.
struct DocViewRecord
{
    std::vector<std::string> events;
    int docsAlive = 0;
    int viewsAlive = 0;
    int framesAlive = 0;
    // Makes CSketchDoc::OnNewDocument fail although the base class succeeded.
    bool failNewDocument = false;
    int documentsStarted = 0; // numbers the names of new documents
    // The hint of the latest CSketchForm::OnUpdate, held without ownership: compare the pointer,
    // do not delete it.
    CObject* lastHint = NULL;
};
// One object for all the classes here and the tests. There is no locking, so it belongs to the
// thread that runs the windows.
inline DocViewRecord g_record;

inline void Record(const std::string& event)
{
    g_record.events.push_back(event);
}

// Matches whole strings, so asking for "view:update:0" does not count "view:update:0:all".
inline int CountOf(const std::string& event)
{
    return static_cast<int>(std::count(g_record.events.begin(), g_record.events.end(), event));
}

// Position of the first matching event, or -1. Two positions compared show which event came first,
// but -1 sorts before every real position, so a test of order also has to know that the event
// happened.
inline int IndexOf(const std::string& event)
{
    const auto it = std::find(g_record.events.begin(), g_record.events.end(), event);
    return it == g_record.events.end() ? -1 : static_cast<int>(it - g_record.events.begin());
}

// Handles this thread's pending messages; with a condition, waits for it (at most timeoutMs).
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000)
{
    // The 64-bit tick count does not wrap in practice, so comparing and subtracting the deadline
    // needs no overflow handling.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;)
    {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // The framework sees the message first, for instance to turn a key into an accelerator
            // command. A message it takes must not be dispatched as well, or it would be handled
            // twice.
            if (!AfxPreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        // Asked only once the queue is empty, so even a condition that is true from the start lets
        // one full round of messages through. PumpPending relies on that.
        if (done())
            return true;
        const ULONGLONG now = ::GetTickCount64();
        // Checked before the subtraction below, so the wait is at least 1 ms and never more than
        // timeoutMs. When the wait ends at the deadline, the loop still drains the queue and asks
        // the condition one last time.
        if (now >= deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
}

inline void PumpPending()
{
    PumpUntil([] { return true; });
}

inline std::string TextOf(HWND hWnd)
{
    // Holds 255 characters and the terminator; longer titles are cut. Zeroed, so a failed call
    // gives an empty string.
    char text[256] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

inline CSize ClientSizeOf(HWND hWnd)
{
    // A client rectangle starts at 0,0, so its right and bottom are already the width and height.
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    return CSize(rc.right, rc.bottom);
}

inline CSize WindowSizeOf(HWND hWnd)
{
    // A window rectangle is in screen coordinates, so the size has to be taken as a difference.
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return CSize(rc.right - rc.left, rc.bottom - rc.top);
}

// Where a child sits in its parent's client area.
inline CPoint PositionInParent(HWND hChild)
{
    RECT rc;
    ::GetWindowRect(hChild, &rc);
    ::MapWindowPoints(NULL, ::GetParent(hChild), reinterpret_cast<POINT*>(&rc), 2);
    // Both corners were mapped from the screen to the parent's client area, as two points; the top
    // left one is the position.
    return CPoint(rc.left, rc.top);
}

// ---- the document, views and frame of the tests -------------------------------------------

class CSketchDoc : public CDocument
{
    // The template creates documents, frames and views from their runtime classes, which is why
    // each of them needs this macro and a constructor without arguments.
    DECLARE_DYNCREATE(CSketchDoc)

public:
    CSketchDoc() { ++g_record.docsAlive; }
    ~CSketchDoc() override
    {
        --g_record.docsAlive;
        Record("doc:destroyed");
    }

    // Records before calling the base class, so "doc:new" stands ahead of whatever the base call
    // records. The base runs even when failure was asked for, and a failed document uses up no
    // number: the next one that succeeds is still "Sketch 1" if none came before it.
    BOOL OnNewDocument() override
    {
        Record("doc:new");
        if (!CDocument::OnNewDocument() || g_record.failNewDocument)
            return FALSE;
        m_strName.Format("Sketch %d", ++g_record.documentsStarted);
        // Differs from the 0 that DeleteContents leaves, so a filled document can be told from an
        // emptied one.
        m_nCount = 42;
        return TRUE;
    }

    void DeleteContents() override
    {
        Record("doc:delete-contents");
        m_strName.Empty();
        m_nCount = 0;
    }

    // The archive stores no field names, so both branches must keep the same order: name, then
    // count.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_strName << m_nCount;
        else
            ar >> m_strName >> m_nCount;
    }

    CString m_strName;
    int m_nCount = 0;

protected:
    // The part of an event before the colon names the class that handled the command, which shows
    // how far along the route a command went.
    afx_msg void OnDocCommand() { Record("doc:command"); }
    afx_msg void OnAccelCommand() { Record("doc:accel"); }
    afx_msg void OnApply() { Record("doc:apply"); }
    // The event exists so that a test can look for its absence while OnUpdateDisabled keeps the
    // command disabled.
    afx_msg void OnDisabledCommand() { Record("doc:disabled-ran"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

    DECLARE_MESSAGE_MAP()
};

// This macro and the message maps define static class data right here in a header, so a second
// source file including it would define the same symbols again.
IMPLEMENT_DYNCREATE(CSketchDoc, CDocument)

BEGIN_MESSAGE_MAP(CSketchDoc, CDocument)
    ON_COMMAND(ID_DV_DOC_COMMAND, &CSketchDoc::OnDocCommand)
    ON_COMMAND(ID_DV_ACCEL_COMMAND, &CSketchDoc::OnAccelCommand)
    ON_COMMAND(ID_DV_DOC_DISABLED, &CSketchDoc::OnDisabledCommand)
    ON_UPDATE_COMMAND_UI(ID_DV_DOC_DISABLED, &CSketchDoc::OnUpdateDisabled)
    ON_BN_CLICKED(IDC_DV_APPLY, &CSketchDoc::OnApply)
END_MESSAGE_MAP()

// The form of the sketch: the document's name and count in two edits.
class CSketchForm : public CFormView
{
    DECLARE_DYNCREATE(CSketchForm)

public:
    // Delegates to the constructor that raises viewsAlive, so the view is counted once.
    CSketchForm() : CSketchForm(IDD_DV_FORM) {}
    ~CSketchForm() override
    {
        --g_record.viewsAlive;
        Record("view:destroyed");
    }

    // The cast is unchecked: the document must be a CSketchDoc. Null stays null, which
    // OnInitialUpdate tests for.
    CSketchDoc* GetSketch() const { return static_cast<CSketchDoc*>(GetDocument()); }

    void OnInitialUpdate() override
    {
        Record("view:initial-update");
        if (CSketchDoc* pDoc = GetSketch())
        {
            // Copied before the base call, so that a data exchange started from there already
            // finds the document's values.
            m_strName = pDoc->m_strName;
            m_nCount = pDoc->m_nCount;
        }
        CFormView::OnInitialUpdate();
    }

    // Moves the values by hand in the direction given by m_bSaveAndValidate: true reads the
    // controls into the members, false writes the members to the controls.
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The count edit serves as the mark of the full form. Without it nothing is exchanged in
        // either direction, and the members keep their values.
        if (::GetDlgItem(m_hWnd, IDC_DV_COUNT) == NULL)
            return; // the smaller forms have the name only
        if (pDX->m_bSaveAndValidate)
        {
            GetDlgItemText(IDC_DV_NAME, m_strName);
            m_nCount = static_cast<int>(GetDlgItemInt(IDC_DV_COUNT));
        }
        else
        {
            SetDlgItemText(IDC_DV_NAME, m_strName);
            SetDlgItemInt(IDC_DV_COUNT, static_cast<UINT>(m_nCount));
        }
    }

    CString m_strName;
    int m_nCount = 0;

protected:
    // Both protected constructors add one to viewsAlive to balance the destructor. Derived forms
    // must not count themselves again.
    explicit CSketchForm(UINT nIDTemplate) : CFormView(nIDTemplate) { ++g_record.viewsAlive; }
    explicit CSketchForm(LPCTSTR lpszTemplate) : CFormView(lpszTemplate) { ++g_record.viewsAlive; }

    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        // Hint 5 from a sending view gives "view:update:5"; without a sender it gives
        // "view:update:5:all".
        Record("view:update:" + std::to_string(lHint) + (pSender == NULL ? ":all" : ""));
        g_record.lastHint = pHint;
        CFormView::OnUpdate(pSender, lHint, pHint);
    }

    afx_msg void OnSharedCommand() { Record("view:shared"); }
    afx_msg void OnCheckedCommand() { Record("view:checked"); }
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }

    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CSketchForm, CFormView)

BEGIN_MESSAGE_MAP(CSketchForm, CFormView)
    ON_COMMAND(ID_DV_SHARED_COMMAND, &CSketchForm::OnSharedCommand)
    ON_COMMAND(ID_DV_VIEW_CHECKED, &CSketchForm::OnCheckedCommand)
    ON_UPDATE_COMMAND_UI(ID_DV_VIEW_CHECKED, &CSketchForm::OnUpdateChecked)
END_MESSAGE_MAP()

// The same form class over the other templates.
class CClassicForm : public CSketchForm
{
    // Views are created without arguments, so a form over another template needs a class of its
    // own whose constructor names it.
    DECLARE_DYNCREATE(CClassicForm)
public:
    CClassicForm() : CSketchForm(IDD_DV_FORM_CLASSIC) {}
};
IMPLEMENT_DYNCREATE(CClassicForm, CSketchForm)

class CNamedForm : public CSketchForm
{
    DECLARE_DYNCREATE(CNamedForm)
public:
    // Takes the constructor for a template name instead of a number.
    CNamedForm() : CSketchForm("DV_NAMED_FORM") {}
};
IMPLEMENT_DYNCREATE(CNamedForm, CSketchForm)

class CMissingForm : public CSketchForm
{
    DECLARE_DYNCREATE(CMissingForm)
public:
    CMissingForm() : CSketchForm(IDD_DV_MISSING) {}
};
IMPLEMENT_DYNCREATE(CMissingForm, CSketchForm)

// A view that draws: fills itself with one colour.
inline const COLORREF kPaintedColour = RGB(10, 200, 30);

// Not a CSketchForm, so the fixture's FormOf must not be used on its documents. Its destruction is
// counted but leaves no event.
class CPaintedView : public CView
{
    DECLARE_DYNCREATE(CPaintedView)
public:
    CPaintedView() { ++g_record.viewsAlive; }
    ~CPaintedView() override { --g_record.viewsAlive; }

protected:
    void OnDraw(CDC* pDC) override
    {
        Record("view:draw");
        RECT rc;
        GetClientRect(&rc);
        // Covers the whole client area, so a pixel taken anywhere inside it can be compared with
        // the colour.
        pDC->FillSolidRect(&rc, kPaintedColour);
    }
};
IMPLEMENT_DYNCREATE(CPaintedView, CView)

class CSketchFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CSketchFrame)

public:
    CSketchFrame() { ++g_record.framesAlive; }
    ~CSketchFrame() override
    {
        --g_record.framesAlive;
        Record("frame:destroyed");
    }

    CMenu m_contextMenu;
    // Set after the menu has closed, so a test that posted the message can pump until it is true.
    // It stays true from then on.
    bool m_bContextTracked = false;

protected:
    afx_msg void OnSharedCommand() { Record("frame:shared"); }
    afx_msg void OnFrameCommand() { Record("frame:command"); }

    // Tracks the context menu; a timer closes it once it is open.
    afx_msg LRESULT OnTrackContext(WPARAM, LPARAM)
    {
        // Loaded on first use and kept, so tracking again reuses the same menu.
        if (m_contextMenu.m_hMenu == NULL)
            m_contextMenu.LoadMenu(IDR_DV_CONTEXT);
        ::SetTimer(NULL, 0, 20, &CSketchFrame::EndMenuSoon);
        // Runs its own message loop and returns only when the menu closes. The timer therefore has
        // to be started before this call; that loop dispatches it.
        m_contextMenu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 200, 200, this);
        m_bContextTracked = true;
        return 0;
    }

    // Runs once per tracking: the timer belongs to no window, so it is stopped by the id passed
    // in, and then the open menu is closed.
    static void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR idEvent, DWORD)
    {
        ::KillTimer(NULL, idEvent);
        ::EndMenu();
    }

    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CSketchFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CSketchFrame, CFrameWnd)
    ON_COMMAND(ID_DV_SHARED_COMMAND, &CSketchFrame::OnSharedCommand)
    ON_COMMAND(ID_DV_FRAME_COMMAND, &CSketchFrame::OnFrameCommand)
    ON_MESSAGE(WM_DV_TRACK_CONTEXT, &CSketchFrame::OnTrackContext)
END_MESSAGE_MAP()

class CSketchTemplate : public CSingleDocTemplate
{
public:
    // Takes the classes as document, frame, view and puts the resource id last, so that it can
    // have a default.
    CSketchTemplate(CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass,
                    UINT nIDResource = IDR_DV_FRAME)
        : CSingleDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
    {
    }

protected:
    afx_msg void OnTemplateCommand() { Record("template:command"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSketchTemplate, CSingleDocTemplate)
    ON_COMMAND(ID_DV_TEMPLATE_COMMAND, &CSketchTemplate::OnTemplateCommand)
END_MESSAGE_MAP()

// An application that handles a command of its own.
class CSketchApp : public CWinApp
{
public:
    CSketchApp() : CWinApp("Sketch application") {}

protected:
    afx_msg void OnAppCommand() { Record("app:command"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSketchApp, CWinApp)
    ON_COMMAND(ID_DV_APP_COMMAND, &CSketchApp::OnAppCommand)
END_MESSAGE_MAP()

// ---- fixture ----------------------------------------------------------------------------

class DocViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_record = DocViewRecord();
        // Menus, forms and strings come from the test executable itself.
        AfxSetResourceHandle(::GetModuleHandleA(NULL));
    }

    void TearDown() override
    {
        // Whatever a failed check left open goes now.
        if (m_pTemplate)
            m_pTemplate->CloseAllDocuments(FALSE);
        // The template goes after its documents were closed, since they were opened through it.
        m_pTemplate.reset();
        // Objects that go away on a pending message are gone before the counters are read.
        PumpPending();
        AfxSetResourceHandle(NULL);
        AfxDeleteTempMaps();
        EXPECT_EQ(0, g_record.docsAlive);
        EXPECT_EQ(0, g_record.viewsAlive);
        EXPECT_EQ(0, g_record.framesAlive);
    }

    // Replaces the template of an earlier call, so documents opened from that one should be closed
    // first.
    void MakeTemplate(CRuntimeClass* pViewClass = RUNTIME_CLASS(CSketchForm),
                      CRuntimeClass* pDocClass = RUNTIME_CLASS(CSketchDoc),
                      CRuntimeClass* pFrameClass = RUNTIME_CLASS(CSketchFrame))
    {
        m_pTemplate = std::make_unique<CSketchTemplate>(pDocClass, pFrameClass, pViewClass);
    }

    // A new document through File New. Hidden unless the test needs to see it: under Wine
    // without a window manager each visible frame costs seconds when it goes.
    CSketchDoc* NewSketch(BOOL bMakeVisible = FALSE)
    {
        // A test that wants other classes calls MakeTemplate beforehand; otherwise the default
        // ones are used.
        if (!m_pTemplate)
            MakeTemplate();
        // A NULL path asks for a new document. The result is null when that fails, and the cast
        // below keeps it null.
        CDocument* pDoc = m_pTemplate->OpenDocumentFile(NULL, bMakeVisible);
        PumpPending();
        return static_cast<CSketchDoc*>(pDoc);
    }

    static CView* FirstViewOf(CDocument* pDoc)
    {
        POSITION pos = pDoc->GetFirstViewPosition();
        return pos != NULL ? pDoc->GetNextView(pos) : NULL;
    }

    // The cast is unchecked, so the first view must be a CSketchForm. A document without views
    // gives null.
    static CSketchForm* FormOf(CDocument* pDoc) { return static_cast<CSketchForm*>(FirstViewOf(pDoc)); }

    static CSketchFrame* FrameOf(CDocument* pDoc)
    {
        CView* pView = FirstViewOf(pDoc);
        return pView != NULL ? static_cast<CSketchFrame*>(pView->GetParentFrame()) : NULL;
    }

    // Sizes the frame so that the form fits exactly, and returns the frame's size then.
    static CSize FitFrame(CSketchForm* pForm)
    {
        // FALSE lets the frame grow as well as shrink.
        pForm->ResizeParentToFit(FALSE);
        return WindowSizeOf(pForm->GetParentFrame()->m_hWnd);
    }

    // Sets the outer size, borders included. SWP_NOMOVE makes the two zeros for the position
    // meaningless.
    static void SetFrameSize(CFrameWnd* pFrame, CSize size)
    {
        pFrame->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    std::unique_ptr<CSketchTemplate> m_pTemplate;
    TestSupport::ScriptedMessageBoxes m_boxes;
};

} // namespace DocViewTesting
