/*
 * Tests starting and ending WinSock, and a wait on a handle that keeps dispatching the thread's
 * window messages. For the wait, a window procedure sets the awaited event, so the wait can
 * succeed only by dispatching. A watchdog thread sets the same event after a time limit, which
 * turns a hang into a failed check.
 */
#include "WinSockSupport.h"

#include "CEvent.h"
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <thread>

namespace
{
TEST(WinSockSupportTest, StartsVersionTwoPointTwoOnceAndEndsIt)
{
    TestSupport::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(InitWinSock());
    EXPECT_TRUE(IsWinSockReady());
    EXPECT_TRUE(InitWinSock()) << "a second start finds it started";
    EXPECT_EQ(boxes.Count(), 0u) << "no box when WinSock starts";

    CleanupWinSock();
    EXPECT_FALSE(IsWinSockReady());
    CleanupWinSock(); // nothing more to end

    ASSERT_TRUE(InitWinSock()); // the other tests of the program use it
    WSADATA data = {};
    // WinSock counts its starts per process, so this extra start reads the version and is paired
    // with its own cleanup below.
    ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    ::WSACleanup();
}

// Sets hEvent when the test has not ended its wait within 5 s, so that a wait without a
// time limit cannot hang the test program.
class Watchdog
{
public:
    explicit Watchdog(HANDLE hEvent)
        : m_thread([this, hEvent] {
              if (::WaitForSingleObject(m_finished, 5000) == WAIT_TIMEOUT)
              {
                  m_bFired = true;
                  ::SetEvent(hEvent);
              }
          })
    {
    }
    ~Watchdog()
    {
        m_finished.SetEvent();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Ends the watchdog, so call it only after the wait under test. Joining first makes the
    // thread's write to m_bFired visible here; the destructor then finds nothing left to join.
    bool Fired()
    {
        m_finished.SetEvent();
        if (m_thread.joinable())
            m_thread.join();
        return m_bFired;
    }

private:
    // Members are built in order of declaration. The thread has to stay last, because it uses the
    // event and the flag as soon as it starts.
    CEvent m_finished{FALSE, TRUE};
    bool m_bFired = false;
    std::thread m_thread;
};

// A message-only window whose procedure sets an event when it gets WM_APP: proof that
// the wait dispatched the message.
class MessageWindow
{
public:
    explicit MessageWindow(HANDLE hEvent)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &MessageWindow::WindowProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "OstrevaneWaitTestWindow";
        ::RegisterClassA(&wc); // a second registration fails harmlessly
        m_hWnd = ::CreateWindowA("OstrevaneWaitTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hEvent));
    }
    ~MessageWindow() { ::DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }

    // Shared by all windows of this class, so a test that checks the count resets it first.
    static int s_nDispatched;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP)
        {
            ++s_nDispatched;
            ::SetEvent(reinterpret_cast<HANDLE>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA)));
            return 0;
        }
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }

    HWND m_hWnd;
};
int MessageWindow::s_nDispatched = 0;

TEST(WaitWithMessageLoopTest, DispatchesMessagesWhileItWaits)
{
    CEvent done(FALSE, TRUE);
    MessageWindow window(done);
    ASSERT_NE(window.Handle(), nullptr);
    MessageWindow::s_nDispatched = 0;
    // Only the window procedure can end this wait.
    ASSERT_TRUE(::PostMessageA(window.Handle(), WM_APP, 0, 0));
    Watchdog watchdog(done);
    EXPECT_TRUE(WaitWithMessageLoop(done));
    EXPECT_FALSE(watchdog.Fired()) << "the message was not dispatched";
    EXPECT_EQ(MessageWindow::s_nDispatched, 1);
}

TEST(WaitWithMessageLoopTest, ReturnsWhenAnotherThreadSignals)
{
    CEvent go(FALSE, TRUE);
    CEvent done(FALSE, TRUE);
    // The worker's own wait is bounded, so the join below cannot block for ever on it.
    std::thread worker([&] {
        if (::WaitForSingleObject(go, 5000) == WAIT_OBJECT_0)
            ::SetEvent(done);
    });
    go.SetEvent();
    EXPECT_TRUE(WaitWithMessageLoop(done));
    worker.join();
}

TEST(WaitWithMessageLoopTest, OtherWaitResultsGiveFalse)
{
    // A null handle makes the wait itself fail, which has to give FALSE instead of another round
    // of the loop.
    EXPECT_FALSE(WaitWithMessageLoop(NULL));
    HANDLE hMutex = NULL;
    // The thread owns the mutex from its creation and ends without releasing it. The next wait
    // therefore reports it as abandoned, not as plainly signalled.
    std::thread owner([&] { hMutex = ::CreateMutexA(NULL, TRUE, NULL); }); // abandoned when the thread ends
    owner.join();
    ASSERT_NE(hMutex, nullptr);
    EXPECT_FALSE(WaitWithMessageLoop(hMutex));
    ::CloseHandle(hMutex);
}

// The quit request is made before WM_APP is posted, yet the wait must still dispatch WM_APP and
// return TRUE.
TEST(WaitWithMessageLoopTest, AQuitMessageMetOnTheWayIsLeftForTheThreadsLoop)
{
    CEvent done(FALSE, TRUE);
    MessageWindow window(done);
    ::PostQuitMessage(7);
    ASSERT_TRUE(::PostMessageA(window.Handle(), WM_APP, 0, 0));
    Watchdog watchdog(done);
    EXPECT_TRUE(WaitWithMessageLoop(done));
    EXPECT_FALSE(watchdog.Fired());
    MSG msg;
    // The exit code 7 proves it is the same quit request. Removing it also keeps it from ending a
    // message loop of a later test on this thread.
    ASSERT_TRUE(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}
} // namespace
