// The document/view architecture with real windows: a single-document template makes a
// document, a frame from the test resources and a form view; commands and menu updates go
// along the frame's route; closing and failing clean everything up.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CFile.h"
#include "DocViewTestClasses.h"
#include "FilePathParts.h"
#include "Screenshot.h"
#include "StringTableModule.h"
#include "TempFolder.h"

namespace {

using namespace DocViewTesting;

// ---- creation ---------------------------------------------------------------------------

TEST_F(DocViewTest, FileNewMakesTheFrameFormAndDocumentFromTheResources)
{
    // TRUE asks for a visible frame, which the visibility and active window checks below depend
    // on. The next test passes FALSE and expects a hidden one.
    CSketchDoc* pDoc = NewSketch(TRUE);
    ASSERT_NE(nullptr, pDoc);
    CSketchForm* pForm = FormOf(pDoc);
    ASSERT_NE(nullptr, pForm);
    CSketchFrame* pFrame = FrameOf(pDoc);
    ASSERT_NE(nullptr, pFrame);
    EXPECT_TRUE(pForm->IsKindOf(RUNTIME_CLASS(CSketchForm)));
    EXPECT_TRUE(pFrame->IsKindOf(RUNTIME_CLASS(CSketchFrame)));

    // The frame: caption from the string (document title first), menu, icon, shown.
    EXPECT_STREQ("DocView Test", pFrame->GetTitle().GetString());
    // The frame's own title is just the application part. The window text joins the two as
    // document title, " - ", frame title.
    EXPECT_EQ("Sketch - DocView Test", TextOf(pFrame->m_hWnd));
    EXPECT_STREQ("Sketch", pDoc->GetTitle().GetString());
    HMENU hMenu = ::GetMenu(pFrame->m_hWnd);
    ASSERT_NE(nullptr, hMenu);
    EXPECT_EQ(2, ::GetMenuItemCount(hMenu));
    char text[64] = {};
    ::GetMenuStringA(hMenu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Commands", text);
    EXPECT_EQ(static_cast<UINT>(ID_DV_DOC_COMMAND), ::GetMenuItemID(::GetSubMenu(hMenu, 0), 0));
    // LoadIcon hands out the same shared handle when a resource is loaded again, so comparing
    // handles is enough to show that the window class uses this icon.
    HICON hIcon = ::LoadIconA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDR_DV_FRAME));
    ASSERT_NE(nullptr, hIcon);
    EXPECT_EQ(hIcon, reinterpret_cast<HICON>(::GetClassLongPtrA(pFrame->m_hWnd, GCLP_HICON)));
    EXPECT_TRUE(pFrame->IsWindowVisible());
    EXPECT_EQ(pFrame->m_hWnd, ::GetActiveWindow());

    // The view: the frame's pane, active, showing the document of this template.
    EXPECT_EQ(AFX_IDW_PANE_FIRST, pForm->GetDlgCtrlID());
    EXPECT_EQ(pFrame->m_hWnd, ::GetParent(pForm->m_hWnd));
    EXPECT_EQ(pForm, pFrame->GetActiveView());
    EXPECT_EQ(pDoc, pFrame->GetActiveDocument());
    EXPECT_EQ(pDoc, pForm->GetDocument());
    EXPECT_EQ(m_pTemplate.get(), pDoc->GetDocTemplate());
    // GetNextDoc moves the position on, and a null position after one step means the template
    // holds this one document and no second.
    POSITION pos = m_pTemplate->GetFirstDocPosition();
    EXPECT_EQ(pDoc, m_pTemplate->GetNextDoc(pos));
    EXPECT_EQ(nullptr, pos);
    // The outer size of the view equals the client size of the frame, so the pane leaves no gap
    // and does not overlap the borders.
    EXPECT_EQ(ClientSizeOf(pFrame->m_hWnd), WindowSizeOf(pForm->m_hWnd));

    // The form: a bordered child whatever its template says, with the template's controls.
    const DWORD style = pForm->GetStyle();
    EXPECT_NE(0u, style & WS_CHILD);
    EXPECT_EQ(0u, style & (WS_POPUP | WS_CAPTION | WS_SYSMENU));
    EXPECT_NE(0u, pForm->GetExStyle() & WS_EX_CLIENTEDGE);
    HWND hName = ::GetDlgItem(pForm->m_hWnd, IDC_DV_NAME);
    ASSERT_NE(nullptr, hName);
    EXPECT_TRUE(::IsWindowVisible(hName));
    EXPECT_NE(nullptr, ::GetDlgItem(pForm->m_hWnd, IDC_DV_APPLY));

    // OnNewDocument, then the view's initial update, which filled the edits.
    EXPECT_EQ(1, CountOf("doc:new"));
    EXPECT_EQ(1, CountOf("view:initial-update"));
    // The document has to be set up before the view reads from it; in the reverse order the edits
    // would show values from before OnNewDocument.
    EXPECT_LT(IndexOf("doc:new"), IndexOf("view:initial-update"));
    EXPECT_EQ("Sketch 1", TextOf(hName));
    EXPECT_EQ("42", TextOf(::GetDlgItem(pForm->m_hWnd, IDC_DV_COUNT)));
    // Filling the edits during the initial update must not count as a change, or a document nobody
    // touched would ask to be saved when it closes.
    EXPECT_FALSE(pDoc->IsModified());

    // Gives the picture a frame sized around the form. The redraw then paints frame and children
    // before it returns, and the pump handles messages still waiting, so the screenshot does not
    // catch a half-drawn window.
    FitFrame(pForm);
    ::RedrawWindow(pFrame->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    EXPECT_FALSE(TestSupport::SaveScreenshot(pFrame->m_hWnd, "docview-frame").empty());
}

TEST_F(DocViewTest, FormsComeFromEitherTemplateFormatByNumberOrName)
{
    // Sizes are in dialog units, as a dialog template states them, not in pixels. They have to
    // match the templates in the resources.
    struct Case
    {
        const char* name;
        CRuntimeClass* pViewClass;
        LONG cxDialogUnits;
        LONG cyDialogUnits;
    };
    const Case cases[] = {
        {"extended template with popup style", RUNTIME_CLASS(CSketchForm), 180, 96},
        {"classic template with border", RUNTIME_CLASS(CClassicForm), 120, 50},
        {"template known by name", RUNTIME_CLASS(CNamedForm), 100, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fresh counters make the counts below belong to this case alone. Nothing is lost by the
        // reset, since the previous pass ended by checking that no view, frame or document was
        // alive.
        g_record = DocViewRecord();
        MakeTemplate(c.pViewClass);
        CSketchDoc* pDoc = NewSketch(FALSE);
        ASSERT_NE(nullptr, pDoc);
        CSketchForm* pForm = FormOf(pDoc);
        ASSERT_NE(nullptr, pForm);
        EXPECT_TRUE(pForm->IsKindOf(c.pViewClass));
        const DWORD style = pForm->GetStyle();
        EXPECT_NE(0u, style & WS_CHILD);
        // WS_CAPTION is WS_BORDER and WS_DLGFRAME combined, so comparing the whole mask with zero
        // rules out either bit on its own as well as a full caption.
        EXPECT_EQ(0u, style & (WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME));
        EXPECT_EQ(0u, pForm->GetExStyle() & WS_EX_DLGMODALFRAME);
        HWND hName = ::GetDlgItem(pForm->m_hWnd, IDC_DV_NAME);
        ASSERT_NE(nullptr, hName);
        EXPECT_EQ(pForm->m_hWnd, ::GetParent(hName));

        // What there is to scroll is the template's size.
        RECT rcUnits = {0, 0, c.cxDialogUnits, c.cyDialogUnits};
        ::MapDialogRect(pForm->m_hWnd, &rcUnits);
        // The expected pixels come from MapDialogRect, which uses the dialog's own font, so the
        // check holds at different screen settings. With base units of 6 by 13, for example, 180
        // by 96 units become 180 * 6 / 4 = 270 by 96 * 13 / 8 = 156 pixels.
        EXPECT_EQ(CSize(rcUnits.right, rcUnits.bottom), pForm->GetTotalSize());

        // Made hidden: not shown, but started all the same.
        EXPECT_FALSE(FrameOf(pDoc)->IsWindowVisible());
        EXPECT_EQ(1, CountOf("view:initial-update"));
        m_pTemplate->CloseAllDocuments(FALSE);
        // Closing the document has to take its view and frame along; a count left above zero here
        // would mean an object outlived its case.
        EXPECT_EQ(0, g_record.viewsAlive);
        EXPECT_EQ(0, g_record.framesAlive);
        EXPECT_EQ(0, g_record.docsAlive);
    }
}

// A single-document template keeps one document and starts it again instead of making another. The
// test runs three further requests on the same objects: one on an unmodified document, one that is
// cancelled and one that discards changes.
TEST_F(DocViewTest, FileNewAgainReusesTheDocumentAndFrame)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    CSketchForm* pForm = FormOf(pDoc);
    // Kept from before the second request: if the edit still answers through this handle
    // afterwards, the form's window was reused and not rebuilt.
    HWND hName = ::GetDlgItem(pForm->m_hWnd, IDC_DV_NAME);
    ::SetWindowTextA(hName, "typed by the user");

    // A null path asks for a new document, not a file. The same pointer must come back, since the
    // existing document is reused.
    EXPECT_EQ(pDoc, m_pTemplate->OpenDocumentFile(NULL, FALSE));
    PumpPending();
    EXPECT_EQ(pFrame, FrameOf(pDoc));
    EXPECT_EQ(pForm, FormOf(pDoc));
    EXPECT_EQ(1, g_record.docsAlive);
    EXPECT_EQ(1, g_record.viewsAlive);
    EXPECT_EQ(1, g_record.framesAlive);
    EXPECT_EQ(2, CountOf("doc:new"));
    EXPECT_EQ(2, CountOf("view:initial-update"));
    EXPECT_EQ("Sketch 2", TextOf(hName)); // emptied, started again, shown again

    // A modified document is asked about; Cancel keeps it as it is.
    pDoc->SetModifiedFlag();
    // The answer has to be queued before the call, because the box is answered while
    // OpenDocumentFile is still running.
    m_boxes.QueueAnswer(IDCANCEL);
    // Null here means the request was not carried out. The document itself is still open, so
    // callers must not take null to mean that none exists.
    EXPECT_EQ(nullptr, m_pTemplate->OpenDocumentFile(NULL, FALSE));
    // One box in total also shows that the earlier request, made on an unmodified document, asked
    // nothing.
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].text.find("Save changes to Sketch?"));
    // The mask keeps just the button set, so the icon bits in the type do not disturb the
    // comparison.
    EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), m_boxes.Boxes()[0].type & MB_TYPEMASK);
    EXPECT_STREQ("Sketch 2", pDoc->m_strName.GetString());
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(2, CountOf("doc:new"));

    // No drops the changes and goes on.
    m_boxes.QueueAnswer(IDNO);
    EXPECT_EQ(pDoc, m_pTemplate->OpenDocumentFile(NULL, FALSE));
    // The number is 3 and not 4 because the cancelled request never reached OnNewDocument; the
    // count of "doc:new" was still 2 after it.
    EXPECT_STREQ("Sketch 3", pDoc->m_strName.GetString());
    EXPECT_FALSE(pDoc->IsModified());
}

// Breaks the creation chain at a different link in each case and expects the same end state: a
// null result, an empty template and no object alive, whatever had been built before the failure.
TEST_F(DocViewTest, FailuresLeaveNothingBehind)
{
    struct Case
    {
        const char* name;
        CRuntimeClass* pDocClass;
        CRuntimeClass* pFrameClass;
        CRuntimeClass* pViewClass;
        bool failNewDocument;
        // How many message boxes the failure brings up. A document that refuses in OnNewDocument
        // gets none, while the other four failures get one each.
        std::size_t boxes;
    };
    // Using the frame class as the document class gives an object that can be created but is no
    // document, so the template has to notice the wrong kind and delete it; framesAlive would show
    // a leftover. The last row passes no frame class at all.
    const Case cases[] = {
        {"the form's template is missing", RUNTIME_CLASS(CSketchDoc), RUNTIME_CLASS(CSketchFrame),
         RUNTIME_CLASS(CMissingForm), false, 1},
        {"the view class cannot be created", RUNTIME_CLASS(CSketchDoc), RUNTIME_CLASS(CSketchFrame),
         RUNTIME_CLASS(CFormView), false, 1},
        {"the document refuses to start", RUNTIME_CLASS(CSketchDoc), RUNTIME_CLASS(CSketchFrame),
         RUNTIME_CLASS(CSketchForm), true, 0},
        {"the document class is no document", RUNTIME_CLASS(CSketchFrame), RUNTIME_CLASS(CSketchFrame),
         RUNTIME_CLASS(CSketchForm), false, 1},
        {"there is no frame class", RUNTIME_CLASS(CSketchDoc), NULL, RUNTIME_CLASS(CSketchForm), false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_record = DocViewRecord();
        // Must follow the reset above, which would otherwise clear the flag again and let the
        // document start.
        g_record.failNewDocument = c.failNewDocument;
        // The list of boxes keeps growing through the loop, so each case compares against the
        // count from before its own call.
        const std::size_t boxesBefore = m_boxes.Count();
        MakeTemplate(c.pViewClass, c.pDocClass, c.pFrameClass);

        EXPECT_EQ(nullptr, m_pTemplate->OpenDocumentFile(NULL, FALSE));
        PumpPending();
        EXPECT_EQ(nullptr, m_pTemplate->GetFirstDocPosition());
        EXPECT_EQ(0, g_record.docsAlive);
        EXPECT_EQ(0, g_record.viewsAlive);
        EXPECT_EQ(0, g_record.framesAlive);
        EXPECT_EQ(c.boxes, m_boxes.Count() - boxesBefore);
        if (c.boxes > 0)
        {
            EXPECT_EQ("Failed to create empty document.", m_boxes.Boxes().back().text);
        }
    }
}

// With a resource handle set, the string, menu, icon and form are expected through that module and
// not just through the program itself. The different caption text shows where the string was taken
// from.
TEST_F(DocViewTest, ResourcesComeFromTheResourceModule)
{
    // The part before the line break becomes the frame's title and the part after it the new
    // document's title, which gives "LibSketch - Library Test" below.
    StringTableModule module({{IDR_DV_FRAME, L"Library Test\nLibSketch"}});
    ASSERT_NE(nullptr, module.Handle()) << module.Error();
    // Has to happen before the document is made, because the frame and the form load their
    // resources while they are being created.
    AfxSetResourceHandle(module.Handle());

    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    EXPECT_EQ("LibSketch - Library Test", TextOf(pFrame->m_hWnd));
    EXPECT_NE(nullptr, ::GetMenu(pFrame->m_hWnd));
    // The icon is the module's: neither the program's own (shared) one nor the default.
    HICON hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(pFrame->m_hWnd, GCLP_HICON));
    // GetIconInfo succeeding shows that the class still holds a live icon. It creates two bitmaps
    // that belong to the caller, so both must be deleted or they leak.
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(hIcon, &info));
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    EXPECT_NE(::LoadIconA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDR_DV_FRAME)), hIcon);
    EXPECT_NE(::LoadIcon(NULL, IDI_APPLICATION), hIcon);
    EXPECT_EQ("Sketch 1", TextOf(::GetDlgItem(FormOf(pDoc)->m_hWnd, IDC_DV_NAME)));

    // The module must outlive the windows made from it.
    m_pTemplate->CloseAllDocuments(FALSE);
    // Cleared while the module is still loaded. The local module object goes at the end of the
    // test, and later resource lookups must not use its handle after that.
    AfxSetResourceHandle(NULL);
}

// Without a create context there is no document and no view, so the frame comes up empty.
// Resources that are absent must not make LoadFrame fail: the caption is then empty, the menu
// absent and the icon the system's default.
TEST_F(DocViewTest, LoadFrameWithoutContextTakesWhatTheResourcesHave)
{
    struct Case
    {
        const char* name;
        UINT nIDResource;
        const char* caption;
        bool hasMenu;
    };
    const Case cases[] = {
        {"string only", IDR_DV_PLAINFRAME, "Plain Frame", false},
        {"no resources at all", 2998, "", false},
        {"everything", IDR_DV_FRAME, "DocView Test", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Allocated with new and never deleted here, because the frame deletes itself when its
        // window is destroyed. For that reason the window handle is copied first; after
        // DestroyWindow the pointer must not be used.
        auto* pFrame = new CSketchFrame;
        ASSERT_TRUE(pFrame->LoadFrame(c.nIDResource));
        HWND hFrame = pFrame->m_hWnd;
        EXPECT_EQ(c.caption, TextOf(hFrame));
        EXPECT_EQ(c.hasMenu, ::GetMenu(hFrame) != NULL);
        EXPECT_EQ(nullptr, pFrame->GetActiveView());
        EXPECT_EQ(nullptr, pFrame->GetActiveDocument());
        // No child window at all, so no view was created on the quiet.
        EXPECT_EQ(nullptr, ::GetWindow(hFrame, GW_CHILD));
        if (!c.hasMenu)
        {
            EXPECT_EQ(::LoadIcon(NULL, IDI_APPLICATION),
                      reinterpret_cast<HICON>(::GetClassLongPtrA(hFrame, GCLP_HICON)));
        }
        pFrame->DestroyWindow(); // deletes the frame
        EXPECT_FALSE(::IsWindow(hFrame));
        EXPECT_EQ(0, g_record.framesAlive);
    }
}

// ---- views and documents ----------------------------------------------------------------

TEST_F(DocViewTest, UpdateAllViewsSkipsTheSenderAndPassesTheHints)
{
    CSketchDoc* pDoc = NewSketch(FALSE);
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    CSketchForm* pFirst = FormOf(pDoc);

    // The context tells CreateView which class to make and which document to attach it to. The
    // checks that follow find the new view in the document's list, after the first one.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSketchForm);
    context.m_pCurrentDoc = pDoc;
    // The second view needs a child id of its own, as the first already has AFX_IDW_PANE_FIRST.
    auto* pSecond = static_cast<CSketchForm*>(pFrame->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(pDoc, pSecond->GetDocument());
    POSITION pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pFirst, pDoc->GetNextView(pos));
    EXPECT_EQ(pSecond, pDoc->GetNextView(pos));
    EXPECT_EQ(nullptr, pos);

    CFile hint; // any object will do
    // Creating the views may have recorded events too; clearing them leaves those of the next
    // call.
    g_record.events.clear();
    pDoc->UpdateAllViews(pFirst, 5, &hint);
    // A single entry from two views: the sender is passed over, and the other view receives the
    // number and the object unchanged.
    EXPECT_EQ(std::vector<std::string>{"view:update:5"}, g_record.events);
    EXPECT_EQ(&hint, g_record.lastHint);

    g_record.events.clear();
    // With no sender both views are told, so the same entry appears twice. The hint object is left
    // out and must arrive as null, not as the one from the call before.
    pDoc->UpdateAllViews(NULL, 9);
    EXPECT_EQ((std::vector<std::string>{"view:update:9:all", "view:update:9:all"}), g_record.events);
    EXPECT_EQ(nullptr, g_record.lastHint);

    // A view that goes leaves the document (which stays: it has a view left).
    pSecond->DestroyWindow();
    EXPECT_EQ(1, g_record.viewsAlive);
    EXPECT_EQ(1, g_record.docsAlive);
    pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pFirst, pDoc->GetNextView(pos));
    EXPECT_EQ(nullptr, pos);
}

TEST_F(DocViewTest, ViewsDrawWhenPaintedAndRepaintOnUpdate)
{
    MakeTemplate(RUNTIME_CLASS(CPaintedView));
    CSketchDoc* pDoc = NewSketch(TRUE);
    ASSERT_NE(nullptr, pDoc);
    CView* pView = FirstViewOf(pDoc);
    ASSERT_NE(nullptr, pView);
    // A view that is not a form goes through the same creation path and is made active as well.
    EXPECT_EQ(pView, FrameOf(pDoc)->GetActiveView());

    g_record.events.clear();
    // Paints before it returns, so the draw count can be checked without running the message loop.
    pView->RedrawWindow();
    EXPECT_EQ(1, CountOf("view:draw"));
    // Read back through the view's own DC: other windows on the screen do not matter.
    RECT rc;
    pView->GetClientRect(&rc);
    HDC hViewDC = ::GetDC(pView->m_hWnd);
    // The middle of the view is well away from the borders, so the colour there comes from the
    // view's own drawing.
    EXPECT_EQ(kPaintedColour, ::GetPixel(hViewDC, rc.right / 2, rc.bottom / 2));
    ::ReleaseDC(pView->m_hWnd, hViewDC);

    // The default OnUpdate asks for a repaint of the whole view.
    EXPECT_FALSE(::GetUpdateRect(pView->m_hWnd, NULL, FALSE));
    // The update region was empty just before this call, so the region found after it must come
    // from OnUpdate. Without the earlier check a leftover region would make the test pass for the
    // wrong reason.
    pDoc->UpdateAllViews(NULL);
    EXPECT_TRUE(::GetUpdateRect(pView->m_hWnd, NULL, FALSE));
    // Invalidating merely marks the area. Windows delivers WM_PAINT when the queue has nothing
    // more urgent, so the loop has to run until the second draw arrives.
    PumpUntil([] { return CountOf("view:draw") == 2; });
    EXPECT_EQ(2, CountOf("view:draw"));
}

TEST_F(DocViewTest, ParentFrameIsTheNearestFrameAbove)
{
    CSketchDoc* pDoc = NewSketch(FALSE);
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    CSketchForm* pForm = FormOf(pDoc);
    EXPECT_EQ(pFrame, pForm->GetParentFrame());
    // The edit is not a direct child of the frame, so the search has to climb from the edit to the
    // form and on to the frame.
    EXPECT_EQ(pFrame, CWnd::FromHandle(::GetDlgItem(pForm->m_hWnd, IDC_DV_NAME))->GetParentFrame());
    // The search begins above the window itself, so a top-level frame does not find itself.
    EXPECT_EQ(nullptr, pFrame->GetParentFrame());
    CWnd unattached;
    // A CWnd without a window must give null, not fail on the missing handle.
    EXPECT_EQ(nullptr, unattached.GetParentFrame());
}

// ---- sizes and scrolling ----------------------------------------------------------------

TEST_F(DocViewTest, ResizeParentToFitSizesTheFrameAroundTheForm)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchForm* pForm = FormOf(pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    // The outer size of the frame at which the form fits exactly. The cases below start from this
    // size and compare their result with it.
    const CSize fitted = FitFrame(pForm);

    // Fitted: the form's client area is the form, without scroll bars, and fills the frame.
    EXPECT_EQ(pForm->GetTotalSize(), ClientSizeOf(pForm->m_hWnd));
    EXPECT_EQ(0u, pForm->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(ClientSizeOf(pFrame->m_hWnd), WindowSizeOf(pForm->m_hWnd));

    struct Case
    {
        const char* name;
        int delta;          // added to the fitted frame's width and height
        BOOL bShrinkOnly;
        bool expectFitted;
    };
    // The delta goes to both width and height, so a frame made 40 too small lacks room both ways
    // and shows both scroll bars. With shrink-only set it stays at that size, while without it the
    // frame grows back to the fitted one.
    const Case cases[] = {
        {"a larger frame shrinks", 90, TRUE, true},
        {"a smaller frame stays when only shrinking", -40, TRUE, false},
        {"a smaller frame grows when asked to fit", -40, FALSE, true},
        {"a larger frame fits exactly", 90, FALSE, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CSize start(fitted.cx + c.delta, fitted.cy + c.delta);
        SetFrameSize(pFrame, start);
        // Windows may limit the size a frame can take. If the requested size was not reached, the
        // comparison below would prove nothing, so the test stops here.
        ASSERT_EQ(start, WindowSizeOf(pFrame->m_hWnd));
        pForm->ResizeParentToFit(c.bShrinkOnly);
        EXPECT_EQ(c.expectFitted ? fitted : start, WindowSizeOf(pFrame->m_hWnd));
        const DWORD bars = pForm->GetStyle() & (WS_HSCROLL | WS_VSCROLL);
        EXPECT_EQ(c.expectFitted ? 0u : static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL), bars);
    }
}

// Works through vertical scrolling step by step, then the wheel, the horizontal bar and an
// absolute position, and finally enlarges the frame again. Throughout, the place of the Apply
// button shows whether the controls really moved with the position.
TEST_F(DocViewTest, ASmallFrameScrollsTheForm)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchForm* pForm = FormOf(pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    const CSize fitted = FitFrame(pForm);
    const CSize total = pForm->GetTotalSize();
    HWND hApply = ::GetDlgItem(pForm->m_hWnd, IDC_DV_APPLY);
    // The button's place while nothing is scrolled; the expected positions below are this point
    // minus the scroll position.
    const CPoint home = PositionInParent(hApply);

    // Takes half the form's size off the fitted frame, leaving too little room in both directions.
    SetFrameSize(pFrame, CSize(fitted.cx - total.cx / 2, fitted.cy - total.cy / 2));
    ASSERT_EQ(static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL), pForm->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(pForm->m_hWnd, SB_VERT, &si));
    EXPECT_EQ(0, si.nMin);
    EXPECT_EQ(total.cy - 1, si.nMax);
    EXPECT_EQ(static_cast<UINT>(ClientSizeOf(pForm->m_hWnd).cy), si.nPage);
    // The range is inclusive, so it ends at the total minus one, and the last position is the
    // total minus the visible page. A form 200 high with 100 visible gives nMax = 199 and maxY =
    // 100.
    const int maxY = total.cy - static_cast<int>(si.nPage);

    // Replaces page and line with 40 and 7 pixels, so the expected positions can be written as
    // plain numbers. The total stays the same, and so does maxY.
    pForm->SetScrollSizes(MM_TEXT, total, CSize(40, 40), CSize(7, 7));
    struct Step
    {
        UINT nCode;
        int expectY;
    };
    // Each step continues from the last: 0 to 7, then 47, then back to 40, then the end. A line
    // down at the end and a line up at the top must change nothing. The list relies on maxY being
    // at least 47, or the page step would be cut short.
    const Step steps[] = {
        {SB_LINEDOWN, 7}, {SB_PAGEDOWN, 47}, {SB_LINEUP, 40}, {SB_BOTTOM, maxY},
        {SB_LINEDOWN, maxY}, {SB_PAGEUP, maxY - 40}, {SB_TOP, 0}, {SB_LINEUP, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.nCode);
        pForm->SendMessage(WM_VSCROLL, MAKEWPARAM(step.nCode, 0), 0);
        EXPECT_EQ(step.expectY, pForm->GetDeviceScrollPosition().y);
        EXPECT_EQ(step.expectY, ::GetScrollPos(pForm->m_hWnd, SB_VERT));
        EXPECT_EQ(home.y - step.expectY, PositionInParent(hApply).y); // the controls move along
    }

    // The wheel scrolls by the system's number of lines (or a page).
    UINT nWheelLines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nWheelLines, 0);
    // The user's wheel setting decides the distance: with three lines it is 3 * 7 = 21 pixels, and
    // with the page setting 40.
    const int wheelStep = nWheelLines == WHEEL_PAGESCROLL ? 40 : static_cast<int>(nWheelLines) * 7;
    pForm->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    // A large wheel setting could exceed the range, so the expected value is capped at the last
    // position. The notch back up then ends at 0 whether or not the cap applied.
    EXPECT_EQ(std::min(wheelStep, maxY), pForm->GetDeviceScrollPosition().y);
    pForm->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(0, pForm->GetDeviceScrollPosition().y);

    pForm->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(40, pForm->GetDeviceScrollPosition().x);
    EXPECT_EQ(home.x - 40, PositionInParent(hApply).x);
    pForm->ScrollToPosition(CPoint(5, 6));
    EXPECT_EQ(CPoint(5, 6), pForm->GetScrollPosition());
    // Measured from the home place, not from the last position: ScrollToPosition is absolute and
    // replaces the 40 pixels scrolled before.
    EXPECT_EQ(CPoint(home.x - 5, home.y - 6), PositionInParent(hApply));

    // Growing back removes the bars and puts everything back in place.
    pForm->ResizeParentToFit(FALSE);
    EXPECT_EQ(0u, pForm->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    // The position must return to zero along with the bars. Otherwise the controls would stay
    // shifted with no scroll bar left to bring them back.
    EXPECT_EQ(CPoint(0, 0), pForm->GetDeviceScrollPosition());
    EXPECT_EQ(home, PositionInParent(hApply));
}

// Sizes are given in logical units and kept in that form, while the scroll bars work in pixels.
// The test checks the conversion in both directions, including the sign of y.
TEST_F(DocViewTest, ScrollSizesMayBeInAFixedMappingMode)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchForm* pForm = FormOf(pDoc);
    HDC hScreen = ::GetDC(NULL);
    // The expected pixels are derived from the screen's own resolution, so the numbers are not
    // tied to one setting.
    const int cxInch = ::GetDeviceCaps(hScreen, LOGPIXELSX);
    const int cyInch = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    ::ReleaseDC(NULL, hScreen);

    // Two inches square in hundredths of an inch; y grows upwards in this mode.
    pForm->SetScrollSizes(MM_LOENGLISH, CSize(200, 200));
    int nMapMode = 0;
    SIZE total, page, line;
    pForm->GetDeviceScrollSizes(nMapMode, total, page, line);
    EXPECT_EQ(MM_LOENGLISH, nMapMode);
    EXPECT_EQ(CSize(200, 200), pForm->GetTotalSize());
    // 200 hundredths of an inch are two inches. At 96 pixels per inch that is 192 pixels, and the
    // default page is 192 / 10 = 19 after integer division.
    EXPECT_EQ(CSize(2 * cxInch, 2 * cyInch), CSize(total));
    EXPECT_EQ(CSize(2 * cxInch / 10, 2 * cyInch / 10), CSize(page)); // a tenth of the whole

    // One inch plus some room for borders, caption and bars, which is less than the two inches the
    // form needs, so there is something to scroll.
    SetFrameSize(FrameOf(pDoc), CSize(cxInch + 60, cyInch + 80));
    ASSERT_NE(0u, pForm->GetStyle() & WS_VSCROLL);
    pForm->ScrollToPosition(CPoint(0, -50)); // half an inch down
    // At 96 pixels per inch, -50 units become 48 pixels down. Device positions count downwards
    // from zero, while the logical position read back keeps its minus sign.
    EXPECT_EQ(cyInch / 2, pForm->GetDeviceScrollPosition().y);
    EXPECT_EQ(-50, pForm->GetScrollPosition().y);
}

// ---- commands ---------------------------------------------------------------------------

TEST_F(DocViewTest, MenuCommandsGoToTheViewDocumentTemplateAndFrameInTurn)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);

    struct Case
    {
        const char* name;
        UINT nID;
        // The complete list of recorded events, so a command that reaches a second handler fails
        // just like one that reaches none.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"handled by the document", ID_DV_DOC_COMMAND, {"doc:command"}},
        {"handled by view and frame: the view wins", ID_DV_SHARED_COMMAND, {"view:shared"}},
        {"handled by the frame", ID_DV_FRAME_COMMAND, {"frame:command"}},
        {"handled by the template", ID_DV_TEMPLATE_COMMAND, {"template:command"}},
        {"handled by the view", ID_DV_VIEW_CHECKED, {"view:checked"}},
        {"disabled by its update handler", ID_DV_DOC_DISABLED, {}},
        {"handled by no one", ID_DV_UNHANDLED, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_record.events.clear();
        // A zero high word in wParam is how a menu choice arrives, so this takes the same path as
        // a real menu click without opening the menu.
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(c.nID, 0), 0);
        EXPECT_EQ(c.expected, g_record.events);
    }

    // A button of the form reaches the document through the view.
    g_record.events.clear();
    ::SendMessageA(::GetDlgItem(FormOf(pDoc)->m_hWnd, IDC_DV_APPLY), BM_CLICK, 0, 0);
    // BM_CLICK makes the button notify its parent, which is the form and not the frame, so this
    // command enters the route at the view.
    EXPECT_EQ(std::vector<std::string>{"doc:apply"}, g_record.events);
}

// Messages are built by hand and passed straight to AfxPreTranslateMessage, without going through
// the queue. TRUE means the message was used up and is not to be dispatched as well.
TEST_F(DocViewTest, AcceleratorsAndDialogKeysWorkInTheForm)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchForm* pForm = FormOf(pDoc);
    HWND hName = ::GetDlgItem(pForm->m_hWnd, IDC_DV_NAME);
    HWND hCount = ::GetDlgItem(pForm->m_hWnd, IDC_DV_COUNT);

    // The frame's accelerator comes before the form's dialog keys.
    g_record.events.clear();
    MSG f5 = {hName, WM_KEYDOWN, VK_F5, 0x003F0001, 0, {0, 0}};
    EXPECT_TRUE(AfxPreTranslateMessage(&f5));
    // The key was sent to an edit in the form, yet the command of the frame's accelerator ran, and
    // it did so within the call.
    EXPECT_EQ(std::vector<std::string>{"doc:accel"}, g_record.events);

    // Tab moves to the next control, as in a dialog.
    ::SetFocus(hName);
    // Tab moves on from the focused control, so the result below means something only if the focus
    // really arrived here first.
    ASSERT_EQ(hName, ::GetFocus());
    MSG tab = {hName, WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {0, 0}};
    EXPECT_TRUE(AfxPreTranslateMessage(&tab));
    EXPECT_EQ(hCount, ::GetFocus());

    // An ordinary key is left to the edit.
    MSG letter = {hCount, WM_KEYDOWN, 'A', 0x001E0001, 0, {0, 0}};
    g_record.events.clear();
    // The return value is not checked; what counts is that typing a letter triggers no command.
    AfxPreTranslateMessage(&letter);
    EXPECT_TRUE(g_record.events.empty());
}

// The states are settled when the menu is about to open, by asking the same route that carries the
// commands. The two passes differ in how an item without any handler is treated.
TEST_F(DocViewTest, PopupMenusTakeTheirStatesFromTheUpdateHandlers)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    HMENU hCommands = ::GetSubMenu(::GetMenu(pFrame->m_hWnd), 0);
    ASSERT_NE(nullptr, hCommands);

    struct Case
    {
        const char* name;
        UINT nID;
        bool grayed;
        bool checked;
        // Differs from the grayed column for the unhandled item alone: it is grayed with automatic
        // enabling and left enabled without. A state set by an update handler applies in both
        // passes.
        bool grayedWithoutAutoEnable;
    };
    const Case cases[] = {
        {"document command", ID_DV_DOC_COMMAND, false, false, false},
        {"view command", ID_DV_SHARED_COMMAND, false, false, false},
        {"frame command", ID_DV_FRAME_COMMAND, false, false, false},
        {"template command", ID_DV_TEMPLATE_COMMAND, false, false, false},
        {"no handler", ID_DV_UNHANDLED, true, false, false},
        {"disabled by the document", ID_DV_DOC_DISABLED, true, false, true},
        {"checked by the view", ID_DV_VIEW_CHECKED, false, true, false},
    };
    for (BOOL bAutoMenuEnable : {TRUE, FALSE})
    {
        SCOPED_TRACE(bAutoMenuEnable ? "auto enable" : "no auto enable");
        pFrame->m_bAutoMenuEnable = bAutoMenuEnable;
        // The menu keeps its item states between passes. Without this reset the unhandled item,
        // grayed in the first pass, would still be gray in the second and fail there.
        for (const Case& c : cases)
        {
            ::EnableMenuItem(hCommands, c.nID, MF_BYCOMMAND | MF_ENABLED);
            ::CheckMenuItem(hCommands, c.nID, MF_BYCOMMAND | MF_UNCHECKED);
        }
        // The message Windows sends before it opens a popup. FALSE in the high word says that this
        // is not the window menu.
        pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hCommands), MAKELPARAM(0, FALSE));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // For an item that is missing GetMenuState returns -1, which has both tested bits set.
            // No row expects both, so a missing item cannot pass.
            const UINT state = ::GetMenuState(hCommands, c.nID, MF_BYCOMMAND);
            EXPECT_EQ(bAutoMenuEnable ? c.grayed : c.grayedWithoutAutoEnable, (state & MF_GRAYED) != 0);
            EXPECT_EQ(c.checked, (state & MF_CHECKED) != 0);
        }
    }
}

TEST_F(DocViewTest, ATrackedPopupMenuIsUpdatedBeforeItOpens)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    // Posted, not sent, so the frame handles it while PumpUntil runs the message loop and the test
    // waits on the flag.
    pFrame->PostMessage(WM_DV_TRACK_CONTEXT);
    ASSERT_TRUE(PumpUntil([pFrame] { return pFrame->m_bContextTracked; }));
    // The frame keeps the menu as a member, so its item states can still be read after tracking.
    // The commands are in its first submenu.
    HMENU hContext = ::GetSubMenu(pFrame->m_contextMenu.m_hMenu, 0);
    ASSERT_NE(nullptr, hContext);

    struct Case
    {
        UINT nID;
        bool grayed;
        bool checked;
    };
    const Case cases[] = {
        {ID_DV_DOC_DISABLED, true, false}, {ID_DV_VIEW_CHECKED, false, true}, {ID_DV_UNHANDLED, true, false},
        {ID_DV_FRAME_COMMAND, false, false}, {ID_DV_DOC_COMMAND, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nID);
        const UINT state = ::GetMenuState(hContext, c.nID, MF_BYCOMMAND);
        EXPECT_EQ(c.grayed, (state & MF_GRAYED) != 0);
        EXPECT_EQ(c.checked, (state & MF_CHECKED) != 0);
    }
    // Updating the menu asks for an item's state and must not run its command, so no trace of the
    // disabled command may appear.
    EXPECT_TRUE(g_record.events.end() ==
                std::find(g_record.events.begin(), g_record.events.end(), "doc:disabled-ran"));
}

// Uses an application object of its own and a template that belongs to it, so that commands have
// one more stop after the frame and closing the main window can end the message loop.
TEST_F(DocViewTest, TheApplicationComesLastAndItsMainFrameEndsTheLoop)
{
    CSketchApp app;
    // Constructing the object is enough to make it the current thread's; the routing and main
    // window checks below build on that.
    ASSERT_EQ(&app, AfxGetThread());
    auto* pTemplate = new CSketchTemplate(RUNTIME_CLASS(CSketchDoc), RUNTIME_CLASS(CSketchFrame),
                                          RUNTIME_CLASS(CSketchForm));
    app.AddDocTemplate(pTemplate); // the application deletes it
    auto* pDoc = static_cast<CSketchDoc*>(pTemplate->OpenDocumentFile(NULL, FALSE));
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    EXPECT_EQ(pFrame, app.m_pMainWnd); // the first frame became the main window

    // Commands no window handles reach the application; its handler counts for menus.
    g_record.events.clear();
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_DV_APP_COMMAND, 0), 0);
    EXPECT_EQ(std::vector<std::string>{"app:command"}, g_record.events);
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_DV_APP_COMMAND, "Application command");
    popup.AppendMenu(MF_STRING, ID_DV_UNHANDLED, "Unhandled");
    // The menu belongs to no window. The frame updates whichever popup the message names, so a
    // menu made on the spot serves as well as one from the resources.
    pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), MAKELPARAM(0, FALSE));
    // Both items were added enabled. The second being gray shows that the update ran, and so the
    // first is enabled because the application's handler was found.
    EXPECT_EQ(0u, popup.GetMenuState(ID_DV_APP_COMMAND, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_NE(0u, popup.GetMenuState(ID_DV_UNHANDLED, MF_BYCOMMAND) & MF_GRAYED);

    // Closing the main frame asks about the changes once, closes the documents and quits.
    pDoc->SetModifiedFlag();
    m_boxes.QueueAnswer(IDNO);
    pFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(1u, m_boxes.Count());
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ(0, g_record.docsAlive);
    EXPECT_EQ(0, g_record.framesAlive);
    // The template can still be asked here, because the application owns it and is still in scope.
    EXPECT_EQ(nullptr, pTemplate->GetFirstDocPosition());
    MSG msg;
    // Takes the quit message out of the queue as well as checking for it. Left there, it would end
    // the next message loop run on this thread.
    ASSERT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(0u, msg.wParam);
}

// ---- closing ----------------------------------------------------------------------------

TEST_F(DocViewTest, DestroyingTheFrameDestroysViewAndDocument)
{
    CSketchDoc* pDoc = NewSketch();
    ASSERT_NE(nullptr, pDoc);
    CSketchFrame* pFrame = FrameOf(pDoc);
    // Both handles are copied now, because the frame, view and document objects are deleted by the
    // DestroyWindow call below.
    HWND hFrame = pFrame->m_hWnd;
    HWND hView = FormOf(pDoc)->m_hWnd;
    g_record.events.clear();

    pFrame->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_FALSE(::IsWindow(hView));
    // The objects must also leave the handle map. Windows can reuse a handle value, and an entry
    // left behind would lead to a deleted object.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hFrame));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hView));
    EXPECT_EQ(0, g_record.viewsAlive);
    EXPECT_EQ(0, g_record.framesAlive);
    EXPECT_EQ(0, g_record.docsAlive);
    EXPECT_EQ(nullptr, m_pTemplate->GetFirstDocPosition());
    // The view goes first; its going closes the document, which is emptied, then deleted.
    EXPECT_EQ((std::vector<std::string>{"view:destroyed", "doc:delete-contents", "doc:destroyed", "frame:destroyed"}),
              g_record.events);
}

// Closes the frame through WM_CLOSE, as a user would, and checks three results for each answer:
// whether the frame is gone, whether the document is gone and whether a file was written.
TEST_F(DocViewTest, ClosingAModifiedDocumentAsksToSave)
{
    struct Case
    {
        const char* name;
        bool modified;
        bool hasPath;
        // Zero means that no box is expected, so no answer is queued.
        int answer;
        bool closes;
        bool saves;
    };
    // In the last row the answer is Yes, but without a path nothing gets saved. The document then
    // has to stay open, because closing it would lose the changes.
    const Case cases[] = {
        {"unchanged: closes without asking", false, true, 0, true, false},
        {"Cancel keeps it open", true, true, IDCANCEL, false, false},
        {"No drops the changes", true, true, IDNO, true, false},
        {"Yes saves to its file", true, true, IDYES, true, true},
        {"Yes without a file name keeps it open", true, false, IDYES, false, false},
    };
    FileTestSupport::TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    int nCase = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_record = DocViewRecord();
        MakeTemplate();
        CSketchDoc* pDoc = NewSketch();
        ASSERT_NE(nullptr, pDoc);
        // Each case has its own file name, so a file saved by one case cannot be mistaken for the
        // result of another.
        const std::string file = "case" + std::to_string(++nCase) + ".dvt";
        if (c.hasPath)
            pDoc->SetPathName(folder.PathOf(file).c_str());
        pDoc->m_strName = "Changed";
        pDoc->m_nCount = 7;
        // The members were changed in each case, even the one called unchanged. The flag alone
        // therefore decides whether the question is asked, not a comparison of contents.
        pDoc->SetModifiedFlag(c.modified);
        const std::size_t boxesBefore = m_boxes.Count();
        if (c.answer != 0)
            m_boxes.QueueAnswer(c.answer);
        HWND hFrame = FrameOf(pDoc)->m_hWnd;

        ::SendMessageA(hFrame, WM_CLOSE, 0, 0);
        EXPECT_EQ(c.modified ? 1u : 0u, m_boxes.Count() - boxesBefore);
        if (c.modified)
        {
            // The question names the full path if the document has one, and its title otherwise.
            const std::string expectedName = c.hasPath ? folder.PathOf(file) : std::string("Sketch");
            EXPECT_EQ("Save changes to " + expectedName + "?", m_boxes.Boxes().back().text);
        }
        EXPECT_EQ(!c.closes, ::IsWindow(hFrame) != FALSE);
        EXPECT_EQ(c.closes ? 0 : 1, g_record.docsAlive);
        EXPECT_EQ(c.saves, folder.Exists(file));
        if (c.saves)
        {
            CFile saved(folder.PathOf(file).c_str(), CFile::modeRead);
            // Reads the values in the order they are expected in the file: name first, then count.
            // The archive is declared after the file, so it is destroyed first, while the file it
            // refers to still exists.
            CArchive ar(&saved, CArchive::load);
            CString strName;
            int nCount = 0;
            ar >> strName >> nCount;
            EXPECT_STREQ("Changed", strName.GetString());
            EXPECT_EQ(7, nCount);
        }
        // Cases that were kept open still have a document and a frame; closing them lets the next
        // pass start with none.
        m_pTemplate->CloseAllDocuments(FALSE);
        EXPECT_EQ(0, g_record.docsAlive);
        EXPECT_EQ(0, g_record.framesAlive);
    }
}

// ---- files ------------------------------------------------------------------------------

TEST_F(DocViewTest, OpeningAFileReadsItIntoTheDocument)
{
    FileTestSupport::TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    {
        // The inner block matters: the archive goes first and writes out what it has buffered,
        // then the file closes. The document opened below therefore finds the complete data.
        CFile file(folder.PathOf("drawing.dvt").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << CString("From a file") << 7;
    }
    // Two bytes are too few for a name and a number, so loading this file runs into its end
    // partway through.
    ASSERT_TRUE(folder.WriteFile("short.dvt", std::string("\x20\x00", 2)));

    MakeTemplate();
    auto* pDoc = static_cast<CSketchDoc*>(m_pTemplate->OpenDocumentFile(folder.PathOf("drawing.dvt").c_str(), FALSE));
    ASSERT_NE(nullptr, pDoc);
    PumpPending();
    EXPECT_STREQ("From a file", pDoc->m_strName.GetString());
    EXPECT_EQ(7, pDoc->m_nCount);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_STREQ("drawing.dvt", pDoc->GetTitle().GetString());
    // Opening a file takes the place of OnNewDocument and does not come after it.
    EXPECT_EQ(0, CountOf("doc:new"));
    // The document stores the full path, so the expected one is expanded in the same way before
    // the two are compared.
    CString strFull = FilePathParts::FullPathOf(folder.PathOf("drawing.dvt").c_str());
    EXPECT_STREQ(strFull.GetString(), pDoc->GetPathName().GetString());
    EXPECT_EQ("drawing.dvt - DocView Test", TextOf(FrameOf(pDoc)->m_hWnd));
    EXPECT_EQ("From a file", TextOf(::GetDlgItem(FormOf(pDoc)->m_hWnd, IDC_DV_NAME)));

    // A file that is not there leaves the document as it was.
    EXPECT_EQ(nullptr, m_pTemplate->OpenDocumentFile(folder.PathOf("missing.dvt").c_str(), FALSE));
    // The box has to name the file, and the old contents, title and unmodified state must all
    // survive the failed attempt.
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].text.find("missing.dvt"));
    EXPECT_STREQ("From a file", pDoc->m_strName.GetString());
    EXPECT_STREQ("drawing.dvt", pDoc->GetTitle().GetString());
    EXPECT_FALSE(pDoc->IsModified());

    // A damaged file costs the old contents: the document starts new.
    EXPECT_EQ(nullptr, m_pTemplate->OpenDocumentFile(folder.PathOf("short.dvt").c_str(), FALSE));
    ASSERT_EQ(2u, m_boxes.Count());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[1].text.find("end of the file"));
    // "Sketch 1" shows that OnNewDocument ran for the first time in this test: loading had already
    // cleared the old data, so the document starts over. Title and path go back too, so a later
    // save cannot write to the earlier file by mistake.
    EXPECT_STREQ("Sketch 1", pDoc->m_strName.GetString());
    EXPECT_STREQ("Sketch", pDoc->GetTitle().GetString());
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    EXPECT_EQ(1, g_record.docsAlive);
}

} // namespace
