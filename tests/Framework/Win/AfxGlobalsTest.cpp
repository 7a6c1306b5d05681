#include "AfxGlobals.h"
#include "CWinThread.h"
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <string>

using TestSupport::ScriptedMessageBoxes;

namespace {

const DWORD kBoundMs = 10000;

// Every test leaves the process globals as it found them (their defaults).
class AfxGlobalsTest : public ::testing::Test
{
protected:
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
    return ::GetModuleHandleA("user32.dll");
}

BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR lpName, LONG_PTR lParam)
{
    *reinterpret_cast<LPSTR*>(lParam) = lpName;
    return FALSE;
}

// The name of the first string table block of hModule (an integer resource id).
LPSTR FirstStringBlock(HINSTANCE hModule)
{
    LPSTR name = NULL;
    ::EnumResourceNamesA(hModule, RT_STRING, &TakeFirstName, reinterpret_cast<LONG_PTR>(&name));
    return name;
}

// A string id of hModule and its text.
bool FindSomeString(HINSTANCE hModule, UINT& id, std::string& text)
{
    LPSTR block = FirstStringBlock(hModule);
    if (block == NULL || !IS_INTRESOURCE(block))
        return false;
    const UINT first = (static_cast<UINT>(reinterpret_cast<UINT_PTR>(block)) - 1) * 16;
    for (UINT candidate = first; candidate < first + 16; ++candidate)
    {
        char buffer[1024];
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
    EXPECT_STREQ(AfxGetAppName(), "FrameworkWinTest");
    AfxSetAppName("Ostrevane Client");
    EXPECT_STREQ(AfxGetAppName(), "Ostrevane Client");
    AfxSetAppName(NULL);
    EXPECT_STREQ(AfxGetAppName(), "FrameworkWinTest");
}

TEST_F(AfxGlobalsTest, MessageBoxGoesThroughTheSinkWithTheAppNameAsCaption)
{
    ScriptedMessageBoxes boxes;
    boxes.QueueAnswer(IDNO);
    boxes.QueueAnswer(IDCANCEL);

    EXPECT_EQ(AfxMessageBox("Delete the recording?", MB_YESNO | MB_ICONQUESTION), IDNO);
    AfxSetAppName("Ostrevane Client");
    EXPECT_EQ(AfxMessageBox("Retry?", MB_RETRYCANCEL), IDCANCEL);
    // The script is used up: further boxes are answered OK.
    EXPECT_EQ(AfxMessageBox("Done."), IDOK);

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
    CWinThread* pThread = AfxBeginThread(&RaiseBoxFromWorker, &worker, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();

    ASSERT_TRUE(boxes.WaitForBoxes(1));
    ASSERT_EQ(::WaitForSingleObject(pThread->m_hThread, kBoundMs), WAIT_OBJECT_0);
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Connection lost.");
    EXPECT_EQ(shown[0].caption, "FrameworkWinTest");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(shown[0].threadId, pThread->m_nThreadID);
    EXPECT_EQ(worker.answer, IDOK);
    delete pThread;
}

TEST_F(AfxGlobalsTest, NestedScriptsRestoreTheSinkTheyReplaced)
{
    const AfxMessageBoxSinkEntry original = AfxSetMessageBoxSink(NULL, NULL);
    EXPECT_EQ(original.pfnSink, &AfxDefaultMessageBoxSink);
    {
        ScriptedMessageBoxes outer;
        {
            ScriptedMessageBoxes inner;
            inner.QueueAnswer(IDYES);
            EXPECT_EQ(AfxMessageBox("inner", MB_YESNO), IDYES);
            EXPECT_EQ(inner.Count(), 1u);
        }
        outer.QueueAnswer(IDABORT);
        EXPECT_EQ(AfxMessageBox("outer", MB_ABORTRETRYIGNORE), IDABORT);
        ASSERT_EQ(outer.Count(), 1u);
        EXPECT_EQ(outer.Boxes()[0].text, "outer");
    }
    const AfxMessageBoxSinkEntry restored = AfxSetMessageBoxSink(original.pfnSink, original.pContext);
    EXPECT_EQ(restored.pfnSink, &AfxDefaultMessageBoxSink);
    EXPECT_EQ(restored.pContext, nullptr);
}

int AnswerWithContext(void* pContext, LPCTSTR, LPCTSTR, UINT)
{
    return *static_cast<int*>(pContext);
}

TEST_F(AfxGlobalsTest, SinkGetsItsContextAndSettingReturnsThePrevious)
{
    int answer = IDRETRY;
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
    ASSERT_TRUE(FindSomeString(ModuleWithStrings(), id, text));
    ScriptedMessageBoxes boxes;

    AfxSetResourceHandle(ModuleWithStrings());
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
