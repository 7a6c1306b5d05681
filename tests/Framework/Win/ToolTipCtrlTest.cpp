/*
 * Exercises a tooltip control wrapper against real windows: a host window, a push button inside it
 * and the tooltip itself. A tool is addressed by a window plus an id, where id 0 stands for the
 * window as a whole, and later calls must name a tool by the same pair it was added with. The
 * tests start from a tooltip without tools and read back what they set, mostly through the wrapper
 * and once with a raw message.
 */
#include "CToolTipCtrl.h"

#include <gtest/gtest.h>

#include <string>

#include "CButton.h"
#include "ControlsTestResources.h"
#include "ControlsTestSupport.h"

using ControlsTest::HostedControlTest;

namespace {

const UINT_PTR kAreaTool = 7;

class ToolTipCtrlTest : public HostedControlTest
{
protected:
    void SetUp() override
    {
        HostedControlTest::SetUp();
        // The size matters: 90 - 10 by 40 - 10 makes the 80 by 30 client area that
        // ToolInfoDescribesEachKindOfTool expects.
        ASSERT_TRUE(m_button.Create("Live", BS_PUSHBUTTON, CRect(10, 10, 90, 40), &m_host, 6570));
        ASSERT_TRUE(m_tips.Create(&m_host, TTS_ALWAYSTIP));
    }

    void TearDown() override
    {
        m_tips.DestroyWindow();
        HostedControlTest::TearDown();
    }

    // Copies the characters out of the CString so that EXPECT_EQ compares text and not pointers. A
    // tool that is not there reads as an empty string, which DeletedToolsAreGone relies on.
    std::string Text(CWnd* pWnd, UINT_PTR nIDTool = 0) const
    {
        CString text;
        m_tips.GetText(text, pWnd, nIDTool);
        return static_cast<LPCTSTR>(text);
    }

    CButton m_button;
    CToolTipCtrl m_tips;
};

TEST_F(ToolTipCtrlTest, CreatesATooltipOwnedByTheParent)
{
    char className[64] = "";
    ::GetClassNameA(m_tips.m_hWnd, className, sizeof className);
    EXPECT_STREQ(className, TOOLTIPS_CLASSA);
    // A tooltip is a popup window, so the host is its owner and not its parent.
    EXPECT_EQ(::GetWindow(m_tips.m_hWnd, GW_OWNER), m_host.m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(m_tips.m_hWnd), &m_tips);
    EXPECT_EQ(m_tips.GetToolCount(), 0);
}

TEST_F(ToolTipCtrlTest, ToolsAreAddedByTextAndByStringIdAndUpdated)
{
    const CRect area(100, 10, 200, 60);
    EXPECT_TRUE(m_tips.AddTool(&m_button, "Live view"));
    EXPECT_TRUE(m_tips.AddTool(&m_host, IDS_CTL_TIP, &area, kAreaTool));
    // The failed call must leave no half-added tool behind: the count below is 2, not 3.
    EXPECT_FALSE(m_tips.AddTool(&m_host, 6999, &area, kAreaTool + 1)); // no such string
    EXPECT_EQ(m_tips.GetToolCount(), 2);

    EXPECT_EQ(Text(&m_button), "Live view");
    EXPECT_EQ(Text(&m_host, kAreaTool), "Tip from the string table");

    m_tips.UpdateTipText("Playback", &m_button);
    m_tips.UpdateTipText(IDS_CTL_TIP_UPDATED, &m_host, kAreaTool);
    EXPECT_EQ(Text(&m_button), "Playback");
    EXPECT_EQ(Text(&m_host, kAreaTool), "Updated tip from the string table");
    EXPECT_EQ(m_tips.GetToolCount(), 2);

    // Reading the same tool with a text buffer through TTM_GETTEXT directly.
    TOOLINFOA ti{};
    // The V2 size leaves out the later lpReserved member, so older common controls accept the
    // structure too.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    ti.hwnd = m_host.m_hWnd;
    ti.uId = kAreaTool;
    char buffer[80] = "";
    ti.lpszText = buffer;
    m_tips.SendMessage(TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(buffer, "Updated tip from the string table");
}

TEST_F(ToolTipCtrlTest, ToolInfoDescribesEachKindOfTool)
{
    const CRect area(100, 10, 200, 60);
    ASSERT_TRUE(m_tips.AddTool(&m_button, "Live view"));
    ASSERT_TRUE(m_tips.AddTool(&m_host, "Area", &area, kAreaTool));
    // Same id as the host's area tool, but another window. The pair is the key, so both tools
    // exist side by side.
    ASSERT_TRUE(m_tips.AddTool(&m_button, "Whole client", NULL, kAreaTool));

    CToolInfo info;
    ASSERT_TRUE(m_tips.GetToolInfo(info, &m_button));
    EXPECT_NE(info.uFlags & TTF_IDISHWND, 0u);
    EXPECT_EQ(info.hwnd, m_host.m_hWnd);
    // For a window tool the id field carries the button's handle, while hwnd names its parent.
    EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(m_button.m_hWnd));
    EXPECT_STREQ(info.szText, "Live view");

    ASSERT_TRUE(m_tips.GetToolInfo(info, &m_host, kAreaTool));
    EXPECT_EQ(info.uFlags & TTF_IDISHWND, 0u);
    EXPECT_EQ(CRect(info.rect), area);
    EXPECT_STREQ(info.szText, "Area");

    // Without a rectangle an id tool covers the window's client area.
    ASSERT_TRUE(m_tips.GetToolInfo(info, &m_button, kAreaTool));
    EXPECT_EQ(CRect(info.rect), CRect(0, 0, 80, 30));

    const CRect moved(0, 0, 50, 50);
    m_tips.SetToolRect(&m_host, kAreaTool, &moved);
    ASSERT_TRUE(m_tips.GetToolInfo(info, &m_host, kAreaTool));
    EXPECT_EQ(CRect(info.rect), moved);

    TOOLINFOA hit{};
    // (20, 20) is inside the moved rectangle and outside the old one, which began at x = 100, so a
    // hit proves that SetToolRect took effect.
    EXPECT_TRUE(m_tips.HitTest(&m_host, CPoint(20, 20), &hit));
    EXPECT_EQ(hit.uId, kAreaTool);
    EXPECT_FALSE(m_tips.HitTest(&m_host, CPoint(300, 250), &hit));

    EXPECT_FALSE(m_tips.GetToolInfo(info, &m_host, 99));
}

TEST_F(ToolTipCtrlTest, DeletedToolsAreGone)
{
    const CRect area(100, 10, 200, 60);
    ASSERT_TRUE(m_tips.AddTool(&m_button, "Live view"));
    ASSERT_TRUE(m_tips.AddTool(&m_host, "Area", &area, kAreaTool));
    m_tips.DelTool(&m_button);
    EXPECT_EQ(m_tips.GetToolCount(), 1);
    EXPECT_EQ(Text(&m_button), "");
    EXPECT_EQ(Text(&m_host, kAreaTool), "Area");
    m_tips.DelTool(&m_host, kAreaTool);
    EXPECT_EQ(m_tips.GetToolCount(), 0);
}

TEST_F(ToolTipCtrlTest, DelaysAndWidthAreSet)
{
    m_tips.SetDelayTime(TTDT_INITIAL, 123);
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_INITIAL), 123);
    m_tips.SetDelayTime(TTDT_AUTOPOP, 4000);
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_AUTOPOP), 4000);

    // One delay sets them all: shown after it, hidden after ten times it, reshown after a fifth.
    m_tips.SetDelayTime(500);
    // The values 123 and 4000 set above must be overwritten by the single call.
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_INITIAL), 500);
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_AUTOPOP), 5000);
    EXPECT_EQ(m_tips.GetDelayTime(TTDT_RESHOW), 100);

    // The setter returns the previous width, and -1 means no limit: first -1 comes back, later the
    // 200.
    EXPECT_EQ(m_tips.SetMaxTipWidth(200), -1);
    EXPECT_EQ(m_tips.GetMaxTipWidth(), 200);
    EXPECT_EQ(m_tips.SetMaxTipWidth(-1), 200);

    m_tips.SetTipBkColor(RGB(1, 2, 3));
    EXPECT_EQ(m_tips.GetTipBkColor(), RGB(1, 2, 3));
    m_tips.SetTipTextColor(RGB(4, 5, 6));
    EXPECT_EQ(m_tips.GetTipTextColor(), RGB(4, 5, 6));
}

} // namespace
