// While a dial is waited for, only painting is done: every other message of the caller's
// thread stays queued for the caller.

#include "CFakeRasApi.h"
#include "CRasPPPClient.h"
#include "PppTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Stands for a private message that the calling thread has queued for itself.
constexpr UINT kOwnerMessage = WM_APP + 1;

int g_paints = 0;
int g_ownerMessagesDispatched = 0;

// Counts what gets dispatched while the client waits; a message that stays in the queue does not
// reach this procedure.
LRESULT CALLBACK TestWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
    {
        // BeginPaint validates the update region. Without it the system would go on producing
        // WM_PAINT for as long as the region stays invalid.
        PAINTSTRUCT ps;
        ::BeginPaint(hWnd, &ps);
        ::EndPaint(hWnd, &ps);
        ++g_paints;
        return 0;
    }
    case kOwnerMessage:
        ++g_ownerMessagesDispatched;
        return 0;
    default:
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

class PppWaitMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "PppWaitMessagesTestWindow";
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        ::RegisterClassA(&wc);
        m_window = ::CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60,
                                     nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_window);
        ::UpdateWindow(m_window);
        MSG msg;
        // Empties the queue of what creating the window left there, and the counters are reset
        // afterwards, so the test counts only what happens later.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        g_paints = 0;
        g_ownerMessagesDispatched = 0;
    }

    void TearDown() override
    {
        if (m_window != nullptr)
            ::DestroyWindow(m_window);
    }

    HWND m_window = nullptr;
};

// Queues a paint, two posted messages and a quit request, dials, and then looks at what is left in
// the queue.
TEST_F(PppWaitMessagesTest, PaintsButLeavesEveryOtherMessageQueued)
{
    CFakeRasApi ras;
    ras.devices = {{"modem", "Scripted modem"}};
    ras.states = {RASCS_OpenPort, RASCS_OpenPort, RASCS_PortOpened, RASCS_Connected};
    CRasPPPClient client(ras);
    client.LoadDevices();

    ::InvalidateRect(m_window, nullptr, TRUE);
    ASSERT_TRUE(::PostMessageA(m_window, kOwnerMessage, 1, 0));
    ASSERT_TRUE(::PostMessageA(m_window, WM_COMMAND, 4242, 0));
    ::PostQuitMessage(7);
    StatusLog log;
    // Posts a second message while the dial is running. The callback may run several times, so a
    // window property marks that the message has been posted.
    log.then = [this](const std::string&, int) {
        if (::GetPropA(m_window, "posted") == nullptr)
        {
            ::SetPropA(m_window, "posted", reinterpret_cast<HANDLE>(1));
            ::PostMessageA(m_window, kOwnerMessage, 2, 0);
        }
    };
    EXPECT_EQ(1, client.Open("Tarq", "modem", "", "5550100", "", "", &StatusLog::Record, &log));
    ::RemovePropA(m_window, "posted");

    // Only a lower bound, since the system may ask for more paints than the one invalidated here.
    EXPECT_GE(g_paints, 1);
    EXPECT_EQ(0, g_ownerMessagesDispatched);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, m_window, kOwnerMessage, kOwnerMessage, PM_REMOVE));
    // Getting 1 before 2 shows that the messages kept their order, not just that they survived.
    EXPECT_EQ(1u, msg.wParam);
    ASSERT_TRUE(::PeekMessageA(&msg, m_window, kOwnerMessage, kOwnerMessage, PM_REMOVE));
    EXPECT_EQ(2u, msg.wParam);
    ASSERT_TRUE(::PeekMessageA(&msg, m_window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(4242u, msg.wParam);
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The exit code is that of PostQuitMessage above, so the wait did not swallow the caller's
    // request to quit.
    EXPECT_EQ(7u, msg.wParam);
}

} // namespace
