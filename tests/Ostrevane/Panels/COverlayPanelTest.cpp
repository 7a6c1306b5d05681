// The pane overlay panel from the language library, a child of a test view in a test frame
// under Xvfb, its commands recorded by a fake of the view: what SetState enables, what each
// click (SendInput at the control's screen point) sends, the number field's check through
// the message-box sink, its fixed place and shape, keys, pixels, tips, and that making and
// destroying it leaves no GDI object, window or menu behind.

#include "CBitmap.h"
#include "COverlayPanel.h"
#include "GuiHandleCounts.h"
#include "IPanelView.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using Sent = std::pair<int, INT_PTR>;

// The view as the panel sees it: every command is recorded.
class RecordingPanelView : public IPanelView
{
public:
    // Stores the pair in the order it arrives and answers 0. Tests compare these pairs whole, so a
    // right command with a wrong argument fails as well.
    int SendSiteCommand(int nCommand, INT_PTR nArgument) override
    {
        sent.emplace_back(nCommand, nArgument);
        return 0;
    }
    int SelectedChannelIndex() override { return 0; }
    // Both pointers are cleared before FALSE is returned, so a caller that ignores the result
    // meets null and not a stray address.
    BOOL SelectedOutputs(const CStringArray*& pNames, const BYTE*& pStates) override
    {
        pNames = nullptr;
        pStates = nullptr;
        return FALSE;
    }
    // Grows for the length of one test and is never cleared here; ClickExpectingCommand takes what
    // was added since its click, while other tests require it to be still empty.
    std::vector<Sent> sent;
};

// The panel's owner: counts the left clicks that reach it.
class ClickCountingView : public CWnd
{
public:
    int m_nClicks = 0;

protected:
    // Counts the press and still passes it on, so the window handles the message as a plain CWnd
    // would.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            ++m_nClicks;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// One entry per channel, index 0 for channel 1. The value 1 marks a channel as present; the
// SetState test shows that a 2 does not.
const int kAllPresent[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Tells the WM_NULL that Settle posts from any other WM_NULL in the queue.
const WPARAM kMarker = 0x0E7A;

// Every control of the panel, in id order 1248..1274.
std::vector<int> AllControls()
{
    // Built from the resource ids, which run without a break but for 1273; that id is left out,
    // giving 26 controls.
    std::vector<int> ids;
    for (int nId = IDC_OVERLAY_CHANNEL_1; nId <= IDC_OVERLAY_ALL; ++nId)
        if (nId != 1273)
            ids.push_back(nId);
    return ids;
}

// Screen coordinates, because both SetCursorPos and SendInput work on the screen and not on a
// window.
POINT CentreOnScreen(HWND hWnd)
{
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void MoveMouseTo(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the screen, whatever its size in pixels. On
    // a screen 1280 wide, x = 640 gives 640 * 65535 / 1279 = 32793. The product is 32-bit, which
    // holds for coordinates up to 32768.
    move.mi.dx = static_cast<LONG>(pt.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    move.mi.dy = static_cast<LONG>(pt.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &move, sizeof(INPUT));
}

// A left click at a screen point, as the mouse gives it.
void ClickAt(POINT pt)
{
    // The button events below carry no position and land wherever the pointer is, so the move has
    // to come first.
    MoveMouseTo(pt);
    // Press and release go in with one SendInput call, so no other input can come between them.
    INPUT clicks[2] = {};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, clicks, sizeof(INPUT));
}

// Builds a frame, a view in it and the panel in the view, with the real skin. The panel is given
// references to m_commands, m_skin and m_view, so those members are declared before m_pPanel and
// outlive it even without TearDown.
class OverlayPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The library must be loaded before the skin, which is one of its bitmaps. A failed ASSERT
        // ends SetUp here, and the test body is then not run.
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
        ASSERT_TRUE(m_skin.LoadBitmap(IDB_OVERLAY_BACK));
        // A popup without border at (0, 0): its client area starts at its own corner, so view
        // coordinates equal screen coordinates until a test moves the frame.
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), "Overlay panel test", WS_POPUP | WS_VISIBLE, 0, 0, 880,
                                     760, NULL, NULL));
        // WS_CLIPCHILDREN keeps the view's grey background from being painted over the panel,
        // which the pixel tests read from the screen.
        ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0, NULL, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH))),
                                    "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 880, 760, m_frame.GetSafeHwnd(),
                                    NULL));
        ::SetForegroundWindow(m_frame.GetSafeHwnd());
        // MakePanel returns the panel hidden, so it is shown here and its first messages are
        // handled before the test starts.
        m_pPanel = MakePanel();
        ASSERT_NE(nullptr, m_pPanel);
        m_pPanel->ShowWindow(SW_SHOW);
        Settle();
    }
    void TearDown() override
    {
        // Children go before parents: destroying the view first would take the panel's window with
        // it while the panel object still exists. After a SetUp that failed early the pointer is
        // null and reset does nothing. The pointer is then parked outside the frame, so that the
        // next test does not start with it over a control.
        m_pPanel.reset();
        m_view.DestroyWindow();
        m_frame.DestroyWindow();
        ::SetCursorPos(1270, 1010);
    }

    // A panel as the view makes it: created, moved to its place keeping its own size, hidden.
    std::unique_ptr<COverlayPanel> MakePanel()
    {
        // The panel gets the view twice: here as its owner, and in Create as the parent of its
        // window. Null comes back when Create fails, and the callers assert on it.
        auto pPanel = std::make_unique<COverlayPanel>(m_commands, &m_skin, &m_view);
        if (!pPanel->Create(&m_view))
            return nullptr;
        CRect rc;
        // The size is known only once the window exists, so it is read back and passed on
        // unchanged with the new position.
        pPanel->GetWindowRect(&rc);
        pPanel->SetWindowPos(NULL, COverlayPanel::kLeft, COverlayPanel::kTop, rc.Width(), rc.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
        pPanel->ShowWindow(SW_HIDE);
        return pPanel;
    }

    // Handles what is queued (through the windows' pre-translation, as the program's loop
    // does) until done holds; its last answer after dwTimeoutMs.
    static bool Pump(const std::function<bool()>& done, DWORD dwTimeoutMs = 5000)
    {
        // Differences of GetTickCount are unsigned, so the elapsed time stays right even when the
        // counter wraps to 0 during the wait.
        const DWORD dwStart = ::GetTickCount();
        for (;;)
        {
            MSG msg;
            // Empties the queue before done is asked, so the answer reflects the messages that
            // were waiting. Between rounds the loop sleeps at most 20 ms, or until new input
            // arrives.
            while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            {
                // A message that a window takes in pre-translation must not be dispatched too, or
                // it would be handled twice.
                if (!CWnd::WalkPreTranslateTree(NULL, &msg))
                {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
            }
            if (done())
                return true;
            // One last question after the time limit; a false result means the condition did not
            // come true in time, and it is up to the caller to report it.
            if (::GetTickCount() - dwStart >= dwTimeoutMs)
                return done();
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
    }
    // Everything posted so far has been handled.
    void Settle()
    {
        // Posted messages come out in the order they went in, so once the marker is taken out,
        // those posted before it have been handled. Messages posted while handling them queue
        // behind the marker and need another Settle. After 5 seconds the loop gives up without an
        // error.
        bool bSeen = false;
        ::PostMessageA(m_frame.GetSafeHwnd(), WM_NULL, kMarker, 0);
        const DWORD dwStart = ::GetTickCount();
        while (!bSeen && ::GetTickCount() - dwStart < 5000)
        {
            MSG msg;
            if (!::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            {
                ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
                continue;
            }
            // The marker is recognised here and still dispatched below, which is harmless because
            // WM_NULL does nothing.
            bSeen = msg.hwnd == m_frame.GetSafeHwnd() && msg.message == WM_NULL && msg.wParam == kMarker;
            if (!CWnd::WalkPreTranslateTree(NULL, &msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        // WM_PAINT is produced only when the queue holds nothing else, so the marker can overtake
        // it; UpdateWindow has the panel paint now. Tests that drop the fixture's panel come here
        // with a null pointer.
        if (m_pPanel != nullptr)
            m_pPanel->UpdateWindow();
    }

    HWND Control(int nId) const { return ::GetDlgItem(m_pPanel->GetSafeHwnd(), nId); }
    bool Enabled(int nId) const { return ::IsWindowEnabled(Control(nId)) != FALSE; }
    // Reads the control's own style bit. IsWindowVisible would also answer no for a shown control
    // whose panel is hidden.
    bool Shown(int nId) const { return (::GetWindowLongA(Control(nId), GWL_STYLE) & WS_VISIBLE) != 0; }
    std::string FieldText() const
    {
        char text[64] = "";
        ::GetWindowTextA(Control(IDC_OVERLAY_NUMBER), text, sizeof text);
        return text;
    }
    void SetFieldText(const char* pszText) { ::SetWindowTextA(Control(IDC_OVERLAY_NUMBER), pszText); }

    // Clicks control nId and waits for one more command; the commands sent by the click.
    std::vector<Sent> ClickExpectingCommand(int nId)
    {
        // Remembers the count and returns the tail of the record from there on. With no command
        // within 5 seconds the result is empty, which the caller's comparison reports.
        const std::size_t nBefore = m_commands.sent.size();
        ClickAt(NextClickPoint(nId));
        Pump([&] { return m_commands.sent.size() > nBefore; });
        // Waits past the first command, so a click that sent a second one would show up as two
        // entries.
        Settle();
        return {m_commands.sent.begin() + static_cast<std::ptrdiff_t>(nBefore), m_commands.sent.end()};
    }

    // Near the middle of control nId, a few pixels away from the last click there: two clicks
    // in a row on one button are two clicks, not a double click.
    POINT NextClickPoint(int nId)
    {
        // The side flips on each call, starting from 1: the first click lands 5 pixels left of the
        // centre, the next 5 right, then left again. The 10 pixels between them exceed the usual
        // double-click area of 4 pixels.
        POINT pt = CentreOnScreen(Control(nId));
        m_nClickSide = -m_nClickSide;
        pt.x += 5 * m_nClickSide;
        return pt;
    }

    // A key pressed and released on window hWnd, through the queue as the keyboard gives it.
    void PressKey(HWND hWnd, WPARAM vk)
    {
        // The scan code goes into bits 16 to 23 of lParam, with a repeat count of 1 in the low
        // word. The release also sets bits 30 and 31, for a key that was down and is now going up.
        const UINT nScan = ::MapVirtualKeyA(static_cast<UINT>(vk), 0);
        ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (nScan << 16));
        ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (nScan << 16) | 0xC0000000u);
        Settle();
        // The character the key down made is queued behind the first marker.
        Settle();
    }

    // The colour at (x, y) of a window's client area as it shows on screen.
    static COLORREF ScreenPixel(HWND hWnd, int x, int y)
    {
        POINT pt = {x, y};
        ::ClientToScreen(hWnd, &pt);
        // The screen's own device context gives what is really displayed, so a window lying over
        // this one would be read instead. That is why the tests settle and redraw before they
        // look.
        HDC hScreen = ::GetDC(NULL);
        const COLORREF colour = ::GetPixel(hScreen, pt.x, pt.y);
        ::ReleaseDC(NULL, hScreen);
        return colour;
    }
    // The colour at (x, y) of bitmap resource nId of the language library.
    COLORREF ImagePixel(UINT nId, int x, int y) const
    {
        // Loads the image afresh for each pixel and frees it again, so the expected colour comes
        // from the resource and not from anything the panel has drawn.
        HBITMAP hImage = static_cast<HBITMAP>(
            ::LoadImageA(m_library.Handle(), MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        HDC hDC = ::CreateCompatibleDC(NULL);
        // The old bitmap is kept to be selected back, since a bitmap cannot be deleted while a
        // device context still holds it.
        HGDIOBJ hOld = ::SelectObject(hDC, hImage);
        const COLORREF colour = ::GetPixel(hDC, x, y);
        ::SelectObject(hDC, hOld);
        ::DeleteDC(hDC);
        ::DeleteObject(hImage);
        return colour;
    }
    // The panel's place in the view's client area.
    CRect PlaceInView() const
    {
        CRect rc;
        // GetWindowRect gives screen coordinates; converting them through the view makes the
        // result independent of where the frame stands.
        m_pPanel->GetWindowRect(&rc);
        m_view.ScreenToClient(&rc);
        return rc;
    }

    TestSupport::ResourceLibrary m_library;
    TestSupport::ScriptedMessageBoxes m_boxes;
    RecordingPanelView m_commands;
    CBitmap m_skin;
    CWnd m_frame;
    ClickCountingView m_view;
    std::unique_ptr<COverlayPanel> m_pPanel;
    // Either 1 or -1. It is shared by clicks on different controls, since NextClickPoint does not
    // track them one by one.
    int m_nClickSide = 1;
};

TEST_F(OverlayPanelTest, SetStateEnablesWhatTheSitesModeAndChannelsAllow)
{
    // Index i stands for channel i + 1 and control 1248 + i, so entries 0 and 5 are expected to
    // enable 1248 and 1253.
    int present[16] = {};
    present[0] = 1;
    present[5] = 1;
    // A 2 must not count as present: of entries 0 and 3, only the latter, control 1251, is
    // expected on.
    int presentTwo[16] = {};
    presentTwo[0] = 2;
    presentTwo[3] = 1;
    const std::vector<int> functions12 = {1264, 1265};
    const std::vector<int> allFunctions = {1264, 1265, 1266, 1267, 1268, 1269};
    // The mode decides how many of the function buttons 1264 to 1269 open: none in mode 0, one in
    // mode 1, two in modes 2 and 3, six in mode 4. Without a table no channel button is enabled,
    // even in mode 4.
    const struct
    {
        const char* name;
        int mode;
        const int* present;
        std::vector<int> enabled;
        bool fieldShown;
    } cases[] = {
        {"mode 0", 0, kAllPresent, {}, false},
        {"mode 1, channels 1 and 6", 1, present, {1248, 1253, 1264, 1270, 1271, 1274}, true},
        {"mode 2", 2, nullptr, {1264, 1265, 1270, 1271, 1274}, true},
        {"mode 3", 3, nullptr, {1264, 1265, 1270, 1271, 1274}, true},
        {"mode 4, no table", 4, nullptr, {1264, 1265, 1266, 1267, 1268, 1269, 1270, 1271, 1274}, true},
        {"mode 4, an entry of 2", 4, presentTwo, {1251, 1264, 1265, 1266, 1267, 1268, 1269, 1270, 1271, 1274}, true},
    };
    m_pPanel->ShowWindow(SW_SHOW);
    for (const auto& c : cases)
    {
        // Starting from the fullest state makes each case prove that SetState also switches off
        // what the new mode does not allow.
        m_pPanel->SetState(4, 0, 5, kAllPresent); // everything on first
        m_pPanel->SetState(c.mode, 0, 5, c.present);
        for (int nId : AllControls())
        {
            const bool bExpected = std::find(c.enabled.begin(), c.enabled.end(), nId) != c.enabled.end();
            // The number field is judged by being shown or hidden, not by its enabled state, which
            // is why its id is in none of the lists.
            if (nId == IDC_OVERLAY_NUMBER)
                EXPECT_EQ(c.fieldShown, Shown(nId)) << c.name;
            else
                EXPECT_EQ(bExpected, Enabled(nId)) << c.name << ": control " << nId;
        }
    }

    // Buttons enabled by hand come back to the stored table.
    m_pPanel->SetState(1, 0, 5, present);
    for (int nId = IDC_OVERLAY_CHANNEL_1; nId <= IDC_OVERLAY_CHANNEL_16; ++nId)
        ::EnableWindow(Control(nId), TRUE);
    // Takes no table, so it can only work from the one given to the last SetState; the fourteen
    // buttons enabled by hand for absent channels must go off again.
    m_pPanel->EnableChannelButtons();
    for (int nId = IDC_OVERLAY_CHANNEL_1; nId <= IDC_OVERLAY_CHANNEL_16; ++nId)
        EXPECT_EQ(nId == 1248 || nId == 1253, Enabled(nId)) << nId;
}

TEST_F(OverlayPanelTest, TheFieldShowsTheNumberGivenOrKeepsItsOwn)
{
    // The number before any SetState call, which the first two cases below must then leave alone.
    EXPECT_EQ(5u, m_pPanel->GetNumber());
    const struct
    {
        BYTE given;
        const char* shown;
    } cases[] = {{0, "5"}, {61, "5"}, {12, "12"}, {0, "12"}, {60, "60"}, {200, "60"}, {1, "1"}};
    // The cases build on one another, so their order matters: 0, 61 and 200 are outside 1 to 60
    // and keep the number of the case before, as when 200 after 60 still shows 60.
    for (const auto& c : cases)
    {
        m_pPanel->SetState(4, 0, c.given, kAllPresent);
        // The cast makes a failure print the number; a BYTE would be printed as a character.
        EXPECT_EQ(c.shown, FieldText()) << int(c.given);
    }
    // Mode 0 hides the field and leaves its number alone.
    m_pPanel->SetState(0, 1, 33, nullptr);
    EXPECT_FALSE(Shown(IDC_OVERLAY_NUMBER));
    EXPECT_EQ("1", FieldText());
    // The call above passed toggle state 1, yet the state stays 0: mode 0 takes over neither the
    // number nor the toggle.
    EXPECT_EQ(0u, m_pPanel->GetToggleState());
}

TEST_F(OverlayPanelTest, EachClickSendsItsCommand)
{
    m_pPanel->SetState(4, 0, 10, kAllPresent);
    m_pPanel->ShowWindow(SW_SHOW);
    Settle();
    std::vector<std::pair<int, Sent>> cases;
    // Channel buttons send their index from 0, while the function buttons below send theirs from
    // 1: channel 1 gives {37, 0}, function 1 gives {36, 1}.
    for (int i = 0; i < 16; ++i)
        cases.push_back({IDC_OVERLAY_CHANNEL_1 + i, {37, i}});
    for (int k = 0; k < 6; ++k)
        cases.push_back({IDC_OVERLAY_FUNCTION_1 + k, {36, k + 1}});
    // Shares command 37 with the channel buttons, with 255 in place of an index.
    cases.push_back({IDC_OVERLAY_ALL, {37, 255}});
    cases.push_back({IDC_OVERLAY_DEVICE, {35, 0}});
    cases.push_back({IDC_OVERLAY_CHANNEL_4, {37, 3}});
    for (const auto& c : cases)
    {
        const std::vector<Sent> sent = ClickExpectingCommand(c.first);
        // ASSERT and not EXPECT, because the next line reads sent[0], which does not exist when
        // the click sent nothing.
        ASSERT_EQ(1u, sent.size()) << "control " << c.first;
        EXPECT_EQ(c.second, sent[0]) << "control " << c.first;
    }
}

TEST_F(OverlayPanelTest, TheToggleSendsTheNewStateWithTheNumberAndFlips)
{
    m_pPanel->ShowWindow(SW_SHOW);
    // The argument holds the number in the high word and the new state in the low word. From state
    // 0 with number 10 the first click sends 10 * 65536 + 1 = 655361 and the second 655360.
    const struct
    {
        unsigned startState;
        std::vector<Sent> sent;
    } cases[] = {
        {0, {{38, 10 * 65536 + 1}, {38, 10 * 65536}}},
        {1, {{38, 10 * 65536}, {38, 10 * 65536 + 1}}},
    };
    for (const auto& c : cases)
    {
        m_pPanel->SetState(4, c.startState, 10, kAllPresent);
        Settle();
        std::vector<Sent> sent;
        for (int nClick = 0; nClick < 2; ++nClick)
            for (const Sent& one : ClickExpectingCommand(IDC_OVERLAY_TOGGLE))
                sent.push_back(one);
        EXPECT_EQ(c.sent, sent) << "from state " << c.startState;
        EXPECT_EQ(c.startState, m_pPanel->GetToggleState()) << "two flips";
    }
}

TEST_F(OverlayPanelTest, ANumberTheFieldRefusesIsShownAndNothingIsSent)
{
    m_pPanel->SetState(4, 0, 10, kAllPresent);
    m_pPanel->ShowWindow(SW_SHOW);
    Settle();
    // One text above 60, one below 1, an empty one and one that is no number.
    const char* refused[] = {"100", "0", "", "abc"};
    for (const char* pszText : refused)
    {
        SetFieldText(pszText);
        // Counted anew for each text, because the boxes of earlier rounds stay in the count.
        const std::size_t nBoxes = m_boxes.Count();
        ClickAt(NextClickPoint(IDC_OVERLAY_TOGGLE));
        ASSERT_TRUE(Pump([&] { return m_boxes.Count() > nBoxes; })) << "a message for \"" << pszText << "\"";
        // Gives a second box or a late command the time to appear before the checks that there is
        // none.
        Settle();
        EXPECT_EQ(nBoxes + 1, m_boxes.Count()) << pszText;
        EXPECT_EQ(Control(IDC_OVERLAY_NUMBER), ::GetFocus()) << pszText;
        EXPECT_TRUE(m_commands.sent.empty()) << pszText;
        EXPECT_EQ(0u, m_pPanel->GetToggleState()) << pszText;
    }
    // A valid number after the refusals goes through, and the state flips from 0 to 1, so a
    // refusal leaves nothing blocked.
    SetFieldText("10");
    EXPECT_EQ(std::vector<Sent>({{38, 10 * 65536 + 1}}), ClickExpectingCommand(IDC_OVERLAY_TOGGLE));
    EXPECT_EQ(1u, m_pPanel->GetToggleState());
}

TEST_F(OverlayPanelTest, ThePanelStaysAtItsPlaceInTheViewWithTheSizeAsked)
{
    const CRect asked = PlaceInView();
    // Only the position is tested here, as the expected size is taken from the rectangle itself;
    // the next two lines pin the size.
    EXPECT_EQ(CRect(221, 533, 221 + asked.Width(), 533 + asked.Height()), asked);
    EXPECT_EQ(632, asked.Width());
    EXPECT_EQ(204, asked.Height());
    // Each case asks for another position, such as (271, 583), which is 50 pixels off both ways.
    // The panel must take the new size but stay at (221, 533) in the view, also when the frame has
    // moved.
    const struct
    {
        POINT frame;
        POINT move;
        SIZE size;
    } cases[] = {
        {{0, 0}, {0, 0}, {632, 204}},    {{0, 0}, {271, 583}, {632, 204}},    {{0, 0}, {171, 483}, {600, 180}},
        {{100, 80}, {0, 0}, {632, 204}}, {{100, 80}, {271, 583}, {620, 200}},
    };
    for (const auto& c : cases)
    {
        m_frame.SetWindowPos(NULL, c.frame.x, c.frame.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_pPanel->SetWindowPos(NULL, c.move.x, c.move.y, c.size.cx, c.size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(CRect(221, 533, 221 + c.size.cx, 533 + c.size.cy), PlaceInView())
            << "frame at " << c.frame.x << "," << c.frame.y << ", asked " << c.move.x << "," << c.move.y;
    }

    // The leftmost 54 pixels are not the panel's: a click there reaches the view.
    m_pPanel->SetWindowPos(NULL, 0, 0, 632, 204, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pPanel->SetState(4, 0, 10, kAllPresent);
    m_pPanel->ShowWindow(SW_SHOW);
    Settle();
    CRect onScreen;
    m_pPanel->GetWindowRect(&onScreen);
    // The last case left the frame at (100, 80), so the panel starts at (321, 613) on screen. This
    // point is (341, 713), 20 pixels in and within the cut-off strip; the one below, 80 pixels in,
    // is past it and on no control.
    const POINT cut = {onScreen.left + 20, onScreen.top + 100};
    EXPECT_EQ(m_view.GetSafeHwnd(), ::WindowFromPoint(cut));
    const POINT inside = {onScreen.left + 80, onScreen.top + 100};
    EXPECT_EQ(m_pPanel->GetSafeHwnd(), ::WindowFromPoint(inside));
    const int nClicks = m_view.m_nClicks;
    ClickAt(cut);
    // The click must arrive at the view and leave no command behind, so it went through the strip
    // and not to the panel as well.
    EXPECT_TRUE(Pump([&] { return m_view.m_nClicks > nClicks; }));
    EXPECT_TRUE(m_commands.sent.empty());
}

TEST_F(OverlayPanelTest, KeysNeverCloseThePanelAndReachOnlyTheNumberField)
{
    m_pPanel->SetState(4, 0, 10, kAllPresent);
    m_pPanel->ShowWindow(SW_SHOW);
    Settle();
    const HWND hField = Control(IDC_OVERLAY_NUMBER);
    const HWND hChannel = Control(IDC_OVERLAY_CHANNEL_2);
    // Keys that a dialog would normally act on: Esc to cancel, Enter to confirm, Space to press
    // the focused button.
    const struct
    {
        const char* name;
        HWND target;
        WPARAM key;
    } ignored[] = {
        {"Esc on a button", hChannel, VK_ESCAPE},   {"Space on a button", hChannel, VK_SPACE},
        {"Enter on a button", hChannel, VK_RETURN}, {"Esc in the field", hField, VK_ESCAPE},
        {"Enter in the field", hField, VK_RETURN},  {"Esc on the panel", m_pPanel->GetSafeHwnd(), VK_ESCAPE},
    };
    for (const auto& c : ignored)
    {
        ::SetFocus(c.target);
        PressKey(c.target, c.key);
        EXPECT_TRUE(m_pPanel->IsWindowVisible()) << c.name;
        EXPECT_TRUE(m_commands.sent.empty()) << c.name;
        EXPECT_EQ("10", FieldText()) << c.name;
    }

    // Digits and Space typed into the field land there.
    ::SetFocus(hField);
    ::SendMessageA(hField, EM_SETSEL, 0, -1);
    // The whole text was selected just before, so the first digit replaces the 10 instead of being
    // added to it.
    PressKey(hField, '4');
    EXPECT_EQ("4", FieldText());
    PressKey(hField, VK_SPACE);
    EXPECT_EQ("4 ", FieldText());
    PressKey(hField, '2');
    // The field takes the space and holds a text that is not a number; typing alone brings no
    // refusal.
    EXPECT_EQ("4 2", FieldText());

    // The system menu's close does nothing.
    m_pPanel->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
    // Checks both, since a close could either destroy the window or merely hide it.
    EXPECT_TRUE(::IsWindow(m_pPanel->GetSafeHwnd()));
    EXPECT_TRUE(m_pPanel->IsWindowVisible());
    EXPECT_TRUE(m_commands.sent.empty());
}

TEST_F(OverlayPanelTest, ShowsTheSkinTheButtonImagesAndTheFieldInItsColours)
{
    ::SetCursorPos(1270, 1010);
    m_pPanel->SetState(0, 0, 10, nullptr);
    m_pPanel->ShowWindow(SW_SHOW);
    // Paints the panel and its children before returning, so the pixels read next belong to the
    // state just set.
    m_pPanel->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    TestSupport::SaveScreenshot(m_pPanel->GetSafeHwnd(), "overlay-panel-mode-0");
    const HWND hPanel = m_pPanel->GetSafeHwnd();
    // The skin wherever no control stands.
    const POINT background[] = {{60, 5}, {100, 100}, {300, 20}, {420, 190}, {600, 100}, {631, 203}};
    // The skin lies unscaled at the client origin, so a point has the same coordinates in the
    // bitmap and on the panel. The points start at x = 60, right of the 54 columns cut from the
    // shape, and (631, 203) is the last pixel of the 632 by 204 area.
    for (const POINT& pt : background)
        EXPECT_EQ(ImagePixel(IDB_OVERLAY_BACK, pt.x, pt.y), ScreenPixel(hPanel, pt.x, pt.y)) << pt.x << "," << pt.y;

    // Mode 0: every button shows its disabled image.
    struct Face
    {
        int id;
        // Id of the normal image; the disabled image of the same button is two ids further on.
        UINT normal;
    };
    const Face faces[] = {{IDC_OVERLAY_CHANNEL_1, IDB_OVERLAY_CHANNEL_1_NORMAL},
                          {IDC_OVERLAY_CHANNEL_16, IDB_OVERLAY_CHANNEL_16_NORMAL},
                          {IDC_OVERLAY_FUNCTION_3, IDB_OVERLAY_FUNCTION_3_NORMAL},
                          {IDC_OVERLAY_ALL, IDB_OVERLAY_ALL_NORMAL},
                          {IDC_OVERLAY_DEVICE, IDB_OVERLAY_DEVICE_NORMAL},
                          {IDC_OVERLAY_TOGGLE, IDB_OVERLAY_TOGGLE_NORMAL}};
    for (const Face& face : faces)
    {
        // If both images had the same colour at (3, 3), the check below would pass whichever one
        // was drawn.
        ASSERT_NE(ImagePixel(face.normal, 3, 3), ImagePixel(face.normal + 2, 3, 3)) << "faces differ";
        EXPECT_EQ(ImagePixel(face.normal + 2, 3, 3), ScreenPixel(Control(face.id), 3, 3)) << face.id;
    }

    m_pPanel->SetState(4, 0, 10, kAllPresent);
    m_pPanel->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    TestSupport::SaveScreenshot(m_pPanel->GetSafeHwnd(), "overlay-panel-mode-4");
    for (const Face& face : faces)
    {
        // Two points per button, since one matching pixel could be chance.
        EXPECT_EQ(ImagePixel(face.normal, 3, 3), ScreenPixel(Control(face.id), 3, 3)) << face.id;
        EXPECT_EQ(ImagePixel(face.normal, 12, 12), ScreenPixel(Control(face.id), 12, 12)) << face.id;
    }

    // The field: light blue figures on black.
    const HWND hField = Control(IDC_OVERLAY_NUMBER);
    RECT field;
    ::GetClientRect(hField, &field);
    int nInk = 0;
    int nBlack = 0;
    for (int y = 0; y < field.bottom; ++y)
        for (int x = 0; x < field.right; ++x)
        {
            // Only exact matches count, so smoothed edge pixels of the figures fall in neither
            // sum; the limits below are loose for that reason.
            const COLORREF colour = ScreenPixel(hField, x, y);
            nInk += colour == RGB(180, 180, 255) ? 1 : 0;
            nBlack += colour == RGB(0, 0, 0) ? 1 : 0;
        }
    EXPECT_GT(nInk, 5) << "figures in RGB(180, 180, 255)";
    EXPECT_GT(nBlack, field.right * field.bottom / 2) << "on black";

    // The other modes, for people to look at.
    int present[16] = {};
    present[0] = 1;
    present[5] = 1;
    const int modes[] = {1, 2};
    for (int nMode : modes)
    {
        m_pPanel->SetState(nMode, 0, 10, present);
        m_pPanel->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle();
        TestSupport::SaveScreenshot(m_pPanel->GetSafeHwnd(), "overlay-panel-mode-" + std::to_string(nMode));
    }
}

TEST_F(OverlayPanelTest, WithoutASkinThePanelIsBlack)
{
    // The fixture's panel would stand at the same place and cover this one, so it goes first.
    // Settle then skips its repaint, and the RedrawWindow call below does the painting.
    m_pPanel.reset();
    COverlayPanel panel(m_commands, nullptr, &m_view);
    ASSERT_TRUE(panel.Create(&m_view));
    panel.SetState(0, 0, 0, nullptr);
    panel.ShowWindow(SW_SHOW);
    panel.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    const POINT background[] = {{60, 5}, {100, 100}, {300, 20}, {420, 190}, {600, 100}};
    for (const POINT& pt : background)
        EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(panel.GetSafeHwnd(), pt.x, pt.y)) << pt.x << "," << pt.y;
}

TEST_F(OverlayPanelTest, EveryControlHasItsTip)
{
    m_pPanel->SetState(4, 0, 10, kAllPresent);
    m_pPanel->ShowWindow(SW_SHOW);
    Settle();
    const HWND hTips = m_pPanel->GetToolTips().GetSafeHwnd();
    ASSERT_NE(static_cast<HWND>(NULL), hTips);
    std::vector<std::pair<int, std::string>> cases;
    for (int i = 0; i < 16; ++i)
        cases.push_back({IDC_OVERLAY_CHANNEL_1 + i, "Channel " + std::to_string(i + 1)});
    for (int k = 0; k < 6; ++k)
        cases.push_back({IDC_OVERLAY_FUNCTION_1 + k, "Function " + std::to_string(k + 1)});
    cases.push_back({IDC_OVERLAY_DEVICE, "Device command"});
    cases.push_back({IDC_OVERLAY_TOGGLE, "Switch on or off with the number"});
    cases.push_back({IDC_OVERLAY_NUMBER, "Number, 1 to 60"});
    cases.push_back({IDC_OVERLAY_ALL, "All channels"});
    for (const auto& c : cases)
    {
        const HWND hControl = Control(c.first);
        // Puts the pointer on the control first, then reads the text straight from the tooltip
        // control, without waiting for the tip to pop up.
        MoveMouseTo(CentreOnScreen(hControl));
        Settle();
        char text[128] = "";
        TOOLINFOA info = {};
        // The size of the structure's first version; older tooltip controls turn down a larger
        // one.
        info.cbSize = TTTOOLINFOA_V1_SIZE;
        info.hwnd = m_pPanel->GetSafeHwnd();
        // The tip is looked up by the pair of panel window and control handle, so the handle
        // serves as the id here, not the control's number.
        info.uId = reinterpret_cast<UINT_PTR>(hControl);
        info.lpszText = text;
        ::SendMessageA(hTips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(c.second, text) << "control " << c.first;
    }
}

TEST_F(OverlayPanelTest, MakingAndDestroyingThePanelLeavesNothingBehind)
{
    m_pPanel.reset();
    // The panel is destroyed when its unique_ptr leaves the lambda, so one call is a full life.
    // The ASSERT leaves only the lambda, not the test.
    auto cycle = [&] {
        std::unique_ptr<COverlayPanel> pPanel = MakePanel();
        ASSERT_NE(nullptr, pPanel);
        pPanel->SetState(4, 1, 20, kAllPresent);
        pPanel->ShowWindow(SW_SHOW);
        pPanel->UpdateWindow();
    };
    // One cycle before counting, so that whatever is set up once on first use is already in the
    // first count.
    cycle();
    Settle();
    const TestSupport::GuiHandleCounts before = TestSupport::CountGuiHandles();
    // With 200 rounds, a single object lost per panel would show as a difference of 200.
    for (int i = 0; i < 200; ++i)
        cycle();
    Settle();
    const TestSupport::GuiHandleCounts after = TestSupport::CountGuiHandles();
    EXPECT_EQ(before.nGdiObjects, after.nGdiObjects);
    EXPECT_EQ(before.nWindows, after.nWindows);
    EXPECT_EQ(before.nMenus, after.nMenus);
    m_pPanel = MakePanel();
}
} // namespace
