// The joystick thread over scripted joystick calls: which joystick OpenJoystick takes, a
// refused capture, WM_THREAD_QUIT, and the window's commands to a target window of this
// thread, which receives them as WM_JOYSTICK_PTZ sent from the joystick thread.

#include "CJoyStickThread.h"
#include "MessagePump.h"
#include "CWnd.h"
#include "JoystickTranslation.h"
#include "ScriptedJoystickApi.h"
#include "ViewMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

using JoystickTests::ScriptedJoystickApi;

namespace {
// Checks CJoyStickThread at two levels. The table tests construct it without event or target
// window and call OpenJoystick alone, comparing the scripted calls it made. The fixture tests run
// the real thread against a hidden window on the test's thread: StartCaptured opens, starts and
// waits for the capture, and messages then go to the polling window. Commands come back as
// cross-thread sends, so the test must dispatch messages while it waits, or the joystick thread
// stays stuck in its send.
const DWORD kWaitMs = 10000;

struct OpenCase
{
    const char* pszName;
    UINT nDevices;
    bool answers[2];
    BOOL bOpened;
    int nId;
    // Ids expected in GetPosEx calls, in call order. Both ids are asked even when id 0 answers, so
    // BothAnswering expects {0, 1} here though nId is 0.
    std::vector<UINT> asked;
};

std::ostream& operator<<(std::ostream& os, const OpenCase& c)
{
    return os << c.pszName;
}

class JoystickOpen : public ::testing::TestWithParam<OpenCase>
{};

// No thread is started, so the recorded vectors can be read without a lock. The size 52 is that of
// a JOYINFOEX, thirteen 4-byte fields, and must be filled in before the call. The threshold is set
// once, on the joystick taken; a failed open sets none.
TEST_P(JoystickOpen, TakesTheFirstThatAnswersWithThreshold20)
{
    const OpenCase& c = GetParam();
    ScriptedJoystickApi api;
    api.nDevices = c.nDevices;
    api.answers[0] = c.answers[0];
    api.answers[1] = c.answers[1];
    CJoyStickThread thread(NULL, NULL, &api);
    EXPECT_EQ(c.bOpened, thread.OpenJoystick());
    EXPECT_EQ(c.nId, thread.GetJoyId());
    EXPECT_EQ(c.asked, api.asked);
    for (size_t i = 0; i < api.sizes.size(); ++i)
    {
        EXPECT_EQ(52u, api.sizes[i]);
        EXPECT_EQ(0u, api.flags[i]);
    }
    if (c.bOpened)
        EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{UINT(c.nId), 20u}}), api.thresholds);
    else
        EXPECT_TRUE(api.thresholds.empty());
    EXPECT_EQ(NULL, thread.GetThreadHandle()) << "opening starts no thread";
}

// Rows where a joystick that would answer is passed over fix the limits: with no devices nothing
// is asked, with one device id 1 is left alone, and with 16 the asking still stops after id 1.
INSTANTIATE_TEST_SUITE_P(Table, JoystickOpen,
                         ::testing::Values(OpenCase{"NoDevice", 0, {true, true}, FALSE, -1, {}},
                                           OpenCase{"Id0SilentId1Answering", 2, {false, true}, TRUE, 1, {0, 1}},
                                           OpenCase{"BothAnswering", 2, {true, true}, TRUE, 0, {0, 1}},
                                           OpenCase{"NeitherAnswering", 2, {false, false}, FALSE, -1, {0, 1}},
                                           OpenCase{"OneDeviceOnlyId0IsAsked", 1, {false, true}, FALSE, -1, {0}},
                                           OpenCase{"ManyDevicesTwoAsked", 16, {false, true}, TRUE, 1, {0, 1}}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.pszName; });

// A window of this thread standing in for the view: it records WM_JOYSTICK_PTZ.
class TargetWindow : public CWnd
{
public:
    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "Joystick target", WS_POPUP, 0, 0, 0, 0, NULL, NULL); }
    // Runs on the thread that created the window, even for a message sent by the joystick thread,
    // so received needs no lock.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_JOYSTICK_PTZ)
        {
            received.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<int, int>> received;
};

// Dispatches this thread's messages until the condition holds; false after dwTimeoutMs.
bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeoutMs = kWaitMs)
{
    return MessagePump::PumpUntil(condition, dwTimeoutMs);
}

// Waits for a handle while dispatching this thread's messages (sent ones too).
bool WaitPumping(HANDLE hObject)
{
    // The zero timeout makes this a poll between dispatches. A blocking wait here would deadlock
    // with a joystick thread that is itself waiting for this thread to serve its send.
    return PumpUntil([hObject] { return ::WaitForSingleObject(hObject, 0) == WAIT_OBJECT_0; });
}

class JoystickThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_target.Make());
        // Manual reset and initially unsignalled: once set it stays set, so a test can check it
        // after the thread has ended.
        m_hExitEvent = ::CreateEventA(NULL, TRUE, FALSE, NULL);
        m_pThread = std::make_unique<CJoyStickThread>(m_hExitEvent, m_target.GetSafeHwnd(), &m_api);
    }
    void TearDown() override
    {
        // m_pThread is still null if SetUp failed at the window. The thread is stopped and awaited
        // with pumping, and its object destroyed, while the target window still exists, so a last
        // send finds its receiver.
        if (m_pThread && m_pThread->GetThreadHandle() != NULL)
        {
            m_pThread->Stop();
            WaitPumping(m_pThread->GetThreadHandle());
        }
        m_pThread.reset();
        m_target.DestroyWindow();
    }

    // Opens and starts the thread; the window it captured with.
    HWND StartCaptured()
    {
        // EXPECT is used because ASSERT needs a void function. After a failure the caller gets
        // NULL if no capture was recorded, and must check for it.
        EXPECT_TRUE(m_pThread->OpenJoystick());
        EXPECT_TRUE(m_pThread->Start());
        EXPECT_TRUE(m_api.WaitForCapture(kWaitMs));
        const auto captures = m_api.Captures();
        return captures.empty() ? NULL : captures[0].hWnd;
    }

    ScriptedJoystickApi m_api;
    TargetWindow m_target;
    HANDLE m_hExitEvent = NULL; // closed by the thread object
    std::unique_ptr<CJoyStickThread> m_pThread;
};

TEST_F(JoystickThread, ARefusedCaptureEndsTheThreadWithoutAJoystick)
{
    // Set before Start, since the joystick thread reads captureResult without a lock.
    m_api.captureResult = JOYERR_NOCANDO;
    ASSERT_TRUE(m_pThread->OpenJoystick());
    ASSERT_TRUE(m_pThread->Start());
    ASSERT_TRUE(WaitPumping(m_pThread->GetThreadHandle()));
    EXPECT_EQ(-1, m_pThread->GetJoyId());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_pThread->GetExitEvent(), 0));
    const auto captures = m_api.Captures();
    // The scripted call records the request before it returns the refusal, so the window handle is
    // known and its destruction can be checked.
    ASSERT_EQ(1u, captures.size());
    EXPECT_FALSE(::IsWindow(captures[0].hWnd)) << "the window is destroyed";
    EXPECT_TRUE(m_api.Releases().empty()) << "no capture was held";
}

TEST_F(JoystickThread, CapturesItsPollingWindowEvery70Ms)
{
    const HWND hWnd = StartCaptured();
    ASSERT_NE(static_cast<HWND>(NULL), hWnd);
    const auto capture = m_api.Captures()[0];
    EXPECT_EQ(0u, capture.uJoyId);
    EXPECT_EQ(70u, capture.uPeriod);
    EXPECT_FALSE(capture.bChanged) << "messages come every period";
    // Reading the title of another thread's window in the same process sends it WM_GETTEXT, so
    // this also needs the joystick thread to be running its message loop.
    char szTitle[64] = {};
    ::GetWindowTextA(hWnd, szTitle, sizeof szTitle);
    EXPECT_STREQ("JoyStick Polling Window", szTitle);
    EXPECT_EQ(static_cast<HWND>(NULL), ::GetParent(hWnd));
    EXPECT_EQ(0, ::GetWindowLongA(hWnd, GWL_STYLE) & (WS_VISIBLE | WS_CHILD | WS_POPUP | WS_SYSMENU | WS_THICKFRAME));
    EXPECT_NE(::GetCurrentThreadId(), ::GetWindowThreadProcessId(hWnd, NULL)) << "owned by the joystick thread";
}

TEST_F(JoystickThread, QuitClearsTheCapabilityReleasesTheCaptureOnceAndEndsWith89)
{
    const HWND hWnd = StartCaptured();
    // A nonzero capability first; otherwise the check for 0 after the quit would pass even if
    // nothing cleared it.
    m_pThread->SetChannelCaps(0x10000);
    ASSERT_TRUE(m_pThread->Post(WM_THREAD_QUIT, 0, 0));
    ASSERT_TRUE(WaitPumping(m_pThread->GetThreadHandle()));
    DWORD dwExitCode = 0;
    // The handle stays open after the thread ends, which is what lets the exit code be read here.
    ASSERT_TRUE(::GetExitCodeThread(m_pThread->GetThreadHandle(), &dwExitCode));
    EXPECT_EQ(89u, dwExitCode);
    EXPECT_EQ(0u, m_pThread->GetWindow().GetChannelCaps());
    EXPECT_EQ(std::vector<UINT>{0u}, m_api.Releases());
    EXPECT_EQ(-1, m_pThread->GetJoyId());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_pThread->GetExitEvent(), 0));
}

TEST_F(JoystickThread, MessagesBecomeCommandsSentToTheTargetOnlyWithACapability)
{
    const HWND hWnd = StartCaptured();
    // x is the low word and y the high word: x 0x5000 is left, y 0x8000 is centred. The u suffix
    // keeps the shift out of the sign bit of an int.
    const DWORD dwStickLeft = 0x5000 | (0x8000u << 16);
    // No capability yet: nothing (sent: handled before the capability is set).
    ::SendMessageA(hWnd, JoystickMessages::kJoy1Move, 0, dwStickLeft);
    EXPECT_TRUE(m_target.received.empty());
    // SendMessage above returned only after the polling window had handled the move, so that move
    // cannot see the capability set here.
    m_pThread->SetChannelCaps(0x10000);
    const int functions[4] = {6, 1, 2, 3};
    m_pThread->SetButtonFunctions(functions);
    ::PostMessageA(hWnd, JoystickMessages::kJoy1Move, 0, dwStickLeft);
    ::PostMessageA(hWnd, JoystickMessages::kJoy1ButtonUp, 0x100, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_target.received.size() >= 2; }));
    // The move gives {30, 1}, pan left. Bit 0x100 reports button 1 released, whose function 6
    // gives {31, 2}, preset 2. The order is fixed because each send finishes before the thread
    // takes its next posted message.
    const std::vector<std::pair<int, int>> expected = {{30, 1}, {31, 2}};
    EXPECT_EQ(expected, m_target.received);
}

TEST_F(JoystickThread, QuitWhileTheThreadWaitsInItsSendEndsOnceTheSendIsServed)
{
    const HWND hWnd = StartCaptured();
    m_pThread->SetChannelCaps(0x10000);
    ::PostMessageA(hWnd, JoystickMessages::kJoy1Move, 0, 0x8000 | (0x1000u << 16));
    // The joystick thread is now in its send: the message waits for this thread, not yet
    // dispatched.
    ASSERT_EQ(WAIT_OBJECT_0, ::MsgWaitForMultipleObjects(0, NULL, FALSE, kWaitMs, QS_SENDMESSAGE));
    // MsgWaitForMultipleObjects reports the waiting send without dispatching it, so nothing has
    // been received yet. The quit posted next stays queued until WaitPumping serves the send; then
    // the thread returns to its loop and ends with 89.
    EXPECT_TRUE(m_target.received.empty());
    ASSERT_TRUE(m_pThread->Post(WM_THREAD_QUIT, 0, 0));
    ASSERT_TRUE(WaitPumping(m_pThread->GetThreadHandle()));
    // Exactly one command: x 0x8000 is centred and y 0x1000 is up, giving argument 3. The quit
    // neither drops the pending send nor repeats it.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{30, 3}}), m_target.received);
    DWORD dwExitCode = 0;
    ::GetExitCodeThread(m_pThread->GetThreadHandle(), &dwExitCode);
    EXPECT_EQ(89u, dwExitCode);
}
} // namespace
