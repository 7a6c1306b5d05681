// Message maps end to end on real windows: window messages, registered messages, command
// ranges, control notifications reflected to the control, and WM_NOTIFY routing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCmdUI.h"
#include "CHandleMap.h"
#include "CWnd.h"

namespace {

// Messages from WM_APP up to 0xBFFF are left to applications, so this number cannot clash with a
// system or common control message.
constexpr UINT WM_APP_PING = WM_APP + 1;
// The system picks this number at run time, so it cannot be a constant; the map of CDerivedTarget
// names the variable instead.
UINT g_registeredPing = ::RegisterWindowMessageA("OstrevaneTests.MessageMap.Ping");

// The base half of a two-level message map. Its handlers and those of CDerivedTarget write to the
// same calls vector, so one comparison checks which map answered and in what order.
class CBaseTarget : public CWnd
{
public:
    std::vector<std::string> calls;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent) { calls.push_back("base timer " + std::to_string(nIDEvent)); }
    // Returning the sum shows that both parameters arrived and that the result travels back
    // through SendMessage: 40 and 2 give 42.
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM lParam)
    {
        calls.push_back("base ping");
        return static_cast<LRESULT>(wParam + lParam);
    }
    afx_msg void OnBaseCommand() { calls.push_back("base command"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_APP_PING, &CBaseTarget::OnPing)
    ON_COMMAND(200, &CBaseTarget::OnBaseCommand)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget
{
public:
    int created = 0;
    std::vector<UINT> rangeIds;

protected:
    // Returning 0 lets the creation go on; -1 would destroy the window and make CreateEx fail in
    // SetUp.
    afx_msg int OnCreate(LPCREATESTRUCT)
    {
        ++created;
        return 0;
    }
    afx_msg LRESULT OnRegisteredPing(WPARAM wParam, LPARAM)
    {
        calls.push_back("registered");
        return static_cast<LRESULT>(wParam * 2);
    }
    afx_msg void OnRange(UINT nID) { rangeIds.push_back(nID); }
    afx_msg void OnSize(UINT, int cx, int cy) { calls.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    // Mapped for both 401 and 402, so a click that reaches the parent leaves the same entry
    // whichever button sent it.
    afx_msg void OnButtonClicked() { calls.push_back("parent saw click"); }
    afx_msg void OnListNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        calls.push_back("notify " + std::to_string(pNMHDR->idFrom));
        *pResult = 77;
    }
    DECLARE_MESSAGE_MAP()
};

// This map is searched first and CBaseTarget's after it, which is how the timer, WM_APP_PING and
// command 200 still find their handlers on a derived window.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_registeredPing, &CDerivedTarget::OnRegisteredPing)
    ON_COMMAND_RANGE(300, 309, &CDerivedTarget::OnRange)
    ON_BN_CLICKED(401, &CDerivedTarget::OnButtonClicked)
    ON_BN_CLICKED(402, &CDerivedTarget::OnButtonClicked)
    ON_NOTIFY(NM_CLICK, 500, &CDerivedTarget::OnListNotify)
END_MESSAGE_MAP()

// A button that handles its own click (reflected from the parent) so the parent never sees it.
class CSelfHandlingButton : public CWnd
{
public:
    int clicks = 0;

protected:
    // A plain reflected handler returns nothing and counts as having handled the notification, so
    // the parent's own entry for 401 is not tried.
    afx_msg void OnReflectedClick() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfHandlingButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, &CSelfHandlingButton::OnReflectedClick)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateEx(0, NULL, "message map", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, NULL, NULL));
    }
    void TearDown() override
    {
        // One test destroys the window itself, which clears m_hWnd; the check keeps it from being
        // destroyed twice.
        if (window.m_hWnd)
            window.DestroyWindow();
    }
    CDerivedTarget window;
};

} // namespace

TEST_F(MessageMapTest, WindowMessagesReachDerivedAndBaseHandlersWithTheirResults)
{
    EXPECT_EQ(window.created, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);

    // Drops whatever creation may have logged, so the comparison below covers only the four
    // messages sent here.
    window.calls.clear();
    EXPECT_EQ(window.SendMessage(WM_APP_PING, 40, 2), 42);              // base map
    EXPECT_EQ(window.SendMessage(g_registeredPing, 21), 42);           // registered message
    window.SendMessage(WM_TIMER, 7);                                    // base handler, cracked id
    window.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80));   // cracked sizes
    EXPECT_EQ(window.calls, (std::vector<std::string>{"base ping", "registered", "base timer 7", "size 120x80"}));
}

TEST_F(MessageMapTest, CommandRangesAndBaseCommandsAreRoutedByIdOnly)
{
    // 299 and 310 lie just outside the mapped range 300-309, while 300 and 309 show that both ends
    // belong to it.
    for (UINT id : {299u, 300u, 305u, 309u, 310u})
        window.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    window.SendMessage(WM_COMMAND, MAKEWPARAM(200, 1), 0); // accelerator form
    EXPECT_EQ(window.rangeIds, (std::vector<UINT>{300, 305, 309}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"base command"}));
}

TEST_F(MessageMapTest, ControlNotificationsGoToTheControlFirstThenToTheParent)
{
    CSelfHandlingButton selfHandling;
    ASSERT_TRUE(selfHandling.Create("BUTTON", "self", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &window, 401));
    // Made with the raw API, so no CWnd is attached to this button to take a reflected click; its
    // notification is left to the parent.
    HWND plain = ::CreateWindowExA(0, "BUTTON", "plain", WS_CHILD | BS_PUSHBUTTON, 0, 30, 50, 20, window.m_hWnd,
                                   reinterpret_cast<HMENU>(402), NULL, NULL);
    ASSERT_NE(plain, nullptr);

    // BM_CLICK makes the button act as if pressed and released, so BN_CLICKED reaches the parent
    // in a real WM_COMMAND.
    selfHandling.SendMessage(BM_CLICK);
    ::SendMessageA(plain, BM_CLICK, 0, 0);

    EXPECT_EQ(selfHandling.clicks, 1);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"parent saw click"})); // only the plain button's
}

TEST_F(MessageMapTest, NotifyHandlersGetTheHeaderAndSetTheResult)
{
    HWND child = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window.m_hWnd,
                                   reinterpret_cast<HMENU>(500), NULL, NULL);
    NMHDR hdr{child, 500, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(window.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&hdr)), 77);

    // Same control and id, only the code differs: a map that matched by id alone would answer 77
    // here too.
    NMHDR other{child, 500, static_cast<UINT>(NM_DBLCLK)};
    EXPECT_EQ(window.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&other)), 0); // no handler: default
    EXPECT_EQ(window.calls, (std::vector<std::string>{"notify 500"}));
}

TEST_F(MessageMapTest, DestroyReleasesTheHandleAndTemporaryWrappersAreFreedAtIdle)
{
    // Kept aside because DestroyWindow clears the member, and the old value is needed to look it
    // up afterwards.
    HWND hWnd = window.m_hWnd;
    // No CWnd was ever attached to the desktop window, so FromHandle makes a temporary wrapper.
    // The permanent lookup below still finds nothing, and after AfxDeleteTempMaps this pointer
    // must not be used.
    CWnd* temporary = CWnd::FromHandle(::GetDesktopWindow());
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDesktopWindow()), nullptr);
    AfxDeleteTempMaps();

    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_FALSE(::IsWindow(hWnd));
}
