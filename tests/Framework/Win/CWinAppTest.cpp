// The application object: one per process while it lives, the main thread's CWinThread, its
// life through AfxWinMain (InitApplication, InitInstance, Run, ExitInstance), the message
// loop and idle time, resources, and OLE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <objbase.h>

#include "AppTestResources.h"
#include "AppTestSupport.h"
#include "CWinApp.h"
#include "CWnd.h"

using AppTestSupport::AppNameRestorer;
using AppTestSupport::CreateTestWindow;

namespace {

// A message number from the range Windows leaves to applications, used only for the thread message
// below.
constexpr UINT WM_APP_QUIT_WITH = WM_APP + 30;

// Logs its life; InitInstance makes a main window, renames the application the way MFC
// programs do, and asks (by a thread message to itself) for the loop to end with m_nQuitCode.
class CLifeApp : public CWinApp
{
public:
    explicit CLifeApp(LPCTSTR lpszAppName = NULL) : CWinApp(lpszAppName) {}

    // The names of the overrides in the order they were called, which the tests compare as a
    // whole.
    std::vector<std::string> m_calls;
    // These switches are set by a test before the run: which start step fails, whether a main
    // window is made, the code the loop ends with, and a result to return in place of that of the
    // base class.
    BOOL m_bInitApplication = TRUE;
    BOOL m_bInitInstance = TRUE;
    BOOL m_bMakeMainWindow = TRUE;
    int m_nQuitCode = 0;
    int m_nExitOverride = 0;
    BOOL m_bOverrideExit = FALSE;
    std::string m_nameInExitInstance;
    CWnd m_wndMain;

    BOOL InitApplication() override
    {
        m_calls.push_back("InitApplication");
        return m_bInitApplication;
    }

    BOOL InitInstance() override
    {
        m_calls.push_back("InitInstance");
        // If the window cannot be created, m_pMainWnd stays as it was and the start goes on.
        if (m_bMakeMainWindow && CreateTestWindow(m_wndMain, WS_OVERLAPPEDWINDOW))
            m_pMainWnd = &m_wndMain;
        // The application name is heap memory owned through this pointer. The old text is freed
        // before it is replaced, and the new one comes from _strdup so that it can be released
        // with free as well.
        std::free(const_cast<char*>(m_pszAppName));
        m_pszAppName = _strdup("Renamed In InitInstance");
        // The message waits in the queue until Run dispatches it to OnQuitWith, which posts the
        // quit message with this code. When InitInstance reports failure, Run never takes it and
        // it stays behind.
        PostThreadMessage(WM_APP_QUIT_WITH, static_cast<WPARAM>(m_nQuitCode), 0);
        return m_bInitInstance;
    }

    int Run() override
    {
        m_calls.push_back("Run");
        return CWinApp::Run();
    }

    int ExitInstance() override
    {
        m_calls.push_back("ExitInstance");
        // Recorded during the call, since this is where the renamed application has to be visible
        // to clean-up code.
        m_nameInExitInstance = AfxGetAppName();
        // The base class runs in either case; the override replaces only its result, which is the
        // quit code of the loop.
        const int nBase = CWinApp::ExitInstance();
        return m_bOverrideExit ? m_nExitOverride : nBase;
    }

protected:
    afx_msg void OnQuitWith(WPARAM wParam, LPARAM) { AfxPostQuitMessage(static_cast<int>(wParam)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLifeApp, CWinApp)
    ON_THREAD_MESSAGE(WM_APP_QUIT_WITH, &CLifeApp::OnQuitWith)
END_MESSAGE_MAP()

class CPlainApp : public CWinApp
{
public:
    explicit CPlainApp(LPCTSTR lpszAppName = NULL) : CWinApp(lpszAppName) {}
};

TEST(CWinAppTest, TheApplicationIsTheProcessesAndTheMainThreadsWhileItLives)
{
    // Declared before the application, so it is destroyed after it.
    AppNameRestorer restoreName;
    ASSERT_EQ(AfxGetApp(), nullptr);
    ASSERT_EQ(AfxGetThread(), nullptr);
    // The second round shows that a new application can be created once the first is gone, with
    // nothing left over from it.
    for (const char* name : {"Ostrevane Test App", "Second App"}) {
        CPlainApp app(name);
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxGetThread(), &app);
        EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CWinThread)));
        EXPECT_STREQ(app.m_pszAppName, name);
        EXPECT_STREQ(AfxGetAppName(), name);
        EXPECT_STREQ(app.m_pszExeName, "FrameworkWinTest");
        EXPECT_STREQ(app.m_pszProfileName, "FrameworkWinTest.INI");
        EXPECT_EQ(app.m_pszRegistryKey, nullptr);
        EXPECT_EQ(app.m_hInstance, ::GetModuleHandleA(NULL));
        // There is no command line until AfxWinMain stores one.
        EXPECT_EQ(app.m_lpCmdLine, nullptr);
        EXPECT_EQ(app.m_nCmdShow, SW_SHOWNORMAL);
        // The object lives on the stack here, so the framework must not delete it.
        EXPECT_FALSE(app.m_bAutoDelete);
        EXPECT_EQ(app.m_nThreadID, ::GetCurrentThreadId());
        // A real handle of this thread, usable from any thread.
        EXPECT_EQ(::GetThreadId(app.m_hThread), ::GetCurrentThreadId());
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetThread(), nullptr);
}

TEST(CWinAppTest, NameDefaultsToTheProgramsAndSetAppNameReplacesIt)
{
    AppNameRestorer restoreName;
    CPlainApp app;
    EXPECT_STREQ(app.m_pszAppName, "FrameworkWinTest");
    app.SetAppName("Renamed");
    EXPECT_STREQ(app.m_pszAppName, "Renamed");
    EXPECT_STREQ(AfxGetAppName(), "Renamed");
    // NULL brings back the default, the name of the program file without its extension.
    app.SetAppName(NULL);
    EXPECT_STREQ(app.m_pszAppName, "FrameworkWinTest");
    EXPECT_STREQ(AfxGetAppName(), "FrameworkWinTest");
}

// What a worker thread sees through the global functions. It is handed over by pointer and has to
// outlive the thread.
struct WorkerView
{
    CWinThread* pThread = NULL;
    CWinApp* pApp = NULL;
    CWnd* pMainWnd = NULL;
};

// Only records its findings. The test checks them on its own thread after waiting for the worker.
UINT LookFromAWorker(LPVOID param)
{
    WorkerView* pView = static_cast<WorkerView*>(param);
    pView->pThread = AfxGetThread();
    pView->pApp = AfxGetApp();
    pView->pMainWnd = AfxGetMainWnd();
    return 0;
}

TEST(CWinAppTest, OtherThreadsSeeTheApplicationAndItsMainWindow)
{
    AppNameRestorer restoreName;
    CPlainApp app;
    CWnd wndMain;
    ASSERT_TRUE(CreateTestWindow(wndMain, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = &wndMain;
    EXPECT_EQ(AfxGetMainWnd(), &wndMain);

    WorkerView view;
    // The thread starts suspended so that m_bAutoDelete can be cleared before it runs. Otherwise
    // the thread object could delete itself at the end, and the handle and pointer used below
    // would be gone.
    CWinThread* pWorker = AfxBeginThread(&LookFromAWorker, &view, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pWorker, nullptr);
    pWorker->m_bAutoDelete = FALSE;
    pWorker->ResumeThread();
    // The end of the thread is also what makes it right to read the view afterwards. The wait has
    // a limit, so a stuck worker fails the test instead of hanging it.
    ASSERT_EQ(::WaitForSingleObject(pWorker->m_hThread, AppTestSupport::kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(view.pThread, pWorker);
    EXPECT_EQ(view.pApp, &app);
    // A worker has no main window of its own.
    EXPECT_EQ(view.pMainWnd, &wndMain);
    // With automatic deletion off, the test owns the thread object.
    delete pWorker;

    // A window standing in for the main one while active.
    CWnd wndActive;
    app.m_pActiveWnd = &wndActive;
    // The active window takes precedence over the main window while it is set.
    EXPECT_EQ(AfxGetMainWnd(), &wndActive);
    // Both windows are declared after the application and destroyed before it, so it must not keep
    // pointers to them.
    app.m_pActiveWnd = NULL;
    app.m_pMainWnd = NULL;
}

TEST(CWinAppTest, WinMainRunsTheApplicationAndReturnsTheQuitCode)
{
    AppNameRestorer restoreName;
    CLifeApp app("Before");
    // The code travels from InitInstance as a thread message to OnQuitWith, from there into the
    // quit message, and back through Run and ExitInstance to the return value of AfxWinMain.
    app.m_nQuitCode = 9;
    char cmdLine[] = "report.dvr /x";
    const HINSTANCE hInstance = ::GetModuleHandleA(NULL);

    EXPECT_EQ(AfxWinMain(hInstance, NULL, cmdLine, SW_HIDE), 9);
    const std::vector<std::string> expected = {"InitApplication", "InitInstance", "Run", "ExitInstance"};
    EXPECT_EQ(app.m_calls, expected);
    // Compares addresses, not text: the application keeps the caller's pointer, so the buffer has
    // to live as long as the run.
    EXPECT_EQ(app.m_lpCmdLine, cmdLine);
    EXPECT_EQ(app.m_nCmdShow, SW_HIDE);
    EXPECT_EQ(app.m_hInstance, hInstance);
    EXPECT_EQ(AfxGetInstanceHandle(), hInstance);
    // A name assigned in InitInstance is the application's name from then on.
    EXPECT_EQ(app.m_nameInExitInstance, "Renamed In InitInstance");
    EXPECT_STREQ(AfxGetAppName(), "Renamed In InitInstance");
    app.m_wndMain.DestroyWindow();
    // The instance handle set by AfxWinMain is still in place after the run and would otherwise
    // reach the next test.
    AfxSetInstanceHandle(NULL);
}

// One way for the start to fail. InitInstance fails in every case, so bInitApplication decides how
// far the start gets.
struct FailedStartCase
{
    BOOL bInitApplication;
    BOOL bOverrideExit;
    int nExitOverride;
    int nExpected;
    std::vector<std::string> calls;
};

class WinMainFailureTest : public ::testing::TestWithParam<FailedStartCase>
{
};

TEST_P(WinMainFailureTest, FailedStartEndsWithExitInstancesResult)
{
    AppNameRestorer restoreName;
    const FailedStartCase& c = GetParam();
    CLifeApp app;
    app.m_bInitApplication = c.bInitApplication;
    app.m_bInitInstance = FALSE;
    app.m_bOverrideExit = c.bOverrideExit;
    app.m_nExitOverride = c.nExitOverride;
    char cmdLine[] = "";

    EXPECT_EQ(AfxWinMain(::GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOWNORMAL), c.nExpected);
    EXPECT_EQ(app.m_calls, c.calls);
    // When InitApplication fails, InitInstance is never called, so there is neither a window nor a
    // new name to check.
    if (c.bInitApplication) {
        // The main window made by the failed InitInstance is gone.
        EXPECT_EQ(app.m_wndMain.m_hWnd, nullptr);
        EXPECT_EQ(app.m_nameInExitInstance, "Renamed In InitInstance");
    }
    // InitInstance has posted its quit request but no loop ran to take it. Left in the queue, it
    // could disturb a later test on this thread.
    AppTestSupport::DrainQueue();
    AfxSetInstanceHandle(NULL);
}

// After a failed InitInstance the result is that of ExitInstance, 0 by default or the 3 set here.
// After a failed InitApplication it is -1, and the override of 3 has no effect because
// ExitInstance is not called.
INSTANTIATE_TEST_SUITE_P(
    Starts, WinMainFailureTest,
    ::testing::Values(FailedStartCase{TRUE, FALSE, 0, 0, {"InitApplication", "InitInstance", "ExitInstance"}},
                      FailedStartCase{TRUE, TRUE, 3, 3, {"InitApplication", "InitInstance", "ExitInstance"}},
                      FailedStartCase{FALSE, TRUE, 3, -1, {"InitApplication"}}));

TEST(CWinAppTest, WinMainWithoutAnApplicationFails)
{
    ASSERT_EQ(AfxGetApp(), nullptr);
    char cmdLine[] = "";
    EXPECT_EQ(AfxWinMain(::GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOWNORMAL), -1);
}

class RunQuitCodeTest : public ::testing::TestWithParam<int>
{
};

TEST_P(RunQuitCodeTest, RunReturnsTheQuitCodeThroughExitInstance)
{
    AppNameRestorer restoreName;
    CLifeApp app;
    // Run is called directly here, without InitInstance, and ends at once if there is no main
    // window. The window is therefore made by hand.
    ASSERT_TRUE(CreateTestWindow(app.m_wndMain, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = &app.m_wndMain;
    // The quit message is already waiting when Run starts, so the loop ends without further input.
    AfxPostQuitMessage(GetParam());
    EXPECT_EQ(app.Run(), GetParam());
    EXPECT_EQ(app.m_calls, (std::vector<std::string>{"Run", "ExitInstance"}));
    // The last message the thread retrieved is the quit message, which carries the code. The cast
    // turns the unsigned wParam back into -1 for that case.
    EXPECT_EQ(static_cast<int>(AfxGetCurrentMessage()->wParam), GetParam());

    // ExitInstance has the last word.
    app.m_bOverrideExit = TRUE;
    app.m_nExitOverride = 12;
    // The first Run has consumed its quit message, so the second needs one of its own.
    AfxPostQuitMessage(GetParam());
    EXPECT_EQ(app.Run(), 12);
    app.m_wndMain.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Codes, RunQuitCodeTest, ::testing::Values(0, 7, -1, 255));

TEST(CWinAppTest, RunWithoutAMainWindowEndsAtOnce)
{
    AppNameRestorer restoreName;
    CLifeApp app;
    // No quit message is posted. A loop that did start would wait forever, so returning at all is
    // part of the check, and ExitInstance is still called.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.m_calls, (std::vector<std::string>{"Run", "ExitInstance"}));
}

// Counts its idle calls; two rounds of idle time, each ending at lCount 1, the first woken
// by a message, the second ended by a quit.
class CIdleApp : public CWinApp
{
public:
    std::vector<LONG> m_idleCounts;
    int m_nRounds = 0;

    BOOL OnIdle(LONG lCount) override
    {
        m_idleCounts.push_back(lCount);
        // The base class asks for more idle time at count 0 and for none at count 1, so each round
        // consists of two calls.
        if (CWinApp::OnIdle(lCount))
            return TRUE;
        // The empty message after the first round wakes the waiting loop, which starts counting
        // from 0 again. After the second round the quit message ends the loop with code 4.
        if (++m_nRounds == 1)
            PostThreadMessage(WM_NULL, 0, 0);
        else
            AfxPostQuitMessage(4);
        return FALSE;
    }
};

TEST(CWinAppTest, RunGivesIdleTimeUntilOnIdleWantsNoMore)
{
    AppNameRestorer restoreName;
    CIdleApp app;
    CWnd wndMain;
    ASSERT_TRUE(CreateTestWindow(wndMain, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = &wndMain;
    // Messages left from creating the window could wake the loop and add idle rounds to the
    // expected list.
    AppTestSupport::DrainQueue();
    EXPECT_EQ(app.Run(), 4);
    const std::vector<LONG> expected = {0, 1, 0, 1};
    EXPECT_EQ(app.m_idleCounts, expected);
    app.m_pMainWnd = NULL;
}

// Counts the idle updates it gets.
class CUpdateCountingWnd : public CWnd
{
public:
    int m_nUpdates = 0;
    WPARAM m_lastWParam = 0;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
    {
        // Counts each update the window is sent and keeps its last wParam, so a test can tell one
        // round of updates from two.
        ++m_nUpdates;
        m_lastWParam = wParam;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUpdateCountingWnd, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CUpdateCountingWnd::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

TEST(CWinAppTest, FirstIdleCallUpdatesAVisibleMainWindowAndItsChildren)
{
    AppNameRestorer restoreName;
    CPlainApp app;
    CUpdateCountingWnd wndMain;
    CUpdateCountingWnd wndChild;
    ASSERT_TRUE(CreateTestWindow(wndMain, WS_OVERLAPPEDWINDOW));
    ASSERT_TRUE(CreateTestWindow(wndChild, WS_CHILD | WS_VISIBLE, wndMain.m_hWnd, 1));
    app.m_pMainWnd = &wndMain;

    // Hidden: nothing to update, but idle time goes on.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_EQ(wndMain.m_nUpdates, 0);

    // Shows the window without activating it, which is enough to make it count as visible.
    wndMain.ShowWindow(SW_SHOWNA);
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_EQ(wndMain.m_nUpdates, 1);
    EXPECT_EQ(wndChild.m_nUpdates, 1);
    EXPECT_EQ(wndMain.m_lastWParam, static_cast<WPARAM>(TRUE));
    // The second idle call sends no further update and returns FALSE, so the loop goes back to
    // waiting.
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(wndMain.m_nUpdates, 1);
    app.m_pMainWnd = NULL;
    wndMain.DestroyWindow();
}

TEST(CWinAppTest, IdleMessagesAreThoseThatMayBringNewWork)
{
    AppNameRestorer restoreName;
    CPlainApp app;
    MSG msg{};
    msg.message = WM_KEYDOWN;
    EXPECT_TRUE(app.IsIdleMessage(&msg));
    msg.message = WM_PAINT;
    EXPECT_FALSE(app.IsIdleMessage(&msg));
    msg.message = WM_MOUSEMOVE;
    // A mouse move counts only if the position has changed since the last one, which the
    // application remembers. The same message therefore gives TRUE and then FALSE, and one pixel
    // further gives TRUE again. Windows can send mouse moves without any movement, and these
    // should not restart idle work.
    msg.pt = {10, 20};
    EXPECT_TRUE(app.IsIdleMessage(&msg));
    EXPECT_FALSE(app.IsIdleMessage(&msg)); // the same place again
    msg.pt = {11, 20};
    EXPECT_TRUE(app.IsIdleMessage(&msg));
}

TEST(CWinAppTest, IconsAndCursorsComeFromTheProgramsResources)
{
    AppNameRestorer restoreName;
    CPlainApp app;
    EXPECT_NE(app.LoadIcon(IDI_APPTEST_ICON), nullptr);
    // The same loader takes a name as well as a number.
    EXPECT_NE(app.LoadIcon("APPTESTNAMEDICON"), nullptr);
    EXPECT_EQ(app.LoadIcon(3999u), nullptr);
    EXPECT_EQ(app.LoadStandardIcon(IDI_APPLICATION), ::LoadIconA(NULL, IDI_APPLICATION));
    // The OEM loaders take the plain number where the standard ones take the resource pointer made
    // from it. Both have to lead to the same system icon.
    EXPECT_EQ(app.LoadOEMIcon(32512u), ::LoadIconA(NULL, IDI_APPLICATION));

    for (HCURSOR hCursor : {app.LoadCursor(IDC_APPTEST_CURSOR), app.LoadCursor("APPTESTNAMEDCURSOR")}) {
        // GetIconInfo creates new bitmaps for the mask and the colours, which the caller has to
        // delete in every round. A black and white cursor has no colour bitmap, hence the checks
        // for null.
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(hCursor, &info));
        // FALSE marks a cursor, the only kind for which the hot spot is a chosen point.
        EXPECT_FALSE(info.fIcon);
        // The hot spot of the test's own cursor file.
        EXPECT_EQ(info.xHotspot, 5u);
        EXPECT_EQ(info.yHotspot, 7u);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
    }
    EXPECT_EQ(app.LoadCursor(3998u), nullptr);
    EXPECT_EQ(app.LoadStandardCursor(IDC_ARROW), ::LoadCursorA(NULL, IDC_ARROW));
    EXPECT_EQ(app.LoadOEMCursor(32512u), ::LoadCursorA(NULL, IDC_ARROW));
}

// OLE is initialized for this thread exactly when the multithreaded apartment cannot be
// entered here.
bool OleIsInitializedHere()
{
    // OLE needs a single-threaded apartment, and a thread that is in one is refused the
    // multithreaded one with RPC_E_CHANGED_MODE. If the call succeeds, it must be undone at once,
    // or the probe itself would change what the next one sees.
    const HRESULT hr = ::CoInitializeEx(NULL, COINIT_MULTITHREADED);
    if (SUCCEEDED(hr)) {
        ::CoUninitialize();
        return false;
    }
    return hr == RPC_E_CHANGED_MODE;
}

// Runs on a thread of its own, so that no other test's use of COM on the main thread matters.
TEST(CWinAppTest, AfxOleInitLastsAsLongAsTheApplication)
{
    AppNameRestorer restoreName;
    struct Seen
    {
        // The starting values are the opposite of the expected ones, so a step that is never
        // reached fails its check.
        bool before = true, during = false, afterObject = true, afterWinMain = true;
        BOOL firstInit = FALSE, secondInit = FALSE;
    } seen;
    std::thread([&seen] {
        seen.before = OleIsInitializedHere();
        {
            // The inner scope destroys this application without a run, which has to end OLE just
            // as well.
            CPlainApp app;
            seen.firstInit = AfxOleInit();
            seen.secondInit = AfxOleInit(); // once is enough
            seen.during = OleIsInitializedHere();
        }
        seen.afterObject = OleIsInitializedHere();

        // This object is still alive when the last probe is made, so only the end of AfxWinMain
        // can have shut OLE down.
        CLifeApp app;
        app.m_bMakeMainWindow = FALSE;
        // A failing InitInstance skips the message loop but still passes through ExitInstance, so
        // the run is complete and short.
        app.m_bInitInstance = FALSE;
        AfxOleInit();
        char cmdLine[] = "";
        AfxWinMain(::GetModuleHandleA(NULL), NULL, cmdLine, SW_HIDE);
        // Ended with the program's run, not with the object.
        seen.afterWinMain = OleIsInitializedHere();
    }).join();
    // The results are checked on the main thread after the join, when all of them have been
    // written.
    EXPECT_FALSE(seen.before);
    EXPECT_TRUE(seen.firstInit);
    EXPECT_TRUE(seen.secondInit);
    EXPECT_TRUE(seen.during);
    EXPECT_FALSE(seen.afterObject);
    EXPECT_FALSE(seen.afterWinMain);
    AfxSetInstanceHandle(NULL);
}

class CMainWindowClosing : public CWnd
{
public:
    int m_nCloses = 0;

protected:
    // Only counts the request and does not call the base class, whose default handling would
    // destroy the window.
    afx_msg void OnClose() { ++m_nCloses; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWindowClosing, CWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST(CWinAppTest, AppExitCommandClosesTheMainWindow)
{
    AppNameRestorer restoreName;
    CPlainApp app;
    CMainWindowClosing wndMain;
    ASSERT_TRUE(CreateTestWindow(wndMain, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = &wndMain;
    // The count is read right after the call, so the close message must be handled before OnCmdMsg
    // returns and not wait in the queue.
    EXPECT_TRUE(app.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(wndMain.m_nCloses, 1);
    // Commands the application has no handler for go unhandled.
    EXPECT_FALSE(app.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, NULL, NULL));
    app.m_pMainWnd = NULL;
}

TEST(CWinAppTest, EmptyStandInsAnswerLikeTheOriginals)
{
    AppNameRestorer restoreName;
    CPlainApp app;
    // These calls have nothing to set up and report success, so programs that test their results
    // carry on.
    EXPECT_TRUE(app.Enable3dControls());
    EXPECT_TRUE(app.Enable3dControlsStatic());
    EXPECT_TRUE(app.InitApplication());
    EXPECT_TRUE(app.InitInstance());
}

} // namespace
