// User-interface threads: objects of DECLARE_DYNCREATE classes begun with AfxBeginThread,
// their thread message maps, their message loop with idle processing, and how they end.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "CWinApp.h"
#include "CWinThread.h"
#include "CWnd.h"

using AppTestSupport::kBoundMs;

namespace {

constexpr UINT WM_APP_ADD = WM_APP + 10;
constexpr UINT WM_APP_QUIT = WM_APP + 11;
constexpr UINT WM_APP_WAKE = WM_APP + 12;
// The system assigns the number at run time, the same one for the same string, so it cannot be a
// constant like those above.
const UINT g_registeredRecord = ::RegisterWindowMessageA("OstrevaneTests.UiThread.Record");

// What a thread saw. The test reads it once the thread has ended (waiting on its handle
// orders the reads after the thread's writes).
struct ThreadLog
{
    std::vector<std::string> events;
    CWinThread* pCurrentSeen = NULL;
    DWORD threadIdSeen = 0;
    BOOL initResult = TRUE;
    // INT_MIN means "not set", so it cannot itself be used as an override.
    int exitOverride = INT_MIN; // ExitInstance returns this when set
    HANDLE hDestroyed = NULL;   // set by the object's destructor
};

// Writes its callbacks into a ThreadLog that the test owns. The object is created from its runtime
// class without arguments, so the log can only be attached afterwards. That has to happen before
// the thread runs, because InitInstance uses m_pLog unchecked.
class CRecordingThread : public CWinThread
{
    DECLARE_DYNCREATE(CRecordingThread)

public:
    // Not owned. The log must outlive the thread, and with auto-delete the destructor as well.
    ThreadLog* m_pLog = NULL;

    ~CRecordingThread() override
    {
        // The log may still be missing if the object goes before one was attached, and just one
        // test supplies an event.
        if (m_pLog != NULL && m_pLog->hDestroyed != NULL)
            ::SetEvent(m_pLog->hDestroyed);
    }

    BOOL InitInstance() override
    {
        m_pLog->events.push_back("InitInstance");
        m_pLog->pCurrentSeen = AfxGetThread();
        m_pLog->threadIdSeen = ::GetCurrentThreadId();
        return m_pLog->initResult;
    }

    int ExitInstance() override
    {
        // The base result is logged before the override applies. With an override of 7 and no quit
        // code the log says "ExitInstance 0", yet the thread ends with 7.
        const int nBase = CWinThread::ExitInstance();
        m_pLog->events.push_back("ExitInstance " + std::to_string(nBase));
        return m_pLog->exitOverride != INT_MIN ? m_pLog->exitOverride : nBase;
    }

protected:
    afx_msg void OnAdd(WPARAM wParam, LPARAM lParam)
    {
        m_pLog->events.push_back("add " + std::to_string(wParam) + " " + std::to_string(lParam));
    }
    // The wParam travels in the quit message to the base ExitInstance and from there into the
    // thread's exit code: 42 posted, 42 read by the test.
    afx_msg void OnQuit(WPARAM wParam, LPARAM) { AfxPostQuitMessage(static_cast<int>(wParam)); }
    afx_msg void OnRegistered(WPARAM wParam, LPARAM) { m_pLog->events.push_back("registered " + std::to_string(wParam)); }

    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CRecordingThread, CWinThread)

BEGIN_MESSAGE_MAP(CRecordingThread, CWinThread)
    ON_THREAD_MESSAGE(WM_APP_ADD, &CRecordingThread::OnAdd)
    ON_THREAD_MESSAGE(WM_APP_QUIT, &CRecordingThread::OnQuit)
    ON_REGISTERED_THREAD_MESSAGE(g_registeredRecord, &CRecordingThread::OnRegistered)
END_MESSAGE_MAP()

// Begins a CRecordingThread suspended with auto-delete off and its log attached.
CRecordingThread* BeginRecordingThread(ThreadLog& log, int nPriority = THREAD_PRIORITY_NORMAL)
{
    // Suspended, so that the log and the auto-delete flag are in place before any of the thread's
    // own code runs. The caller has to resume the thread.
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CRecordingThread), nPriority, 0, CREATE_SUSPENDED);
    CRecordingThread* pRecording = static_cast<CRecordingThread*>(pThread);
    if (pRecording != NULL) {
        pRecording->m_pLog = &log;
        // Keeps the object and its thread handle alive after the thread has ended. The caller
        // reads them and then deletes the object.
        pRecording->m_bAutoDelete = FALSE;
    }
    return pRecording;
}

// Waits for a limited time, so a stuck thread fails the test instead of hanging it. A timeout
// gives STILL_ACTIVE, so no test may use that value as its expected code.
DWORD ExitCodeAfterEnd(HANDLE hThread)
{
    if (::WaitForSingleObject(hThread, kBoundMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD exitCode = STILL_ACTIVE;
    ::GetExitCodeThread(hThread, &exitCode);
    return exitCode;
}

TEST(UiThreadTest, ThreadMessagesGoThroughTheMapUntilTheQuitCode)
{
    ThreadLog log;
    CRecordingThread* pThread = BeginRecordingThread(log, THREAD_PRIORITY_BELOW_NORMAL);
    ASSERT_NE(pThread, nullptr);
    EXPECT_TRUE(pThread->IsKindOf(RUNTIME_CLASS(CWinThread)));
    EXPECT_EQ(pThread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);

    // Suspended, but its queue already takes messages.
    EXPECT_TRUE(pThread->PostThreadMessage(WM_APP_ADD, 1, 10));
    EXPECT_TRUE(pThread->PostThreadMessage(g_registeredRecord, 5, 0));
    // The negative value shows that the LPARAM arrives with its sign.
    EXPECT_TRUE(pThread->PostThreadMessage(WM_APP_ADD, 2, -20));
    EXPECT_TRUE(pThread->PostThreadMessage(WM_APP + 99, 0, 0)); // no entry: nothing happens
    EXPECT_TRUE(pThread->PostThreadMessage(WM_APP_QUIT, 42, 0));
    // None of the thread's code has run yet, so the log can be read here without waiting.
    EXPECT_TRUE(log.events.empty());
    // ResumeThread returns the suspend count before the call. The value 1 means that this call set
    // the thread going.
    EXPECT_EQ(pThread->ResumeThread(), 1u);

    EXPECT_EQ(ExitCodeAfterEnd(pThread->m_hThread), 42u);
    const std::vector<std::string> expected = {"InitInstance", "add 1 10", "registered 5", "add 2 -20",
                                               "ExitInstance 42"};
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(log.pCurrentSeen, pThread);
    EXPECT_EQ(log.threadIdSeen, pThread->m_nThreadID);
    delete pThread;
}

struct FailedStartCase
{
    int exitOverride;
    DWORD expectedExitCode;
};

class UiThreadFailedStartTest : public ::testing::TestWithParam<FailedStartCase>
{
};

TEST_P(UiThreadFailedStartTest, InitInstanceFalseEndsWithExitInstancesCode)
{
    ThreadLog log;
    // Set before the thread is resumed, as InitInstance reads it.
    log.initResult = FALSE;
    log.exitOverride = GetParam().exitOverride;
    CRecordingThread* pThread = BeginRecordingThread(log);
    ASSERT_NE(pThread, nullptr);
    // Never pumped: the loop does not run.
    pThread->PostThreadMessage(WM_APP_ADD, 1, 1);
    pThread->ResumeThread();

    EXPECT_EQ(ExitCodeAfterEnd(pThread->m_hThread), GetParam().expectedExitCode);
    // The posted message leaves no "add" entry, since the loop was skipped. The second entry is
    // the same in each case, because it holds the base result and not the override.
    const std::vector<std::string> expected = {"InitInstance", "ExitInstance 0"};
    EXPECT_EQ(log.events, expected);
    delete pThread;
}

// Without an override the base code 0 comes through. The -3 checks that a negative int arrives as
// the DWORD 4294967293.
INSTANTIATE_TEST_SUITE_P(Codes, UiThreadFailedStartTest,
                         ::testing::Values(FailedStartCase{INT_MIN, 0u}, FailedStartCase{7, 7u},
                                           FailedStartCase{-3, static_cast<DWORD>(-3)}));

// A thread class that keeps CWinThread's InitInstance, which does not enter the loop.
class CBareUiThread : public CWinThread
{
    DECLARE_DYNCREATE(CBareUiThread)
};

IMPLEMENT_DYNCREATE(CBareUiThread, CWinThread)

TEST(UiThreadTest, BaseInitInstanceEndsTheThreadAtOnce)
{
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CBareUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    // Without this the object would delete itself, and m_hThread could not be read below.
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    EXPECT_EQ(ExitCodeAfterEnd(pThread->m_hThread), 0u);
    delete pThread;
}

TEST(UiThreadTest, ClassesThatCannotBeThreadsAreRefused)
{
    // CWinThread itself cannot be created by class; CWnd is no thread.
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWinThread)), nullptr);
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr);
}

TEST(UiThreadTest, AutoDeleteObjectGoesWhenTheThreadEnds)
{
    ThreadLog log;
    // Manual reset and initially not signalled: it stays set once the destructor has run, even if
    // the wait starts later.
    log.hDestroyed = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    ASSERT_NE(log.hDestroyed, nullptr);
    // Begun directly, since BeginRecordingThread would turn auto-delete off.
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CRecordingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    static_cast<CRecordingThread*>(pThread)->m_pLog = &log;
    EXPECT_TRUE(pThread->m_bAutoDelete);
    HANDLE hThread = NULL;
    // The object and its m_hThread may vanish at any moment once the thread runs. A handle of the
    // test's own stays usable for the wait and the exit code.
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread, ::GetCurrentProcess(), &hThread, 0,
                                  FALSE, DUPLICATE_SAME_ACCESS));
    pThread->PostThreadMessage(WM_APP_QUIT, 9, 0);
    pThread->ResumeThread();
    // From here the object is the thread's.

    EXPECT_EQ(::WaitForSingleObject(log.hDestroyed, kBoundMs), WAIT_OBJECT_0);
    // The destructor runs before the thread is quite finished, so the exit code needs a second
    // wait, on the thread itself.
    EXPECT_EQ(ExitCodeAfterEnd(hThread), 9u);
    ::CloseHandle(hThread);
    ::CloseHandle(log.hDestroyed);
}

// Counts its idle calls; each round of idle time ends at lCount 2, the first by waking the
// loop with a message, the second by quitting.
class CIdleCountingThread : public CWinThread
{
    DECLARE_DYNCREATE(CIdleCountingThread)

public:
    // Written by the thread alone and read by the test after the thread has ended, so no lock is
    // needed.
    std::vector<LONG> m_idleCounts;
    int m_nRounds = 0;

    BOOL InitInstance() override { return TRUE; }

    // TRUE asks for another call with the next count, FALSE lets the loop wait for a message.
    // Calls 0 and 1 return TRUE. Call 2 of the first round posts a message, which starts the count
    // again at 0, and call 2 of the second round quits with code 5.
    BOOL OnIdle(LONG lCount) override
    {
        m_idleCounts.push_back(lCount);
        // The base class still gets its idle call, but its answer is dropped. The count alone
        // decides how long a round lasts.
        CWinThread::OnIdle(lCount);
        if (lCount < 2)
            return TRUE;
        if (++m_nRounds == 1)
            PostThreadMessage(WM_APP_WAKE, 0, 0);
        else
            AfxPostQuitMessage(5);
        return FALSE;
    }
};

IMPLEMENT_DYNCREATE(CIdleCountingThread, CWinThread)

TEST(UiThreadTest, IdleTimeCountsFromZeroAfterEachMessage)
{
    CWinThread* pThread =
        AfxBeginThread(RUNTIME_CLASS(CIdleCountingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    EXPECT_EQ(ExitCodeAfterEnd(pThread->m_hThread), 5u);
    const std::vector<LONG> expected = {0, 1, 2, 0, 1, 2};
    EXPECT_EQ(static_cast<CIdleCountingThread*>(pThread)->m_idleCounts, expected);
    delete pThread;
}

// A thread with a main window of its own, made in InitInstance and destroyed in ExitInstance.
class CWindowThread : public CWinThread
{
    DECLARE_DYNCREATE(CWindowThread)

public:
    CWnd m_wndMain;
    CWnd* m_pMainSeen = NULL;
    CWinApp* m_pAppSeen = NULL;
    CWinThread* m_pThreadSeen = NULL;

    BOOL InitInstance() override
    {
        // A window belongs to the thread that creates it. InitInstance runs on the new thread,
        // whereas the constructor runs on the one that calls AfxBeginThread.
        if (!AppTestSupport::CreateTestWindow(m_wndMain, WS_OVERLAPPEDWINDOW))
            return FALSE;
        m_pMainWnd = &m_wndMain;
        return TRUE;
    }

    int ExitInstance() override
    {
        // Windows can only be destroyed by their own thread, and ExitInstance still runs on it.
        m_wndMain.DestroyWindow();
        return CWinThread::ExitInstance();
    }

protected:
    afx_msg void OnLook(WPARAM, LPARAM)
    {
        // The three lookups must be made on this thread, as the first and the last depend on the
        // calling thread. The test compares them after the end.
        m_pMainSeen = AfxGetMainWnd();
        m_pAppSeen = AfxGetApp();
        m_pThreadSeen = AfxGetThread();
        AfxPostQuitMessage(3);
    }

    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CWindowThread, CWinThread)

BEGIN_MESSAGE_MAP(CWindowThread, CWinThread)
    ON_THREAD_MESSAGE(WM_APP_ADD, &CWindowThread::OnLook)
END_MESSAGE_MAP()

class CPlainApp : public CWinApp
{
};

TEST(UiThreadTest, EachThreadHasItsOwnMainWindowAndSharesTheApplication)
{
    // Declared first and so destroyed last, after the application object.
    AppTestSupport::AppNameRestorer restoreName;
    CPlainApp app;
    CWnd wndAppMain;
    ASSERT_TRUE(AppTestSupport::CreateTestWindow(wndAppMain, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = &wndAppMain;

    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CWindowThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    CWindowThread* pWindowThread = static_cast<CWindowThread*>(pThread);
    pThread->PostThreadMessage(WM_APP_ADD, 0, 0);
    pThread->ResumeThread();
    // The other thread's windows may send to this thread's: keep its messages flowing.
    ASSERT_TRUE(AppTestSupport::WaitWhilePumping(pThread->m_hThread));
    EXPECT_EQ(ExitCodeAfterEnd(pThread->m_hThread), 3u);

    EXPECT_EQ(pWindowThread->m_pMainSeen, &pWindowThread->m_wndMain);
    EXPECT_EQ(pWindowThread->m_pAppSeen, &app);
    EXPECT_EQ(pWindowThread->m_pThreadSeen, pThread);
    // The second thread's main window and thread object must not have replaced those of the test's
    // thread.
    EXPECT_EQ(AfxGetMainWnd(), &wndAppMain);
    EXPECT_EQ(AfxGetThread(), &app);
    delete pThread;
    // wndAppMain is destroyed before app, in reverse order of declaration, so app must not keep
    // pointing at it.
    app.m_pMainWnd = NULL;
}

} // namespace
