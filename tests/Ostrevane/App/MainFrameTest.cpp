// The main frame made by the document template as the program makes it (CPellisarDoc,
// CMainFrame and a view), with a view of the test's own that records what the frame asks
// of it: the frame's place and style, Alt+F4 turned into the view's exit command, WM_CLOSE
// stopping the view before the frame goes, the move notice, and the pane's context menu
// over a scripted site (read back from the menu window while it is open).

#include "AfxGlobals.h"
#include "AppImageSet.h"
#include "CDocTemplate.h"
#include "CMainFrame.h"
#include "CPellisarApp.h"
#include "CPellisarDoc.h"
#include "CView.h"
#include "IMainFrameView.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the test view was asked, in order.
std::vector<std::string> g_calls;
// The template creates the view from its runtime class, so a test cannot pass it anything. What
// the view is to answer is therefore set in these globals.
PaneMenuState g_state;
BOOL g_bHasSite = TRUE;

class FrameTestView : public CView, public IMainFrameView
{
    DECLARE_DYNCREATE(FrameTestView)

public:
    void OnDraw(CDC* pDC) override { (void)pDC; }

    void StopAll() override
    {
        // The recorded text tells whether the frame's window still existed at the time of the
        // call, so comparing it with plain "StopAll" also checks the order of closing.
        CWnd* pFrame = GetParent();
        g_calls.push_back(pFrame != NULL && ::IsWindow(pFrame->GetSafeHwnd()) ? "StopAll" : "StopAll without frame");
    }
    void FindFirstPlayingSite() override { g_calls.push_back("FindFirstPlayingSite"); }
    CClientSite* GetSelectedSite() override { return NULL; }
    BOOL IsFullScreen() const override { return g_state.bFullScreen; }
    BOOL GetPaneMenuState(PaneMenuState& state) override
    {
        state = g_state;
        // The pane's handle is known only once the view exists, so it replaces whatever g_state
        // holds. The state is filled in even without a site; the return value alone tells the two
        // apart.
        state.hVideoWnd = m_pane.GetSafeHwnd();
        return g_bHasSite;
    }

    CWnd m_pane;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        // The base class goes first, and -1 makes the creation of the window fail, so the pane is
        // only made in a view that stands.
        if (CView::OnCreate(lpCreateStruct) == -1)
            return -1;
        // The pane covers (40,40) to (392,280) in the view, 352 by 240 pixels. The right-click
        // tests choose their points by it.
        m_pane.Create("STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, CRect(40, 40, 392, 280), this, 1);
        return 0;
    }
    // The command is only recorded and closes nothing, so a test can see that the frame itself did
    // not act on it.
    afx_msg void OnExit() { g_calls.push_back("1109"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(FrameTestView, CView)

BEGIN_MESSAGE_MAP(FrameTestView, CView)
    ON_WM_CREATE()
    ON_COMMAND(CMainFrame::ID_VIEW_EXIT, OnExit)
END_MESSAGE_MAP()

// Lets the thread's queue be handled: posted messages reach their windows.
void Pump()
{
    // PeekMessage does not wait, so this returns as soon as the queue is empty.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // The loop must end once WM_QUIT is posted again, or it would take out the same message
        // for ever.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam)); // keep it for the test to see
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The visible popup menu window of this process, if any.
HWND OpenMenuWindow()
{
    // The callback is a lambda without captures, as EnumWindows needs a plain function pointer, so
    // the result travels through lParam.
    struct Search
    {
        HWND hFound = NULL;
    } search;
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            DWORD dwProcess = 0;
            ::GetWindowThreadProcessId(hWnd, &dwProcess);
            char className[16] = {};
            ::GetClassNameA(hWnd, className, sizeof className);
            // "#32768" is the system's window class for popup menus. The enumeration covers the
            // windows of other programs too, hence the check of the process.
            if (dwProcess == ::GetCurrentProcessId() && std::string(className) == "#32768" && ::IsWindowVisible(hWnd)) {
                reinterpret_cast<Search*>(lParam)->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// What the open menu showed: its items' texts, and the channel sub-menu's ids with the
// checked one.
struct SeenMenu
{
    bool shown = false;
    std::vector<std::string> texts;
    std::vector<UINT> channelIds;
    // This stays 0 when no channel is checked.
    UINT checkedChannel = 0;
};

// A timer procedure gets no pointer of the caller's, so it leaves its findings in globals.
SeenMenu g_seen;
int g_nTicks = 0;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD)
{
    // The call comes from the menu's own message loop, while the WM_CONTEXTMENU sent by
    // RightClickAt has not yet returned.
    ++g_nTicks;
    HWND hMenuWnd = OpenMenuWindow();
    if (hMenuWnd == NULL) {
        // At 20 ms a tick, 200 ticks are about four seconds.
        if (g_nTicks > 200)
            ::EndMenu(); // never shown in time: the test fails below
        return;
    }
    // The menu window itself hands out the handle of the menu it shows, so the test needs no
    // access to the frame's menu object.
    HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0));
    g_seen.shown = true;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        char text[64] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        // Separators are kept as empty texts, so an index here equals the item's position in the
        // menu.
        g_seen.texts.push_back(text);
    }
    // The channels are expected under the fifth item. If that has no sub-menu, the handle is NULL,
    // the item count is -1 and the loop does not run, which leaves channelIds empty.
    HMENU hChannels = ::GetSubMenu(hMenu, 4);
    for (int i = 0; i < ::GetMenuItemCount(hChannels); ++i) {
        const UINT id = ::GetMenuItemID(hChannels, i);
        g_seen.channelIds.push_back(id);
        if (::GetMenuState(hChannels, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
            g_seen.checkedChannel = id;
    }
    RECT rc;
    ::GetWindowRect(hMenuWnd, &rc);
    RECT area = {0, 0, 1024, 768};
    // The picture has to be taken before EndMenu, which closes the menu and lets RightClickAt go
    // on.
    TestSupport::SaveScreenArea(area, TestSupport::ScreenshotPath("main-frame-context-menu"));
    ::EndMenu();
}

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
        // The globals are reset before the document is opened, because that creates the view,
        // which may already be asked for something.
        g_calls.clear();
        g_state = PaneMenuState();
        g_bHasSite = TRUE;
        g_seen = SeenMenu();
        g_nTicks = 0;
        m_app.AddDocTemplate(new CSingleDocTemplate(IDS_MAINFRAME, RUNTIME_CLASS(CPellisarDoc),
                                                    RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(FrameTestView)));
        POSITION pos = m_app.GetFirstDocTemplatePosition();
        CDocTemplate* pTemplate = m_app.GetNextDocTemplate(pos);
        // Opening with NULL makes a new document without a file, and the frame and the view along
        // with it.
        ASSERT_NE(static_cast<CDocument*>(NULL), pTemplate->OpenDocumentFile(NULL));
        m_pFrame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
        ASSERT_NE(static_cast<CMainFrame*>(NULL), m_pFrame);
        // The handle is kept apart from m_pFrame, so that TearDown can ask whether the window
        // still exists after a test has closed it.
        m_hFrame = m_pFrame->GetSafeHwnd();
        m_pView = dynamic_cast<FrameTestView*>(m_pFrame->GetActiveView());
        ASSERT_NE(static_cast<FrameTestView*>(NULL), m_pView);
        Pump();
        // Calls made while the frame was being created and shown are dropped, so the tests see
        // only what they cause themselves.
        g_calls.clear();
    }
    void TearDown() override
    {
        if (::IsWindow(m_hFrame))
            ::DestroyWindow(m_hFrame);
        MSG msg;
        // The leftover messages are thrown away undispatched. A WM_QUIT from a closed frame would
        // otherwise stay in the thread's queue and reach the next test.
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
    }

    // A right click at a point of the view (client coordinates), as the system sends it.
    void RightClickAt(int x, int y)
    {
        // WM_CONTEXTMENU carries screen coordinates, so the point is converted from the view's
        // client area.
        POINT pt = {x, y};
        ::ClientToScreen(m_pView->GetSafeHwnd(), &pt);
        // The timer must run before the message is sent, because an open menu blocks that call
        // until ReadOpenMenu ends it. If no menu opens, the call simply returns and g_seen stays
        // untouched.
        const UINT_PTR timer = ::SetTimer(NULL, 0, 20, &ReadOpenMenu);
        ::SendMessageA(m_hFrame, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hFrame), MAKELPARAM(pt.x, pt.y));
        ::KillTimer(NULL, timer);
    }

    // It is declared before m_app, so the resources are loaded first and released last.
    TestSupport::ResourceLibrary m_library;
    CPellisarApp m_app{RUNTIME_CLASS(FrameTestView)};
    CMainFrame* m_pFrame = NULL;
    HWND m_hFrame = NULL;
    FrameTestView* m_pView = NULL;
};

TEST_F(MainFrameTest, IsABorderlessPopupOverTheWholeScreenTopLeft)
{
    RECT rc;
    ::GetWindowRect(m_hFrame, &rc);
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(1024, rc.right);
    EXPECT_EQ(768, rc.bottom);
    const LONG style = ::GetWindowLongA(m_hFrame, GWL_STYLE);
    // Of the six styles in the mask only WS_POPUP may be left, which rules out a caption, a border
    // and a sizing frame in one comparison.
    EXPECT_EQ(WS_POPUP, style & (WS_POPUP | WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_BORDER));
    EXPECT_EQ(static_cast<HMENU>(NULL), ::GetMenu(m_hFrame));
    char caption[64] = {};
    ::GetWindowTextA(m_hFrame, caption, sizeof caption);
    EXPECT_STREQ(m_app.m_pszAppName, caption) << "the application's name is the frame's title";
    RECT client;
    ::GetClientRect(m_pView->GetSafeHwnd(), &client);
    // The limit leaves up to four of the 1024 pixels for an edge around the view.
    EXPECT_GE(client.right, 1020) << "the view fills the frame";
    TestSupport::SaveScreenshot(m_hFrame, "main-frame-test-view");
}

TEST_F(MainFrameTest, SystemCloseBecomesTheViewsExitCommandAndTheFrameStays)
{
    ::SendMessageA(m_hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The queue is emptied before the check, so a posted command has reached the view by then.
    Pump();
    EXPECT_EQ(std::vector<std::string>{"1109"}, g_calls);
    EXPECT_TRUE(::IsWindow(m_hFrame));
}

TEST_F(MainFrameTest, CloseStopsTheViewFirstAndEndsTheProgram)
{
    ::SendMessageA(m_hFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"StopAll"}, g_calls);
    EXPECT_FALSE(::IsWindow(m_hFrame));
    EXPECT_EQ(static_cast<CWnd*>(NULL), m_app.m_pMainWnd);
    MSG msg;
    // The quit message is removed here, not only looked at.
    EXPECT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop ends";
}

TEST_F(MainFrameTest, MovingAsksTheViewForItsFirstPlayingSite)
{
    ::SetWindowPos(m_hFrame, NULL, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Only the presence of the call is checked, since a move may make the frame ask for other
    // things as well.
    EXPECT_NE(g_calls.end(), std::find(g_calls.begin(), g_calls.end(), "FindFirstPlayingSite"));
}

TEST_F(MainFrameTest, ContextMenuOverALiveSitesPane)
{
    g_state.bSiteOpen = TRUE;
    g_state.nSessionMode = 1;
    g_state.nCurrentChannel = 1;
    // Channels 0, 1 and 4 give the command ids 800, 801 and 804, that is 800 plus the index. The
    // current channel, 1, is therefore the checked 801.
    for (int i : {0, 1, 4})
        g_state.channelPresent[i] = g_state.channelEnabled[i] = 1;
    g_state.nPictureWidth = 352;
    g_state.nPictureHeight = 240;

    RightClickAt(100, 100);

    ASSERT_TRUE(g_seen.shown);
    EXPECT_EQ((std::vector<UINT>{800, 801, 804}), g_seen.channelIds);
    EXPECT_EQ(801u, g_seen.checkedChannel);
    // The size is checked with an ASSERT because "size() - 2" on a shorter list would wrap round
    // to a huge index.
    ASSERT_GE(g_seen.texts.size(), 2u);
    EXPECT_EQ("Video: 352 * 240", g_seen.texts[g_seen.texts.size() - 2]);
    // The flag is still set after the menu has closed.
    EXPECT_TRUE(m_app.m_bContextMenuShown);
    EXPECT_EQ(static_cast<HWND>(NULL), OpenMenuWindow());
}

TEST_F(MainFrameTest, NoMenuOutsideThePaneWithoutASiteOrWhileZooming)
{
    RightClickAt(500, 400); // the pane is (40,40)-(392,280)
    EXPECT_FALSE(g_seen.shown);

    g_bHasSite = FALSE;
    RightClickAt(100, 100);
    EXPECT_FALSE(g_seen.shown);

    g_bHasSite = TRUE;
    // The point is inside the pane and the site is open again, so the zoom mode is what must keep
    // the menu away.
    g_state.bSiteOpen = TRUE;
    AppImageSet images{};
    images.nZoomMode = 1;
    m_app.m_pImages = &images;
    RightClickAt(100, 100);
    // The application outlives the local image set, so the pointer is taken back before that goes
    // out of scope.
    m_app.m_pImages = NULL;
    EXPECT_FALSE(g_seen.shown);
    EXPECT_FALSE(m_app.m_bContextMenuShown);
}

} // namespace
