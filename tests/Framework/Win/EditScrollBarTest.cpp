/*
 * Checks the edit and scroll bar wrappers against real Windows controls. A fixture test creates
 * its control as a child of the fixture's host window, changes it through the wrapper and reads
 * the outcome back from the control, so the expected values follow the native controls' own rules.
 * The notification test makes a host of its own, whose handler keeps the scroll code and the bar
 * object it was given.
 */
#include "CEdit.h"
#include "CScrollBar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "ControlsTestSupport.h"

using ControlsTest::HostedControlTest;

namespace {

class EditTest : public HostedControlTest
{
protected:
    // A failed ASSERT leaves only this helper, not the calling test, and needs it to return void.
    void CreateEdit(DWORD dwStyle)
    {
        ASSERT_TRUE(m_edit.Create(dwStyle | WS_BORDER, CRect(10, 10, 250, 120), &m_host, 6520));
    }

    std::string Text() const
    {
        CString text;
        m_edit.GetWindowText(text);
        return static_cast<LPCTSTR>(text);
    }

    std::pair<int, int> Selection() const
    {
        // A value the control does not report, so a GetSel that wrote nothing would show up.
        int start = -2;
        int end = -2;
        m_edit.GetSel(start, end);
        return {start, end};
    }

    CEdit m_edit;
};

TEST_F(EditTest, LimitTextCutsWhatIsTypedOrReplaced)
{
    CreateEdit(ES_AUTOHSCROLL);
    // The limit also holds for text put in by ReplaceSel: of the eight letters only the first five
    // go in.
    m_edit.LimitText(5);
    EXPECT_EQ(m_edit.GetLimitText(), 5u);
    m_edit.ReplaceSel("abcdefgh");
    EXPECT_EQ(Text(), "abcde");

    m_edit.SetLimitText(7);
    EXPECT_EQ(m_edit.GetLimitText(), 7u);
    m_edit.SetSel(5, 5);
    // Five characters are there and the limit is seven, so only "XY" of the three still fits.
    m_edit.ReplaceSel("XYZ");
    EXPECT_EQ(Text(), "abcdeXY");
}

TEST_F(EditTest, SelectionIsSetAndReadInBothForms)
{
    CreateEdit(ES_AUTOHSCROLL);
    // 17 characters, which is the end that "everything" and a too large end both come to; 6 to 10
    // is "door".
    m_edit.SetWindowText("front door camera");

    struct Case
    {
        int start;
        int end;
        std::pair<int, int> selected;
    };
    const Case cases[] = {
        {6, 10, {6, 10}},
        {10, 6, {6, 10}},   // given backwards
        {0, -1, {0, 17}},   // everything
        {3, 3, {3, 3}},     // a caret only
        {0, 100, {0, 17}},  // clamped to the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        m_edit.SetSel(c.start, c.end);
        EXPECT_EQ(Selection(), c.selected);
        // The packed form has the start in the low word and the end in the high word: 6 to 10
        // reads as 0x000A0006.
        EXPECT_EQ(m_edit.GetSel(), static_cast<DWORD>(MAKELONG(c.selected.first, c.selected.second)));
    }
    m_edit.SetSel(static_cast<DWORD>(MAKELONG(1, 4)), TRUE);
    EXPECT_EQ(Selection(), std::make_pair(1, 4));
}

TEST_F(EditTest, ReplaceSelEditsAndSetsTheModifyFlag)
{
    CreateEdit(ES_AUTOHSCROLL);
    m_edit.SetWindowText("hello world");
    m_edit.SetModify(FALSE);
    EXPECT_FALSE(m_edit.GetModify());
    m_edit.SetModify(TRUE);
    EXPECT_TRUE(m_edit.GetModify());
    // Cleared again so that the flag found set further down can only come from ReplaceSel.
    m_edit.SetModify(FALSE);

    m_edit.SetSel(0, 5);
    // TRUE makes the replacement undoable, which the CanUndo and Undo checks depend on.
    m_edit.ReplaceSel("HELLO", TRUE);
    EXPECT_EQ(Text(), "HELLO world");
    EXPECT_TRUE(m_edit.GetModify());
    EXPECT_EQ(Selection(), std::make_pair(5, 5)); // the caret follows the new text

    EXPECT_TRUE(m_edit.CanUndo());
    EXPECT_TRUE(m_edit.Undo());
    EXPECT_EQ(Text(), "hello world");

    // After the undo the text is "hello world" again, and 5 to 11 is the space with the last word.
    m_edit.SetSel(5, 11);
    m_edit.Clear();
    EXPECT_EQ(Text(), "hello");
}

TEST_F(EditTest, ReadOnlyFollowsSetReadOnly)
{
    CreateEdit(ES_AUTOHSCROLL);
    // Read-only is a style bit that the control itself changes when told to, so reading the style
    // shows whether the message arrived.
    EXPECT_EQ(m_edit.GetStyle() & ES_READONLY, 0u);
    EXPECT_TRUE(m_edit.SetReadOnly());
    EXPECT_EQ(m_edit.GetStyle() & ES_READONLY, static_cast<DWORD>(ES_READONLY));
    EXPECT_TRUE(m_edit.SetReadOnly(FALSE));
    EXPECT_EQ(m_edit.GetStyle() & ES_READONLY, 0u);
}

TEST_F(EditTest, MultilineTextIsReadLineByLine)
{
    CreateEdit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL);
    m_edit.SetWindowText("first\r\nsecond line\r\n\r\nlast");
    EXPECT_EQ(m_edit.GetLineCount(), 4);

    struct Line
    {
        int index;
        const char* text;
        int start;
    };
    const Line lines[] = {{0, "first", 0}, {1, "second line", 7}, {2, "", 20}, {3, "last", 22}};
    for (const Line& line : lines) {
        SCOPED_TRACE(line.index);
        EXPECT_EQ(m_edit.LineIndex(line.index), line.start);
        // Takes a character position, not a line number, hence the line's start.
        EXPECT_EQ(m_edit.LineLength(line.start), static_cast<int>(std::strlen(line.text)));
        EXPECT_EQ(m_edit.LineFromChar(line.start), line.index);
        char buffer[32];
        // The control adds no terminator to a copied line. The filler makes stray characters
        // visible if the returned count were too large.
        std::memset(buffer, '#', sizeof buffer);
        const int copied = m_edit.GetLine(line.index, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(copied)), line.text);
    }
    // Lines count from 0, so 4 is one past the last.
    EXPECT_EQ(m_edit.LineIndex(4), -1);

    // A short buffer gets the start of the line; a buffer of one character, one character.
    char shortBuffer[4];
    EXPECT_EQ(m_edit.GetLine(1, shortBuffer, 4), 4);
    EXPECT_EQ(std::string(shortBuffer, 4), "seco");
    char one[1] = {'#'};
    // The control reads the buffer's size from its first two bytes, so a buffer of one byte, too
    // small to hold that size, is a case of its own.
    EXPECT_EQ(m_edit.GetLine(1, one, 1), 1);
    EXPECT_EQ(one[0], 's');
}

// ---- scroll bar --------------------------------------------------------------------------

class ScrollBarTest : public HostedControlTest
{
protected:
    void SetUp() override
    {
        // Must come first: the bar is created as a child of the host window.
        HostedControlTest::SetUp();
        ASSERT_TRUE(m_bar.Create(SBS_HORZ, CRect(10, 10, 210, 30), &m_host, 6521));
    }

    std::pair<int, int> Range() const
    {
        int nMin = -1;
        int nMax = -1;
        m_bar.GetScrollRange(&nMin, &nMax);
        return {nMin, nMax};
    }

    CScrollBar m_bar;
};

TEST_F(ScrollBarTest, PositionIsClampedToTheRange)
{
    // A minimum above zero lets the cases show clamping at both ends: 500 becomes 110 and -3
    // becomes 10.
    m_bar.SetScrollRange(10, 110);
    EXPECT_EQ(Range(), std::make_pair(10, 110));

    struct Case
    {
        int requested;
        int position;
    };
    const Case cases[] = {{50, 50}, {110, 110}, {500, 110}, {10, 10}, {-3, 10}, {60, 60}};
    int previous = m_bar.GetScrollPos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // Setting a position returns the one before it, which is the clamped value and not the one
        // requested. After 500 the next call returns 110.
        EXPECT_EQ(m_bar.SetScrollPos(c.requested), previous);
        EXPECT_EQ(m_bar.GetScrollPos(), c.position);
        previous = c.position;
    }
}

TEST_F(ScrollBarTest, ScrollInfoWithAPageLimitsThePosition)
{
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 20;
    // cbSize was left at 0 here and in the structures read below; the wrapper is expected to fill
    // it in.
    EXPECT_TRUE(m_bar.SetScrollInfo(&info));
    // With a page the last position is nMax - nPage + 1, here 99 - 10 + 1 = 90, so that the final
    // page ends at 99.
    EXPECT_EQ(m_bar.GetScrollLimit(), 90);

    SCROLLINFO read{};
    EXPECT_TRUE(m_bar.GetScrollInfo(&read));
    EXPECT_EQ(read.cbSize, sizeof(SCROLLINFO));
    EXPECT_EQ(read.nMin, 0);
    EXPECT_EQ(read.nMax, 99);
    EXPECT_EQ(read.nPage, 10u);
    EXPECT_EQ(read.nPos, 20);

    m_bar.SetScrollPos(99);
    EXPECT_EQ(m_bar.GetScrollPos(), 90);

    SCROLLINFO pageOnly{};
    EXPECT_TRUE(m_bar.GetScrollInfo(&pageOnly, SIF_PAGE));
    // The mask passed in selects what is read and comes back in the structure.
    EXPECT_EQ(pageOnly.fMask, static_cast<UINT>(SIF_PAGE));
    EXPECT_EQ(pageOnly.nPage, 10u);
}

TEST_F(ScrollBarTest, EnableAndShowChangeTheControl)
{
    EXPECT_TRUE(m_bar.EnableScrollBar(ESB_DISABLE_BOTH));
    // Disabling both arrows of a scroll bar control disables its window as well.
    EXPECT_FALSE(m_bar.IsWindowEnabled());
    EXPECT_TRUE(m_bar.EnableScrollBar(ESB_ENABLE_BOTH));
    EXPECT_TRUE(m_bar.IsWindowEnabled());

    m_bar.ShowScrollBar(TRUE);
    EXPECT_NE(m_bar.GetStyle() & WS_VISIBLE, 0u);
    m_bar.ShowScrollBar(FALSE);
    EXPECT_EQ(m_bar.GetStyle() & WS_VISIBLE, 0u);
}

// The parent's WM_HSCROLL handler gets the scroll bar object that owns the control.
class ScrollHost : public ControlsTest::ControlHost
{
public:
    // Null until the handler runs. The bar stays owned by the test.
    CScrollBar* m_pLastBar = nullptr;
    UINT m_lastCode = 0;

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
    {
        m_lastCode = nSBCode;
        m_pLastBar = pScrollBar;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScrollHost, CWnd)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

TEST(ScrollBarNotifyTest, ParentSeesTheScrollBarObject)
{
    ScrollHost host;
    ASSERT_TRUE(host.CreateHost());
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(SBS_HORZ, CRect(10, 10, 210, 30), &host, 6522));
    // The handle in LPARAM is what the framework turns into the CScrollBar object. Sent rather
    // than posted, so the handler has finished when the call returns.
    host.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(host.m_pLastBar, &bar);
    EXPECT_EQ(host.m_lastCode, static_cast<UINT>(SB_LINERIGHT));
    // Takes the child bar's window with it while both wrapper objects still exist.
    host.DestroyWindow();
}

} // namespace
