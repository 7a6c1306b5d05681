// The multiple-document interface on screen (Xvfb): an MDI frame over the system's MDI client,
// children made and destroyed through the client, the Window menu listing them, the shared
// menu lent to the frame while a child is active, and the multiple-document template with its shared menu making a child per document.

#include <gtest/gtest.h>

#include <string>

#include "AfxGlobals.h"
#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CMultiDocTemplate.h"
#include "CView.h"
#include "CWinApp.h"
#include "MdiTestResources.h"

namespace {

// A child that says when it is deleted.
class CTestChild : public CMDIChildWnd
{
    // The run-time class information lets the document template create a child from RUNTIME_CLASS
    // alone.
    DECLARE_DYNCREATE(CTestChild)

public:
    // Counts the live objects, not windows. The tests use it to see that destroying a child's
    // window also deletes the C++ object.
    static inline int s_nAlive = 0;
    CTestChild() { ++s_nAlive; }
    ~CTestChild() override { --s_nAlive; }
};
IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)

class CSheetDoc : public CDocument
{
    DECLARE_DYNCREATE(CSheetDoc)
};
IMPLEMENT_DYNCREATE(CSheetDoc, CDocument)

class CSheetView : public CView
{
    DECLARE_DYNCREATE(CSheetView)

public:
    // CView leaves OnDraw pure virtual, so an empty body is needed before a view can be created.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CSheetView, CView)

std::string ClassOf(HWND hWnd)
{
    // The zeroed buffer gives an empty string if the call fails.
    char name[64] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hWnd)
{
    char text[128] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// Gives the tests a visible MDI frame loaded from resources. The children belong to their windows,
// so the tests destroy windows and do not delete the objects.
class MdiFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CMDIFrameWnd;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MDI_FRAME, WS_OVERLAPPEDWINDOW));
        m_pFrame->SetWindowPos(NULL, 40, 40, 560, 400, SWP_NOZORDER);
        m_pFrame->ShowWindow(SW_SHOW);
        // The handle is kept apart from m_pFrame so that TearDown can ask whether the window still
        // exists without touching the object.
        m_hFrame = m_pFrame->m_hWnd;
    }
    void TearDown() override
    {
        if (::IsWindow(m_hFrame))
            ::DestroyWindow(m_hFrame);
        // Destroying the frame takes the remaining children with it, so a count other than 0 means
        // a child object outlived its window.
        EXPECT_EQ(CTestChild::s_nAlive, 0);
    }

    // Passing NULL uses the default window class, and rectDefault leaves the placing to the
    // system. The result is null when the window could not be created, so callers assert on it.
    CTestChild* NewChild(const char* title)
    {
        auto* pChild = new CTestChild;
        return pChild->Create(NULL, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                              m_pFrame)
                   ? pChild
                   : nullptr;
    }

    CMDIFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = NULL;
};

} // namespace

TEST_F(MdiFrameTest, TheClientAreaIsTheSystemsMdiClient)
{
    const HWND hClient = m_pFrame->m_hWndMDIClient;
    ASSERT_NE(hClient, HWND(NULL));
    EXPECT_EQ(ClassOf(hClient), "MDIClient");
    EXPECT_EQ(::GetParent(hClient), m_hFrame);
    EXPECT_EQ(::GetDlgCtrlID(hClient), AFX_IDW_PANE_FIRST);
    // The frame's layout keeps it over the whole client area.
    m_pFrame->SetWindowPos(NULL, 0, 0, 500, 360, SWP_NOZORDER | SWP_NOMOVE);
    RECT rcClient{};
    RECT rcMdi{};
    ::GetClientRect(m_hFrame, &rcClient);
    ::GetWindowRect(hClient, &rcMdi);
    // A client rectangle starts at 0,0, so its right and bottom are already the width and height.
    // The window rectangle is in screen coordinates and needs the subtraction.
    EXPECT_EQ(rcMdi.right - rcMdi.left, rcClient.right);
    EXPECT_EQ(rcMdi.bottom - rcMdi.top, rcClient.bottom);
    // The Window menu is the second popup of the frame's menu, at position 1.
    EXPECT_EQ(CMDIFrameWnd::FindWindowMenuPopup(::GetMenu(m_hFrame)), ::GetSubMenu(::GetMenu(m_hFrame), 1));
}

TEST_F(MdiFrameTest, ChildrenLiveInTheClientAreListedAndGoThroughIt)
{
    CTestChild* pOne = NewChild("One");
    CTestChild* pTwo = NewChild("Two");
    ASSERT_NE(pOne, nullptr);
    ASSERT_NE(pTwo, nullptr);
    EXPECT_EQ(::GetParent(pOne->m_hWnd), m_pFrame->m_hWndMDIClient);
    EXPECT_EQ(pOne->GetMDIFrame(), m_pFrame);
    // Starts as TRUE so that the call has to write FALSE for a child that is not maximized.
    BOOL bMaximized = TRUE;
    EXPECT_EQ(m_pFrame->MDIGetActive(&bMaximized), pTwo); // the newest is active
    EXPECT_FALSE(bMaximized);

    // The Window menu lists both (the system's frame procedure at work).
    const HMENU hWindow = ::GetSubMenu(::GetMenu(m_hFrame), 1);
    // The system adds the children at the end of the menu with consecutive IDs, so with two of
    // them the first is at count - 2 and the second at count - 1.
    EXPECT_EQ(::GetMenuItemID(hWindow, ::GetMenuItemCount(hWindow) - 2), static_cast<UINT>(AFX_IDM_FIRST_MDICHILD));
    EXPECT_EQ(::GetMenuItemID(hWindow, ::GetMenuItemCount(hWindow) - 1), static_cast<UINT>(AFX_IDM_FIRST_MDICHILD + 1));
    // Choosing the first in it activates it.
    m_pFrame->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD);
    EXPECT_EQ(m_pFrame->MDIGetActive(), pOne);

    // Maximizing goes through the child's system procedure.
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pOne->m_hWnd), 0);
    m_pFrame->MDIGetActive(&bMaximized);
    EXPECT_TRUE(bMaximized);
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pOne->m_hWnd), 0);

    // The handle is copied first because DestroyWindow also deletes the child, after which pOne
    // must not be used.
    const HWND hOne = pOne->m_hWnd;
    EXPECT_TRUE(pOne->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hOne));
    EXPECT_EQ(CTestChild::s_nAlive, 1);
    // "One" was the active child, so its end passes activation to "Two".
    EXPECT_EQ(m_pFrame->MDIGetActive(), pTwo);
    pTwo->DestroyWindow();
    EXPECT_EQ(CTestChild::s_nAlive, 0);
    EXPECT_EQ(m_pFrame->MDIGetActive(), nullptr);
}

TEST_F(MdiFrameTest, TheActiveChildLendsTheFrameItsSharedMenuUntilTheLastChildGoes)
{
    const HMENU hDefault = ::GetMenu(m_hFrame);
    ASSERT_EQ(m_pFrame->m_hMenuDefault, hDefault);
    const HMENU hShared = ::LoadMenuA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDR_MDI_SHEET));
    ASSERT_NE(hShared, HMENU(NULL));

    auto* pOne = new CTestChild;
    // The menu is set before Create because creating the child also activates it, and that is when
    // the frame takes the menu over.
    pOne->SetHandles(hShared, NULL);
    ASSERT_TRUE(
        pOne->Create(NULL, "One", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, m_pFrame));
    EXPECT_EQ(::GetMenu(m_hFrame), hShared);
    CTestChild* pPlain = NewChild("Plain"); // no menu of its own: the frame's stays
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(::GetMenu(m_hFrame), hShared);
    m_pFrame->MDIActivate(pOne);
    EXPECT_EQ(::GetMenu(m_hFrame), hShared);

    // "Plain" goes first so that the last child to leave is the one that lent the menu; the frame
    // then returns to its default.
    pPlain->DestroyWindow();
    pOne->DestroyWindow();
    EXPECT_EQ(::GetMenu(m_hFrame), hDefault);
    // The child only borrowed the menu, so it is still valid here and the test has to destroy it.
    EXPECT_TRUE(::IsMenu(hShared));
    ::DestroyMenu(hShared);
}

TEST_F(MdiFrameTest, TheClassesAreKnownByTheirNames)
{
    EXPECT_STREQ(RUNTIME_CLASS(CMDIFrameWnd)->m_lpszClassName, "CMDIFrameWnd");
    // The frame class has run-time information but no creation function, whereas the child class
    // below can be made through CreateObject.
    EXPECT_EQ(RUNTIME_CLASS(CMDIFrameWnd)->m_pfnCreateObject, nullptr);
    EXPECT_TRUE(RUNTIME_CLASS(CMDIFrameWnd)->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
    CObject* pChild = RUNTIME_CLASS(CMDIChildWnd)->CreateObject();
    ASSERT_NE(pChild, nullptr);
    EXPECT_TRUE(pChild->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    // No window was created for this child, so nothing else will delete it.
    delete pChild;
}

// ---- the multiple-document template ----------------------------------------------------------

TEST(MultiDocTemplateTest, TheSharedMenuAndAcceleratorsComeFromTheResourcesAndGoWithTheTemplate)
{
    // Covers an ID with a menu and accelerators, one with neither, and 0.
    const struct
    {
        UINT nID;
        bool bMenu;
    } cases[] = {{IDR_MDI_SHEET, true}, {IDR_MDI_PLAIN, false}, {0, false}};
    for (const auto& c : cases)
    {
        auto* pTemplate = new CMultiDocTemplate(c.nID, RUNTIME_CLASS(CSheetDoc), RUNTIME_CLASS(CTestChild),
                                                RUNTIME_CLASS(CSheetView));
        // The handle is copied because it is checked again once the template is deleted.
        const HMENU hShared = pTemplate->m_hMenuShared;
        EXPECT_EQ(hShared != NULL, c.bMenu) << c.nID;
        EXPECT_EQ(pTemplate->m_hAccelTable != NULL, c.bMenu) << c.nID;
        if (c.bMenu)
        {
            EXPECT_EQ(::GetMenuItemCount(hShared), 3);
        }
        delete pTemplate;
        if (c.bMenu)
        {
            // The template owns its shared menu, unlike a child given one through SetHandles, so
            // deleting the template makes the handle invalid.
            EXPECT_FALSE(::IsMenu(hShared));
        }
    }
}

TEST_F(MdiFrameTest, EachDocumentGetsItsOwnChildAndTheTemplatesMenu)
{
    CWinApp app("MDI application");
    // OpenDocumentFile is given no parent window below; the new children find their frame through
    // the application's main window.
    app.m_pMainWnd = m_pFrame;
    CMultiDocTemplate docTemplate(IDR_MDI_SHEET, RUNTIME_CLASS(CSheetDoc), RUNTIME_CLASS(CTestChild),
                                  RUNTIME_CLASS(CSheetView));
    // NULL opens a new, untitled document instead of a file. The template numbers the titles, so
    // the two become "Sheet1" and "Sheet2".
    CDocument* pFirst = docTemplate.OpenDocumentFile(NULL);
    CDocument* pSecond = docTemplate.OpenDocumentFile(NULL);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_STREQ(pFirst->GetTitle().GetString(), "Sheet1");
    EXPECT_STREQ(pSecond->GetTitle().GetString(), "Sheet2");
    EXPECT_EQ(TextOf(m_pFrame->MDIGetActive()->m_hWnd), "Sheet2"); // the document's title alone
    EXPECT_EQ(CTestChild::s_nAlive, 2);

    int nDocs = 0;
    // GetNextDoc moves pos on by itself, so it serves as the loop's step and its result is not
    // needed.
    for (POSITION pos = docTemplate.GetFirstDocPosition(); pos != NULL; docTemplate.GetNextDoc(pos))
        ++nDocs;
    EXPECT_EQ(nDocs, 2);

    CMDIChildWnd* pActive = m_pFrame->MDIGetActive();
    ASSERT_NE(pActive, nullptr);
    EXPECT_EQ(pActive->GetActiveDocument(), pSecond);
    EXPECT_EQ(::GetMenu(m_hFrame), docTemplate.m_hMenuShared);

    // Closing the documents' frames closes the documents; the frame has its own menu back.
    pActive->DestroyWindow();
    // The active child is asked for again because the first one is already deleted; activation has
    // passed to the remaining one.
    m_pFrame->MDIGetActive()->DestroyWindow();
    EXPECT_EQ(CTestChild::s_nAlive, 0);
    EXPECT_EQ(docTemplate.GetFirstDocPosition(), nullptr);
    EXPECT_EQ(::GetMenu(m_hFrame), m_pFrame->m_hMenuDefault);
    // The frame outlives this local application object and is destroyed in TearDown, so the link
    // is cut first.
    app.m_pMainWnd = NULL;
}
