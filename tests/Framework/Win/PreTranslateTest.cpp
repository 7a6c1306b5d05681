// The pre-translation of messages: who sees a message before it is dispatched, in which
// order, and who can keep it from its window. The application object (the main thread's
// CWinThread) sees everything first; then the walk runs from the message's window up to the
// main window; input of windows outside the main window is offered to the main window too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "CWinApp.h"
#include "CWnd.h"

namespace {

std::vector<std::string> g_log;

// A window that logs the key messages it is offered and those it gets, and eats them when
// told to.
class CKeyWatchingWnd : public CWnd
{
public:
    explicit CKeyWatchingWnd(const char* name) : m_name(name) {}

    BOOL m_bEatKeys = FALSE;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return FALSE;
        g_log.push_back(m_name);
        return m_bEatKeys;
    }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { g_log.push_back(m_name + " got " + std::to_string(nChar)); }
    // Ends RunModalLoop from inside the loop.
    afx_msg LRESULT OnEndModal(WPARAM wParam, LPARAM)
    {
        EndModalLoop(static_cast<int>(wParam));
        return 0;
    }

    std::string m_name;
    DECLARE_MESSAGE_MAP()
};

constexpr UINT WM_APP_END_MODAL = WM_APP + 20;
constexpr UINT WM_APP_THREAD_NOTE = WM_APP + 21;

BEGIN_MESSAGE_MAP(CKeyWatchingWnd, CWnd)
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_APP_END_MODAL, &CKeyWatchingWnd::OnEndModal)
END_MESSAGE_MAP()

class CWatchingApp : public CWinApp
{
public:
    BOOL m_bEatKeys = FALSE;
    std::vector<std::string> m_threadNotes;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN) {
            g_log.push_back("app");
            if (m_bEatKeys)
                return TRUE;
        }
        return CWinApp::PreTranslateMessage(pMsg);
    }

protected:
    afx_msg void OnThreadNote(WPARAM wParam, LPARAM) { m_threadNotes.push_back("note " + std::to_string(wParam)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWatchingApp, CWinApp)
    ON_THREAD_MESSAGE(WM_APP_THREAD_NOTE, &CWatchingApp::OnThreadNote)
END_MESSAGE_MAP()

// A main window with a dialog-like panel holding an edit-like child, a popup owned by the
// main window (a modeless dialog), and a window of its own outside all of them.
class PreTranslateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        ASSERT_TRUE(AppTestSupport::CreateTestWindow(m_main, WS_OVERLAPPEDWINDOW));
        ASSERT_TRUE(AppTestSupport::CreateTestWindow(m_panel, WS_CHILD | WS_VISIBLE, m_main.m_hWnd, 100));
        ASSERT_TRUE(AppTestSupport::CreateTestWindow(m_field, WS_CHILD | WS_VISIBLE, m_panel.m_hWnd, 101));
        ASSERT_TRUE(AppTestSupport::CreateTestWindow(m_ownedPopup, WS_POPUP, m_main.m_hWnd));
        ASSERT_TRUE(AppTestSupport::CreateTestWindow(m_outside, WS_OVERLAPPEDWINDOW));
    }

    void TearDown() override
    {
        m_outside.DestroyWindow();
        m_ownedPopup.DestroyWindow();
        m_main.DestroyWindow();
        AppTestSupport::DrainQueue();
    }

    CKeyWatchingWnd* WindowNamed(const std::string& name)
    {
        for (CKeyWatchingWnd* p : {&m_main, &m_panel, &m_field, &m_ownedPopup, &m_outside}) {
            if (WindowName(p) == name)
                return p;
        }
        return NULL;
    }

    std::string WindowName(CKeyWatchingWnd* p)
    {
        if (p == &m_main)
            return "main";
        if (p == &m_panel)
            return "panel";
        if (p == &m_field)
            return "field";
        if (p == &m_ownedPopup)
            return "popup";
        return "outside";
    }

    CKeyWatchingWnd m_main{"main"};
    CKeyWatchingWnd m_panel{"panel"};
    CKeyWatchingWnd m_field{"field"};
    CKeyWatchingWnd m_ownedPopup{"popup"};
    CKeyWatchingWnd m_outside{"outside"};
};

struct WalkCase
{
    const char* target; // where the key goes
    const char* eater;  // who eats it ("" nobody, "app" the application)
    std::vector<std::string> expected;
};

class PreTranslateWalkTest : public PreTranslateFixture, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(PreTranslateWalkTest, EachWindowOnTheWayGetsItsChanceInTurn)
{
    AppTestSupport::AppNameRestorer restoreName;
    CWatchingApp app;
    app.m_pMainWnd = &m_main;
    const WalkCase& c = GetParam();
    if (std::string(c.eater) == "app")
        app.m_bEatKeys = TRUE;
    else if (CKeyWatchingWnd* pEater = WindowNamed(c.eater))
        pEater->m_bEatKeys = TRUE;

    CKeyWatchingWnd* pTarget = WindowNamed(c.target);
    ASSERT_NE(pTarget, nullptr);
    ASSERT_TRUE(pTarget->PostMessage(WM_KEYDOWN, 'K', 1));
    ASSERT_TRUE(AppTestSupport::PumpUntilMarker(app, m_main.m_hWnd));
    EXPECT_EQ(g_log, c.expected);
    app.m_pMainWnd = NULL;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PreTranslateWalkTest,
    ::testing::Values(
        // Up from the field through the panel to the main window, then dispatched.
        WalkCase{"field", "", {"app", "field", "panel", "main", "field got 75"}},
        // The panel (a dialog) takes the key: the main window never sees it, nor the field.
        WalkCase{"field", "panel", {"app", "field", "panel"}},
        WalkCase{"field", "field", {"app", "field"}},
        // The application's own hook comes before every window.
        WalkCase{"field", "app", {"app"}},
        WalkCase{"main", "", {"app", "main", "main got 75"}},
        // A popup owned by the main window reaches it by the walk, once.
        WalkCase{"popup", "", {"app", "popup", "main", "popup got 75"}},
        // A window outside the main window: the main window is offered the key after it.
        WalkCase{"outside", "", {"app", "outside", "main", "outside got 75"}},
        WalkCase{"outside", "main", {"app", "outside", "main"}},
        WalkCase{"outside", "app", {"app"}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) {
        return std::string(info.param.target) + "_EatenBy_" + (*info.param.eater ? info.param.eater : "Nobody");
    });

TEST_F(PreTranslateFixture, WithoutAMainWindowTheWalkGoesToTheTop)
{
    AppTestSupport::AppNameRestorer restoreName;
    CWatchingApp app;
    ASSERT_TRUE(m_field.PostMessage(WM_KEYDOWN, 'A', 1));
    ASSERT_TRUE(m_outside.PostMessage(WM_KEYDOWN, 'B', 1));
    ASSERT_TRUE(AppTestSupport::PumpUntilMarker(app, m_main.m_hWnd));
    const std::vector<std::string> expected = {"app",     "field",   "panel",        "main", "field got 65",
                                               "app",     "outside", "outside got 66"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(PreTranslateFixture, WithoutAnyThreadObjectTheWalkGoesToTheTop)
{
    ASSERT_EQ(AfxGetThread(), nullptr);
    ASSERT_TRUE(m_field.PostMessage(WM_KEYDOWN, 'A', 1));
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, m_field.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_FALSE(AfxPreTranslateMessage(&msg));
    m_panel.m_bEatKeys = TRUE;
    EXPECT_TRUE(AfxPreTranslateMessage(&msg));
    const std::vector<std::string> expected = {"field", "panel", "main", "field", "panel"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(PreTranslateFixture, ModalLoopsOfferTheirMessagesToTheApplication)
{
    AppTestSupport::AppNameRestorer restoreName;
    CWatchingApp app;
    app.m_pMainWnd = &m_main;
    m_ownedPopup.BeginModalState();
    ASSERT_TRUE(m_field.PostMessage(WM_KEYDOWN, 'M', 1));
    ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), WM_APP_THREAD_NOTE, 8, 0));
    ASSERT_TRUE(m_ownedPopup.PostMessage(WM_APP_END_MODAL, 17));
    EXPECT_EQ(m_ownedPopup.RunModalLoop(), 17);
    const std::vector<std::string> expected = {"app", "field", "panel", "main", "field got 77"};
    EXPECT_EQ(g_log, expected);
    // Thread messages reach the application's map inside the modal loop too.
    EXPECT_EQ(app.m_threadNotes, std::vector<std::string>{"note 8"});
    app.m_pMainWnd = NULL;
}

TEST_F(PreTranslateFixture, ThreadMessagesOfTheMainThreadGoToTheApplicationsMap)
{
    AppTestSupport::AppNameRestorer restoreName;
    CWatchingApp app;
    ASSERT_TRUE(app.PostThreadMessage(WM_APP_THREAD_NOTE, 1, 0));
    ASSERT_TRUE(app.PostThreadMessage(WM_APP_THREAD_NOTE + 1, 2, 0)); // not in the map
    ASSERT_TRUE(app.PostThreadMessage(WM_APP_THREAD_NOTE, 3, 0));
    ASSERT_TRUE(AppTestSupport::PumpUntilMarker(app, m_main.m_hWnd));
    const std::vector<std::string> expected = {"note 1", "note 3"};
    EXPECT_EQ(app.m_threadNotes, expected);

    MSG thread{};
    thread.message = WM_APP_THREAD_NOTE;
    thread.wParam = 4;
    EXPECT_TRUE(app.PreTranslateMessage(&thread));
    thread.message = WM_APP_THREAD_NOTE + 1;
    EXPECT_FALSE(app.PreTranslateMessage(&thread));
    EXPECT_EQ(app.m_threadNotes.size(), 3u);
}

} // namespace
