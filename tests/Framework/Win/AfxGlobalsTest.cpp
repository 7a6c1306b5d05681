/*
 * Checks the process-wide state behind the Afx functions: module handles, application name,
 * message box sink and the queue that holds workers' informing boxes for the main thread. A
 * ScriptedMessageBoxes object stands in for real boxes while it lives, giving queued answers and
 * recording what was shown. Worker tests start a thread suspended, adjust it, let it run and wait
 * for its end before reading its results. The fixture resets the handles and the name, scripts put
 * back the sink they replaced, and tests that open the queue close it themselves.
 */
#include "AfxGlobals.h"
#include "CWinThread.h"
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::ScriptedMessageBoxes;

namespace {

// Upper limit for waits on a worker, so that a hung thread fails the test instead of blocking the
// run.
const DWORD kBoundMs = 10000;

// Every test leaves the process globals as it found them (their defaults).
class AfxGlobalsTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test early. NULL does not store a null value here but
    // brings back the default.
    void TearDown() override
    {
        AfxSetInstanceHandle(NULL);
        AfxSetResourceHandle(NULL);
        AfxSetAppName(NULL);
    }
};

// A module other than the test program that has string resources: user32.
HINSTANCE ModuleWithStrings()
{
    // This call adds no reference to the module, so there is nothing to release.
    return ::GetModuleHandleA("user32.dll");
}

// lParam carries the address of the caller's LPSTR. Keeping lpName after the callback works for an
// integer id, because the number is then held in the pointer value itself.
BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR lpName, LONG_PTR lParam)
{
    *reinterpret_cast<LPSTR*>(lParam) = lpName;
    // FALSE ends the enumeration after the first name.
    return FALSE;
}

// The name of the first string table block of hModule (an integer resource id).
LPSTR FirstStringBlock(HINSTANCE hModule)
{
    // Stays NULL if the module has no string tables, as the callback is then not called. The
    // result of the enumeration cannot tell this apart, since stopping early also makes it FALSE.
    LPSTR name = NULL;
    ::EnumResourceNamesA(hModule, RT_STRING, &TakeFirstName, reinterpret_cast<LONG_PTR>(&name));
    return name;
}

// A string id of hModule and its text.
bool FindSomeString(HINSTANCE hModule, UINT& id, std::string& text)
{
    // A block identified by a name rather than a number cannot be turned into string ids, so it
    // counts as not found.
    LPSTR block = FirstStringBlock(hModule);
    if (block == NULL || !IS_INTRESOURCE(block))
        return false;
    // Windows stores strings in blocks of 16, numbered from 1: block n holds ids (n - 1) * 16 to n
    // * 16 - 1, so block 7 holds 96 to 111.
    const UINT first = (static_cast<UINT>(reinterpret_cast<UINT_PTR>(block)) - 1) * 16;
    for (UINT candidate = first; candidate < first + 16; ++candidate)
    {
        char buffer[1024];
        // Returns 0 for an id with no string. A block may have such gaps, hence the search through
        // its 16 slots.
        const int length = ::LoadStringA(hModule, candidate, buffer, sizeof(buffer));
        if (length > 0)
        {
            id = candidate;
            text.assign(buffer, static_cast<std::string::size_type>(length));
            return true;
        }
    }
    return false;
}

TEST_F(AfxGlobalsTest, InstanceHandleIsTheProgramUnlessSet)
{
    // A NULL name asks for the module of the running program.
    const HINSTANCE program = ::GetModuleHandleA(NULL);
    EXPECT_EQ(AfxGetInstanceHandle(), program);
    EXPECT_EQ(AfxGetResourceHandle(), program);

    AfxSetInstanceHandle(ModuleWithStrings());
    EXPECT_EQ(AfxGetInstanceHandle(), ModuleWithStrings());
    // The resource handle follows the instance handle until it is set on its own.
    EXPECT_EQ(AfxGetResourceHandle(), ModuleWithStrings());

    AfxSetResourceHandle(program);
    EXPECT_EQ(AfxGetResourceHandle(), program);
    EXPECT_EQ(AfxGetInstanceHandle(), ModuleWithStrings());

    AfxSetInstanceHandle(NULL);
    AfxSetResourceHandle(NULL);
    EXPECT_EQ(AfxGetInstanceHandle(), program);
    EXPECT_EQ(AfxGetResourceHandle(), program);
}

TEST_F(AfxGlobalsTest, FindResourceHandlePrefersTheResourceModule)
{
    const HINSTANCE program = ::GetModuleHandleA(NULL);
    const HINSTANCE strings = ModuleWithStrings();
    ASSERT_NE(strings, nullptr);
    LPSTR block = FirstStringBlock(strings);
    ASSERT_NE(block, nullptr);
    const LPCSTR missing = MAKEINTRESOURCEA(0x7EED);
    // The fallback check below means something only if the strings module really lacks this block.
    ASSERT_EQ(::FindResourceA(strings, missing, RT_STRING), nullptr);

    // Resources come from the resource module when it has them...
    AfxSetResourceHandle(strings);
    EXPECT_EQ(AfxFindResourceHandle(block, RT_STRING), strings);
    // ...and from the instance otherwise.
    EXPECT_EQ(AfxFindResourceHandle(missing, RT_STRING), program);

    // The same the other way round: the instance has it, the resource module not.
    AfxSetInstanceHandle(strings);
    AfxSetResourceHandle(program);
    EXPECT_EQ(AfxFindResourceHandle(block, RT_STRING), strings);
}

TEST_F(AfxGlobalsTest, AppNameIsTheProgramNameUnlessSet)
{
    // This default also appears as the caption in later tests, so a change to it has to be made
    // there too.
    EXPECT_STREQ(AfxGetAppName(), "FrameworkWinTest");
    AfxSetAppName("Ostrevane Client");
    EXPECT_STREQ(AfxGetAppName(), "Ostrevane Client");
    AfxSetAppName(NULL);
    EXPECT_STREQ(AfxGetAppName(), "FrameworkWinTest");
}

TEST_F(AfxGlobalsTest, MessageBoxGoesThroughTheSinkWithTheAppNameAsCaption)
{
    ScriptedMessageBoxes boxes;
    // Answers are handed out in the order they are queued.
    boxes.QueueAnswer(IDNO);
    boxes.QueueAnswer(IDCANCEL);

    EXPECT_EQ(AfxMessageBox("Delete the recording?", MB_YESNO | MB_ICONQUESTION), IDNO);
    AfxSetAppName("Ostrevane Client");
    EXPECT_EQ(AfxMessageBox("Retry?", MB_RETRYCANCEL), IDCANCEL);
    // The script is used up: further boxes are answered OK.
    EXPECT_EQ(AfxMessageBox("Done."), IDOK);

    // The caption is looked up at each call: the name set between the first two boxes shows in the
    // second and leaves the first record as it was.
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Delete the recording?");
    EXPECT_EQ(shown[0].caption, "FrameworkWinTest");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown[0].threadId, ::GetCurrentThreadId());
    EXPECT_EQ(shown[1].text, "Retry?");
    EXPECT_EQ(shown[1].caption, "Ostrevane Client");
    EXPECT_EQ(shown[1].type, static_cast<UINT>(MB_RETRYCANCEL));
    EXPECT_EQ(shown[2].type, static_cast<UINT>(MB_OK));
}

// Lives on the test's stack while the worker writes to it, so the test has to wait for the
// thread's end. The initial 0 matches no button id, so an answer that was not written shows up.
struct WorkerBox
{
    int answer = 0;
};

UINT RaiseBoxFromWorker(LPVOID param)
{
    static_cast<WorkerBox*>(param)->answer = AfxMessageBox("Connection lost.", MB_OK | MB_ICONWARNING);
    return 0;
}

TEST_F(AfxGlobalsTest, WorkerThreadWithoutWindowCanRaiseABox)
{
    ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(IDOK);
    WorkerBox worker;
    // Starting suspended leaves time to clear m_bAutoDelete. Otherwise the thread object could be
    // gone by the time its handle and id are read below.
    CWinThread* pThread = AfxBeginThread(&RaiseBoxFromWorker, &worker, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();

    ASSERT_TRUE(boxes.WaitForBoxes(1));
    // The box is recorded before AfxMessageBox returns to the worker, so seeing it is not enough:
    // worker.answer may be read only once the thread has ended.
    ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, kBoundMs), WAIT_OBJECT_0);
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Connection lost.");
    EXPECT_EQ(shown[0].caption, "FrameworkWinTest");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(shown[0].threadId, pThread->m_nThreadID);
    EXPECT_EQ(worker.answer, IDOK);
    // With automatic deletion off, the test owns the object. Its thread id is compared above,
    // before this.
    delete pThread;
}

// Work order and results of one worker run. The result vectors are matched to raise by index.
// There is no lock: the worker fills them while the test thread waits, and the test reads them
// afterwards.
struct QueuedWorkerBoxes
{
    struct Raised
    {
        const char* text;
        UINT type;
    };
    std::vector<Raised> raise;
    std::vector<int> answers;
    ScriptedMessageBoxes* pBoxes = nullptr;
    std::vector<size_t> shownWhenAnswered; // boxes recorded when each call returned
};

UINT RaiseQueuedBoxes(LPVOID param)
{
    auto* pWork = static_cast<QueuedWorkerBoxes*>(param);
    for (const QueuedWorkerBoxes::Raised& box : pWork->raise)
    {
        pWork->answers.push_back(AfxMessageBox(box.text, box.type));
        // Taken right after the call returns, this count tells whether the box was shown before
        // the worker went on or was left waiting.
        pWork->shownWhenAnswered.push_back(pWork->pBoxes->Count());
    }
    return 0;
}

// Runs the boxes on a worker thread to its end, without dispatching this thread's messages.
void RunWorker(QueuedWorkerBoxes& work)
{
    CWinThread* pThread = AfxBeginThread(&RaiseQueuedBoxes, &work, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    // This wait handles no messages. A worker box that needed the main thread before returning
    // would run into the time limit here.
    EXPECT_EQ(::WaitForSingleObject(pThread->m_hThread, kBoundMs), WAIT_OBJECT_0);
    delete pThread;
}

// Dispatches what this thread has queued.
void DispatchQueued()
{
    MSG message;
    // PeekMessageA returns at once when the queue is empty, so the loop ends there, where
    // GetMessage would block.
    while (::PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&message);
}

TEST_F(AfxGlobalsTest, InformingBoxesOfWorkersWaitForTheMainThread)
{
    ScriptedMessageBoxes boxes;
    // One answer is enough, as it must reach the question. Had "Wrong Data" been shown first, it
    // would have taken the IDNO.
    boxes.QueueAnswer(IDNO);
    ASSERT_TRUE(AfxOpenMessageBoxQueue());
    EXPECT_FALSE(AfxOpenMessageBoxQueue()) << "one queue at a time";
    QueuedWorkerBoxes work;
    work.pBoxes = &boxes;
    work.raise = {{"Wrong Data", MB_OK}, {"Delete it?", MB_YESNO}, {"Disk full", MB_OK | MB_ICONSTOP}};
    RunWorker(work);

    // The worker ran to its end while nothing was dispatched here: the informing boxes
    // waited, the question was asked on the worker and got its answer.
    EXPECT_EQ(work.answers, (std::vector<int>{IDOK, IDNO, IDOK}));
    // Nothing shown after the first call, the question after the second, and still just the
    // question after the third.
    EXPECT_EQ(work.shownWhenAnswered, (std::vector<size_t>{0, 1, 1}));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Delete it?");

    DispatchQueued();
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.Boxes();
    // The question comes first because it was shown during the run; the two held boxes follow in
    // the order they were raised. The stop icon does not keep an MB_OK box from being queued.
    ASSERT_EQ(shown.size(), 3u);
    const struct
    {
        const char* text;
        UINT type;
        bool bMainThread;
    } expected[] = {{"Delete it?", MB_YESNO, false}, {"Wrong Data", MB_OK, true}, {"Disk full", MB_OK | MB_ICONSTOP, true}};
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_EQ(shown[i].text, expected[i].text) << i;
        EXPECT_EQ(shown[i].type, expected[i].type) << i;
        EXPECT_EQ(shown[i].caption, "FrameworkWinTest") << i;
        EXPECT_EQ(shown[i].threadId == ::GetCurrentThreadId(), expected[i].bMainThread) << i;
    }
    AfxCloseMessageBoxQueue();
}

TEST_F(AfxGlobalsTest, ClosingTheQueueShowsWhatWaitsAndEndsQueuing)
{
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(AfxOpenMessageBoxQueue());
    QueuedWorkerBoxes work;
    work.pBoxes = &boxes;
    work.raise = {{"First", MB_OK}, {"Second", MB_OK}};
    RunWorker(work);
    // Nothing has been dispatched yet, so both boxes are still waiting; closing the queue has to
    // show them.
    EXPECT_EQ(boxes.Count(), 0u);
    AfxCloseMessageBoxQueue();
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "First");
    EXPECT_EQ(boxes.Boxes()[1].text, "Second");

    // Closed: a worker's box is shown on the worker again, before its call returns.
    QueuedWorkerBoxes after;
    after.pBoxes = &boxes;
    after.raise = {{"Third", MB_OK}};
    RunWorker(after);
    // Two boxes from the closing plus the worker's own, already recorded when its call returned.
    EXPECT_EQ(after.shownWhenAnswered, (std::vector<size_t>{3}));
    EXPECT_NE(boxes.Boxes()[2].threadId, ::GetCurrentThreadId());
    // If closing had left messages behind that still showed a box, the count would rise above 3
    // here.
    DispatchQueued();
    EXPECT_EQ(boxes.Count(), 3u);
}

TEST_F(AfxGlobalsTest, BoxesOfTheMainThreadAreShownInPlaceWhileTheQueueIsOpen)
{
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(AfxOpenMessageBoxQueue());
    EXPECT_EQ(AfxMessageBox("Here", MB_OK), IDOK);
    // Counted without dispatching anything, so the box did not pass through the queue.
    EXPECT_EQ(boxes.Count(), 1u);
    AfxCloseMessageBoxQueue();
}

TEST_F(AfxGlobalsTest, NestedScriptsRestoreTheSinkTheyReplaced)
{
    // Setting a sink returns the one before it, which is how the current sink is read here.
    // Passing NULL selects the default sink, as the check at the end confirms.
    const AfxMessageBoxSinkEntry original = AfxSetMessageBoxSink(NULL, NULL);
    EXPECT_EQ(original.pfnSink, &AfxDefaultMessageBoxSink);
    {
        ScriptedMessageBoxes outer;
        {
            // The inner script takes over from the outer one and hands the sink back at the end of
            // its scope. Scripts must therefore end in the reverse order of their creation.
            ScriptedMessageBoxes inner;
            inner.QueueAnswer(IDYES);
            EXPECT_EQ(AfxMessageBox("inner", MB_YESNO), IDYES);
            EXPECT_EQ(inner.Count(), 1u);
        }
        outer.QueueAnswer(IDABORT);
        EXPECT_EQ(AfxMessageBox("outer", MB_ABORTRETRYIGNORE), IDABORT);
        // A count of 1 shows that the inner box did not reach the outer script as well.
        ASSERT_EQ(outer.Count(), 1u);
        EXPECT_EQ(outer.Boxes()[0].text, "outer");
    }
    const AfxMessageBoxSinkEntry restored = AfxSetMessageBoxSink(original.pfnSink, original.pContext);
    EXPECT_EQ(restored.pfnSink, &AfxDefaultMessageBoxSink);
    EXPECT_EQ(restored.pContext, nullptr);
}

int AnswerWithContext(void* pContext, LPCTSTR, LPCTSTR, UINT)
{
    // Reads the integer at the time of the call, so a change made by the test takes effect at the
    // next box.
    return *static_cast<int*>(pContext);
}

TEST_F(AfxGlobalsTest, SinkGetsItsContextAndSettingReturnsThePrevious)
{
    int answer = IDRETRY;
    // The sink holds the address of a local variable, so the previous sink must be put back before
    // this test returns.
    const AfxMessageBoxSinkEntry previous = AfxSetMessageBoxSink(&AnswerWithContext, &answer);
    EXPECT_EQ(AfxMessageBox("x"), IDRETRY);
    answer = IDIGNORE;
    EXPECT_EQ(AfxMessageBox("x"), IDIGNORE);
    const AfxMessageBoxSinkEntry mine = AfxSetMessageBoxSink(previous.pfnSink, previous.pContext);
    EXPECT_EQ(mine.pfnSink, &AnswerWithContext);
    EXPECT_EQ(mine.pContext, &answer);
}

TEST_F(AfxGlobalsTest, MessageBoxByIdLoadsTheStringFromTheResourceModule)
{
    UINT id = 0;
    std::string text;
    // The id and text are looked up at run time, which avoids relying on particular string numbers
    // in a system module.
    ASSERT_TRUE(FindSomeString(ModuleWithStrings(), id, text));
    ScriptedMessageBoxes boxes;

    AfxSetResourceHandle(ModuleWithStrings());
    // No answers are queued, so the script replies IDOK to this box too.
    EXPECT_EQ(AfxMessageBox(id, MB_OKCANCEL), IDOK);
    // The program has no string table; the instance handle is the second place looked in.
    AfxSetResourceHandle(::GetModuleHandleA(NULL));
    AfxSetInstanceHandle(ModuleWithStrings());
    AfxMessageBox(id);
    // Found nowhere: the box comes up with an empty text.
    AfxSetInstanceHandle(NULL);
    AfxMessageBox(id, MB_ICONERROR);

    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, text);
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(shown[1].text, text);
    EXPECT_EQ(shown[2].text, "");
    EXPECT_EQ(shown[2].type, static_cast<UINT>(MB_ICONERROR));
}

} // namespace
