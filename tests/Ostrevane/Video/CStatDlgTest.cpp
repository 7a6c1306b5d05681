// The statistics window on screen (Xvfb), its stopwatch scripted: the rates over the time
// measured, the 30-second restart, every way of closing it, where it opens beside a pane,
// its caption and note line, its painted strip and body, and dragging by the strip.

#include "CStatDlg.h"

#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Time as the test says: 1000 counts per second.
class ScriptedCounter final : public IPerformanceCounter
{
public:
    LONGLONG Frequency() override { return 1000; }
    LONGLONG Count() override { return m_llNow; }
    // Adding half a count makes the cast round to the nearest count instead of cutting off, so 0.5
    // s becomes 500 counts. This holds for forward steps only.
    void AdvanceSeconds(double dSeconds) { m_llNow += static_cast<LONGLONG>(dSeconds * 1000.0 + 0.5); }

private:
    // The start is far from zero on purpose: a window that measured from count 0 would divide by
    // some 5000 extra seconds, and the expected rates would not come out.
    LONGLONG m_llNow = 5000000; // the machine has been up for a while
};

// The site as the window sees it: a message window for the close message and a pane
// rectangle.
class FakeOwner final : public IStatDlgOwner
{
public:
    FakeOwner()
    {
        // A message-only window is never shown but still has a queue on the test's thread, so a
        // posted close message waits there until TakeCloseMessages looks.
        m_hWnd = ::CreateWindowExA(0, "STATIC", "owner", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    }
    ~FakeOwner() override { ::DestroyWindow(m_hWnd); }

    HWND GetStatNotifyWindow() override { return m_hWnd; }
    CRect GetPaneScreenRect() override { return m_pane; }

    // The close messages waiting for the owner, each checked for its (0, 1).
    int TakeCloseMessages()
    {
        // Each call empties the queue of close messages, so the result counts those posted since
        // the previous call. The filter leaves other messages where they are.
        int count = 0;
        MSG msg;
        while (::PeekMessageA(&msg, m_hWnd, WM_STATDLG_CLOSED, WM_STATDLG_CLOSED, PM_REMOVE))
        {
            EXPECT_EQ(msg.wParam, 0u);
            EXPECT_EQ(msg.lParam, 1);
            ++count;
        }
        return count;
    }

    HWND m_hWnd;
    CRect m_pane{0, 0, 642, 482};
};

// The buffer starts zeroed, so a control that cannot be read gives an empty string. Longer texts
// are cut at 255 characters.
std::string ItemText(const CStatDlg& dialog, int nId)
{
    char text[256] = {};
    ::GetDlgItemTextA(dialog.GetSafeHwnd(), nId, text, sizeof text);
    return text;
}

// Takes client coordinates and reads what is already painted, so the window has to be drawn before
// the call.
COLORREF Pixel(HWND hWnd, int x, int y)
{
    HDC hDC = ::GetDC(hWnd);
    const COLORREF colour = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return colour;
}

// A COLORREF holds blue in its high byte, so the digits read blue, green, red: RGB(0x12, 0x34,
// 0x56) prints as 0x563412.
std::string Hex(COLORREF colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(colour));
    return text;
}

// Handles what is queued for any window of this thread and returns as soon as the queue is empty;
// it does not wait for messages still to come.
void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

class StatDlgTest : public ::testing::Test
{
protected:
    // A failed ASSERT here leaves only this helper, not the test that called it.
    void Open(CStatDlg& dialog)
    {
        ASSERT_TRUE(dialog.Create(static_cast<CWnd*>(nullptr)));
        ASSERT_NE(dialog.GetSafeHwnd(), static_cast<HWND>(NULL));
        dialog.UpdateWindow();
    }

    // Sends the timer message directly, so the handler has finished when this returns and no test
    // waits for real time to pass.
    void Tick(CStatDlg& dialog) { ::SendMessageA(dialog.GetSafeHwnd(), WM_TIMER, CStatDlg::kTimerId, 0); }

    TestSupport::ResourceLibrary m_library;
    // The dialogs are locals of the test bodies and are given pointers to the counter and the
    // owner. As fixture members these two outlive every dialog.
    ScriptedCounter m_counter;
    FakeOwner m_owner;
};

} // namespace

TEST_F(StatDlgTest, ShowsTheRatesOverTheTimeMeasured)
{
    struct Case
    {
        double seconds;
        LONG frames;
        LONG bytes;
        const char* frameRate;
        const char* bitRate;
    };
    // Bit rates are in thousands of bits per second: 1250000 bytes * 8 / 1000 / 10 s = 1000.00.
    // The third case tells 1000 from 1024: 4096 * 8 / 1000 / 0.5 s = 65.536, shown as 65.54, where
    // 1024 would give 64.00.
    const Case cases[] = {
        {10.0, 250, 1250000, "25.00", "1000.00"},
        {4.0, 1, 0, "0.25", "0.00"},
        {0.5, 15, 4096, "30.00", "65.54"},
        {2.0, -8, -1000, "0.00", "0.00"}, // a count gone negative shows as 0
    };
    for (const Case& c : cases)
    {
        // A new dialog for each case starts its own stopwatch, so the seconds count from here
        // although the shared counter keeps the time of earlier cases.
        CStatDlg dialog(&m_owner, &m_counter);
        Open(dialog);
        dialog.m_lFrameCount = c.frames;
        dialog.m_lByteCount = c.bytes;
        dialog.m_lAuxCount = 3;
        m_counter.AdvanceSeconds(c.seconds);
        Tick(dialog);
        EXPECT_EQ(ItemText(dialog, IDC_STAT_FRAME_RATE), c.frameRate) << c.seconds << " s";
        EXPECT_EQ(ItemText(dialog, IDC_STAT_BIT_RATE), c.bitRate) << c.seconds << " s";
        EXPECT_EQ(ItemText(dialog, IDC_STAT_AUX_COUNT), "3");
        dialog.DestroyWindow();
    }
}

TEST_F(StatDlgTest, NothingChangesBeforeAnyTimePassed)
{
    CStatDlg dialog(&m_owner, &m_counter);
    Open(dialog);
    dialog.ResetCounters();
    // Set after ResetCounters, which zeroes the counts. The counter has not moved since, so the
    // tick below finds zero elapsed time and has nothing to divide by.
    dialog.m_lFrameCount = 99;
    const std::string before = ItemText(dialog, IDC_STAT_FRAME_RATE);
    Tick(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_STAT_FRAME_RATE), before) << "no rate over no time";
    EXPECT_EQ(ItemText(dialog, IDC_STAT_AUX_COUNT), "0");
    EXPECT_EQ(dialog.m_lFrameCount, 99);
    // The tick over no time must not have used up the frames: the same 99 over 1 s give 99.00.
    m_counter.AdvanceSeconds(1.0);
    Tick(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_STAT_FRAME_RATE), "99.00");
}

TEST_F(StatDlgTest, CountsFromTheWindowObjectNotFromTheMachinesStart)
{
    CStatDlg dialog(&m_owner, &m_counter); // no ResetCounters: the stopwatch runs already
    Open(dialog);
    dialog.m_lFrameCount = 50;
    // 50 frames over 2 s give 25.00. Measured from count 0 it would be 50 over 5002 s, shown as
    // 0.01.
    m_counter.AdvanceSeconds(2.0);
    Tick(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_STAT_FRAME_RATE), "25.00");
}

TEST_F(StatDlgTest, AfterThirtySecondsTheCountsStartAgainButTheThirdCountStays)
{
    CStatDlg dialog(&m_owner, &m_counter);
    Open(dialog);
    dialog.ResetCounters();
    dialog.m_lFrameCount = 300;
    dialog.m_lByteCount = 375000;
    dialog.m_lAuxCount = 7;

    // 300 frames / 29 s = 10.345, shown as 10.34.
    m_counter.AdvanceSeconds(29.0);
    Tick(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_STAT_FRAME_RATE), "10.34");
    EXPECT_EQ(dialog.m_lFrameCount, 300) << "not yet 30 s";

    // This makes exactly 30 s, so the limit itself already restarts. The rates must be written
    // before the counts are zeroed: 300 / 30 = 10.00 and 375000 * 8 / 1000 / 30 = 100.00, while
    // the other order would show 0.00.
    m_counter.AdvanceSeconds(1.0);
    Tick(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_STAT_FRAME_RATE), "10.00") << "shown over the 30 s, then restarted";
    EXPECT_EQ(ItemText(dialog, IDC_STAT_BIT_RATE), "100.00");
    EXPECT_EQ(dialog.m_lFrameCount, 0);
    EXPECT_EQ(dialog.m_lByteCount, 0);
    EXPECT_EQ(dialog.m_lAuxCount, 7);

    // The next tick measures from the restart only.
    dialog.m_lFrameCount = 12;
    // 12 frames over the 2 s since the restart give 6.00. With the stopwatch still running from
    // the first reset it would be 12 / 32, or 0.38.
    m_counter.AdvanceSeconds(2.0);
    Tick(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_STAT_FRAME_RATE), "6.00");
    EXPECT_EQ(ItemText(dialog, IDC_STAT_AUX_COUNT), "7");

    // A new stream zeroes everything, the third count too.
    dialog.ResetCounters();
    EXPECT_EQ(dialog.m_lFrameCount, 0);
    EXPECT_EQ(dialog.m_lAuxCount, 0);
}

TEST_F(StatDlgTest, EveryWayOfClosingPostsTheCloseMessageOnce)
{
    struct Way
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*close)(CStatDlg&);
    };
    const Way ways[] = {
        {"Escape",
         [](CStatDlg& dialog) {
             // As the application's message loop offers the key press.
             MSG msg = {dialog.GetDlgItem(IDOK)->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {0, 0}};
             EXPECT_TRUE(dialog.PreTranslateMessage(&msg));
         }},
        {"Cancel", [](CStatDlg& dialog) { ::SendMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); }},
        {"SC_CLOSE", [](CStatDlg& dialog) { ::SendMessageA(dialog.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"button", [](CStatDlg& dialog) { ::SendMessageA(dialog.GetDlgItem(IDOK)->GetSafeHwnd(), BM_CLICK, 0, 0); }},
    };
    for (const Way& way : ways)
    {
        CStatDlg dialog(&m_owner, &m_counter);
        Open(dialog);
        way.close(dialog); // each way runs to its end inside the call
        EXPECT_EQ(m_owner.TakeCloseMessages(), 1) << way.name;
        // KillTimer fails when the timer does not exist, so FALSE here proves that closing has
        // already stopped it.
        EXPECT_FALSE(::KillTimer(dialog.GetSafeHwnd(), CStatDlg::kTimerId)) << way.name << ": the timer is gone";
        EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd())) << way.name << ": the owner destroys it";
        dialog.DestroyWindow();
    }
    // The test destroyed each dialog in the owner's place; this checks that destroying a closed
    // window posts no further message.
    EXPECT_EQ(m_owner.TakeCloseMessages(), 0);
}

TEST_F(StatDlgTest, OpensBesideThePaneOrLeftOfItNearTheScreensRightEdge)
{
    struct Case
    {
        CRect pane;
        bool left;
    };
    // The second and third panes are both 560 wide and differ by one pixel in position, so only
    // the right edge, 900 against 901, decides the side.
    const Case cases[] = {
        {CRect(0, 0, 642, 482), false},
        {CRect(340, 100, 900, 500), false},  // right edge exactly 900: still on the right
        {CRect(341, 100, 901, 500), true},
        {CRect(500, 300, 1000, 700), true},
    };
    for (const Case& c : cases)
    {
        // Set before Open, since the position is checked right after the window is created.
        m_owner.m_pane = c.pane;
        CStatDlg dialog(&m_owner, &m_counter);
        Open(dialog);
        CRect window;
        dialog.GetWindowRect(&window);
        // The right edge of a rectangle is exclusive, so equal edges mean the two windows touch
        // without overlapping.
        if (c.left)
            EXPECT_EQ(window.right, c.pane.left) << "pane right " << c.pane.right;
        else
            EXPECT_EQ(window.left, c.pane.right) << "pane right " << c.pane.right;
        EXPECT_EQ(window.top, c.pane.top);
        dialog.DestroyWindow();
    }
}

TEST_F(StatDlgTest, CaptionNamesTheSiteAndTheFlagShowsTheNote)
{
    {
        CStatDlg dialog(&m_owner, &m_counter);
        // Called before the window exists, so the caption has to be kept until creation. The
        // second call below works on the open window and must change the text at once.
        dialog.SetCaption("Gate 3", 0);
        Open(dialog);
        EXPECT_EQ(ItemText(dialog, IDC_STAT_TITLE), "Stream statistics (Gate 3)");
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.GetSafeHwnd(), IDC_STAT_NOTE)));
        dialog.SetCaption("Lobby", 0);
        EXPECT_EQ(ItemText(dialog, IDC_STAT_TITLE), "Stream statistics (Lobby)") << "from the title, not the last text";
        dialog.DestroyWindow();
    }
    {
        CStatDlg dialog(&m_owner, &m_counter);
        // An empty name leaves out the brackets as well, not just the text between them.
        dialog.SetCaption("", 1);
        Open(dialog);
        EXPECT_EQ(ItemText(dialog, IDC_STAT_TITLE), "Stream statistics");
        // IsWindowVisible also needs the parent to be visible, so this shows that the hidden note
        // above was not merely the effect of a hidden dialog.
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.GetSafeHwnd(), IDC_STAT_NOTE)));
        dialog.DestroyWindow();
    }
}

TEST_F(StatDlgTest, PaintsTheStripAndTheBodyAndDragsByTheStrip)
{
    CStatDlg dialog(&m_owner, &m_counter);
    Open(dialog);
    dialog.RedrawWindow();
    PumpPending();
    CRect client;
    dialog.GetClientRect(&client);
    const HWND hWnd = dialog.GetSafeHwnd();
    // Right of the title text, below the raised edge.
    EXPECT_EQ(Hex(Pixel(hWnd, client.right - 5, 12)), Hex(CStatDlg::kStripColour));
    EXPECT_EQ(Hex(Pixel(hWnd, client.right / 2, 3)), Hex(CStatDlg::kStripColour));
    // Between the outer edge and the sunken panel, and inside the panel left of the labels.
    EXPECT_EQ(Hex(Pixel(hWnd, 2, client.bottom / 2)), Hex(CStatDlg::kBodyColour));
    EXPECT_EQ(Hex(Pixel(hWnd, 10, 40)), Hex(CStatDlg::kBodyColour));
    // The strip covers rows 0 to kStripHeight - 1, so this row is the first of the body.
    EXPECT_EQ(Hex(Pixel(hWnd, client.right / 2, CStatDlg::kStripHeight)), Hex(CStatDlg::kBodyColour));

    // A press in the strip becomes a caption drag; one below it does not.
    MSG msg;
    ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 20, 10));
    // The drag message is posted, not sent, so it is still in the queue. Taking it out matters
    // twice: dispatching it would enter the system's move loop, and leaving it would make the
    // second check below find it.
    ASSERT_TRUE(::PeekMessageA(&msg, hWnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(HTCAPTION));
    ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 20, CStatDlg::kStripHeight + 2));
    EXPECT_FALSE(::PeekMessageA(&msg, hWnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
    dialog.DestroyWindow();
}

TEST_F(StatDlgTest, ScreenshotBesideAPane)
{
    // A stand-in pane: a black 640 x 480 picture area with its 1-pixel border.
    HWND hPane = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_BORDER | SS_BLACKRECT, 0, 0, 642, 482,
                                   NULL, NULL, NULL, NULL);
    ASSERT_NE(hPane, static_cast<HWND>(NULL));
    m_owner.m_pane = CRect(0, 0, 642, 482);
    CStatDlg dialog(&m_owner, &m_counter);
    dialog.SetCaption("Gate 3", 1);
    Open(dialog);
    dialog.m_lFrameCount = 250;
    dialog.m_lByteCount = 1250000;
    dialog.m_lAuxCount = 2;
    m_counter.AdvanceSeconds(10.0);
    Tick(dialog);
    // RDW_ALLCHILDREN repaints the controls with the dialog, and RDW_UPDATENOW does it before the
    // call returns, so the new figures are on screen for the picture.
    dialog.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    // The scripted clock stands still, so a real timer tick handled here would work out the same
    // rates.
    PumpPending();
    EXPECT_EQ(ItemText(dialog, IDC_STAT_BIT_RATE), "1000.00");
    // Only an empty result fails the test; the picture itself is not compared with anything.
    EXPECT_NE(TestSupport::SaveScreenshot(NULL, "statistics-beside-pane"), "");
    dialog.DestroyWindow();
    ::DestroyWindow(hPane);
}
