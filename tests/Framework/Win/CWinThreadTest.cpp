#include "CWinThread.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const DWORD kBoundMs = 10000;

// Starts pfn suspended with auto-delete off, so the test can wait for the thread and read
// its exit code; the caller deletes the object.
CWinThread* BeginWaitableThread(AFX_THREADPROC pfn, LPVOID param, int priority = THREAD_PRIORITY_NORMAL)
{
    CWinThread* pThread = AfxBeginThread(pfn, param, priority, 0, CREATE_SUSPENDED);
    if (pThread != NULL)
        pThread->m_bAutoDelete = FALSE;
    return pThread;
}

DWORD ExitCodeAfterEnd(CWinThread* pThread)
{
    if (::WaitForSingleObject(pThread->m_hThread, kBoundMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD exitCode = STILL_ACTIVE;
    ::GetExitCodeThread(pThread->m_hThread, &exitCode);
    return exitCode;
}

UINT ReturnParam(LPVOID param)
{
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(param));
}

class ExitCodeTest : public ::testing::TestWithParam<UINT>
{
};

TEST_P(ExitCodeTest, ProcedureResultBecomesTheExitCode)
{
    const UINT code = GetParam();
    CWinThread* pThread = BeginWaitableThread(&ReturnParam, reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(code)));
    ASSERT_NE(pThread, nullptr);
    // Created suspended: the first resume finds a suspend count of 1.
    EXPECT_EQ(pThread->ResumeThread(), 1u);
    EXPECT_EQ(ExitCodeAfterEnd(pThread), code);
    delete pThread;
}

INSTANTIATE_TEST_SUITE_P(Codes, ExitCodeTest, ::testing::Values(0u, 1u, 42u, 0x7FFFFFFFu, 0xFFFFFFFEu));

struct SeenByThread
{
    DWORD threadId = 0;
    CWinThread* pCurrent = NULL;
    int priority = THREAD_PRIORITY_ERROR_RETURN;
    LPVOID param = NULL;
};

UINT RecordWhatTheThreadSees(LPVOID param)
{
    SeenByThread* pSeen = static_cast<SeenByThread*>(param);
    pSeen->threadId = ::GetCurrentThreadId();
    pSeen->pCurrent = AfxGetThread();
    pSeen->priority = ::GetThreadPriority(::GetCurrentThread());
    pSeen->param = param;
    return 0;
}

TEST(CWinThreadTest, ThreadRunsTheProcedureWithItsParameter)
{
    SeenByThread seen;
    CWinThread* pThread = BeginWaitableThread(&RecordWhatTheThreadSees, &seen);
    ASSERT_NE(pThread, nullptr);
    EXPECT_NE(pThread->m_hThread, nullptr);
    EXPECT_EQ(static_cast<HANDLE>(*pThread), pThread->m_hThread);
    EXPECT_EQ(pThread->m_pfnThreadProc, &RecordWhatTheThreadSees);
    EXPECT_EQ(pThread->m_pThreadParams, &seen);
    EXPECT_TRUE(pThread->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(seen.threadId, 0u);  // still suspended

    pThread->ResumeThread();
    EXPECT_EQ(ExitCodeAfterEnd(pThread), 0u);
    EXPECT_EQ(seen.threadId, pThread->m_nThreadID);
    EXPECT_EQ(seen.pCurrent, pThread);
    EXPECT_EQ(seen.param, &seen);
    EXPECT_EQ(AfxGetThread(), nullptr);  // the test's own thread was not begun by us
    delete pThread;
}

TEST(CWinThreadTest, AutoDeleteIsOnByDefault)
{
    CWinThread* pThread = AfxBeginThread(&ReturnParam, NULL, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    EXPECT_TRUE(pThread->m_bAutoDelete);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    EXPECT_EQ(ExitCodeAfterEnd(pThread), 0u);
    delete pThread;
}

class PriorityTest : public ::testing::TestWithParam<int>
{
};

TEST_P(PriorityTest, ThreadRunsAtTheRequestedPriorityFromItsFirstInstruction)
{
    SeenByThread seen;
    CWinThread* pThread = BeginWaitableThread(&RecordWhatTheThreadSees, &seen, GetParam());
    ASSERT_NE(pThread, nullptr);
    EXPECT_EQ(pThread->GetThreadPriority(), GetParam());
    pThread->ResumeThread();
    EXPECT_EQ(ExitCodeAfterEnd(pThread), 0u);
    EXPECT_EQ(seen.priority, GetParam());
    delete pThread;
}

INSTANTIATE_TEST_SUITE_P(Priorities, PriorityTest,
                         ::testing::Values(THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL,
                                           THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL,
                                           THREAD_PRIORITY_HIGHEST));

TEST(CWinThreadTest, SetThreadPriorityChangesIt)
{
    CWinThread* pThread = BeginWaitableThread(&ReturnParam, NULL);
    ASSERT_NE(pThread, nullptr);
    EXPECT_EQ(pThread->GetThreadPriority(), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(pThread->SetThreadPriority(THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(pThread->GetThreadPriority(), THREAD_PRIORITY_LOWEST);
    pThread->ResumeThread();
    EXPECT_EQ(ExitCodeAfterEnd(pThread), 0u);
    delete pThread;
}

TEST(CWinThreadTest, SuspendAndResumeCountLikeTheSystem)
{
    CWinThread* pThread = BeginWaitableThread(&ReturnParam, reinterpret_cast<LPVOID>(7));
    ASSERT_NE(pThread, nullptr);
    EXPECT_EQ(pThread->SuspendThread(), 1u);
    EXPECT_EQ(pThread->ResumeThread(), 2u);
    EXPECT_EQ(pThread->ResumeThread(), 1u);
    EXPECT_EQ(ExitCodeAfterEnd(pThread), 7u);
    delete pThread;
}

const UINT kNotReached = 0xDEAD;

UINT EndThreadEarly(LPVOID param)
{
    AfxEndThread(ReturnParam(param), FALSE);
    return kNotReached;
}

TEST(CWinThreadTest, AfxEndThreadEndsTheThreadWithItsCode)
{
    CWinThread* pThread = BeginWaitableThread(&EndThreadEarly, reinterpret_cast<LPVOID>(77));
    ASSERT_NE(pThread, nullptr);
    pThread->ResumeThread();
    EXPECT_EQ(ExitCodeAfterEnd(pThread), 77u);
    delete pThread;
}

TEST(CWinThreadTest, AfxEndThreadWithoutDeleteKeepsAnAutoDeleteObject)
{
    CWinThread* pThread = AfxBeginThread(&EndThreadEarly, reinterpret_cast<LPVOID>(5), THREAD_PRIORITY_NORMAL, 0,
                                         CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    ASSERT_TRUE(pThread->m_bAutoDelete);
    pThread->ResumeThread();
    // Not deleted, so the object and its handle are still there.
    EXPECT_EQ(ExitCodeAfterEnd(pThread), 5u);
    delete pThread;
}

// Many auto-delete threads; each counts itself, the last one signals. Run either by
// returning or by AfxEndThread.
struct Crowd
{
    LONG remaining;
    HANDLE allRan;
};

UINT CountAndReturn(LPVOID param)
{
    Crowd* pCrowd = static_cast<Crowd*>(param);
    if (::InterlockedDecrement(&pCrowd->remaining) == 0)
        ::SetEvent(pCrowd->allRan);
    return 0;
}

UINT CountAndEndThread(LPVOID param)
{
    CountAndReturn(param);
    AfxEndThread(3);
    return kNotReached;
}

class AutoDeleteTest : public ::testing::TestWithParam<AFX_THREADPROC>
{
};

// An auto-delete object deletes itself as the thread ends, which closes its thread handle.
// The test keeps a duplicate of each thread handle: it tells when the thread has ended, and
// while it is open the thread's id cannot go to another thread. So once a thread has
// ended, its object's handle must no longer name that thread.
TEST_P(AutoDeleteTest, EndedThreadsLeaveNoObjectsBehind)
{
    const int kThreads = 200;
    Crowd crowd = {kThreads, ::CreateEventA(NULL, TRUE, FALSE, NULL)};
    ASSERT_NE(crowd.allRan, nullptr);

    struct Started
    {
        CWinThread* pThread;
        HANDLE objectHandle;  // the object's own handle, for checking afterwards only
        HANDLE duplicate;
        DWORD threadId;
    };
    std::vector<Started> started;
    for (int i = 0; i < kThreads; ++i)
    {
        CWinThread* pThread = AfxBeginThread(GetParam(), &crowd, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(pThread, nullptr);
        ASSERT_TRUE(pThread->m_bAutoDelete);
        HANDLE duplicate = NULL;
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread, ::GetCurrentProcess(), &duplicate,
                                      0, FALSE, DUPLICATE_SAME_ACCESS));
        started.push_back({pThread, pThread->m_hThread, duplicate, pThread->m_nThreadID});
    }
    // All are created before any runs, so no new thread can take a handle value freed by
    // an ended one. From here on the objects belong to their threads.
    for (const Started& s : started)
        s.pThread->ResumeThread();

    EXPECT_EQ(::WaitForSingleObject(crowd.allRan, kBoundMs), WAIT_OBJECT_0);
    for (const Started& s : started)
        ASSERT_EQ(::WaitForSingleObject(s.duplicate, kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(crowd.remaining, 0);
    int stillOpen = 0;
    for (const Started& s : started)
    {
        if (::GetThreadId(s.objectHandle) == s.threadId)
            ++stillOpen;
        ::CloseHandle(s.duplicate);
    }
    EXPECT_EQ(stillOpen, 0);
    ::CloseHandle(crowd.allRan);
}

INSTANTIATE_TEST_SUITE_P(EndedBy, AutoDeleteTest, ::testing::Values(&CountAndReturn, &CountAndEndThread),
                         [](const ::testing::TestParamInfo<AFX_THREADPROC>& info) {
                             return std::string(info.param == &CountAndReturn ? "Return" : "AfxEndThread");
                         });

TEST(CWinThreadTest, RunningAutoDeleteThreadsAllRun)
{
    const int kThreads = 200;
    Crowd crowd = {kThreads, ::CreateEventA(NULL, TRUE, FALSE, NULL)};
    ASSERT_NE(crowd.allRan, nullptr);
    for (int i = 0; i < kThreads; ++i)
        ASSERT_NE(AfxBeginThread(&CountAndReturn, &crowd), nullptr);
    EXPECT_EQ(::WaitForSingleObject(crowd.allRan, kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(crowd.remaining, 0);
    ::CloseHandle(crowd.allRan);
}

TEST(CWinThreadTest, CreateThreadOfAnObjectOfOurOwn)
{
    CWinThread thread(&ReturnParam, reinterpret_cast<LPVOID>(9));
    thread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    EXPECT_EQ(ExitCodeAfterEnd(&thread), 9u);
}

} // namespace
